// FileOps_test.cpp: the platform file operations on real files in temporary folders:
// wildcard rules, pattern expansion, listing, copies that replace whole or not at all,
// tree copies and moves, refused deletions, and leaving a folder before it goes.
#include "platform/FileOps.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using zvtest::ReadFileBytes;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

// Restores the current folder when a test has moved it.
class CwdGuard
{
public:
  // Saves the current folder at construction and sets it back in the destructor, so a failed
  // ASSERT that ends a test early still restores it for the tests after it.
  CwdGuard() : m_saved(fs::current_path()) {}
  ~CwdGuard() { fs::current_path(m_saved); }

private:
  fs::path m_saved;
};

// Collects the names in folder that start with ".zvcopy-" (rfind from position 0 matches only a
// prefix); the copy tests expect none to remain, whether the copy succeeded or failed.
std::vector<std::string> SideFiles(const fs::path& folder)
{
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().rfind(".zvcopy-", 0) == 0)
      found.push_back(e.path().filename().string());
  }
  return found;
}

} // namespace

TEST(ZvFsWildcard, FollowsWindowsRules)
{
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A match must cover the whole name: "a*c" fails on "abcd" and "*.txt" on "a.txt.bak" because
  // text follows the last literal part. An empty pattern matches nothing, while a lone "*" matches
  // any name.
  const Case cases[] = {
      {"*.*", "README", true}, // "*.*" is every name, dotted or not
      {"*.*", "a.b.c", true},
      {"read.*", "read", true}, // a final ".*" is an optional extension
      {"read.*", "readme", false},
      {"*.jpg", "PHOTO.JPG", true},  // letters fold
      {"É*.txt", "école.TXT", true}, // beyond ASCII too
      {"?.txt", "ab.txt", false},    // '?' is exactly one character
      {"?.txt", "é.txt", true},      // one character, two bytes
      {"a*c", "abbbc", true},
      {"a*c", "abcd", false},
      {"*.txt", "a.txt.bak", false},
      {"", "a", false},
      {"*", "anything at all", true},
      {"\377*", "\377abc", true}, // bytes that are not UTF-8 compare as themselves
      {"\xff", "\xfe", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZvFs::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(ZvFsExpand, LiteralNameIsNeverGlobbed)
{
  TempDir t;
  WriteFileBytes(t / "a*b", "literal");
  WriteFileBytes(t / "axb", "other");
  WriteFileBytes(t / "AyB", "other");
  const std::string dir = t.Path().string();

  // A name that exists exactly as written comes back as itself, so "a*b" yields only that file and
  // not axb. No file is literally "a?B", so it acts as a wildcard matching all three names with
  // case folded, returned in byte order: 'A' sorts before 'a', and '*' before 'x'.
  EXPECT_EQ(ZvFs::ExpandPattern(dir + "/a*b"), std::vector<std::string>{dir + "/a*b"});
  EXPECT_EQ(ZvFs::ExpandPattern(dir + "/a?B"),
            (std::vector<std::string>{dir + "/AyB", dir + "/a*b", dir + "/axb"}));
  // Finding nothing gives an empty list, whether the literal name, every wildcard match or the
  // folder itself is missing.
  EXPECT_TRUE(ZvFs::ExpandPattern(dir + "/missing").empty());
  EXPECT_TRUE(ZvFs::ExpandPattern(dir + "/*.none").empty());
  EXPECT_TRUE(ZvFs::ExpandPattern(dir + "/nofolder/*").empty());
}

TEST(ZvFsList, ReportsKindsSizesAndAttributes)
{
  TempDir t;
  WriteFileBytes(t / "b.txt", "12345");
  WriteFileBytes(t / ".hidden", "");
  WriteFileBytes(t / "ro", "x");
  chmod((t / "ro").c_str(), 0444);
  fs::create_directory(t / "sub");
  fs::create_symlink(t / "sub", t / "linkdir");
  fs::create_symlink(t / "gone", t / "dangling");

  std::vector<ZvFs::EntryInfo_S> list;
  // Entries come back sorted by name in byte order, so ".hidden" is first; the index checks below
  // depend on that order.
  ASSERT_TRUE(ZvFs::ListFolder(t.Path().string(), list));
  std::vector<std::string> names;
  for (const auto& e : list)
    names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "b.txt", "dangling", "linkdir", "ro", "sub"}));

  // Attributes come from the file itself: a leading dot adds kAttrHidden, mode 0444 adds
  // kAttrReadOnly, and regular files carry kAttrArchive. A folder has kAttrDirectory alone and
  // size 0.
  EXPECT_EQ(list[0].attributes, ZvFs::kAttrArchive | ZvFs::kAttrHidden);
  EXPECT_EQ(list[1].size, 5u);
  EXPECT_EQ(list[1].attributes, ZvFs::kAttrArchive);
  // Links are flagged as links but typed by their target: the dangling one is no folder, while
  // linkdir, pointing at sub, is one.
  EXPECT_TRUE(list[2].isLink);
  EXPECT_FALSE(list[2].isDir);
  EXPECT_TRUE(list[3].isLink);
  EXPECT_TRUE(list[3].isDir);
  EXPECT_EQ(list[4].attributes, ZvFs::kAttrArchive | ZvFs::kAttrReadOnly);
  EXPECT_EQ(list[5].attributes, ZvFs::kAttrDirectory);
  EXPECT_EQ(list[5].size, 0u);

  // Listing a regular file fails with ENOTDIR.
  EXPECT_FALSE(ZvFs::ListFolder((t / "b.txt").string(), list));
  EXPECT_EQ(errno, ENOTDIR);
}

