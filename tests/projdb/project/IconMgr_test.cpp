// IconMgr_test.cpp: the system icon pool (seeded from the shipped pool) and the project
// icon set: names given to added pool icons, deletions that wait for the commit, the
// set after a save and reopen, renaming and importing icon files, and the name -> image
// index map of an icon pool list over a fake image list.
#include "projdb/project/IconMgr.h"

#include <gtest/gtest.h>

#include "projdb/project/IconPoolListHdl_C.h"
#include "projdb/project/PrjPaths.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

// Flattens the manager's icon list into "first|second" strings so a whole list can be compared in
// one check; in the checks below the first part is the icon name and the second its extension, as
// in "flag|.png".
std::vector<std::string> Names(IconMgr* mgr)
{
  StrPairArray_S list;
  mgr->GetIconList(list);
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    names.push_back(U8(list.GetFirst(i)) + "|" + U8(list.GetSecond(i)));
  return names;
}

} // namespace

TEST(IconPool, IsSeededFromTheShippedIconsOnce)
{
  ProjectEnv env;
  const fs::path pool = env.Data() / "icon";
  // The pool folder is the data directory's icon folder and is reported with a trailing slash,
  // hence the "/" appended before comparing.
  EXPECT_EQ(U8(GetSystemPoolIconMgr()->GetFolder()), pool.string() + "/");
  const std::set<std::string> seeded = Tree(pool);
  // Seeding copies the shipped tree as it is: the pool holds exactly the same set of files as the
  // source data/icon folder.
  EXPECT_EQ(seeded, Tree(fs::path(ZV_SOURCE_DIR) / "data/icon"));
  EXPECT_TRUE(seeded.count("flag.png"));
  // A pool the user changed is not seeded again.
  EXPECT_EQ(GetSystemPoolIconMgr()->DeleteIcon(u"flag"), 0);
  // The first delete removes flag.png, so deleting the same name again finds no file and reports
  // kPrjErrDeleteFile instead of 0.
  EXPECT_EQ(GetSystemPoolIconMgr()->DeleteIcon(u"flag"), kPrjErrDeleteFile);
  env.Restart();
  // After the restart flag.png is still absent; lookups of an existing name give the full path
  // including ".png", and an unknown name gives an empty string.
  EXPECT_FALSE(fs::exists(pool / "flag.png"));
  EXPECT_EQ(U8(GetSystemPoolIconMgr()->GetIconFilePath(u"star")), (pool / "star.png").string());
  EXPECT_EQ(U8(GetSystemPoolIconMgr()->GetIconFilePath(u"nothing")), "");
}

TEST(ProjectIcons, AddingAPoolIconTwiceGivesFlagThenFlag1)
{
  ProjectEnv env;
  env.Create("Trip");
  ProjectIconMgr* icons = GetProjectIconMgr();
  // The second add of the same pool icon finds "flag" taken and gets the suffix 1; both copies go
  // into the working copy's icon folder, never the saved project.
  EXPECT_EQ(U8(icons->AddPoolIcon(u"flag")), "flag");
  EXPECT_EQ(U8(icons->AddPoolIcon(u"flag")), "flag1");
  EXPECT_EQ(Names(icons), (std::vector<std::string>{"flag|.png", "flag1|.png"}));
  EXPECT_TRUE(fs::exists(env.WorkCopy() / "icon/flag.png"));
  EXPECT_TRUE(fs::exists(env.WorkCopy() / "icon/flag1.png"));
  EXPECT_EQ(U8(icons->GetIconFilePath(u"flag1")), (env.WorkCopy() / "icon/flag1.png").string());
  EXPECT_TRUE(Tree(env.Saved("Trip") / "icon").empty()) << "nothing reaches the saved project before a save";

  // Deleting drops the entry from the list at once, so the next add takes "flag" again instead of
  // "flag2", and the list returns to the same two entries in the same order.
  EXPECT_EQ(icons->DeleteIcon(u"flag"), 0);
  EXPECT_FALSE(icons->HasIcon(u"flag"));
  EXPECT_EQ(U8(icons->AddPoolIcon(u"flag")), "flag") << "a deleted name is free again";
  EXPECT_EQ(Names(icons), (std::vector<std::string>{"flag|.png", "flag1|.png"}));
  // An unknown pool name and a name with a path part such as "../" both return an empty name and
  // add nothing, leaving two entries.
  EXPECT_TRUE(icons->AddPoolIcon(u"no such icon").IsEmpty());
  EXPECT_TRUE(icons->AddPoolIcon(u"../flag").IsEmpty());
  EXPECT_EQ(Names(icons).size(), 2u);
}

