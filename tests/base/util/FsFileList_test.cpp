// FsFileList_test.cpp: file records and the ordered file list: path parts as the path
// splitter gives them, lookups that find or keep their defaults, insertion by each sort
// type, and the folder walk (folders before files, masks, recursion, link loops).
#include "base/util/CFileInfo.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

std::u16string U(const fs::path& p)
{
  return SysUtf8ToUtf16(p.string());
}

// Builds a record for name inside folder from a directory entry, with the archive attribute and
// user value 7, without touching the disk.
CFileInfo Record(const std::u16string& folder, const std::string& name, uint64_t size)
{
  ZvFs::EntryInfo_S e;
  e.name = name;
  e.size = size;
  e.attributes = ZvFs::kAttrArchive;
  CFileInfo info;
  info.Create(e, zqStrW_C(folder.c_str()), 7);
  return info;
}

std::vector<std::u16string> Paths(const CFileInfoArray& list)
{
  std::vector<std::u16string> out;
  for (int i = 0; i < list.GetSize(); ++i)
    out.emplace_back(list[i].GetPath().View());
  return out;
}

// Paths relative to root, for short expectations.
std::vector<std::string> Relative(const CFileInfoArray& list, const fs::path& root)
{
  // Relies on stored paths continuing with '/' after the root; cutting off the root and that slash
  // leaves the relative path.
  const std::string prefix = root.string() + "/";
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i)
    out.push_back(list[i].GetPath().ToUtf8().substr(prefix.size()));
  return out;
}

} // namespace

TEST(FsFileInfo, PartsSplitAsThePathSplitterDoes)
{
  struct Case {
    std::u16string folder;
    std::string name;
    std::u16string folderPart, namePart, extPart;
  };
  // The extension starts at the last dot of the name: "archive.tar.gz" keeps ".tar" in the name
  // part, the dot in "/x.d/" is not used, and ".bashrc" is all extension.
  const Case cases[] = {
      {u"/x/", "y.jpg", u"/x/", u"y", u".jpg"},   {u"/x/", "archive.tar.gz", u"/x/", u"archive.tar", u".gz"},
      {u"/x.d/", "file", u"/x.d/", u"file", u""}, {u"/", ".bashrc", u"/", u"", u".bashrc"},
      {u"", "plain", u"", u"plain", u""},         {u"/Fotos/", "Čáp.JPEG", u"/Fotos/", u"Čáp", u".JPEG"},
  };
  for (const Case& c : cases) {
    const CFileInfo info = Record(c.folder, c.name, 0);
    EXPECT_EQ(info.GetDrivePart(), u"") << c.name;
    EXPECT_EQ(info.GetFolderPart(), c.folderPart) << c.name;
    EXPECT_EQ(info.GetNamePart(), c.namePart) << c.name;
    EXPECT_EQ(info.GetExtPart(), c.extPart) << c.name;
    EXPECT_EQ(info.GetFileName().ToUtf8(), c.name);
  }
}

TEST(FsFileInfo, CreateFromPathFindsOrKeepsTheDefaults)
{
  TempDir t;
  WriteFileBytes(t / "a.txt", "12345");
  fs::create_directory(t / "dir");

  CFileInfo fresh;
  // A default record reports not-found attributes, an empty path, and zero size and user value.
  EXPECT_EQ(fresh.GetAttributes(), CFileInfo::kNotFound);
  EXPECT_TRUE(fresh.GetPath().IsEmpty());
  EXPECT_EQ(fresh.GetSize(), 0u);
  EXPECT_EQ(fresh.GetUserValue(), 0u);

  CFileInfo file;
  file.CreateFromPath(U(t / "a.txt").c_str(), 42);
  EXPECT_EQ(file.GetPath(), U(t / "a.txt"));
  EXPECT_EQ(file.GetSize(), 5u);
  EXPECT_EQ(file.GetAttributes(), ZvFs::kAttrArchive);
  EXPECT_EQ(file.GetUserValue(), 42u);
  EXPECT_FALSE(file.IsDirectory());

  CFileInfo dir;
  // The trailing slash is dropped from a folder's stored path.
  dir.CreateFromPath((U(t / "dir") + u"/").c_str(), 0);
  EXPECT_EQ(dir.GetPath(), U(t / "dir"));
  EXPECT_TRUE(dir.IsDirectory());

  CFileInfo missing;
  missing.CreateFromPath(U(t / "nope").c_str(), 9);
  EXPECT_FALSE(missing.IsFound());
  EXPECT_FALSE(missing.IsDirectory()); // all bits set, yet nothing was found
  EXPECT_TRUE(missing.GetPath().IsEmpty());
  // A failed lookup clears the path and resets the user value to 0 instead of keeping the 9 passed
  // in.
  EXPECT_EQ(missing.GetUserValue(), 0u);
  missing.CreateFromPath(U(t / "*.txt").c_str(), 0); // a lookup never globs
  EXPECT_FALSE(missing.IsFound());
}

