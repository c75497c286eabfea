// PrjPaths_test.cpp: path joining, the folder-name check, one-folder listings, the pair
// array, project subfolders and the deferred image-grid list, on real folders.
#include "projdb/project/PrjPaths.h"

#include <gtest/gtest.h>

#include "projdb/project/ImageGridList_S.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

TEST(PrjPaths, JoinPathAddsOneSlashAndKeepsItOnlyWhenAsked)
{
  // With or without a trailing slash on the folder, exactly one separator joins it to the name;
  // keep adds one at the end. For example, "/w" joined with "P" and keep set gives "/w/P/".
  struct Case_S {
    const char16_t* folder;
    bool keep;
    const char16_t* expected;
  } cases[] = {
      {u"/w/", false, u"/w/P"},
      {u"/w", false, u"/w/P"},
      {u"/w/", true, u"/w/P/"},
      {u"/w", true, u"/w/P/"},
  };
  for (const Case_S& c : cases) {
    zqStrW_C out;
    JoinPath(out, c.folder, u"P", c.keep);
    EXPECT_EQ(U8(out), U8(zqStrW_C(c.expected))) << U8(zqStrW_C(c.folder)) << " keep " << c.keep;
  }
}

TEST(PrjPaths, TrailingSlashHelpersAddOrRemoveExactlyOne)
{
  zqStrW_C out;
  // true adds a trailing slash and false removes one. An empty path stays empty, and AppendFolder
  // leaves its result ending in a slash.
  PathWithBackslash(out, u"/a/b", true);
  EXPECT_EQ(U8(out), "/a/b/");
  PathWithBackslash(out, u"/a/b/", false);
  EXPECT_EQ(U8(out), "/a/b");
  zqStrW_C empty;
  AdjustPathBackslash(empty, false);
  EXPECT_TRUE(empty.IsEmpty());
  zqStrW_C p(u"/x/");
  AppendFolder(p, u"y");
  EXPECT_EQ(U8(p), "/x/y/");
}

TEST(PrjPaths, NamesThatCouldLeaveTheirFolderAreRefused)
{
  // Refused names are empty, "." and "..", names with either separator, an embedded NUL (the
  // length 3 keeps the literal from stopping at it), and control characters such as tab, line
  // feed, DEL 0x7F and C1 0x85.
  const std::u16string bad[] = {
      u"",          u".",          u"..",      u"../x",  u"a/b", u"a\\b", std::u16string(u"a\0b", 3),
      u"tab\there", u"line\nfeed", u"del\x7f", u"c1\x85"};
  for (const std::u16string& name : bad)
    EXPECT_FALSE(IsValidItemName(name)) << U8(zqStrW_C(name));
  // Dots are allowed when they are not the whole name, and so are spaces, non-ASCII letters and
  // the characters * and ?.
  const std::u16string good[] = {u"Trip",    u"New Project", u"..x",   u"x..",
                                 u".hidden", u"Küste 2024",  u"flag1", u"a*b?"};
  for (const std::u16string& name : good)
    EXPECT_TRUE(IsValidItemName(name)) << U8(zqStrW_C(name));
}

TEST(PrjPaths, FileNamePartsSplitAtTheLastDotOfTheLastComponent)
{
  // The split is at the last dot after the last slash. "/a.b/Trip" has a dot only in its folder,
  // so it has no extension.
  EXPECT_EQ(U8(PathFileTitle(u"/a.b/Trip.v2.qjm")), "Trip.v2");
  EXPECT_EQ(U8(PathFileExt(u"/a.b/Trip.v2.qjm")), ".qjm");
  EXPECT_EQ(U8(PathFileTitle(u"/a.b/Trip")), "Trip");
  EXPECT_EQ(U8(PathFileExt(u"/a.b/Trip")), "");
  // Only the title changes; the folder and ".png" are kept.
  EXPECT_EQ(U8(ReplaceFileTitle(u"/icons/Pin.png", u"Marker")), "/icons/Marker.png");
}

