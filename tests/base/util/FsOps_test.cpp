// FsOps_test.cpp: the file operations on real files in temporary folders: which
// sources a pattern names (and that a literal name is never globbed), refusals of
// folder-only sources, copies into folders, renames that never overwrite, folder
// copies, moves and deletions with the current folder moved out first, and paths past
// the old 260-character limit.
#include "base/util/FsOps.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/base/util/ZipTestTools.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using ziptest::TreeOf;
using zvtest::ReadFileBytes;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

// Goes through the path's narrow string and SysUtf8ToUtf16, so the Fs and Sys calls get UTF-16
// text of the same path.
std::u16string U(const fs::path& p)
{
  return SysUtf8ToUtf16(p.string());
}

// Saves the current folder on construction and sets it back on destruction. The folder and move
// tests change into temporary folders that they delete, and later tests need the folder they
// started in.
class CwdGuard
{
public:
  CwdGuard() : m_saved(fs::current_path()) {}
  ~CwdGuard() { fs::current_path(m_saved); }

private:
  fs::path m_saved;
};

// a.jpg, B.JPG, c.txt, the folder sub.jpg (with inner.jpg), and the literal "a*.jpg".
void MakePhotos(const fs::path& dir)
{
  // create_directories makes both dir and dir/sub.jpg, so the file writes below have their parent
  // folders.
  fs::create_directories(dir / "sub.jpg");
  WriteFileBytes(dir / "a.jpg", "a");
  WriteFileBytes(dir / "B.JPG", "B");
  WriteFileBytes(dir / "c.txt", "c");
  WriteFileBytes(dir / "sub.jpg" / "inner.jpg", "inner");
}

} // namespace

