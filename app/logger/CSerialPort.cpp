// CSerialPort.cpp: the logger's COM port over the platform serial line. Headless
// logger layer.
#include "app/logger/CSerialPort.h"

#include <cerrno>

#include "platform/PortTable.h"

// The default constructor hands CreateSerialPort to the factory constructor, so each OpenPath
// makes a new platform line of its own.
CSerialPort::CSerialPort() : CSerialPort(Factory(&CreateSerialPort)) {}

CSerialPort::CSerialPort(Factory factory) : m_factory(std::move(factory)) {}

CSerialPort::~CSerialPort()
{
    // Closing here releases any line still owned when the port object goes away.
    Close();
}

// Records the error and answers false, so the bool methods can end with "err == 0 || i_Fail(err)";
// the methods that return -1 ignore the result.
bool CSerialPort::i_Fail(int err)
{
    m_lastError = err;
    return false;
}

int32_t CSerialPort::Open(int32_t port, int32_t baud, char parity, uint8_t dataBits,
                          uint8_t stopBits, bool flowControl)
{
    // Closing first means a failed open leaves the port closed, not holding the earlier line.
    Close();
    const std::string path = ResolveSerialPortPath(port);
    // An empty path means the number has no entry in the port table; the factory is not called and
    // the result is ENOENT with kNoDevice.
    if (path.empty()) {
        m_lastError = ENOENT;
        return kNoDevice;
    }
    return OpenPath(path, baud, parity, dataBits, stopBits, flowControl);
}

int32_t CSerialPort::OpenPath(const std::string& path, int32_t baud, char parity,
                              uint8_t dataBits, uint8_t stopBits, bool flowControl)
{
    Close();
    // A missing factory, or one that makes no line, gives ENOSYS.
    std::unique_ptr<SerialPort_V> line = m_factory ? m_factory() : nullptr;
    if (!line) {
        m_lastError = ENOSYS;
        return kNoDevice;
    }
    SerialSettings_S s;
    s.baud = baud;
    s.parity = parity;
    s.dataBits = dataBits;
    s.stopBits = stopBits;
    s.hardwareFlow = flowControl;
    const int err = line->Open(path, s);
    // On failure the local line is destroyed at return and m_line stays empty. Any code other than
    // the three below, such as ENOENT, counts as kNoDevice.
    if (err != 0) {
        m_lastError = err;
        // Open errors of the device itself, against settings it will not take.
        const bool refused = err == ENOTTY || err == EINVAL || err == ENOTSUP;
        return refused ? kRefusedSettings : kNoDevice;
    }
    // The line is kept only after it opened, so m_line set means the open succeeded.
    m_line = std::move(line);
    m_lastError = 0;
    return kOpened;
}

void CSerialPort::Close()
{
    if (m_line) {
        m_line->Close();
        m_line.reset();
    }
}

bool CSerialPort::IsOpen() const
{
    // An owned line is not enough: the line itself must also report that it is open.
    return m_line && m_line->IsOpen();
}

int32_t CSerialPort::Read(void* buffer, int32_t count)
{
    if (!m_line) {
        i_Fail(EBADF);
        return -1;
    }
    // A zero or negative count returns 0 without touching the line, and LastError keeps its old
    // value.
    if (count <= 0)
        return 0;
    // The line reports failure as a negative errno, which is negated to store a positive code.
    const int64_t r = m_line->Read(buffer, static_cast<std::size_t>(count));
    if (r < 0) {
        i_Fail(static_cast<int>(-r));
        return -1;
    }
    return static_cast<int32_t>(r);
}

int32_t CSerialPort::Write(const void* buffer, int32_t count)
{
    if (!m_line) {
        i_Fail(EBADF);
        return -1;
    }
    if (count <= 0)
        return 0;
    const int64_t w = m_line->Write(buffer, static_cast<std::size_t>(count));
    if (w < 0) {
        i_Fail(static_cast<int>(-w));
        return -1;
    }
    return static_cast<int32_t>(w);
}

int32_t CSerialPort::BytesWaiting()
{
    if (!m_line) {
        i_Fail(EBADF);
        return -1;
    }
    const int64_t n = m_line->BytesWaiting();
    if (n < 0) {
        i_Fail(static_cast<int>(-n));
        return -1;
    }
    return static_cast<int32_t>(n);
}

bool CSerialPort::GetState(SerialSettings_S& out)
{
    if (!m_line)
        return i_Fail(EBADF);
    const int err = m_line->GetSettings(out);
    // True when the line answers 0; otherwise the code is kept and the result is false.
    return err == 0 || i_Fail(err);
}

bool CSerialPort::SetState(const SerialSettings_S& settings)
{
    if (!m_line)
        return i_Fail(EBADF);
    const int err = m_line->Configure(settings);
    return err == 0 || i_Fail(err);
}

bool CSerialPort::Setup(int32_t receiveQueue, int32_t transmitQueue)
{
    if (!m_line)
        return i_Fail(EBADF);
    // The sizes are only checked here and never reach the line; for example, 0 for either queue
    // gives EINVAL.
    return (receiveQueue > 0 && transmitQueue > 0) || i_Fail(EINVAL);
}

bool CSerialPort::SetTimeouts(const SerialTimeouts_S& timeouts)
{
    if (!m_line)
        return i_Fail(EBADF);
    const int err = m_line->SetTimeouts(timeouts);
    return err == 0 || i_Fail(err);
}

bool CSerialPort::AcceptsBaud(int32_t baud)
{
    SerialSettings_S old;
    if (!GetState(old))
        return false;
    SerialSettings_S probe = old;
    probe.baud = baud;
    // If the probe rate is refused, the line keeps the old settings and LastError holds the code
    // that SetState kept.
    const bool ok = SetState(probe);
    if (ok)
        SetState(old);
    return ok;
}

std::string CSerialPort::GetErrorMessage(int code)
{
    // Code 0 gives empty text without asking SerialErrorText.
    return code == 0 ? std::string() : SerialErrorText(code);
}
