// main.cpp: loggersim, a GPS logger on a pseudo-terminal. Test tool: tests and
// benchmarks start it, read the terminal's path from its first output line (or from the
// --pty-link symlink) and point a port number at it (ZELVORAN_PORTS=5=/dev/pts/N).
// The device's output is paced at its line rate (10 bits a byte, --speedup to shorten
// tests); when the terminal is set to another rate than the device uses, nothing gets
// through either way, as on a real line. Ends on SIGTERM/SIGINT or when its parent ends.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include "SimConfig.h"
#include "SimDevice_C.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void i_OnSignal(int)
{
    g_stop = 1;
}

int64_t i_NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Rate_S {
    speed_t code;
    int32_t baud;
};

const Rate_S kRates[] = {{B4800, 4800},     {B9600, 9600},     {B19200, 19200},
                         {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
                         {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};

// The rate the terminal's user has set (the master sees the terminal's settings);
// 0 when it is none of the rates above.
int32_t i_LineRate(int master)
{
    termios t {};
    if (tcgetattr(master, &t) != 0)
        return 0;
    const speed_t code = cfgetospeed(&t);
    for (const Rate_S& r : kRates) {
        if (r.code == code)
            return r.baud;
    }
    return 0;
}

bool i_RatesAgree(int master, int32_t deviceBaud)
{
    const int32_t line = i_LineRate(master);
    return line == 0 || line == deviceBaud;
}

bool i_ReadFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void i_WriteFile(const std::string& path, const char* data, std::size_t n)
{
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return;
    const bool ok = std::fwrite(data, 1, n, f) == n;
    if (std::fclose(f) == 0 && ok)
        std::rename(tmp.c_str(), path.c_str());
}

int i_OpenTerminal(std::string& slavePath)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0)
        return -1;
    slavePath = name;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Opened and closed once, the terminal reports a hang-up until its user opens it.
    const int s = open(name, O_RDWR | O_NOCTTY);
    if (s >= 0) {
        termios t {};
        tcgetattr(s, &t);
        cfmakeraw(&t);
        tcsetattr(s, TCSANOW, &t);
        close(s);
    }
    return master;
}

class Runner_C {
public:
    Runner_C(const SimConfig_S& cfg, SimDevice_C& dev, int master)
        : m_cfg(cfg), m_dev(dev), m_master(master) {}
    void Run();

private:
    void i_Pace(int64_t nowUs);
    bool i_HeardAtDeviceRate() const;
    int64_t i_ByteTimeUs(int64_t bytes, int32_t baud) const
    {
        return static_cast<int64_t>(bytes * 10.0 * 1e6 / (baud * m_cfg.speedup));
    }

    const SimConfig_S& m_cfg;
    SimDevice_C& m_dev;
    int m_master;
    bool m_open = false;
    bool m_blocked = false;
    std::string m_pending;
    int32_t m_pendingBaud = 0;
    int64_t m_lineFreeUs = 0;
    // The line's rate when the loop last looked (0: not yet).
    int32_t m_lastLineRate = 0;
};

void Runner_C::Run()
{
    uint8_t buf[4096];
    while (!g_stop) {
        const int64_t nowUs = i_NowUs();
        int64_t waitUs = 10000;
        if (!m_pending.empty() || m_dev.HasOutput())
            waitUs = std::max<int64_t>(0, std::min<int64_t>(waitUs, m_lineFreeUs - nowUs));
        pollfd p {m_master, static_cast<short>(POLLIN | (m_blocked ? POLLOUT : 0)), 0};
        const timespec ts {static_cast<time_t>(waitUs / 1000000),
                           static_cast<long>((waitUs % 1000000) * 1000)};
        ppoll(&p, 1, &ts, nullptr);
        const int64_t now = i_NowUs();
        if (p.revents & POLLHUP) {
            // Nobody has the terminal open: a closed port hears nothing.
            while (read(m_master, buf, sizeof buf) > 0) {
            }
            if (m_open)
                m_dev.LineClosed();
            m_open = false;
            m_pending.clear();
            usleep(5000);
            continue;
        }
        if (!m_open) {
            m_open = true;
            m_lineFreeUs = now;
            m_dev.LineOpened(now / 1000);
        }
        if (p.revents & POLLIN) {
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0 && i_HeardAtDeviceRate())
                m_dev.Receive(buf, static_cast<std::size_t>(n), now / 1000);
        }
        m_lastLineRate = i_LineRate(m_master);
        m_dev.Tick(now / 1000);
        if (!m_cfg.statePath.empty() && m_dev.TakeStateChanged()) {
            const std::string s = m_dev.StateText();
            i_WriteFile(m_cfg.statePath, s.data(), s.size());
        }
        i_Pace(now);
    }
}

