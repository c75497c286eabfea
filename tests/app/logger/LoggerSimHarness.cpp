// LoggerSimHarness.cpp: loggersim as a child process of a test. Test-only.
#include "LoggerSimHarness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ZvTest.h"

// The inherited environment, appended after the extra entries in RunProgram.
extern char** environ;

namespace zvtest {

// The first line printed counts as the terminal only if it starts with /dev/; any other output
// leaves Started() false.
LoggerSim::LoggerSim(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {BuildPath("tools/loggersim").string()};
    all.insert(all.end(), args.begin(), args.end());
    std::string line;
    m_pid = SpawnReadingFirstLine(all, line);
    if (line.rfind("/dev/", 0) == 0)
        m_pty = line;
}

LoggerSim::~LoggerSim()
{
    Stop();
}

void LoggerSim::Bind(int port) const
{
    const std::string v = std::to_string(port) + "=" + m_pty;
    // Replaces any earlier mapping in the variable.
    setenv("ZELVORAN_PORTS", v.c_str(), 1);
}

int LoggerSim::Stop()
{
    const int status = StopChild(m_pid);
    // After this, a later Stop, such as the destructor's, passes -1 instead of the old pid.
    m_pid = -1;
    return status;
}

std::vector<std::string> SimArgs(const std::string& image, std::vector<std::string> extra)
{
    // Defaults first, then the extras.
    std::vector<std::string> a = {"--memory", image, "--speedup", "8", "--nmea-ms", "200"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               int timeoutSec)
{
    // Copied because argv needs non-const char pointers.
    std::vector<std::string> all(args);
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envAll(env);
    for (char** e = environ; *e; ++e)
        envAll.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envAll)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // Polls every 50 ms, timeoutSec × 20 times; 120 s gives 2400 polls. A child that does not exit
    // normally gives -1.
    for (int waited = 0; waited < timeoutSec * 20; ++waited) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(50000);
    }
    // On timeout the child is killed and reaped, and the result is -1.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

} // namespace zvtest