TEST(ProjectIcons, ADeletedIconsFileGoesOnlyAtCommit)
{
  ProjectEnv env;
  FakeDoc doc;
  // The fake document is made active before the project is created; each save below is preceded by
  // setting its m_modified flag.
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  ProjectIconMgr* icons = GetProjectIconMgr();
  ASSERT_EQ(U8(icons->AddPoolIcon(u"destination")), "destination");
  doc.m_modified = true;
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_EQ(Tree(env.Saved("Trip") / "icon"), (std::set<std::string>{"destination.png"}));

  // Opened again, the set names the icon by its file name, extension included.
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(Names(icons), (std::vector<std::string>{"destination.png|.png"}));
  // After the reopen, paths resolve into the saved project rather than the work copy, and the old
  // extensionless name no longer matches anything.
  EXPECT_EQ(U8(icons->GetIconFilePath(u"destination.png")),
            (env.Saved("Trip") / "icon/destination.png").string());
  EXPECT_EQ(U8(icons->GetIconFilePath(u"destination")), "");

  EXPECT_EQ(icons->DeleteIcon(u"destination.png"), 0);
  EXPECT_TRUE(Names(icons).empty()) << "gone from the list at once";
  EXPECT_TRUE(fs::exists(env.Saved("Trip") / "icon/destination.png")) << "the file waits for the commit";
  // Reopening without a save drops the pending deletion, so the icon is listed again.
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr) << "closing without saving";
  EXPECT_EQ(Names(icons), (std::vector<std::string>{"destination.png|.png"}));

  // This time the deletion is committed: IsModified stays true until SaveProject, which removes
  // the file and clears the flag.
  icons->DeleteIcon(u"destination.png");
  EXPECT_TRUE(icons->IsModified());
  doc.m_modified = true; // the icon dialog marks the document
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_FALSE(icons->IsModified());
  EXPECT_FALSE(fs::exists(env.Saved("Trip") / "icon/destination.png"));
  // Detaches the stack-allocated document before it is destroyed at the end of the test.
  env.Mgr().SetActiveDoc(nullptr);
}

TEST(ProjectIcons, CopyToFolderTakesSavedAndAddedIconsButNotDeletedOnes)
{
  ProjectEnv env;
  env.Create("Trip");
  // Files written straight into the saved project's icon folder appear in the set after the open,
  // named by their file names.
  zvtest::WriteFileBytes(env.Saved("Trip") / "icon/old.png", "old");
  zvtest::WriteFileBytes(env.Saved("Trip") / "icon/gone.png", "gone");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  ProjectIconMgr* icons = GetProjectIconMgr();
  icons->DeleteIcon(u"gone.png");
  icons->AddPoolIcon(u"camera");
  // The output is the saved icons minus the pending deletion plus the newly added pool icon:
  // old.png and camera.png, but not gone.png.
  ASSERT_TRUE(icons->CopyToFolder(W(env.Root() / "out").GetText()));
  EXPECT_EQ(Tree(env.Root() / "out"), (std::set<std::string>{"camera.png", "old.png"}));
}

TEST(IconFiles, RenameKeepsTheExtensionAndRefusesTakenOrBadNames)
{
  zvtest::TempDir tmp;
  SystemPoolIconMgr pool;
  // A standalone pool pointed at a temporary folder; its icons live in that folder's "icon"
  // subfolder.
  pool.SetFolder(W(tmp.Path()).GetText());
  fs::create_directories(tmp / "icon");
  zvtest::WriteFileBytes(tmp / "icon/Pin.png", "pin");
  zvtest::WriteFileBytes(tmp / "icon/Taken.png", "t");
  // Results by case: a target name already taken or containing a path part gives kPrjErrBadName, a
  // missing source gives kPrjErrCreateFile, and a good rename keeps ".png" and the file's bytes.
  EXPECT_EQ(IconMgr_RenameIcon(&pool, u"Pin", u"Taken"), kPrjErrBadName);
  EXPECT_EQ(IconMgr_RenameIcon(&pool, u"Pin", u"../Pin"), kPrjErrBadName);
  EXPECT_EQ(IconMgr_RenameIcon(&pool, u"Nope", u"Other"), kPrjErrCreateFile);
  EXPECT_EQ(IconMgr_RenameIcon(&pool, u"Pin", u"Marker"), 0);
  EXPECT_EQ(Tree(tmp / "icon"), (std::set<std::string>{"Marker.png", "Taken.png"}));
  EXPECT_EQ(zvtest::ReadFileBytes(tmp / "icon/Marker.png"), "pin");
}

