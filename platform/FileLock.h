// FileLock.h: an exclusive advisory lock (flock) on a lock file, held for one scope.
// Platform layer; the registry store and the secret file serialise their
// read-change-write cycles between processes with it.  The lock file is created
// (mode 0600) when missing and never removed.
#pragma once

#include <filesystem>

class FileLock_C
{
public:
  // Blocks until the lock is held or taking it failed (see Held()).
  explicit FileLock_C(const std::filesystem::path& lockFile);
  ~FileLock_C();
  FileLock_C(const FileLock_C&) = delete;
  FileLock_C& operator=(const FileLock_C&) = delete;

  bool Held() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};
