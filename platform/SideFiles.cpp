// SideFiles.cpp: names, locks and start-up removal of our side files and staging folders
// (SideFiles.h). Platform layer over POSIX calls.
#include "platform/SideFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileOps.h"

namespace ZvFs
{

namespace
{

constexpr std::size_t kSuffixLength = 6;

bool i_HasPrefixAndSuffix(std::string_view name, std::string_view prefix)
{
  if (name.size() != prefix.size() + kSuffixLength || name.substr(0, prefix.size()) != prefix)
    return false;
  for (char c : name.substr(prefix.size())) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum)
      return false;
  }
  return true;
}

// Opens the entry without following a link and takes its lock without waiting; -1 when
// it cannot be opened or another open file holds the lock.
int i_TryLock(int dirFd, const char* name, bool folder)
{
  const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : 0);
  const int fd = openat(dirFd, name, flags);
  if (fd < 0)
    return -1;
  struct stat st;
  const bool kindOk = fstat(fd, &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
  if (!kindOk || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

} // namespace

mode_t CurrentUmask()
{
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        std::fclose(f);
        return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
      }
    }
    std::fclose(f);
  }
  return 022;
}

bool IsSideFileName(std::string_view name)
{
  return i_HasPrefixAndSuffix(name, kSideFilePrefix);
}

bool IsStageFolderName(std::string_view name)
{
  return i_HasPrefixAndSuffix(name, kStageFolderPrefix) || i_HasPrefixAndSuffix(name, kPhotoStagePrefix);
}

int RemoveStaleLeftovers(const std::string& folder)
{
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0)
    return 0;
  std::vector<std::string> names;
  if (DIR* dir = fdopendir(dup(dirFd))) {
    while (const dirent* e = readdir(dir)) {
      if (IsSideFileName(e->d_name) || IsStageFolderName(e->d_name))
        names.emplace_back(e->d_name);
    }
    closedir(dir);
  }
  int removed = 0;
  for (const std::string& name : names) {
    const bool isFolder = IsStageFolderName(name);
    const int fd = i_TryLock(dirFd, name.c_str(), isFolder);
    if (fd < 0)
      continue;
    // Removed while the lock is held, so no other start-up removes it under us.
    const bool gone = isFolder ? RemoveTree(folder + "/" + name) : unlinkat(dirFd, name.c_str(), 0) == 0;
    removed += gone ? 1 : 0;
    close(fd);
  }
  close(dirFd);
  return removed;
}

StageFolder_C::~StageFolder_C()
{
  if (m_fd >= 0)
    close(m_fd);
}

bool StageFolder_C::Make(const std::string& parent, const char* prefix)
{
  std::string path = parent + "/" + prefix + "XXXXXX";
  if (!mkdtemp(path.data()))
    return false;
  m_fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0 || flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    RemoveTree(path);
    return false;
  }
  m_path = path;
  return true;
}

} // namespace ZvFs