TEST(ZvFsCopy, ReplacesWholeAndKeepsMode)
{
  TempDir t;
  WriteFileBytes(t / "src", std::string(200000, 'n'));
  chmod((t / "src").c_str(), 0750);
  WriteFileBytes(t / "dst", "old content");

  // The copy must bring across the mode, masked to permission and special bits, as 0750, and it
  // must leave no side file next to the target.
  ASSERT_TRUE(ZvFs::CopyFileReplacing((t / "src").string(), (t / "dst").string()));
  EXPECT_EQ(ReadFileBytes(t / "dst"), std::string(200000, 'n'));
  struct stat st;
  ASSERT_EQ(stat((t / "dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_TRUE(SideFiles(t.Path()).empty());

  // Onto itself: nothing is lost.
  ASSERT_TRUE(ZvFs::CopyFileReplacing((t / "dst").string(), (t / "dst").string()));
  // Copying a file onto itself keeps all 200000 bytes; emptying the target before reading the
  // source would lose them.
  EXPECT_EQ(ReadFileBytes(t / "dst").size(), 200000u);
}

TEST(ZvFsCopy, FailedCopyLeavesTargetAndNoSideFile)
{
  TempDir t;
  fs::create_directory(t / "folder");
  WriteFileBytes(t / "dst", "keep me");

  // A folder as source gives EISDIR, a missing source ENOENT, and a folder as target EISDIR; after
  // all three, dst still holds its text and no side file is left.
  EXPECT_FALSE(ZvFs::CopyFileReplacing((t / "folder").string(), (t / "dst").string()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(ZvFs::CopyFileReplacing((t / "missing").string(), (t / "dst").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(ZvFs::CopyFileReplacing((t / "dst").string(), (t / "folder").string()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(ReadFileBytes(t / "dst"), "keep me");
  EXPECT_TRUE(SideFiles(t.Path()).empty());
}

TEST(ZvFsCopy, TargetLinkIsReplacedNotWrittenThrough)
{
  TempDir t;
  WriteFileBytes(t / "outside", "precious");
  fs::create_directory(t / "work");
  fs::create_symlink(t / "outside", t / "work" / "dst");
  WriteFileBytes(t / "src", "new");

  // work/dst is a link to the file outside; the copy must put a regular file in the link's place
  // instead of writing through it.
  ASSERT_TRUE(ZvFs::CopyFileReplacing((t / "src").string(), (t / "work" / "dst").string()));
  EXPECT_EQ(ReadFileBytes(t / "outside"), "precious");
  EXPECT_FALSE(fs::is_symlink(t / "work" / "dst"));
  EXPECT_EQ(ReadFileBytes(t / "work" / "dst"), "new");
}

TEST(ZvFsCopy, PathsPastTheOldLimitAreNotCut)
{
  TempDir t;
  fs::path deep = t.Path();
  // Six names of 60 letters, a through f, make about 366 bytes of path beyond the temporary root,
  // so the target is longer than 260 bytes.
  for (int i = 0; i < 6; ++i)
    deep /= std::string(60, static_cast<char>('a' + i));
  ASSERT_TRUE(ZvFs::MakeDirs(deep.string()));
  WriteFileBytes(t / "src", "deep");
  const fs::path target = deep / "file.txt";
  ASSERT_GT(target.string().size(), 260u);
  ASSERT_TRUE(ZvFs::CopyFileReplacing((t / "src").string(), target.string()));
  EXPECT_EQ(ReadFileBytes(target), "deep");

  // A single name of 5000 bytes is too long, so the copy fails with ENAMETOOLONG instead of using
  // a shortened name.
  const std::string tooLong = t.Path().string() + "/" + std::string(5000, 'x');
  EXPECT_FALSE(ZvFs::CopyFileReplacing((t / "src").string(), tooLong));
  EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST(ZvFsTree, CopyMergesAndCopiesLinksAsLinks)
{
  TempDir t;
  fs::create_directories(t / "src" / "a" / "b");
  WriteFileBytes(t / "src" / "a" / "b" / "f", "new");
  WriteFileBytes(t / "src" / "top", "top");
  fs::create_directory(t / "elsewhere");
  WriteFileBytes(t / "elsewhere" / "secret", "s");
  fs::create_directory_symlink(t / "elsewhere", t / "src" / "link");
  fs::create_directories(t / "dst" / "a" / "b");
  WriteFileBytes(t / "dst" / "a" / "b" / "f", "old");
  WriteFileBytes(t / "dst" / "a" / "keep", "kept");

  // CopyTree merges into the existing dst: f is overwritten, keep stays, and the directory link is
  // copied as a link with the same target text instead of copying elsewhere's contents.
  ASSERT_TRUE(ZvFs::CopyTree((t / "src").string(), (t / "dst").string()));
  EXPECT_EQ(ReadFileBytes(t / "dst" / "a" / "b" / "f"), "new");
  EXPECT_EQ(ReadFileBytes(t / "dst" / "a" / "keep"), "kept");
  EXPECT_EQ(ReadFileBytes(t / "dst" / "top"), "top");
  EXPECT_TRUE(fs::is_symlink(t / "dst" / "link"));
  EXPECT_EQ(fs::read_symlink(t / "dst" / "link"), t / "elsewhere");

  // Copying a tree into a folder inside itself is refused with EINVAL before that folder is
  // created.
  EXPECT_FALSE(ZvFs::CopyTree((t / "src").string(), (t / "src" / "a" / "inner").string()));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(fs::exists(t / "src" / "a" / "inner"));
}

TEST(ZvFsTree, RemoveRefusesRootAndNeverWalksALink)
{
  TempDir t;
  // The empty path, "/" and forms that resolve to "/" are each refused with EINVAL.
  for (const char* p : {"", "/", "//", "/tmp/..", "/."}) {
    EXPECT_FALSE(ZvFs::RemoveTree(p)) << p;
    EXPECT_EQ(errno, EINVAL) << p;
  }
  fs::create_directory(t / "target");
  WriteFileBytes(t / "target" / "f", "stay");
  fs::create_directory_symlink(t / "target", t / "link");
  // With a trailing slash the path would resolve through the link to target; RemoveTree removes
  // only the link and leaves target and its file.
  ASSERT_TRUE(ZvFs::RemoveTree((t / "link").string() + "/"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(t / "link")));
  EXPECT_EQ(ReadFileBytes(t / "target" / "f"), "stay");

  ASSERT_TRUE(ZvFs::RemoveTree((t / "target").string()));
  EXPECT_FALSE(fs::exists(t / "target"));
  // Removing a tree that is already gone fails.
  EXPECT_FALSE(ZvFs::RemoveTree((t / "target").string()));
}

TEST(ZvFsMove, RefusesExistingTargetAndCrossesFileSystems)
{
  TempDir t;
  WriteFileBytes(t / "a", "a");
  WriteFileBytes(t / "b", "b");
  // An existing target is refused with EEXIST and keeps its content; a free name takes the move.
  EXPECT_FALSE(ZvFs::MovePath((t / "a").string(), (t / "b").string()));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFileBytes(t / "b"), "b");
  ASSERT_TRUE(ZvFs::MovePath((t / "a").string(), (t / "c").string()));
  EXPECT_EQ(ReadFileBytes(t / "c"), "a");

  // /dev/shm serves as the second file system when it is writable; otherwise the cross-file-system
  // part is skipped.
  if (access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system to move across";
  char shm[] = "/dev/shm/zvmove-XXXXXX";
  ASSERT_NE(mkdtemp(shm), nullptr);
  fs::create_directories(t / "tree" / "x");
  WriteFileBytes(t / "tree" / "x" / "f", "moved");
  // The result and the content are captured and the folder in /dev/shm removed before any check,
  // so cleanup happens whatever the checks find.
  const bool moved = ZvFs::MovePath((t / "tree").string(), std::string(shm) + "/tree");
  const std::string content = ReadFileBytes(fs::path(shm) / "tree" / "x" / "f");
  fs::remove_all(shm);
  EXPECT_TRUE(moved);
  EXPECT_EQ(content, "moved");
  EXPECT_FALSE(fs::exists(t / "tree"));
}

TEST(ZvFsLeave, StepsUpOnlyWhileInsideTheFolder)
{
  CwdGuard guard;
  TempDir t;
  fs::create_directories(t / "work" / "proj" / "sub");
  fs::create_directories(t / "other");
  // The root is made canonical because current_path reports the resolved folder, which differs
  // from TempDir's path if that path goes through a link.
  const fs::path root = fs::canonical(t.Path());

  fs::current_path(t / "work" / "proj" / "sub");
  // From sub, two levels inside proj, LeaveFolder steps out to proj's parent work, not just one
  // level up.
  ASSERT_TRUE(ZvFs::LeaveFolder((t / "work" / "proj").string()));
  EXPECT_EQ(fs::current_path(), root / "work");

  fs::current_path(t / "work" / "proj");
  ASSERT_TRUE(ZvFs::LeaveFolder((t / "work" / "proj").string() + "/"));
  EXPECT_EQ(fs::current_path(), root / "work");

  fs::current_path(t / "other");
  // When the current folder is not inside proj, LeaveFolder succeeds and changes nothing.
  ASSERT_TRUE(ZvFs::LeaveFolder((t / "work" / "proj").string()));
  EXPECT_EQ(fs::current_path(), root / "other");

  // A folder named as a prefix of the current one is not a parent of it.
  fs::create_directories(t / "work" / "projects");
  fs::current_path(t / "work" / "projects");
  ASSERT_TRUE(ZvFs::LeaveFolder((t / "work" / "proj").string()));
  EXPECT_EQ(fs::current_path(), root / "work" / "projects");
}
