// CSerialPort.h: one logger COM port, opened by its port number. Headless logger layer;
// owned by LoggerLink_C. Numbers reach a device through the port table
// (platform/PortTable.h, with ZELVORAN_PORTS); the line itself is a platform
// SerialPort_V. Errors are values: failed calls answer false or -1 and keep the
// system error code (LastError), which GetErrorMessage turns into text.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/SerialPort_V.h"

class CSerialPort {
public:
    using Factory = std::function<std::unique_ptr<SerialPort_V>()>;

    // Open results.
    enum : int32_t {
        kOpened = 0,
        kNoDevice = 1,         // no such port, or the device could not be opened
        kRefusedSettings = 2,  // the device opened but refused the line settings
    };

    CSerialPort();
    // Ports made by factory (tests hand in a fake line).
    explicit CSerialPort(Factory factory);
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Closes a previous port, then opens port number `port` with the line settings
    // (parity 'N'/'E'/'O'). Whatever fails, the port is left closed.
    int32_t Open(int32_t port, int32_t baud, char parity = 'N', uint8_t dataBits = 8,
                 uint8_t stopBits = 1, bool flowControl = false);
    // The same for a device path.
    int32_t OpenPath(const std::string& path, int32_t baud, char parity = 'N',
                     uint8_t dataBits = 8, uint8_t stopBits = 1, bool flowControl = false);
    void Close();
    bool IsOpen() const;

    // Bytes read, or -1. Returns at once when count is at most BytesWaiting().
    int32_t Read(void* buffer, int32_t count);
    // Bytes written (fewer on a write time-out), or -1.
    int32_t Write(const void* buffer, int32_t count);
    // Bytes in the receive queue; 0 on an idle port; -1 on failure.
    int32_t BytesWaiting();

    bool GetState(SerialSettings_S& out);
    bool SetState(const SerialSettings_S& settings);
    // Driver queue sizes: the kernel keeps its own buffers, so this only checks the
    // values (positive) on an open port.
    bool Setup(int32_t receiveQueue, int32_t transmitQueue);
    bool SetTimeouts(const SerialTimeouts_S& timeouts);
    // True when the line takes the rate; the old rate is restored either way.
    bool AcceptsBaud(int32_t baud);

    // errno of the last failure (0 = none).
    int LastError() const { return m_lastError.load(); }
    // Text of a system error code (empty for 0).
    static std::string GetErrorMessage(int code);

private:
    bool i_Fail(int err);

    Factory m_factory;
    std::unique_ptr<SerialPort_V> m_line;
    std::atomic<int> m_lastError {0};
};
