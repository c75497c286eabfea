// SmallDisk.cpp: a tmpfs of a test's own (SmallDisk.h).
#include "tests/support/SmallDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace zvtest {

SmallDisk_C::SmallDisk_C(const std::filesystem::path& at, const std::string& size) : m_at(at)
{
  std::filesystem::create_directories(at);
  // The size text goes into the tmpfs options unchanged, so "1m" gives a one-mebibyte disk.
  const std::string options = "size=" + size + ",mode=0755";
  // MS_NOSUID and MS_NODEV make the disk ignore set-id bits and device files; any failure, with
  // errno's text, is kept in m_why for ZV_MOUNT_OR_SKIP.
  if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
    m_mounted = true;
  else
    m_why = std::string("mounting a tmpfs is not allowed here: ") + std::strerror(errno);
}

SmallDisk_C::~SmallDisk_C()
{
  if (m_mounted)
    umount2(m_at.c_str(), MNT_DETACH);
}

void SmallDisk_C::FillLeaving(uint64_t leave) const
{
  struct statvfs st {
  };
  ASSERT_EQ(statvfs(m_at.c_str(), &st), 0);
  // Blocks free to unprivileged writers times the block size: 256 blocks of 4096 bytes give
  // 1048576, and leave = 4096 writes a 1044480-byte filler.
  const uint64_t free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  // This keeps the subtraction below from wrapping around; the assertion returns from the
  // function.
  ASSERT_GT(free, leave);
  WriteFileBytes(m_at / "filler", std::string(free - leave, 'f'));
}

void SmallDisk_C::Empty() const
{
  std::error_code ec;
  // The error code makes a missing filler no error, as when Empty runs twice or before
  // FillLeaving.
  std::filesystem::remove(m_at / "filler", ec);
}

} // namespace zvtest
