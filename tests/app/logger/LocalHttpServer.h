// LocalHttpServer.h: python's http.server on 127.0.0.1 and a free port, serving one
// folder, for the AGPS download tests. Test-only; the server ends with the object.
#pragma once

#include <string>
#include <sys/types.h>

namespace zvtest {

class LocalHttpServer {
public:
    // Serves `folder`; check Started().
    explicit LocalHttpServer(const std::string& folder);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>/" + path.
    std::string Url(const std::string& path) const;

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace zvtest