TEST(PrjPaths, ListingsSeparateFilesFromFoldersInPathOrder)
{
  zvtest::TempDir tmp;
  fs::create_directories(tmp / "sub.d");
  fs::create_directories(tmp / "Alpha");
  zvtest::WriteFileBytes(tmp / "b.png", "x");
  zvtest::WriteFileBytes(tmp / "a.txt", "x");
  // ListFolderFiles gets the folder with a trailing slash and ListSubFolders gets it without; both
  // forms are used here.
  const zqStrW_C folder = W(tmp.Path().string() + "/");
  StrPairArray_S files;
  // Returns the count. Each pair holds the name and its extension, and files come in name order:
  // "a.txt" before "b.png".
  ASSERT_EQ(ListFolderFiles(files, folder.GetText()), 2);
  EXPECT_EQ(U8(files.GetFirst(0)), "a.txt");
  EXPECT_EQ(U8(files.GetSecond(0)), ".txt");
  EXPECT_EQ(U8(files.GetFirst(1)), "b.png");
  StrPairArray_S folders;
  ASSERT_EQ(ListSubFolders(folders, W(tmp.Path()).GetText()), 2);
  // "Alpha" comes before "sub.d" because 'A' (0x41) sorts before 's'. Folders also get an
  // extension part, ".d".
  EXPECT_EQ(U8(folders.GetFirst(0)), "Alpha");
  EXPECT_EQ(U8(folders.GetFirst(1)), "sub.d");
  EXPECT_EQ(U8(folders.GetSecond(1)), ".d");
  // Lookups are case-sensitive and match only their own kind: a folder does not count as a file.
  EXPECT_TRUE(FolderHasFile(folder.GetText(), u"a.txt"));
  EXPECT_FALSE(FolderHasFile(folder.GetText(), u"A.txt"));
  EXPECT_FALSE(FolderHasFile(folder.GetText(), u"Alpha"));
  EXPECT_TRUE(FolderHasSubFolder(W(tmp.Path()).GetText(), u"Alpha"));
  EXPECT_FALSE(FolderHasSubFolder(W(tmp.Path()).GetText(), u"alpha"));
  StrPairArray_S none;
  // A missing folder gives a count of 0 and an empty path.
  EXPECT_EQ(ListFolderFiles(none, W(tmp / "missing/").GetText()), 0);
  EXPECT_EQ(U8(FindFileInFolder(W(tmp / "missing/").GetText(), u"a")), "");
}