TEST(IconFiles, ImportCopiesUnderTheFilesOwnNameReplacingOne)
{
  zvtest::TempDir tmp;
  SystemPoolIconMgr pool;
  pool.SetFolder(W(tmp.Path()).GetText());
  zvtest::WriteFileBytes(tmp / "Boat.png", "new boat");
  // The check is about the pool's copy: it is false before the import even though the given file
  // exists, and true afterwards.
  EXPECT_FALSE(IconMgr_IsIconFileExist(&pool, W(tmp / "Boat.png").GetText()));
  EXPECT_EQ(U8(IconMgr_ImportIconFile(&pool, W(tmp / "Boat.png").GetText())), "Boat");
  EXPECT_TRUE(IconMgr_IsIconFileExist(&pool, W(tmp / "Boat.png").GetText()));
  zvtest::WriteFileBytes(tmp / "Boat.png", "newer boat");
  // Importing the same file name again replaces the pool copy instead of adding Boat1, as the new
  // bytes show.
  EXPECT_EQ(U8(IconMgr_ImportIconFile(&pool, W(tmp / "Boat.png").GetText())), "Boat");
  EXPECT_EQ(zvtest::ReadFileBytes(tmp / "icon/Boat.png"), "newer boat");
  // A source file that does not exist yields an empty name.
  EXPECT_TRUE(IconMgr_ImportIconFile(&pool, W(tmp / "missing.png").GetText()).IsEmpty());
}

namespace
{

// An image list that "loads" files whose bytes start with the PNG signature.
class FakeImageList : public IconImageList_V
{
public:
  void Reset(int width, int height) override
  {
    // Numbering restarts at 0, and the size is packed as width*100+height so a test can check both
    // values in one int.
    m_count = 0;
    m_size = width * 100 + height;
  }
  int AddResourceIcon(int resourceId) override
  {
    // Built-in icons take consecutive indices, and their resource ids are recorded in the order
    // they are added.
    m_resources.push_back(resourceId);
    return m_count++;
  }
  int AddImageFile(const zqStrW_C& path) override
  {
    const std::string bytes = zvtest::ReadFileBytes(U8(path));
    // rfind at position 0 is a prefix test; a file without the signature returns -1, the way a
    // failed load would.
    return bytes.rfind("\x89PNG", 0) == 0 ? m_count++ : -1;
  }
  int m_count = 0;
  int m_size = 0;
  std::vector<int> m_resources;
};

} // namespace

TEST(IconPoolList, UnknownAndUnloadableIconsShowTheBuiltInIcons)
{
  zvtest::TempDir tmp;
  SystemPoolIconMgr pool;
  pool.SetFolder(W(tmp.Path()).GetText());
  fs::create_directories(tmp / "icon");
  // flag.png is copied from the shipped data so it begins with a real PNG signature; broken.png
  // does not.
  fs::copy_file(fs::path(ZV_SOURCE_DIR) / "data/icon/flag.png", tmp / "icon/flag.png");
  zvtest::WriteFileBytes(tmp / "icon/broken.png", "not an image");
  FakeImageList images;
  IconPoolListHdl_C list(&pool, &images);
  // Before UpdateListFromIconMgr the name map is empty, so every lookup gives -1.
  EXPECT_EQ(list.GetIconIndex(u"flag.png"), -1) << "nothing before the first build";
  list.UpdateListFromIconMgr();
  // 1616 matches a Reset(16, 16) under the width*100+height packing; the two built-in icons are
  // added first, so place is 0, route is 1 and the first loaded file gets 2.
  EXPECT_EQ(images.m_size, 1616);
  EXPECT_EQ(images.m_resources, (std::vector<int>{186, 240}));
  const int place = list.GetPlaceIconIndex();
  const int route = list.GetRouteIconIndex();
  EXPECT_EQ(place, 0);
  EXPECT_EQ(route, 1);
  EXPECT_EQ(list.GetIconIndex(u"flag.png"), 2);
  // Names whose file failed to load, empty, null and unknown names all fall back to the place
  // icon, while "Route" and "DefaultRouteIcon" map to the route icon.
  EXPECT_EQ(list.GetIconIndex(u"broken.png"), place);
  EXPECT_EQ(list.GetIconIndex(u""), place);
  EXPECT_EQ(list.GetIconIndex(nullptr), place);
  EXPECT_EQ(list.GetIconIndex(u"unknown"), place);
  EXPECT_EQ(list.GetIconIndex(u"Route"), route);
  EXPECT_EQ(list.GetIconIndex(u"DefaultRouteIcon"), route);
  list.UpdateListFromIconMgr();
  // If a rebuild appended to the old list instead of resetting it, flag.png would get a later
  // index than 2.
  EXPECT_EQ(list.GetIconIndex(u"flag.png"), 2) << "a rebuild starts from an empty list";
}
