// SerialPort_test.cpp: the termios serial port on real pseudo-terminals: raw,
// exclusive, at the asked rate, non-blocking reads, stale input dropped, and devices
// that are missing or refuse line settings left closed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/PosixSerialPort_C.h"

namespace {

// The device side of a pseudo-terminal; the test plays the device.
struct PtyPair {
    PtyPair()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(master);
        unlockpt(master);
        path = ptsname(master);
    }
    ~PtyPair() { close(master); }
    // The rate the port's user set, as the device side sees it.
    speed_t LineSpeed() const
    {
        termios t {};
        tcgetattr(master, &t);
        return cfgetospeed(&t);
    }
    int master = -1;
    std::string path;
};

SerialSettings_S Rate(int32_t baud)
{
    SerialSettings_S s;
    s.baud = baud;
    return s;
}

} // namespace

TEST(SerialPort, MissingDeviceStaysClosedWithItsError)
{
    PosixSerialPort_C port;
    EXPECT_EQ(port.Open("/dev/zelvoran-no-such-port", Rate(115200)), ENOENT);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.BytesWaiting(), -EBADF);
}

TEST(SerialPort, DeviceRefusingLineSettingsIsClosedAgain)
{
    PosixSerialPort_C port;
    EXPECT_EQ(port.Open("/dev/null", Rate(115200)), ENOTTY);
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, OpensRawExclusiveAtTheAskedRate)
{
    PtyPair pty;
    PosixSerialPort_C port;
    ASSERT_EQ(port.Open(pty.path, Rate(460800)), 0);
    int excl = 0;
    ASSERT_EQ(ioctl(port.Fd(), TIOCGEXCL, &excl), 0);
    EXPECT_EQ(excl, 1);
    EXPECT_EQ(pty.LineSpeed(), static_cast<speed_t>(B460800));
    termios t {};
    ASSERT_EQ(tcgetattr(port.Fd(), &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    SerialSettings_S got;
    ASSERT_EQ(port.GetSettings(got), 0);
    EXPECT_EQ(got.baud, 460800);
    EXPECT_EQ(got.parity, 'N');
    EXPECT_EQ(got.stopBits, 1);
}

TEST(SerialPort, RatesWithoutAConstantGoThroughTermios2)
{
    PtyPair pty;
    PosixSerialPort_C port;
    ASSERT_EQ(port.Open(pty.path, Rate(14400)), 0);
    SerialSettings_S got;
    ASSERT_EQ(port.GetSettings(got), 0);
    EXPECT_EQ(got.baud, 14400);
    ASSERT_EQ(port.Configure(Rate(115200)), 0);
    EXPECT_EQ(pty.LineSpeed(), static_cast<speed_t>(B115200));
    EXPECT_EQ(port.Configure(Rate(0)), EINVAL);
    SerialSettings_S odd = Rate(9600);
    odd.dataBits = 9;
    EXPECT_EQ(port.Configure(odd), EINVAL);
    ASSERT_EQ(port.GetSettings(got), 0);
    EXPECT_EQ(got.baud, 115200);  // a refused change keeps the old settings
}

TEST(SerialPort, ReadsWhatWaitsWithoutBlockingAndDropsStaleInput)
{
    PtyPair pty;
    ASSERT_EQ(write(pty.master, "stale", 5), 5);  // sent before anyone listened
    PosixSerialPort_C port;
    ASSERT_EQ(port.Open(pty.path, Rate(115200)), 0);
    EXPECT_EQ(port.BytesWaiting(), 0);
    char buf[16] = {};
    while (read(pty.master, buf, sizeof buf) > 0) {
        // the terminal's own echo of the stale bytes, from before the port was raw
    }
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);  // idle port, no time-outs: at once

    ASSERT_EQ(write(pty.master, "$GPGGA", 6), 6);
    for (int i = 0; i < 100 && port.BytesWaiting() < 6; ++i)
        usleep(1000);
    ASSERT_EQ(port.BytesWaiting(), 6);
    EXPECT_EQ(port.Read(buf, 6), 6);
    EXPECT_EQ(std::string(buf, 6), "$GPGGA");

    EXPECT_EQ(port.Write("$PMTK605*31\r\n", 13), 13);
    usleep(5000);
    char in[32] = {};
    EXPECT_EQ(read(pty.master, in, sizeof in), 13);
    EXPECT_EQ(std::string(in, 13), "$PMTK605*31\r\n");
}

TEST(SerialPort, ReadWaitsForItsTimeOutThenReturnsWhatCame)
{
    PtyPair pty;
    PosixSerialPort_C port;
    ASSERT_EQ(port.Open(pty.path, Rate(115200)), 0);
    SerialTimeouts_S t;
    t.readTotalConstant = 100;
    ASSERT_EQ(port.SetTimeouts(t), 0);
    ASSERT_EQ(write(pty.master, "abc", 3), 3);
    char buf[8] = {};
    EXPECT_EQ(port.Read(buf, sizeof buf), 3);
}

TEST(SerialPort, OpeningAgainClosesTheOldPortFirst)
{
    PtyPair a, b;
    PosixSerialPort_C port;
    ASSERT_EQ(port.Open(a.path, Rate(115200)), 0);
    ASSERT_EQ(port.Open(b.path, Rate(115200)), 0);
    // The first terminal has no user any more: its device side sees the hang-up.
    char c;
    EXPECT_EQ(read(a.master, &c, 1), -1);
    EXPECT_EQ(errno, EIO);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    port.Close();  // twice is harmless
}
