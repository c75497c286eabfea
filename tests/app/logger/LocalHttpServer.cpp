// LocalHttpServer.cpp: /usr/bin/python3 -m http.server as a child process. Test-only.
// The server picks its own free port (port 0) and names it on its first output line.
#include "LocalHttpServer.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zvtest {

namespace {

// The port in "Serving HTTP on 127.0.0.1 port 43215 (http://127.0.0.1:43215/) ...".
int i_PortOf(const std::string& line)
{
    const std::string key = " port ";
    const auto at = line.find(key);
    if (at == std::string::npos)
        return 0;
    int port = 0;
    for (std::size_t i = at + key.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        port = port * 10 + (line[i] - '0');
    return port;
}

std::string i_ReadLine(int fd, int timeoutMs)
{
    std::string line;
    for (;;) {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            break;
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

} // namespace

LocalHttpServer::LocalHttpServer(const std::string& folder)
{
    std::vector<std::string> all = {"/usr/bin/python3", "-u", "-m", "http.server", "0",
                                    "--bind", "127.0.0.1", "--directory", folder};
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);  // request log
    const int rc = posix_spawn(&m_pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        m_pid = -1;
        close(out[0]);
        return;
    }
    m_port = i_PortOf(i_ReadLine(out[0], 10000));
    close(out[0]);
}

LocalHttpServer::~LocalHttpServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string LocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

} // namespace zvtest
