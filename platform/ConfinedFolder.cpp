// ConfinedFolder.cpp: folder and file creation beneath a root through openat/mkdirat
// with O_NOFOLLOW. Platform layer; see ConfinedFolder.h.
#include "platform/ConfinedFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZvFs
{

ConfinedFolder_C::~ConfinedFolder_C()
{
  if (m_rootFd >= 0)
    close(m_rootFd);
}

bool ConfinedFolder_C::IsPlainName(std::string_view name)
{
  // Rejecting ".", ".." and any '/' keeps each component to exactly one step below its folder; a
  // NUL would cut the name short at c_str(), so "a\0b" is refused rather than read as "a".
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool ConfinedFolder_C::Open(const std::string& root)
{
  // Reopening closes the earlier root first, so the object holds at most one root descriptor.
  if (m_rootFd >= 0)
    close(m_rootFd);
  m_rootFd = root.empty() ? -1 : open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // An empty root opens nothing and sets ENOENT, so a false result from Open always leaves
  // m_rootFd at -1 with errno set.
  if (root.empty())
    errno = ENOENT;
  return m_rootFd >= 0;
}

int ConfinedFolder_C::i_OpenFolders(const std::vector<std::string>& components, std::size_t count)
{
  if (m_rootFd < 0) {
    errno = EBADF;
    return -1;
  }
  // The walk works on a duplicate so that closing each folder in turn never closes m_rootFd; a
  // count of 0 returns that duplicate of the root itself.
  int fd = dup(m_rootFd);
  for (std::size_t i = 0; fd >= 0 && i < count; ++i) {
    const std::string& name = components[i];
    int next = -1;
    // A failed step leaves next at -1, which ends the loop and is what gets returned.
    if (!IsPlainName(name)) {
      errno = EINVAL;
    } else if (mkdirat(fd, name.c_str(), 0777) == 0 || errno == EEXIST) {
      // O_NOFOLLOW: a link planted in place of a folder is refused (ELOOP), not walked.
      next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // errno is saved across close, which may change it, so the caller sees the cause of the failed
    // step.
    const int err = errno;
    close(fd);
    errno = err;
    fd = next;
  }
  return fd;
}

bool ConfinedFolder_C::MakeFolders(const std::vector<std::string>& components)
{
  const int fd = i_OpenFolders(components, components.size());
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

bool ConfinedFolder_C::CreateFile(const std::vector<std::string>& components, OsFile_C& out)
{
  // out is reset first so that every false return leaves it holding no descriptor.
  out.Adopt(-1);
  if (components.empty() || !IsPlainName(components.back())) {
    errno = EINVAL;
    return false;
  }
  // Only the components before the last are folders: {"a","b","c.txt"} creates and opens root/a/b.
  const int dir = i_OpenFolders(components, components.size() - 1);
  if (dir < 0)
    return false;
  const char* name = components.back().c_str();
  struct stat lst;
  int fd = -1;
  // AT_SYMLINK_NOFOLLOW looks at the entry itself, so a link to a folder is not EISDIR but is
  // unlinked like a file.
  if (fstatat(dir, name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(lst.st_mode)) {
    errno = EISDIR;
  } else if (unlinkat(dir, name, 0) == 0 || errno == ENOENT) {
    // A new inode, so that a hard link to a file elsewhere is never written through.
    fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  const int err = errno;
  close(dir);
  errno = err;
  out.Adopt(fd);
  return fd >= 0;
}

bool ConfinedFolder_C::RemoveFile(const std::vector<std::string>& components)
{
  if (components.empty() || !IsPlainName(components.back())) {
    errno = EINVAL;
    return false;
  }
  // Unlike i_OpenFolders this walk only opens, so a missing folder fails with ENOENT rather than
  // being created.
  int dir = m_rootFd < 0 ? -1 : dup(m_rootFd);
  for (std::size_t i = 0; dir >= 0 && i + 1 < components.size(); ++i) {
    const int next = IsPlainName(components[i])
                         ? openat(dir, components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    if (!IsPlainName(components[i]))
      errno = EINVAL;
    const int err = errno;
    close(dir);
    errno = err;
    dir = next;
  }
  if (dir < 0)
    return false;
  // unlinkat with flags 0 removes no folder; a folder of that name fails the call.
  const bool ok = unlinkat(dir, components.back().c_str(), 0) == 0;
  const int err = errno;
  close(dir);
  errno = err;
  return ok;
}

} // namespace ZvFs
