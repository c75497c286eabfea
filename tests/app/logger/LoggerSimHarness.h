// LoggerSimHarness.h: starts tools/loggersim for a test and ends it again. Test-only;
// used by the link, protocol, download and EPO tests. The simulator runs on a real
// pseudo-terminal; Bind() points a port number at it through ZELVORAN_PORTS.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace zvtest {

class LoggerSim {
public:
    // Starts loggersim with these arguments (--memory and the rest) and waits for the
    // terminal's path. Check Started().
    explicit LoggerSim(const std::vector<std::string>& args);
    ~LoggerSim();
    LoggerSim(const LoggerSim&) = delete;
    LoggerSim& operator=(const LoggerSim&) = delete;

    bool Started() const { return !m_pty.empty(); }
    const std::string& PtyPath() const { return m_pty; }
    // ZELVORAN_PORTS=<port>=<pty> for this process.
    void Bind(int port) const;
    // Ends the simulator (SIGTERM) and waits; its exit status, or -1.
    int Stop();

private:
    pid_t m_pid = -1;
    std::string m_pty;
};

// Arguments for a simulator holding `image` with pacing sped up (tests), plus extras.
std::vector<std::string> SimArgs(const std::string& image, std::vector<std::string> extra = {});

// Runs a program (argv[0] is looked up in PATH) with extra "NAME=value" environment
// entries, waits at most timeoutSec; its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int timeoutSec);

// Lines of a text file (a trace or state file).
std::vector<std::string> ReadLines(const std::string& path);

} // namespace zvtest
