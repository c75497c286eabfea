// PosixSerialPort_C.cpp: termios serial port. Platform layer (std + Linux).
// Non-blocking descriptor: reads and writes wait with poll() for at most the time-outs
// the caller set, so that no call hangs on a silent or stuck device.
#include "platform/posix/PosixSerialPort_C.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Pairs a numeric line rate with its termios B-constant.
struct RateName_S {
    int32_t baud;
    speed_t code;
};

// Rates listed here go through cfsetspeed in Configure; any other positive rate, such as 250000,
// goes through PosixSetCustomBaud.
constexpr RateName_S kRates[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
    {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400},
    {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Linear search that returns the first match; false for a rate not in kRates.
bool i_FindRate(int32_t baud, speed_t& code)
{
    for (const RateName_S& r : kRates) {
        if (r.baud == baud) {
            code = r.code;
            return true;
        }
    }
    return false;
}

// Returns 0 for a code not in kRates, for example after a termios2 custom rate. GetSettings then
// reads the rate through PosixGetCustomBaud.
int32_t i_RateOfCode(speed_t code)
{
    for (const RateName_S& r : kRates) {
        if (r.code == code)
            return r.baud;
    }
    return 0;
}

int64_t i_NowMs()
{
    using namespace std::chrono;
    // The steady clock keeps deadlines from jumping when the wall clock is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Without any time-out set, a write still gives up after this long: a stuck adapter
// must not hang the program.
constexpr int64_t kWriteCapMs = 10000;

// Fills t (already read from the line) with raw-mode settings; false for settings the
// line format cannot express.
bool i_FillTermios(termios& t, const SerialSettings_S& s)
{
    // cfmakeraw turns off echo, line editing and byte translation; software flow control is then
    // cleared as well.
    cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // CLOCAL ignores the modem control lines, so the line works without carrier detect; CREAD
    // turns on the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    // All format bits are cleared first, so the cases below set exactly one size, parity and
    // stop-bit choice.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return false;
    }
    // Only 'N', 'E' and 'O' are accepted; any other letter makes the settings invalid.
    if (s.parity == 'E')
        t.c_cflag |= PARENB;
    else if (s.parity == 'O')
        t.c_cflag |= PARENB | PARODD;
    else if (s.parity != 'N')
        return false;
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    else if (s.stopBits != 1)
        return false;
    if (s.hardwareFlow)
        t.c_cflag |= CRTSCTS;
    // With VMIN and VTIME at 0, read returns at once with whatever is queued; all waiting is done
    // by poll in i_WaitFor.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return true;
}

} // namespace

std::unique_ptr<SerialPort_V> CreateSerialPort()
{
    return std::make_unique<PosixSerialPort_C>();
}

std::string SerialErrorText(int err)
{
    // strerrorname_np/strerror_l would do as well; the "C" locale keeps the text stable.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // When the "C" locale cannot be made, the text falls back to the number, e.g. "error 5".
    std::string text = c ? strerror_l(err, c) : std::string("error ") + std::to_string(err);
    if (c)
        freelocale(c);
    return text;
}

int PosixSerialPort_C::Open(const std::string& path, const SerialSettings_S& settings)
{
    // Reopening first releases any earlier descriptor and its exclusive hold.
    Close();
    // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK makes reads and
    // writes return EAGAIN instead of waiting.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The descriptor is stored before TIOCEXCL and Configure, so the Close on failure releases it.
    m_fd = fd;
    int err = 0;
    if (ioctl(fd, TIOCEXCL) != 0)
        err = errno;
    if (err == 0)
        err = Configure(settings);
    if (err != 0) {
        Close();
        return err;
    }
    // Bytes queued before the new settings are dropped. The time-outs go back to their defaults,
    // so SetTimeouts must follow each Open.
    tcflush(fd, TCIOFLUSH);
    m_timeouts = SerialTimeouts_S{};
    return 0;
}

void PosixSerialPort_C::Close()
{
    if (m_fd >= 0) {
        ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
}

int PosixSerialPort_C::Configure(const SerialSettings_S& settings)
{
    if (m_fd < 0)
        return EBADF;
    termios old {};
    if (tcgetattr(m_fd, &old) != 0)
        return errno;
    termios t = old;
    // A bad format or a rate of 0 or less fails before anything reaches the line.
    if (!i_FillTermios(t, settings) || settings.baud <= 0)
        return EINVAL;
    speed_t code = B0;
    // A rate outside kRates keeps the old speed code in t for tcsetattr. termios2 then sets the
    // real rate, and if that fails the old settings are put back.
    const bool classic = i_FindRate(settings.baud, code);
    if (classic && cfsetspeed(&t, code) != 0)
        return errno;
    if (tcsetattr(m_fd, TCSANOW, &t) != 0)
        return errno;
    if (!classic) {
        if (int err = PosixSetCustomBaud(m_fd, settings.baud); err != 0) {
            tcsetattr(m_fd, TCSANOW, &old);
            return err;
        }
    }
    return 0;
}

int PosixSerialPort_C::GetSettings(SerialSettings_S& out)
{
    if (m_fd < 0)
        return EBADF;
    termios t {};
    if (tcgetattr(m_fd, &t) != 0)
        return errno;
    out = SerialSettings_S{};
    // When termios2 cannot be read either, baud is reported as 0.
    int32_t baud = i_RateOfCode(cfgetospeed(&t));
    if (baud == 0 && PosixGetCustomBaud(m_fd, baud) != 0)
        baud = 0;
    out.baud = baud;
    switch (t.c_cflag & CSIZE) {
    case CS5: out.dataBits = 5; break;
    case CS6: out.dataBits = 6; break;
    case CS7: out.dataBits = 7; break;
    // The default case covers CS8.
    default: out.dataBits = 8; break;
    }
    out.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    out.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    out.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
    return 0;
}

int PosixSerialPort_C::SetTimeouts(const SerialTimeouts_S& timeouts)
{
    if (m_fd < 0)
        return EBADF;
    // The time-outs are only stored here; Read and Write turn them into a deadline on each call.
    m_timeouts = timeouts;
    return 0;
}

// Waits until the descriptor is ready for events or the deadline passes. Returns 0 when
// ready, ETIMEDOUT, or the errno of a failure (EIO when the line hung up).
int PosixSerialPort_C::i_WaitFor(short events, int64_t deadlineMs)
{
    for (;;) {
        // The remaining time is recomputed on each pass, so EINTR retries and empty polls never
        // stretch the deadline.
        const int64_t left = deadlineMs - i_NowMs();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd p {m_fd, events, 0};
        // Each poll waits at most 1000 ms; a zero result loops back to check the deadline again.
        const int rc = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (rc == 0)
            continue;
        // POLLHUP is checked only after the wanted events, so data still queued at hang-up is read
        // first.
        if (p.revents & (POLLERR | POLLNVAL))
            return EIO;
        if (p.revents & events)
            return 0;
        if (p.revents & POLLHUP)
            return EIO;
    }
}

int64_t PosixSerialPort_C::Read(void* buf, std::size_t n)
{
    if (m_fd < 0)
        return -EBADF;
    auto* out = static_cast<unsigned char*>(buf);
    // The total is the constant plus n times the multiplier, e.g. 100 + 10*2 = 120 ms for n=10. A
    // total of 0 puts the deadline at now, so Read returns only what is already queued.
    const int64_t total = m_timeouts.readTotalConstant +
                          static_cast<int64_t>(n) * m_timeouts.readTotalMultiplier;
    const int64_t deadline = i_NowMs() + total;
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(m_fd, out + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0)
            break; // the other end is gone (no more data will come)
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return got > 0 ? static_cast<int64_t>(got) : -errno;
        // Once a byte has arrived, readInterval bounds the wait for the next one. With interval
        // 50, a 50 ms gap ends the read early.
        int64_t until = deadline;
        if (m_timeouts.readInterval > 0 && got > 0)
            until = std::min<int64_t>(until, i_NowMs() + m_timeouts.readInterval);
        if (i_WaitFor(POLLIN, until) != 0)
            break;
    }
    // The count is short on time-out, hang-up or end of file, and 0 when nothing arrived.
    return static_cast<int64_t>(got);
}

int64_t PosixSerialPort_C::Write(const void* buf, std::size_t n)
{
    if (m_fd < 0)
        return -EBADF;
    const auto* in = static_cast<const unsigned char*>(buf);
    int64_t total = m_timeouts.writeTotalConstant +
                    static_cast<int64_t>(n) * m_timeouts.writeTotalMultiplier;
    // A zero or negative total becomes kWriteCapMs, so a write never waits without a bound.
    if (total <= 0)
        total = kWriteCapMs;
    const int64_t deadline = i_NowMs() + total;
    std::size_t put = 0;
    while (put < n) {
        const ssize_t w = ::write(m_fd, in + put, n - put);
        if (w > 0) {
            put += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return put > 0 ? static_cast<int64_t>(put) : -errno;
        // A write returning 0 or EAGAIN waits for room until the deadline; a time-out returns the
        // bytes written so far.
        if (i_WaitFor(POLLOUT, deadline) != 0)
            break;
    }
    return static_cast<int64_t>(put);
}

int64_t PosixSerialPort_C::BytesWaiting()
{
    if (m_fd < 0)
        return -EBADF;
    int n = 0;
    // FIONREAD gives the number of bytes in the input queue.
    if (ioctl(m_fd, FIONREAD, &n) != 0)
        return -errno;
    return n;
}

int PosixSerialPort_C::Purge()
{
    if (m_fd < 0)
        return EBADF;
    // TCIOFLUSH drops both unread input and unsent output.
    return tcflush(m_fd, TCIOFLUSH) == 0 ? 0 : errno;
}
