// SerialPort_V.h: one serial line (a USB-serial adapter, a Bluetooth serial link or a
// pseudo-terminal), opened exclusively and used in raw mode. Platform layer; the POSIX
// form is platform/posix/PosixSerialPort_C.h, and the logger's CSerialPort sits above.
// Errors are errno values (0 = success); nothing throws. Reads never block longer than
// the read time-outs, and a read asked for no more than BytesWaiting returns at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Line settings. Parity: 'N' none, 'E' even, 'O' odd.
struct SerialSettings_S {
    int32_t baud = 115200;
    char parity = 'N';
    uint8_t dataBits = 8;
    uint8_t stopBits = 1;
    bool hardwareFlow = false;
};

// Time-outs in milliseconds, read and write alike: an operation of n bytes gives up
// after totalConstant + n * totalMultiplier (0 and 0: reads return what is there,
// writes wait as long as needed). readInterval is kept for callers that set it; a read
// returns once data stops arriving for that long (0: no interval limit).
struct SerialTimeouts_S {
    int32_t readInterval = 0;
    int32_t readTotalMultiplier = 0;
    int32_t readTotalConstant = 0;
    int32_t writeTotalMultiplier = 0;
    int32_t writeTotalConstant = 0;
};

class SerialPort_V {
public:
    virtual ~SerialPort_V() = default;

    // Opens the device for reading and writing, exclusively, in raw mode with the given
    // settings; pending input from before the open is dropped. A device that opens but
    // refuses the settings is closed again. Returns 0 or the errno of the failure.
    virtual int Open(const std::string& path, const SerialSettings_S& settings) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Changes the line settings of the open port. 0 or errno (EINVAL for a rate the line
    // does not support); on failure the port keeps its old settings.
    virtual int Configure(const SerialSettings_S& settings) = 0;
    virtual int GetSettings(SerialSettings_S& out) = 0;
    virtual int SetTimeouts(const SerialTimeouts_S& timeouts) = 0;

    // Bytes read (0 when nothing came within the read time-outs) or -errno.
    virtual int64_t Read(void* buf, std::size_t n) = 0;
    // Bytes written (fewer than n when the write time-out passed) or -errno.
    virtual int64_t Write(const void* buf, std::size_t n) = 0;
    // Bytes in the receive queue, or -errno.
    virtual int64_t BytesWaiting() = 0;
    // Drops unread input and unsent output. 0 or errno.
    virtual int Purge() = 0;
};

// The serial port of this platform (POSIX termios).
std::unique_ptr<SerialPort_V> CreateSerialPort();
// Text of an errno value, independent of the process locale.
std::string SerialErrorText(int err);
