// IconPoolEdit_test.cpp: the icon pool edits without a window, on a pool in the test's
// own ZELVORAN_HOME, with the headless interface answering: a file whose copy fails is
// reported with its path and the other files still import, one the disk has no room for
// as a full disk; an existing file is asked about once (the default answer replaces it);
// an empty old name renames nothing.
#include <gtest/gtest.h>

#include <memory>

#include "app/map/IconPoolEdit.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/IconMgr.h"
#include "tests/support/FreshHome.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace
{

std::vector<std::string> Messages()
{
  std::vector<std::string> out;
  for (const UiRecord_S& r : GetHeadlessUi()->GetRecords())
    out.push_back(r.text.ToUtf8());
  return out;
}

class IconPoolEditTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetShellUi(nullptr);
    GetHeadlessUi()->ClearRecords();
    m_pool.SetFolder(zqStrW_C::FromUtf8(m_home.Path().string()).GetText());
    fs::create_directories(m_home.Path() / "icon");
    fs::create_directories(m_home.Path() / "new");
  }
  zqStrW_C Source(const std::string& name, const std::string& bytes)
  {
    const fs::path p = m_home.Path() / "new" / name;
    zvtest::WriteFileBytes(p, bytes);
    return zqStrW_C::FromUtf8(p.string());
  }

  zvtest::FreshHome m_home;
  SystemPoolIconMgr m_pool;
};

// The pool on a small disk of its own holding "old.png", filled to 16 KiB of room.
class IconPoolOnFullDisk : public IconPoolEditTest
{
protected:
  void SetUp() override
  {
    IconPoolEditTest::SetUp();
    m_disk = std::make_unique<zvtest::SmallDisk_C>(Pool(), "1m");
    if (!m_disk->Mounted())
      return;
    zvtest::WriteFileBytes(Pool() / "old.png", "old");
    m_disk->FillLeaving(16 << 10);
  }
  void TearDown() override { m_disk.reset(); }
  fs::path Pool() const { return m_home.Path() / "icon"; }

  std::unique_ptr<zvtest::SmallDisk_C> m_disk;
};

} // namespace

TEST_F(IconPoolEditTest, AFailedCopyIsReportedAndTheOthersStillImport)
{
  zvtest::WriteFileBytes(m_home.Path() / "icon" / "old.png", "old");
  const zqStrW_C gone = zqStrW_C::FromUtf8((m_home.Path() / "new" / "gone.png").string());
  const std::vector<zqStrW_C> paths{gone, Source("old.png", "new"), Source("fresh.png", "fresh")};
  EXPECT_EQ(ImportIconFiles(&m_pool, paths), 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                          "Failed to create file - " + gone.ToUtf8() + "!",
                          "Icon " + paths[1].ToUtf8() + " is existing in icon pool.\nReplace it with the imported icon?",
                        }));
  EXPECT_EQ(zvtest::ReadFileBytes(m_home.Path() / "icon" / "old.png"), "new");
  EXPECT_EQ(zvtest::ReadFileBytes(m_home.Path() / "icon" / "fresh.png"), "fresh");
  EXPECT_FALSE(fs::exists(m_home.Path() / "icon" / "gone.png"));
}

// An icon the pool's disk has no room for says that the disk is full and names the pool's
// folder, where it said "Failed to create file - <icon>!"; the icons already there stay.
TEST_F(IconPoolOnFullDisk, AnIconTheDiskHasNoRoomForSaysTheDiskIsFullAndWhere)
{
  ZV_MOUNT_OR_SKIP(*m_disk);
  const fs::path pool = Pool();
  const zqStrW_C big = Source("big.png", std::string(64 << 10, 'b'));
  EXPECT_EQ(ImportIconFiles(&m_pool, {big}), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"The disk is full: there is no room left to write " +
                                                  pool.string() + ". Please free some space on it and try again."}));
  EXPECT_EQ(zvtest::ReadFileBytes(pool / "old.png"), "old");
  EXPECT_FALSE(fs::exists(pool / "big.png"));
  m_disk->Empty();
  EXPECT_EQ(ImportIconFiles(&m_pool, {big}), 1);
}

// An icon that replaces one of the same name keeps the old one, and leaves nothing of the
// new one beside it, when the disk has no room for the new; with room it replaces it.
TEST_F(IconPoolOnFullDisk, AReplacementTheDiskHasNoRoomForKeepsTheOldIcon)
{
  ZV_MOUNT_OR_SKIP(*m_disk);
  const std::string bytes(64 << 10, 'b');
  const zqStrW_C big = Source("old.png", bytes);
  EXPECT_EQ(ImportIconFiles(&m_pool, {big}), 0);
  EXPECT_EQ(zvtest::ReadFileBytes(Pool() / "old.png"), "old");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Pool()))
    if (e.path().filename() != "filler")
      names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"old.png"});
  m_disk->Empty();
  EXPECT_EQ(ImportIconFiles(&m_pool, {big}), 1);
  EXPECT_EQ(zvtest::ReadFileBytes(Pool() / "old.png"), bytes);
}

TEST_F(IconPoolEditTest, DeleteGoesOnAfterAFailureAndRenameReportsTheNewName)
{
  zvtest::WriteFileBytes(m_home.Path() / "icon" / "a.png", "a");
  zvtest::WriteFileBytes(m_home.Path() / "icon" / "c.png", "c");
  EXPECT_EQ(DeleteIcons(&m_pool, {zqStrW_C(u"missing"), zqStrW_C(u"a.png")}), 1);
  EXPECT_FALSE(fs::exists(m_home.Path() / "icon" / "a.png"));
  EXPECT_EQ(RenamePoolIcon(&m_pool, zqStrW_C(u""), zqStrW_C(u"x")), 0);
  EXPECT_EQ(RenamePoolIcon(&m_pool, zqStrW_C(u"c.png"), zqStrW_C(u"..")), 9);
  EXPECT_EQ(RenamePoolIcon(&m_pool, zqStrW_C(u"c.png"), zqStrW_C(u"C")), 0);
  EXPECT_TRUE(fs::exists(m_home.Path() / "icon" / "C.png"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Failed to delete file - missing!",
                                                  "Name exists or is invalid. Please give another new name."}));
}
