// SmallDisk.h: a small disk of a test's own (a tmpfs mounted at a folder) that the test
// can fill, so that writes meet a really full disk (ENOSPC). Test-only; used by the
// disk-full tests of zvtool, the exports, the logger download and the map. Mounting needs
// privileges a machine may not give: the tests then skip (ZV_MOUNT_OR_SKIP).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zvtest {

class SmallDisk_C {
public:
  // Mounts a tmpfs of the size ("1m", "2m") at the folder (made when missing).
  SmallDisk_C(const std::filesystem::path& at, const std::string& size);
  // Unmounts it (lazily: a program still inside lets go later).
  ~SmallDisk_C();
  SmallDisk_C(const SmallDisk_C&) = delete;
  SmallDisk_C& operator=(const SmallDisk_C&) = delete;

  bool Mounted() const { return m_mounted; }
  // Why it could not be mounted.
  const std::string& Why() const { return m_why; }
  // Fills the disk with a file of its own ("filler") so that about `leave` bytes stay
  // free; a gtest failure when it cannot.
  void FillLeaving(uint64_t leave) const;
  // Removes the filler again (the user freeing some space).
  void Empty() const;

private:
  std::filesystem::path m_at;
  bool m_mounted = false;
  std::string m_why;
};

} // namespace zvtest

#define ZV_MOUNT_OR_SKIP(disk)                                                                               \
  if (!(disk).Mounted())                                                                                     \
  GTEST_SKIP() << (disk).Why()
