// LocalHttpServer.cpp: /usr/bin/python3 -m http.server as a child process. Test-only.
// The server picks its own free port (port 0) and names it on its first output line.
#include "LocalHttpServer.h"

#include "tests/support/ZvTest.h"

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

} // namespace

LocalHttpServer::LocalHttpServer(const std::string& folder)
{
    std::string line;
    // Standard error carries the request log.
    m_pid = SpawnReadingFirstLine({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind",
                                   "127.0.0.1", "--directory", folder},
                                  line, true);
    if (m_pid > 0)
        m_port = i_PortOf(line);
}

LocalHttpServer::~LocalHttpServer()
{
    StopChild(m_pid);
}

std::string LocalHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

} // namespace zvtest
