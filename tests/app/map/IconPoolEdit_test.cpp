// IconPoolEdit_test.cpp: the icon pool edits without a window, on a pool in the test's
// own ZELVORAN_HOME, with the headless interface answering: a file whose copy fails is
// reported with its path and the other files still import; an existing file is asked
// about once (the default answer replaces it); an empty old name renames nothing.
#include <gtest/gtest.h>

#include "app/map/IconPoolEdit.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/IconMgr.h"
#include "tests/support/FreshHome.h"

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
