// ConfinedFolder_test.cpp: writing beneath a root never escapes it, whatever the names
// and whatever links already sit inside; and the side-file commit of OsFile replaces a
// target whole or leaves it.
#include "platform/ConfinedFolder.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/OsFile.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using zvtest::ReadFileBytes;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

// Each step runs only if the one before it succeeded, so when CreateFile refuses, errno still
// holds the value it set, which the tests below read. Close's result counts too, so data that
// fails to land makes the write fail.
bool WriteBeneath(ZvFs::ConfinedFolder_C& root, const std::vector<std::string>& comps,
                  const std::string& data)
{
  ZvFs::OsFile_C f;
  return root.CreateFile(comps, f) && f.WriteAll(data.data(), data.size()) && f.Close();
}

} // namespace

TEST(ZvFsConfined, CreatesFoldersAndFilesBeneathTheRoot)
{
  TempDir t;
  ZvFs::ConfinedFolder_C root;
  ASSERT_TRUE(root.Open(t.Path().string()));
  ASSERT_TRUE(WriteBeneath(root, {"a", "b", "c.txt"}, "abc"));
  // The folder "a" already exists from the write above, so MakeFolders must accept it and add only
  // "empty" beside "b".
  ASSERT_TRUE(root.MakeFolders({"a", "empty"}));
  ASSERT_TRUE(WriteBeneath(root, {"a", "b", "c.txt"}, "again")); // replaced
  EXPECT_EQ(ReadFileBytes(t / "a/b/c.txt"), "again");
  EXPECT_TRUE(fs::is_directory(t / "a/empty"));
}

TEST(ZvFsConfined, RefusesNamesThatAreNotPlain)
{
  TempDir t;
  fs::create_directory(t / "root");
  ZvFs::ConfinedFolder_C root;
  ASSERT_TRUE(root.Open((t / "root").string()));
  // Each inner list is one path: parent steps, an absolute name, a separator inside one name, an
  // empty or "." name, a name with an embedded NUL (built with an explicit length of 3 to keep
  // it), and no names at all. Every one must be refused with EINVAL.
  const std::vector<std::vector<std::string>> bad = {
      {"..", "x"}, {"a", "..", "..", "x"}, {"/etc", "x"}, {"a/b"}, {""}, {"."}, {std::string("a\0b", 3)}, {}};
  for (const auto& comps : bad) {
    EXPECT_FALSE(WriteBeneath(root, comps, "x"));
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_FALSE(fs::exists(t / "x"));
  // The only folder any of these paths could make is "a", from the second case before its "..", so
  // the root is either empty or has no x beneath "a".
  EXPECT_TRUE(fs::is_empty(t / "root") || !fs::exists(t / "root/a/x"));
}

TEST(ZvFsConfined, LinksInsideTheRootAreNotFollowed)
{
  TempDir t;
  fs::create_directories(t / "root");
  fs::create_directories(t / "outside");
  WriteFileBytes(t / "outside" / "victim", "precious");
  fs::create_directory_symlink(t / "outside", t / "root" / "dirlink");
  fs::create_symlink(t / "outside" / "victim", t / "root" / "filelink");
  fs::create_hard_link(t / "outside" / "victim", t / "root" / "hardlink");

  ZvFs::ConfinedFolder_C root;
  ASSERT_TRUE(root.Open((t / "root").string()));
  // A directory link used as a middle name must stop the walk, and either ELOOP or ENOTDIR counts
  // as that refusal, so nothing lands in outside.
  EXPECT_FALSE(WriteBeneath(root, {"dirlink", "victim"}, "evil"));
  EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << errno;
  EXPECT_FALSE(root.MakeFolders({"dirlink", "sub"}));
  // A file link or hard link of the entry's name is replaced, never written through.
  EXPECT_TRUE(WriteBeneath(root, {"filelink"}, "evil"));
  // The hard link shares the victim's data, so writing into it in place would change the victim;
  // replacing the name keeps the victim's bytes as they were.
  EXPECT_TRUE(WriteBeneath(root, {"hardlink"}, "evil"));
  EXPECT_EQ(ReadFileBytes(t / "outside" / "victim"), "precious");
  EXPECT_FALSE(fs::exists(t / "outside" / "sub"));
  EXPECT_FALSE(fs::is_symlink(t / "root" / "filelink"));
}

TEST(ZvFsConfined, ExistingFolderOrFileInTheWayFails)
{
  TempDir t;
  fs::create_directories(t / "d");
  WriteFileBytes(t / "f", "file");
  ZvFs::ConfinedFolder_C root;
  ASSERT_TRUE(root.Open(t.Path().string()));
  // A folder as the last name gives EISDIR and a file as a middle name gives ENOTDIR, and the file
  // keeps its text. Open also refuses a root that is not a folder.
  EXPECT_FALSE(WriteBeneath(root, {"d"}, "x"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(WriteBeneath(root, {"f", "x"}, "x"));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(ReadFileBytes(t / "f"), "file");
  EXPECT_FALSE(root.Open((t / "f").string()));
}

TEST(ZvFsSideFile, CommitReplacesTargetAndDiscardLeavesIt)
{
  TempDir t;
  WriteFileBytes(t / "target", "old");
  const std::string side = (t / "target.tmp").string();

  ZvFs::OsFile_C f;
  ASSERT_TRUE(f.CreateReplacing(side));
  ASSERT_TRUE(f.WriteAll("discarded", 9));
  // DiscardSideFile removes the side file and leaves the target as it was; the same OsFile then
  // serves the second attempt.
  ZvFs::DiscardSideFile(f, side);
  EXPECT_EQ(ReadFileBytes(t / "target"), "old");
  EXPECT_FALSE(fs::exists(side));

  ASSERT_TRUE(f.CreateReplacing(side));
  ASSERT_TRUE(f.WriteAll("new", 3));
  // CommitSideFile moves the side file over the target and leaves f closed, as the three checks
  // after it require.
  ASSERT_TRUE(ZvFs::CommitSideFile(f, side, (t / "target").string()));
  EXPECT_EQ(ReadFileBytes(t / "target"), "new");
  EXPECT_FALSE(fs::exists(side));
  EXPECT_FALSE(f.IsOpen());
}

TEST(ZvFsOsFile, StatAndPositionedReads)
{
  TempDir t;
  WriteFileBytes(t / "f", "0123456789");
  ZvFs::FileStat_S st;
  ASSERT_TRUE(ZvFs::StatPath((t / "f").string(), st));
  EXPECT_TRUE(st.isRegular);
  EXPECT_EQ(st.size, 10u);
  EXPECT_GT(st.writeTime, 1500000000);
  EXPECT_GT(st.birthTime, 0);

  ZvFs::OsFile_C f;
  ASSERT_TRUE(f.OpenRead((t / "f").string()));
  char buf[4] = {};
  // ReadAt succeeds only when every requested byte is read: at offset 6 four bytes remain, while
  // at offset 8 only two do, so the later read fails.
  ASSERT_TRUE(f.ReadAt(6, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_FALSE(f.ReadAt(8, buf, 4)); // ends first
  EXPECT_FALSE(ZvFs::StatPath((t / "none").string(), st));
}
