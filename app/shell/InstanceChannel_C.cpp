// InstanceChannel_C.cpp: the second start's way to the running program
// (InstanceChannel_C.h).  A request is the text, then the end of the connection.
#include "app/shell/InstanceChannel_C.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/ZvPaths.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kRequestMs = 1000;      // a sender has this long to say everything
constexpr size_t kMaxRequest = 65536; // a path, never more

bool i_Address(const fs::path& path, sockaddr_un& addr)
{
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.empty() || text.size() >= sizeof addr.sun_path)
    return false;
  std::memcpy(addr.sun_path, text.c_str(), text.size());
  return true;
}

// Reads until the sender closes, within the deadline and the size limit.
std::optional<std::string> i_ReadAll(int fd)
{
  std::string text;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kRequestMs);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return std::nullopt;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::nullopt;
    if (n == 0)
      return text;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxRequest)
      return std::nullopt;
  }
}

} // namespace

InstanceChannel_C::~InstanceChannel_C()
{
  Close();
}

fs::path InstanceChannel_C::SocketPath()
{
  return ZvPaths::StateDir() / "instance.sock";
}

bool InstanceChannel_C::Listen(const fs::path& path)
{
  Close();
  sockaddr_un addr;
  if (!i_Address(path, addr))
    return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  ::unlink(addr.sun_path);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_path = path;
  return true;
}

void InstanceChannel_C::Close()
{
  if (m_fd < 0)
    return;
  ::close(m_fd);
  m_fd = -1;
  std::error_code ec;
  fs::remove(m_path, ec);
}

std::optional<std::string> InstanceChannel_C::TakeRequest()
{
  if (m_fd < 0)
    return std::nullopt;
  for (;;) {
    const int conn = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0)
      return std::nullopt; // none waiting (EAGAIN), or the socket failed
    std::optional<std::string> text = i_ReadAll(conn);
    ::close(conn);
    if (text)
      return text;
  }
}

bool InstanceChannel_C::Send(const fs::path& path, const std::string& text)
{
  sockaddr_un addr;
  if (!i_Address(path, addr))
    return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    ok = n > 0;
    done += ok ? static_cast<size_t>(n) : 0;
  }
  ::close(fd);
  return ok;
}
