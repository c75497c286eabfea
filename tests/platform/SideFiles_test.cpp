// SideFiles_test.cpp: our side files and staging folders: unique names beside the target,
// held while in use (start-up cleanup passes them by), and the cleanup's reach: only
// our own name shapes, never a link and never anything another program holds.
#include "platform/SideFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/OsFile.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

TEST(SideFiles, ASideFileInUseIsPassedByAndItsCommitLeavesOnlyTheTarget)
{
  zvtest::TempDir dir;
  const std::string target = (dir / "Trip.qjm").string();
  zvtest::WriteFileBytes(dir / "Trip.qjm.tmp", "the user's");
  ZvFs::OsFile_C a, b;
  std::string sideA, sideB;
  ASSERT_TRUE(ZvFs::CreateSideFile(a, target, 0644, sideA));
  ASSERT_TRUE(ZvFs::CreateSideFile(b, target, 0644, sideB));
  EXPECT_NE(sideA, sideB);
  EXPECT_TRUE(ZvFs::IsSideFileName(fs::path(sideA).filename().string())) << sideA;
  EXPECT_EQ(fs::path(sideA).parent_path(), dir.Path());
  ASSERT_TRUE(a.WriteAll("new", 3));
  EXPECT_EQ(ZvFs::RemoveStaleLeftovers(dir.Path().string()), 0) << "both are held";
  ASSERT_TRUE(ZvFs::CommitSideFile(a, sideA, target));
  EXPECT_EQ(zvtest::ReadFileBytes(target), "new");
  b.Close(); // as if its program died: the file stays, nobody holds it
  EXPECT_EQ(ZvFs::RemoveStaleLeftovers(dir.Path().string()), 1);
  EXPECT_FALSE(fs::exists(sideB));
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "Trip.qjm.tmp"), "the user's");
}

TEST(SideFiles, CleanupTakesOnlyOurNameShapesAndNeverALink)
{
  zvtest::TempDir dir;
  zvtest::TempDir elsewhere;
  fs::create_directories(elsewhere / "target");
  zvtest::WriteFileBytes(elsewhere / "target/keep", "keep");
  struct Case_S {
    const char* name;
    enum { kFile, kFolder, kLinkToFolder, kLinkToFile } kind;
    bool removed;
  };
  const Case_S cases[] = {
      {".zvcopy-aB3dE9", Case_S::kFile, true},
      {".zvimport-Zz0011", Case_S::kFolder, true},
      {".zvphoto-Qq7788", Case_S::kFolder, true},
      {".zvphoto-Qq778", Case_S::kFolder, false},   // five characters
      {".zvphoto-file00", Case_S::kFile, false},
      {".zvphoto-link00", Case_S::kLinkToFolder, false},
      {".zvcopy-aB3dE", Case_S::kFile, false},   // five characters
      {".zvcopy-aB3dE9x", Case_S::kFile, false}, // seven
      {".zvcopy-aB3-E9", Case_S::kFile, false},  // not a mkstemp character
      {"x.zvcopy-aB3dE9", Case_S::kFile, false},
      {".zvcopy-FOLDER", Case_S::kFolder, false}, // a side file is never a folder
      {".zvimport-file00", Case_S::kFile, false}, // a staging folder is never a file
      {".zvimport-link00", Case_S::kLinkToFolder, false},
      {".zvcopy-link00", Case_S::kLinkToFile, false},
  };
  for (const Case_S& c : cases) {
    const fs::path p = dir / c.name;
    if (c.kind == Case_S::kFile)
      zvtest::WriteFileBytes(p, "x");
    else if (c.kind == Case_S::kFolder)
      fs::create_directories(p / "sub");
    else if (c.kind == Case_S::kLinkToFolder)
      fs::create_directory_symlink(elsewhere / "target", p);
    else
      fs::create_symlink(elsewhere / "target/keep", p);
  }
  ZvFs::RemoveStaleLeftovers(dir.Path().string());
  for (const Case_S& c : cases)
    EXPECT_EQ(!fs::exists(fs::symlink_status(dir / c.name)), c.removed) << c.name;
  EXPECT_EQ(zvtest::ReadFileBytes(elsewhere / "target/keep"), "keep");
}

TEST(SideFiles, AStagingFolderIsPrivateAndHeldWhileItsObjectLives)
{
  for (const char* prefix : {ZvFs::kStageFolderPrefix, ZvFs::kPhotoStagePrefix}) {
    zvtest::TempDir dir;
    std::string path;
    {
      ZvFs::StageFolder_C stage;
      ASSERT_TRUE(stage.Make(dir.Path().string(), prefix));
      path = stage.Path();
      const std::string name = fs::path(path).filename().string();
      EXPECT_TRUE(name.starts_with(prefix) && ZvFs::IsStageFolderName(name)) << path;
      struct stat st {
      };
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(ZvFs::RemoveStaleLeftovers(dir.Path().string()), 0);
    }
    EXPECT_EQ(ZvFs::RemoveStaleLeftovers(dir.Path().string()), 1);
    EXPECT_FALSE(fs::exists(path));
  }
}
