// PosixSerialPort_C.h: the serial port over termios. Platform layer (std + Linux);
// made by CreateSerialPort() for the logger's CSerialPort, and by tests directly.
// The device is opened non-blocking and exclusive (TIOCEXCL), set raw (cfmakeraw) with
// CLOCAL and no flow control unless asked; time-outs are carried out with poll().
#pragma once

#include "platform/SerialPort_V.h"

class PosixSerialPort_C final : public SerialPort_V {
public:
    PosixSerialPort_C() = default;
    ~PosixSerialPort_C() override { Close(); }
    PosixSerialPort_C(const PosixSerialPort_C&) = delete;
    PosixSerialPort_C& operator=(const PosixSerialPort_C&) = delete;

    int Open(const std::string& path, const SerialSettings_S& settings) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    int Configure(const SerialSettings_S& settings) override;
    int GetSettings(SerialSettings_S& out) override;
    int SetTimeouts(const SerialTimeouts_S& timeouts) override;
    int64_t Read(void* buf, std::size_t n) override;
    int64_t Write(const void* buf, std::size_t n) override;
    int64_t BytesWaiting() override;
    int Purge() override;

    // The open descriptor (-1 when closed); for tests that inspect the line.
    int Fd() const { return m_fd; }

private:
    int i_WaitFor(short events, int64_t deadlineMs);

    int m_fd = -1;
    SerialTimeouts_S m_timeouts;
};

// Rates above the classic B-constants go through the kernel's termios2 (BOTHER).
// Returns 0 or errno. Defined in PosixSerialBaud.cpp, which cannot share <termios.h>.
int PosixSetCustomBaud(int fd, int32_t baud);
int PosixGetCustomBaud(int fd, int32_t& baud);