TEST(FsOps, TestPathTellsNothingFoldersOrFiles)
{
  TempDir t;
  MakePhotos(t / "p");
  fs::create_directory(t / "p" / "onlydirs");
  fs::create_directories(t / "p" / "onlydirs" / "x1");
  fs::create_directories(t / "p" / "onlydirs" / "x2");
  fs::create_directory(t / "p" / "emptydir");
  // kind is what FsTestPath must return: 0 when nothing matches, 1 when only folders match, 2 when
  // at least one file matches. For example, "*.jpg" matches the folder sub.jpg and the file a.jpg,
  // and gives 2.
  struct Case {
    fs::path path;
    int kind;
  };
  const Case cases[] = {
      {t / "p" / "missing", 0},        {t / "p" / "a.jpg", 2},  {t / "p" / "sub.jpg", 1},
      {t / "p" / "*.jpg", 2},          {t / "p" / "sub*", 1},   {t / "p" / "onlydirs" / "*", 1},
      {t / "p" / "emptydir" / "*", 0}, {t / "p" / "*.none", 0}, {t / "p" / "emptydir" / "*.*", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FsTestPath(U(c.path).c_str()), c.kind) << c.path;
  // A null path reports "nothing" rather than failing in another way.
  EXPECT_EQ(FsTestPath(nullptr), 0);
}

TEST(FsOps, FolderOnlySourcesAreRefusedByTheFileCalls)
{
  TempDir t;
  MakePhotos(t / "p");
  // A literal folder name given to the file call fails with kFsErrOnlyFolders. The check at the
  // end of this block shows that it creates no target.
  EXPECT_FALSE(FsCopyFiles(U(t / "p" / "sub.jpg").c_str(), U(t / "copy").c_str(), true));
  EXPECT_EQ(FsGetLastError(), kFsErrOnlyFolders);
  // A pattern that matches only folders is refused in the same way.
  EXPECT_FALSE(FsDeleteFiles(U(t / "p" / "sub*").c_str(), true));
  EXPECT_EQ(FsGetLastError(), kFsErrOnlyFolders);
  EXPECT_FALSE(FsRenameFiles(U(t / "p" / "sub.jpg").c_str(), U(t / "renamed").c_str(), true));
  EXPECT_EQ(FsGetLastError(), kFsErrOnlyFolders);
  EXPECT_FALSE(fs::exists(t / "copy"));
  // The refused calls leave the folder and its contents where they were.
  EXPECT_TRUE(fs::exists(t / "p" / "sub.jpg" / "inner.jpg"));

  // The folder call copies it.
  ASSERT_TRUE(FsCopyFolder(U(t / "p" / "sub.jpg").c_str(), U(t / "copy").c_str(), true));
  // A successful call sets the last error back to 0.
  EXPECT_EQ(FsGetLastError(), 0u);
  EXPECT_EQ(ReadFileBytes(t / "copy" / "inner.jpg"), "inner");

  // With no match at all, the error is the errno value ENOENT. FsGetLastError carries plain errno
  // codes as well as the kFsErr codes.
  EXPECT_FALSE(FsDeleteFiles(U(t / "p" / "missing").c_str(), true));
  EXPECT_EQ(FsGetLastError(), static_cast<uint32_t>(ENOENT));
}

TEST(FsOps, PatternCopiesMatchingFilesIntoTheTargetFolder)
{
  TempDir t;
  MakePhotos(t / "p");
  // "*.jpg" also takes B.JPG, so matching ignores case. The missing target "out" is created as a
  // folder, and the folder sub.jpg is left out.
  ASSERT_TRUE(FsCopyFiles(U(t / "p" / "*.jpg").c_str(), U(t / "out").c_str(), true));
  EXPECT_EQ(TreeOf(t / "out"), (std::set<std::string>{"B.JPG", "a.jpg"})); // folders are skipped

  // "*.*" matches every file name that has a dot.
  ASSERT_TRUE(FsCopyFiles(U(t / "p" / "*.*").c_str(), U(t / "all").c_str(), false));
  EXPECT_EQ(TreeOf(t / "all"), (std::set<std::string>{"B.JPG", "a.jpg", "c.txt"}));

  WriteFileBytes(t / "file", "in the way");
  // When the target of a pattern copy is an existing file, the copy fails and the file's bytes
  // stay as they were.
  EXPECT_FALSE(FsCopyFiles(U(t / "p" / "*.jpg").c_str(), U(t / "file").c_str(), true));
  EXPECT_EQ(ReadFileBytes(t / "file"), "in the way");
}

TEST(FsOps, LiteralNamesWithWildcardCharactersAreNeverGlobbed)
{
  TempDir t;
  WriteFileBytes(t / "a*.txt", "literal");
  WriteFileBytes(t / "ab.txt", "keep");
  WriteFileBytes(t / "a?.txt", "question");
  // The name exists as given, so it is taken literally. The copy holds "literal", not the bytes of
  // ab.txt, which the pattern a*.txt would also match.
  ASSERT_TRUE(FsCopyFiles(U(t / "a*.txt").c_str(), U(t / "copy.txt").c_str(), true));
  EXPECT_EQ(ReadFileBytes(t / "copy.txt"), "literal");
  // Only the file literally named a*.txt goes. ab.txt survives, although it matches the same text
  // read as a pattern.
  ASSERT_TRUE(FsDeleteFiles(U(t / "a*.txt").c_str(), true));
  EXPECT_FALSE(fs::exists(t / "a*.txt"));
  EXPECT_TRUE(fs::exists(t / "ab.txt"));
  EXPECT_TRUE(fs::exists(t / "a?.txt"));
  // "a?.txt" read as a pattern would match a?.txt and ab.txt. Here it names the one literal file.
  EXPECT_EQ(FsTestPath(U(t / "a?.txt").c_str()), 2);
  // A rename refuses a pattern that matches two files (see the rename test). This rename succeeds
  // because the literal name is one file.
  ASSERT_TRUE(FsRenameFiles(U(t / "a?.txt").c_str(), U(t / "q.txt").c_str(), true));
  EXPECT_EQ(ReadFileBytes(t / "q.txt"), "question");
  EXPECT_EQ(ReadFileBytes(t / "ab.txt"), "keep");
}

TEST(FsOps, SingleFileCopyNamesOrEntersItsTarget)
{
  TempDir t;
  WriteFileBytes(t / "photo.jpg", "new photo");
  fs::create_directory(t / "folder");
  WriteFileBytes(t / "old.jpg", "old photo");
  // The target does not exist, so it becomes the copy's name.
  ASSERT_TRUE(FsCopyFiles(U(t / "photo.jpg").c_str(), U(t / "named.jpg").c_str(), true));
  // The target is an existing folder, so the copy goes inside it under the source's name.
  ASSERT_TRUE(FsCopyFiles(U(t / "photo.jpg").c_str(), U(t / "folder").c_str(), true));
  // The target is an existing file, and this call overwrites it.
  ASSERT_TRUE(FsCopyFiles(U(t / "photo.jpg").c_str(), U(t / "old.jpg").c_str(), true));
  EXPECT_EQ(ReadFileBytes(t / "named.jpg"), "new photo");
  EXPECT_EQ(ReadFileBytes(t / "folder" / "photo.jpg"), "new photo");
  EXPECT_EQ(ReadFileBytes(t / "old.jpg"), "new photo");
}

TEST(FsOps, DeleteFilesTakesFilesAndLeavesFolders)
{
  TempDir t;
  MakePhotos(t / "p");
  // Both a.jpg and B.JPG go. The folder sub.jpg matches the pattern but stays, with its inner
  // file.
  ASSERT_TRUE(FsDeleteFiles(U(t / "p" / "*.jpg").c_str(), true));
  EXPECT_EQ(TreeOf(t / "p"), (std::set<std::string>{"c.txt", "sub.jpg", "sub.jpg/inner.jpg"}));
  // SysDeleteFile removes a file but fails on a folder and leaves it in place.
  ASSERT_TRUE(SysDeleteFile(U(t / "p" / "c.txt").c_str()));
  EXPECT_FALSE(SysDeleteFile(U(t / "p" / "sub.jpg").c_str()));
  EXPECT_TRUE(fs::exists(t / "p" / "sub.jpg"));
}

TEST(FsOps, RenameNeverOverwritesAndTakesOneFile)
{
  TempDir t;
  WriteFileBytes(t / "a.tmp", "a");
  WriteFileBytes(t / "b.tmp", "b");
  // A rename onto an existing file fails with EEXIST, and both files keep their bytes.
  EXPECT_FALSE(FsRenameFiles(U(t / "a.tmp").c_str(), U(t / "b.tmp").c_str(), true));
  EXPECT_EQ(FsGetLastError(), static_cast<uint32_t>(EEXIST));
  EXPECT_EQ(ReadFileBytes(t / "a.tmp"), "a");
  EXPECT_EQ(ReadFileBytes(t / "b.tmp"), "b");
  // "*.tmp" matches both a.tmp and b.tmp. A rename takes exactly one file, so it is refused and
  // creates nothing.
  EXPECT_FALSE(FsRenameFiles(U(t / "*.tmp").c_str(), U(t / "c.tmp").c_str(), true));
  EXPECT_FALSE(fs::exists(t / "c.tmp"));
  ASSERT_TRUE(FsRenameFiles(U(t / "a.tmp").c_str(), U(t / "c.jpg").c_str(), true));
  // "b.*" matches only b.tmp here, so a pattern is accepted when it names one file.
  ASSERT_TRUE(FsRenameFiles(U(t / "b.*").c_str(), U(t / "d.jpg").c_str(), true));
  EXPECT_EQ(TreeOf(t.Path()), (std::set<std::string>{"c.jpg", "d.jpg"}));
}

TEST(FsOps, FolderCopyGoesIntoAnExistingFolderElseBecomesTheTarget)
{
  TempDir t;
  MakePhotos(t / "src");
  fs::create_directory(t / "existing");
  // The target folder exists, so the copy lands inside it as existing/src.
  ASSERT_TRUE(FsCopyFolder(U(t / "src").c_str(), U(t / "existing").c_str(), true));
  // The target is missing, so it becomes the copy itself. Its missing parent "new" is made as
  // well.
  ASSERT_TRUE(FsCopyFolder(U(t / "src").c_str(), U(t / "new" / "icon").c_str(), true));
  EXPECT_EQ(ReadFileBytes(t / "existing" / "src" / "sub.jpg" / "inner.jpg"), "inner");
  EXPECT_EQ(ReadFileBytes(t / "new" / "icon" / "a.jpg"), "a");
  // A copy into the source's own subfolder is refused, and no nested copy is started.
  EXPECT_FALSE(FsCopyFolder(U(t / "src").c_str(), U(t / "src" / "sub.jpg").c_str(), true));
  EXPECT_FALSE(fs::exists(t / "src" / "sub.jpg" / "src"));
  EXPECT_FALSE(FsCopyFolder(U(t / "missing").c_str(), U(t / "x").c_str(), true));
}

TEST(FsOps, DeleteFolderMovesTheCurrentFolderOutFirst)
{
  CwdGuard guard;
  TempDir t;
  fs::create_directories(t / "work" / "proj" / "sub");
  fs::create_directories(t / "other");
  WriteFileBytes(t / "work" / "proj" / "sub" / "f", "f");
  // The comparisons with current_path need the resolved form, because the temporary path can pass
  // through symbolic links.
  const fs::path root = fs::canonical(t.Path());

  // The current folder is inside the folder about to be deleted.
  fs::current_path(t / "work" / "proj" / "sub");
  ASSERT_TRUE(FsDeleteFolder(U(t / "work" / "proj").c_str(), true));
  EXPECT_FALSE(fs::exists(t / "work" / "proj"));
  // The current folder moved to the parent of the deleted folder ("work"), not to the system's
  // default.
  EXPECT_EQ(fs::current_path(), root / "work");
  EXPECT_EQ(FsGetCurrentFolder(), U(root / "work"));

  fs::create_directories(t / "work" / "proj2");
  // Here the current folder lies outside the deleted folder, so it must stay where it is.
  fs::current_path(t / "other");
  ASSERT_TRUE(FsDeleteFolder(U(t / "work" / "proj2").c_str(), true));
  EXPECT_EQ(fs::current_path(), root / "other");

  // These are refused with EINVAL: the empty path, the root, a path that resolves to the root
  // ("/tmp/.."), and a doubled slash.
  for (const char16_t* refused : {u"", u"/", u"/tmp/..", u"//"}) {
    EXPECT_FALSE(FsDeleteFolder(refused, true));
    EXPECT_EQ(FsGetLastError(), static_cast<uint32_t>(EINVAL));
  }
  EXPECT_FALSE(FsDeleteFolder(nullptr, true));
  // None of the refused calls moved the current folder.
  EXPECT_EQ(fs::current_path(), root / "other");
  EXPECT_FALSE(FsDeleteFolder(U(t / "gone").c_str(), true));
}

TEST(FsOps, MoveFolderEntersMergesOrRenames)
{
  CwdGuard guard;
  TempDir t;
  fs::create_directories(t / "a" / "deep");
  WriteFileBytes(t / "a" / "deep" / "f", "from a");
  fs::create_directories(t / "dest" / "a");
  WriteFileBytes(t / "dest" / "a" / "kept", "kept");
  // The current folder lies inside the folder that is about to move.
  fs::current_path(t / "a" / "deep");

  // dest already holds a folder "a", so the two are merged. The existing file "kept" stays beside
  // the moved contents.
  ASSERT_TRUE(FsMoveFolder(U(t / "a").c_str(), U(t / "dest").c_str(), true)); // merged into dest/a
  EXPECT_FALSE(fs::exists(t / "a"));
  EXPECT_EQ(ReadFileBytes(t / "dest" / "a" / "deep" / "f"), "from a");
  EXPECT_EQ(ReadFileBytes(t / "dest" / "a" / "kept"), "kept");
  // The current folder went to the parent of the moved folder, not into its new place.
  EXPECT_EQ(fs::current_path(), fs::canonical(t.Path()));

  // The target is missing, so the move is a rename.
  ASSERT_TRUE(FsMoveFolder(U(t / "dest" / "a").c_str(), U(t / "renamed").c_str(), true));
  EXPECT_EQ(ReadFileBytes(t / "renamed" / "kept"), "kept");
  // A move into the folder's own subfolder is refused, and the contents stay where they were.
  EXPECT_FALSE(FsMoveFolder(U(t / "renamed").c_str(), U(t / "renamed" / "deep").c_str(), true));
  EXPECT_TRUE(fs::exists(t / "renamed" / "deep" / "f"));
}

TEST(FsOps, MakeDirMakesOneLevel)
{
  TempDir t;
  EXPECT_TRUE(SysMakeDir(U(t / "one").c_str()));
  // Making a folder that already exists fails.
  EXPECT_FALSE(SysMakeDir(U(t / "one").c_str()));
  // One level only: the missing parent "x" gives ENOENT instead of being created.
  EXPECT_FALSE(SysCreateDirectory(U(t / "x" / "y").c_str()));
  EXPECT_EQ(FsGetLastError(), static_cast<uint32_t>(ENOENT));
  EXPECT_FALSE(SysMakeDir(u""));
}

TEST(FsOps, LongPathsAreTakenWholeOrRefusedNeverCut)
{
  TempDir t;
  fs::path deep = t.Path();
  // Five 70-character names, "kkk…" through "ooo…", add 355 characters, so the target passes 260
  // characters whatever the temporary prefix is.
  for (int i = 0; i < 5; ++i)
    deep /= std::string(70, static_cast<char>('k' + i));
  fs::create_directories(deep);
  WriteFileBytes(t / "src.txt", "long");
  const fs::path target = deep / "target.txt";
  ASSERT_GT(U(target).size(), 260u);
  ASSERT_TRUE(FsCopyFiles(U(t / "src.txt").c_str(), U(target).c_str(), true));
  EXPECT_EQ(ReadFileBytes(target), "long");
  EXPECT_EQ(FsTestPath(U(target).c_str()), 2);

  // A single 5000-unit name is over the name limit. The call must fail with ENAMETOOLONG rather
  // than shorten the name.
  const std::u16string tooLong = U(t.Path()) + u"/" + std::u16string(5000, u'z');
  EXPECT_FALSE(FsCopyFiles(U(t / "src.txt").c_str(), tooLong.c_str(), true));
  EXPECT_EQ(FsGetLastError(), static_cast<uint32_t>(ENAMETOOLONG));
}
