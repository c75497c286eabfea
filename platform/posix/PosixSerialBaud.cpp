// PosixSerialBaud.cpp: any line rate through the kernel's termios2 interface (BOTHER),
// for rates that have no B-constant. Platform layer; used by PosixSerialPort_C only.
// Kept apart because <asm/termbits.h> and glibc's <termios.h> cannot meet in one file.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <cstdint>
#include <sys/ioctl.h>

int PosixSetCustomBaud(int fd, int32_t baud)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &t) != 0)
        return errno;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno;
    // A driver that cannot reach the rate keeps another one; the line is then unusable.
    return t.c_ospeed == static_cast<speed_t>(baud) ? 0 : EINVAL;
}

int PosixGetCustomBaud(int fd, int32_t& baud)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno;
    baud = static_cast<int32_t>(t.c_ospeed);
    return 0;
}