TEST(FsFileList, EachSortTypePlacesNewRecords)
{
  struct Case {
    int sortType;
    std::vector<std::u16string> expected;
  };
  // Records added in this order: b/30, a/10, c/20, a2/20.
  const Case cases[] = {
      {CFileInfoArray::kSortSizeUp, {u"/a", u"/a2", u"/c", u"/b"}},
      {CFileInfoArray::kSortSizeDown, {u"/b", u"/a2", u"/c", u"/a"}},
      {CFileInfoArray::kSortPathUp, {u"/a", u"/a2", u"/b", u"/c"}},
      {CFileInfoArray::kSortPathDown, {u"/c", u"/b", u"/a2", u"/a"}},
      {CFileInfoArray::kSortNone, {u"/b", u"/a", u"/c", u"/a2"}},
      {1, {u"/b", u"/a", u"/c", u"/a2"}},
  };
  // c and a2 tie at size 20, and in both size orders a2, added last, lands before c. Sort type 1
  // keeps insertion order as kSortNone does, and the returned index is where the new record ended
  // up.
  for (const Case& c : cases) {
    CFileInfoArray list;
    list.AddFileInfo(Record(u"/", "b", 30), c.sortType);
    list.AddFileInfo(Record(u"/", "a", 10), c.sortType);
    list.AddFileInfo(Record(u"/", "c", 20), c.sortType);
    const int at = list.AddFileInfo(Record(u"/", "a2", 20), c.sortType);
    EXPECT_EQ(Paths(list), c.expected) << c.sortType;
    EXPECT_EQ(list[at].GetPath(), u"/a2");
  }
}

TEST(FsFileList, PathOrderComparesUtf16UnitsAndHoldsForManyRecords)
{
  CFileInfoArray list;
  // U+1F600 is stored as D83D DE00 and so sorts before U+FF01, unlike in code-point order.
  for (const char* name : {"\xEF\xBC\x81", "\xF0\x9F\x98\x80", "Z", "a", "\xC3\xA9"})
    list.AddFileInfo(Record(u"/", name, 0), CFileInfoArray::kSortPathUp);
  // 'Z' comes before 'a' by their code values, and é (U+00E9) comes after both but before the
  // surrogate pair.
  EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"/Z", u"/a", u"/é", u"/😀", u"/！"}));

  // Many records in random order end up in path order; a record added with another sort
  // type is still placed by the first-match rule.
  CFileInfoArray many;
  std::vector<int> order(2000);
  for (int i = 0; i < 2000; ++i)
    order[i] = i;
  // The 2000 names f100000 to f101999 share one length, so text order equals numeric order, and
  // the fixed seed makes the shuffle repeat.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  for (int i : order)
    many.AddFileInfo(Record(u"/d/", "f" + std::to_string(100000 + i), 0), CFileInfoArray::kSortPathUp);
  const std::vector<std::u16string> paths = Paths(many);
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
  // f100500 lands at index 0, ahead of the smaller f100000, because the descending rule is applied
  // to a list that runs ascending.
  EXPECT_EQ(many.AddFileInfo(Record(u"/d/", "f100500", 0), CFileInfoArray::kSortPathDown), 0);
  // Now the order is mixed: the first record ("f100500") is not less than "f100001x".
  EXPECT_EQ(many.AddFileInfo(Record(u"/d/", "f100001x", 0), CFileInfoArray::kSortPathUp), 0);
}

