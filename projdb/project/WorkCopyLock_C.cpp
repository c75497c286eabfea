// WorkCopyLock_C.cpp: flock'ed lock files of the working copies. Project layer.
#include "projdb/project/WorkCopyLock_C.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "projdb/project/PrjPaths.h"

namespace
{

std::string i_LockPath(const char16_t* folder)
{
  return JoinPath(zqStrW_C(folder), WorkCopyLock_C::kFileName).ToUtf8();
}

} // namespace

bool WorkCopyLock_C::Acquire(const char16_t* folder)
{
  // Dropping a lock held before keeps a second Acquire from leaking its descriptor and that lock.
  Release();
  // O_NOFOLLOW refuses a lock file that is a symbolic link; O_CREAT makes the file on first use.
  const int fd = ::open(i_LockPath(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The descriptor stays open, because closing it drops the lock.
  m_fd = fd;
  return true;
}

void WorkCopyLock_C::Release()
{
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

bool WorkCopyLock_C::IsInUse(const char16_t* folder)
{
  // No O_CREAT here, so probing a folder never creates its lock file.
  const int fd = ::open(i_LockPath(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return false;
  int rc;
  do {
    // A shared probe fails only while someone holds the exclusive lock; only EWOULDBLOCK counts as
    // busy.
    rc = ::flock(fd, LOCK_SH | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  const bool busy = rc != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}