TEST(PrjPaths, FindFileInFolderTakesTheNameWithOrWithoutExtensionLastOneWins)
{
  zvtest::TempDir tmp;
  zvtest::WriteFileBytes(tmp / "Pin.png", "x");
  const zqStrW_C folder = W(tmp.Path().string() + "/");
  // A name without an extension matches a file by its title. Case still matters, so "pin" finds
  // nothing.
  EXPECT_EQ(U8(FindFileInFolder(folder.GetText(), u"Pin")), (tmp / "Pin.png").string());
  EXPECT_EQ(U8(FindFileInFolder(folder.GetText(), u"Pin.png")), (tmp / "Pin.png").string());
  EXPECT_EQ(U8(FindFileInFolder(folder.GetText(), u"pin")), "");
  zvtest::WriteFileBytes(tmp / "Pin", "y");
  // With both "Pin" and "Pin.png" present, "Pin" still gives Pin.png: it comes later in name
  // order, and the later match wins.
  EXPECT_EQ(U8(FindFileInFolder(folder.GetText(), u"Pin")), (tmp / "Pin.png").string());
  // The batch form gives each name what the single lookup gives.
  zvtest::WriteFileBytes(tmp / "Pin.png.gif", "z");
  const std::vector<zqStrW_C> names{zqStrW_C(u"Pin"), zqStrW_C(u"Pin.png"), zqStrW_C(u"pin"), zqStrW_C(u""),
                                    zqStrW_C(u"Pin.png.gif"), zqStrW_C(u"none")};
  // Returns one path per name in the same order, empty for the empty name and for names that match
  // nothing.
  const std::vector<zqStrW_C> batch = FindFilesInFolder(folder.GetText(), names);
  ASSERT_EQ(batch.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(U8(batch[i]), U8(FindFileInFolder(folder.GetText(), names[i].GetText()))) << U8(names[i]);
  EXPECT_EQ(U8(batch[1]), (tmp / "Pin.png.gif").string()); // the later file wins "Pin.png"
}

TEST(PrjPaths, FormatDurationTruncatesEachUnit)
{
  // The input counts 100 ns ticks: 37,230,000,000 ticks are 3723 s, which is 1 hr 02 min 03 sec.
  EXPECT_EQ(U8(FormatDuration(37230000000ULL)), "1hr 02min 03sec");
  EXPECT_EQ(U8(FormatDuration(0)), "0hr 00min 00sec");
  // 100 hours plus 59.9999999 s gives "59sec", because each unit is truncated, and the hours go
  // past two digits without a cap.
  EXPECT_EQ(U8(FormatDuration(36000000000ULL * 100 + 599999999ULL)), "100hr 00min 59sec");
}

TEST(PrjPaths, IsPathInsideNeedsAStrictlyInnerPath)
{
  // Trailing slashes on either side do not matter, but the path must lie strictly below the
  // folder. The same folder, a ".." segment, a shared prefix that is not a whole component ("/wx")
  // and an empty path all give false.
  EXPECT_TRUE(IsPathInside(u"/w/P", u"/w/"));
  EXPECT_TRUE(IsPathInside(u"/w/P/", u"/w"));
  EXPECT_FALSE(IsPathInside(u"/w", u"/w/"));
  EXPECT_FALSE(IsPathInside(u"/w/../x", u"/w"));
  EXPECT_FALSE(IsPathInside(u"/wx/P", u"/w"));
  EXPECT_FALSE(IsPathInside(u"", u"/w"));
}

TEST(StrPairArray, ReadsPastTheEndGiveEmptyTextsAndWritesThereChangeNothing)
{
  StrPairArray_S a;
  // Set and SetState past the end change nothing, so the count stays 1. Reads past the end, or at
  // -1, give empty text.
  EXPECT_EQ(a.Add(u"a.png", u".png"), 0);
  a.SetState(0, 2);
  a.Set(5, u"x", u"y");
  a.SetState(5, 1);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(U8(a.GetFirst(1)), "");
  EXPECT_EQ(U8(a.GetSecond(-1)), "");
  EXPECT_EQ(a.GetState(0), 2);
  // A hundred more additions grow the array to 101 entries, and Clear brings it back to 0.
  for (int i = 0; i < 100; ++i)
    a.Add(u"n", u"");
  EXPECT_EQ(a.GetCount(), 101);
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(ProjectFolders, SubFoldersAreMadeOnlyInAFolderThatIsNew)
{
  zvtest::TempDir tmp;
  // In a folder that is new, it makes the folder and its three subfolders. It returns false for a
  // folder that already exists and puts nothing in it.
  ASSERT_TRUE(CreateProjectSubFolders(W(tmp / "P").GetText()));
  EXPECT_EQ(Tree(tmp / "P"), (std::set<std::string>{"attachfile/", "icon/", "imagegrid/"}));
  fs::create_directories(tmp / "Q");
  EXPECT_FALSE(CreateProjectSubFolders(W(tmp / "Q").GetText()));
  EXPECT_TRUE(Tree(tmp / "Q").empty());
}

TEST(ImageGridList, ReservedNamesSkipTakenTitlesIgnoringCase)
{
  // The grid title comes from the image's file title. A saved grid of the same name, in any case,
  // pushes the title to the next free number: "map1" blocks "Map1", so the result is "Map2".
  struct Case_S {
    std::vector<std::string> saved;
    std::string expected;
  } cases[] = {
      {{"Map"}, "Map1"},
      {{"Map", "map1"}, "Map2"},
      {{"Other"}, "Map"},
  };
  for (const Case_S& c : cases) {
    zvtest::TempDir tmp;
    fs::create_directories(tmp / "work/imagegrid");
    for (const std::string& grid : c.saved)
      fs::create_directories(tmp / "saved/imagegrid" / grid);
    ImageGridList_S list;
    list.savedFolder = W(tmp.Path().string() + "/saved/imagegrid/");
    list.workingFolder = W(tmp / "work/imagegrid");
    ImageGridList_Load(list);
    // Each case makes the grid folder in the working folder, sets modified and adds its node with
    // state 1.
    EXPECT_EQ(U8(ImageGridList_Add(list, u"/pics/Map.jpg")), c.expected);
    EXPECT_TRUE(fs::is_directory(tmp / "work/imagegrid" / c.expected));
    EXPECT_TRUE(list.modified);
    EXPECT_EQ(list.nodes.front().state, 1);
  }
}

TEST(ImageGridList, AnImageWhoseTitleCannotBeAFolderGetsNoGrid)
{
  zvtest::TempDir tmp;
  ImageGridList_S list;
  list.savedFolder = W(tmp.Path().string() + "/saved/imagegrid/");
  list.workingFolder = W(tmp / "work/imagegrid");
  // The file title of "...jpg" is "..", which cannot be a folder name, so Add returns empty and
  // leaves the list untouched.
  EXPECT_EQ(U8(ImageGridList_Add(list, u"/pics/...jpg")), "");
  EXPECT_TRUE(list.nodes.empty());
  EXPECT_FALSE(list.modified);
}

TEST(ImageGridList, PathsFollowTheEntryStateAndSaveCopiesAddedGrids)
{
  zvtest::TempDir tmp;
  fs::create_directories(tmp / "saved/imagegrid/Map");
  fs::create_directories(tmp / "work/imagegrid");
  ImageGridList_S list;
  list.savedFolder = W(tmp.Path().string() + "/saved/imagegrid/");
  list.workingFolder = W(tmp / "work/imagegrid");
  ImageGridList_Load(list);
  // Lookups ignore case. A grid that was already saved resolves to the saved folder.
  EXPECT_EQ(U8(ImageGridList_GetPath(list, u"MAP")), (tmp / "saved/imagegrid/Map").string());
  const zqStrW_C title = ImageGridList_Add(list, u"/pics/Coast.png");
  zvtest::WriteFileBytes(tmp / "work/imagegrid/Coast/0_0.jpg", "tile");
  // A grid added in this session resolves to the working folder until ImageGridList_Save copies it
  // over. After that it resolves to the saved folder.
  EXPECT_EQ(U8(ImageGridList_GetPath(list, u"coast")), (tmp / "work/imagegrid/Coast").string());
  EXPECT_EQ(U8(ImageGridList_GetPath(list, u"none")), "");
  ASSERT_TRUE(ImageGridList_Save(list));
  EXPECT_FALSE(list.modified);
  EXPECT_EQ(zvtest::ReadFileBytes(tmp / "saved/imagegrid/Coast/0_0.jpg"), "tile");
  EXPECT_EQ(U8(ImageGridList_GetPath(list, title.GetText())), (tmp / "saved/imagegrid/Coast").string());
  // CopyTo copies every grid, both the saved "Map" and the newly saved "Coast", into the target
  // folder.
  ASSERT_TRUE(ImageGridList_CopyTo(list, W(tmp / "other").GetText()));
  EXPECT_EQ(Tree(tmp / "other"), (std::set<std::string>{"Coast/", "Coast/0_0.jpg", "Map/"}));
}
