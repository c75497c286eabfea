// InstanceChannel_C.cpp: the second start's way to the running program
// (InstanceChannel_C.h).  A request is the text, then the end of the connection.
// The UI thread only ever asks the kernel what is there already: the listening socket
// and every accepted connection are non-blocking.
#include "app/shell/InstanceChannel_C.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/ZvPaths.h"

namespace fs = std::filesystem;

namespace
{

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
  for (Pending_S& conn : m_pending)
    ::close(conn.fd);
  m_pending.clear();
  m_ready.clear();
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
  i_AcceptWaiting();
  i_ReadPending();
  if (m_ready.empty())
    return std::nullopt;
  std::string text = std::move(m_ready.front());
  m_ready.pop_front();
  return text;
}

void InstanceChannel_C::i_AcceptWaiting()
{
  while (m_pending.size() < kMaxPending) {
    const int conn = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) {
      // A sender that gave up before its accept is passed over; anything else (none
      // waiting, or no descriptor to spare) waits for the next call.
      if (errno == ECONNABORTED || errno == EINTR)
        continue;
      return;
    }
    m_pending.push_back(Pending_S{conn, std::string(), std::chrono::steady_clock::now() + m_deadline});
  }
}

void InstanceChannel_C::i_ReadPending()
{
  const auto now = std::chrono::steady_clock::now();
  std::vector<Pending_S> still;
  for (Pending_S& conn : m_pending) {
    const ReadState state = i_ReadAvailable(conn);
    if (state == ReadState::kOpen && now < conn.deadline) {
      still.push_back(std::move(conn));
      continue;
    }
    ::close(conn.fd);
    if (state == ReadState::kComplete)
      m_ready.push_back(std::move(conn.text));
  }
  m_pending = std::move(still);
}

// Takes what the sender has written so far: complete once it has closed, dropped past
// the size limit or on an error, else still open.
InstanceChannel_C::ReadState InstanceChannel_C::i_ReadAvailable(Pending_S& conn)
{
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(conn.fd, buf, sizeof buf);
    if (n == 0)
      return ReadState::kComplete;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::kOpen : ReadState::kDropped;
    }
    conn.text.append(buf, static_cast<size_t>(n));
    if (conn.text.size() > kMaxRequest)
      return ReadState::kDropped;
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
