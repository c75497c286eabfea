// FileLock.cpp: the scoped flock of FileLock.h.
#include "platform/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock_C::FileLock_C(const std::filesystem::path& lockFile)
{
  m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd < 0)
    return;
  int rc;
  do {
    rc = ::flock(m_fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

FileLock_C::~FileLock_C()
{
  if (m_fd >= 0)
    ::close(m_fd); // closing the descriptor lets go of the lock
}