TEST(FsFileList, FolderWalkListsFoldersAndFilesInPathOrder)
{
  TempDir t;
  WriteFileBytes(t / "b.jpg", "b");
  WriteFileBytes(t / "c.txt", "c");
  fs::create_directory(t / "a");
  CFileInfoArray list;
  // The folder a is listed along with the two files, and the return value counts the records
  // added.
  EXPECT_EQ(
      list.AddFolder(U(t.Path()).c_str(), u"*.*", false, CFileInfoArray::kSortPathUp, true, nullptr, nullptr),
      3);
  EXPECT_EQ(Relative(list, t.Path()), (std::vector<std::string>{"a", "b.jpg", "c.txt"}));
  EXPECT_TRUE(list[0].IsDirectory());
  EXPECT_EQ(list[1].GetSize(), 1u);
  // Records from the walk carry user value 0, not a caller's value.
  EXPECT_EQ(list[1].GetUserValue(), 0u);
}

TEST(FsFileList, FolderWalkRecursesMasksAndCounts)
{
  TempDir t;
  fs::create_directories(t / "2008" / "May");
  // With folders left out, this folder must not appear under "*.jpg" despite its name.
  fs::create_directories(t / "notes.jpg"); // a folder whose name matches the mask
  WriteFileBytes(t / "top.JPG", "1");
  WriteFileBytes(t / "top.txt", "2");
  WriteFileBytes(t / "2008" / "x.jpg", "3");
  WriteFileBytes(t / "2008" / "May" / "y.jpeg", "4");
  WriteFileBytes(t / "2008" / "May" / "z.jpg", "5");
  const std::u16string root = U(t.Path()) + u"/";

  CFileInfoArray files;
  std::atomic<uint32_t> counter{0};
  EXPECT_EQ(
      files.AddFolder(root.c_str(), u"*.jpg", true, CFileInfoArray::kSortPathUp, false, nullptr, &counter),
      3);
  EXPECT_EQ(Relative(files, t.Path()), (std::vector<std::string>{"2008/May/z.jpg", "2008/x.jpg", "top.JPG"}));
  // The counter ends at the number of files added.
  EXPECT_EQ(counter.load(), 3u);

  CFileInfoArray all;
  // Five files plus the folders 2008, 2008/May and notes.jpg make 8.
  EXPECT_EQ(all.AddFolder(root.c_str(), u"*", true, CFileInfoArray::kSortPathUp, true, nullptr, nullptr), 8);
  EXPECT_EQ(Relative(all, t.Path()),
            (std::vector<std::string>{"2008", "2008/May", "2008/May/y.jpeg", "2008/May/z.jpg", "2008/x.jpg",
                                      "notes.jpg", "top.JPG", "top.txt"}));

  // The abort flag is already set before the walk starts, so nothing is added.
  std::atomic<bool> abort{true};
  CFileInfoArray stopped;
  EXPECT_EQ(stopped.AddFolder(root.c_str(), u"*", true, CFileInfoArray::kSortPathUp, true, &abort, nullptr),
            0);

  CFileInfoArray none;
  // A root that does not exist yields 0 records.
  EXPECT_EQ(none.AddFolder(U(t / "missing").c_str(), u"*", true, CFileInfoArray::kSortPathUp, true, nullptr,
                           nullptr),
            0);
}

TEST(FsFileList, LinkLoopsAreListedButNotWalked)
{
  TempDir t;
  fs::create_directory(t / "d");
  WriteFileBytes(t / "d" / "f.txt", "f");
  // d/loop points back at the root, so descending into it would reach d and the loop again,
  // without end.
  fs::create_directory_symlink(t.Path(), t / "d" / "loop");
  CFileInfoArray list;
  EXPECT_EQ(
      list.AddFolder(U(t.Path()).c_str(), u"*", true, CFileInfoArray::kSortPathUp, true, nullptr, nullptr),
      3);
  EXPECT_EQ(Relative(list, t.Path()), (std::vector<std::string>{"d", "d/f.txt", "d/loop"}));
  // The link appears as a folder record, yet nothing beneath it is listed.
  EXPECT_TRUE(list[2].IsDirectory());
}
