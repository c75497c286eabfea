// OsFile.cpp: the file handle, stat with birth time, and the side-file commit over POSIX
// calls. Platform layer; see OsFile.h.
#include "platform/OsFile.h"

#include "platform/SideFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZvFs
{

namespace
{

// Clears out first, so a field statx did not fill stays at its default. Times keep only the whole
// seconds. birthTime falls back to the write time when stx_mask lacks STATX_BTIME, because statx
// may return fewer fields than were asked for.
void i_FromStatx(const struct statx& sx, FileStat_S& out)
{
  out = FileStat_S{};
  out.isDir = S_ISDIR(sx.stx_mode);
  out.isRegular = S_ISREG(sx.stx_mode);
  out.size = sx.stx_size;
  out.mode = sx.stx_mode;
  out.writeTime = sx.stx_mtime.tv_sec;
  out.accessTime = sx.stx_atime.tv_sec;
  out.birthTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
}

bool i_Statx(int dirfd, const char* path, int flags, FileStat_S& out)
{
  struct statx sx;
  if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  i_FromStatx(sx, out);
  return true;
}

// Gives "." for a bare name, "/" for a file in the root, else everything before the last slash, so
// "a/b.zip" gives "a"; the side file must sit in this folder for rename to work.
std::string i_FolderOf(const std::string& path)
{
  const auto pos = path.rfind('/');
  if (pos == std::string::npos)
    return ".";
  return pos == 0 ? "/" : path.substr(0, pos);
}

} // namespace

// An empty path fails with ENOENT without reaching statx; flags 0 follows links, and relative
// paths are taken from the current folder.
bool StatPath(const std::string& path, FileStat_S& out)
{
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  return i_Statx(AT_FDCWD, path.c_str(), 0, out);
}

OsFile_C::~OsFile_C()
{
  if (m_fd >= 0)
    close(m_fd);
}

// other is left at -1, so its destructor closes nothing.
OsFile_C::OsFile_C(OsFile_C&& other) noexcept : m_fd(other.m_fd)
{
  other.m_fd = -1;
}

OsFile_C& OsFile_C::operator=(OsFile_C&& other) noexcept
{
  // Without this check, a self-move would set m_fd to -1 after Adopt and drop the descriptor
  // without closing it.
  if (this != &other) {
    Adopt(other.m_fd);
    other.m_fd = -1;
  }
  return *this;
}

void OsFile_C::Adopt(int fd)
{
  // Adopting the descriptor already held does not close it; Adopt(-1) closes and empties the
  // object.
  if (m_fd >= 0 && m_fd != fd)
    close(m_fd);
  m_fd = fd;
}

int OsFile_C::Release()
{
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

bool OsFile_C::OpenRead(const std::string& path)
{
  Adopt(path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // errno is set after Adopt, because the close inside Adopt could overwrite it.
  if (path.empty())
    errno = ENOENT;
  return m_fd >= 0;
}

bool OsFile_C::CreateReplacing(const std::string& path, uint32_t mode)
{
  Adopt(-1);
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat lst;
  // lstat does not follow links, so a link named path is removed itself, not its target.
  if (lstat(path.c_str(), &lst) == 0) {
    if (S_ISDIR(lst.st_mode)) {
      errno = EISDIR;
      return false;
    }
    // A new inode, so that a hard or symbolic link never carries the write elsewhere.
    if (unlink(path.c_str()) != 0)
      return false;
  }
  // O_EXCL with O_NOFOLLOW makes open fail if anything reappeared at the name after the unlink,
  // instead of writing through it.
  Adopt(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  return m_fd >= 0;
}

int64_t OsFile_C::Read(void* buffer, std::size_t size)
{
  for (;;) {
    const ssize_t n = read(m_fd, buffer, size);
    if (n >= 0 || errno != EINTR)
      return n;
  }
}

bool OsFile_C::ReadAt(uint64_t offset, void* buffer, std::size_t size)
{
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    // pread leaves the file position alone, so ReadAt can be mixed with Read and WriteAll. A
    // 100-byte read at offset 950 of a 1000-byte file gets 50 bytes, then 0, and fails with EIO.
    const ssize_t n = pread(m_fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO; // the file ended first
      return false;
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAllFd(int fd, const void* data, std::size_t size)
{
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that returns 0 counts as failure, so the loop never spins.
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OsFile_C::WriteAll(const void* data, std::size_t size)
{
  return WriteAllFd(m_fd, data, size);
}

bool OsFile_C::SeekTo(uint64_t offset)
{
  return lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool OsFile_C::Stat(FileStat_S& out) const
{
  // With AT_EMPTY_PATH and an empty path, statx describes the open descriptor itself.
  return m_fd >= 0 && i_Statx(m_fd, "", AT_EMPTY_PATH, out);
}

bool OsFile_C::Sync()
{
  return fsync(m_fd) == 0;
}

bool OsFile_C::Close()
{
  if (m_fd < 0)
    return true;
  const int fd = m_fd;
  // The descriptor is given up before close, so even a failed close is never repeated.
  m_fd = -1;
  return close(fd) == 0;
}

bool CreateSideFile(OsFile_C& file, const std::string& target, uint32_t mode, std::string& sidePath)
{
  file.Adopt(-1);
  std::string side = i_FolderOf(target) + "/" + kSideFilePrefix + "XXXXXX";
  // mkostemp fills in the XXXXXX in place and creates the file exclusively, so it never opens an
  // existing file.
  const int fd = mkostemp(side.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  file.Adopt(fd);
  // fchmod applies the umask by hand: mode 0666 with umask 022 gives 0644. The lock is
  // non-blocking, so a failure returns at once, and the half-made side file is removed.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fchmod(fd, mode & ~CurrentUmask() & 07777) != 0) {
    DiscardSideFile(file, side);
    return false;
  }
  sidePath = side;
  return true;
}

bool CommitSideFile(OsFile_C& file, const std::string& sidePath, const std::string& target)
{
  // Renamed while still open (and so still locked): start-up cleanup in another program
  // can never take it for a leftover in between.
  bool ok = file.Sync();
  ok = ok && rename(sidePath.c_str(), target.c_str()) == 0;
  // Once the rename has happened, the side file's name is the target, so nothing may be unlinked
  // any more.
  const bool renamed = ok;
  ok = file.Close() && ok;
  // A failed sync or rename removes the side file and keeps the errno of that failure. A failed
  // close after a good rename returns false and leaves the target in place.
  if (!ok && !renamed) {
    const int err = errno;
    unlink(sidePath.c_str());
    errno = err;
    return false;
  }
  if (!ok)
    return false;
  // The rename itself reaches the disk only with the folder.
  const int dir = open(i_FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // The result of the folder sync is not checked, so it never changes the return value.
    fsync(dir);
    close(dir);
  }
  return true;
}

void DiscardSideFile(OsFile_C& file, const std::string& sidePath)
{
  // errno is restored, so the caller sees the failure that led to the discard, not one from close
  // or unlink.
  const int err = errno;
  file.Close();
  unlink(sidePath.c_str());
  errno = err;
}

} // namespace ZvFs