// Whether input just read was sent at the device's rate. Bytes found together with a rate
// change the loop has not seen yet may have been written before it (a host that writes
// the device's rate command and switches its own port moments later, while this process
// waited for the processor): they count as sent at the rate the line had before.
bool Runner_C::i_HeardAtDeviceRate() const
{
    const int32_t line = i_LineRate(m_master);
    if (line == 0 || line == m_dev.Baud())
        return true;
    return line != m_lastLineRate && m_lastLineRate == m_dev.Baud();
}

// Lets out as many bytes as the line rate allows by now, in small chunks.
void Runner_C::i_Pace(int64_t nowUs)
{
    m_blocked = false;
    while (nowUs >= m_lineFreeUs) {
        if (m_pending.empty()) {
            if (!m_dev.HasOutput())
                return;
            m_pendingBaud = m_dev.Baud();
            const double perMs = m_pendingBaud * m_cfg.speedup / 10000.0;
            const std::size_t chunk = static_cast<std::size_t>(std::clamp(perMs * 2, 16.0, 4096.0));
            m_pending = m_dev.TakeOutput(chunk);
            if (m_pending.empty())
                return;
        }
        // A late wake-up may catch up a little (as a UART's FIFO would), so that the
        // average rate holds on a busy machine.
        const int64_t start = std::max(m_lineFreeUs, nowUs - 20000);
        if (!i_RatesAgree(m_master, m_pendingBaud)) {
            // Sent at a rate the other side does not listen at: lost on the way.
            m_lineFreeUs = start + i_ByteTimeUs(static_cast<int64_t>(m_pending.size()), m_pendingBaud);
            m_pending.clear();
            continue;
        }
        const ssize_t w = write(m_master, m_pending.data(), m_pending.size());
        if (w <= 0) {
            m_blocked = w < 0 && errno == EAGAIN;
            return;
        }
        m_pending.erase(0, static_cast<std::size_t>(w));
        m_lineFreeUs = start + i_ByteTimeUs(w, m_pendingBaud);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SimConfig_S cfg;
    std::string error;
    if (!ParseSimArgs(argc, argv, cfg, error)) {
        std::fprintf(stderr, "loggersim: %s\n%s", error.c_str(), SimUsage());
        return 2;
    }
    std::vector<uint8_t> image;
    if (!i_ReadFile(cfg.memoryPath, image)) {
        std::fprintf(stderr, "loggersim: cannot read %s\n", cfg.memoryPath.c_str());
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    struct sigaction sa {};
    sa.sa_handler = i_OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string slave;
    const int master = i_OpenTerminal(slave);
    if (master < 0) {
        std::fprintf(stderr, "loggersim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (!cfg.ptyLink.empty()) {
        unlink(cfg.ptyLink.c_str());
        if (symlink(slave.c_str(), cfg.ptyLink.c_str()) != 0) {
            std::fprintf(stderr, "loggersim: cannot link %s\n", cfg.ptyLink.c_str());
            return 1;
        }
    }
    std::FILE* trace = cfg.tracePath.empty() ? nullptr : std::fopen(cfg.tracePath.c_str(), "w");
    SimDevice_C dev(cfg, image);
    if (trace) {
        dev.SetTrace([trace](const char* dir, const std::string& text) {
            std::fprintf(trace, "%s%s\n", dir, text.c_str());
            std::fflush(trace);
        });
    }
    if (!cfg.statePath.empty()) {
        const std::string s = dev.StateText();
        i_WriteFile(cfg.statePath, s.data(), s.size());
    }
    std::printf("%s\n", slave.c_str());
    std::fflush(stdout);
    if (getppid() == 1)
        g_stop = 1;

    Runner_C runner(cfg, dev, master);
    runner.Run();

    if (!cfg.savePath.empty())
        i_WriteFile(cfg.savePath, reinterpret_cast<const char*>(dev.Memory().data()),
                    dev.ImageSize());
    if (!cfg.ptyLink.empty())
        unlink(cfg.ptyLink.c_str());
    if (trace)
        std::fclose(trace);
    close(master);
    return 0;
}
