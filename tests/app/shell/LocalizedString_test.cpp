// LocalizedString_test.cpp: the string-id lookup over the shipped tables and over
// tables written by the test: interface language, English fallback, the cut at the
// first line feed, refused translations, languages without a usable table, and the
// project error messages and document texts that come from the tables.
#include "app/shell/LocalizedString.h"

#include <string>

#include <gtest/gtest.h>

#include "app/shell/LocalizedStringTables.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/prjCmdObj_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/app/shell/ShellTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

std::string Text(uint32_t id)
{
  return LoadLocalizedString(id).ToUtf8();
}

std::string Key(const char* key)
{
  return LoadLocalizedText(key).ToUtf8();
}

class LocalizedString : public testing::Test
{
protected:
  void TearDown() override { SetStringTableFolder({}); }

  // A table of its own in the test folder: en.po plus one more.
  void WriteTables(const std::string& code, const std::string& entries)
  {
    zvtest::WriteFileBytes(m_tmp / "en.po", "msgctxt \"1\"\nmsgid \"One\"\nmsgstr \"One\"\n"
                                            "msgctxt \"2\"\nmsgid \"%d of %s\"\nmsgstr \"%d of %s\"\n"
                                            "msgctxt \"3\"\nmsgid \"Prompt\\nTip\"\nmsgstr \"Prompt\\nTip\"\n"
                                            "msgctxt \"4\"\nmsgid \"Only English\"\nmsgstr \"\"\n");
    zvtest::WriteFileBytes(m_tmp / (code + ".po"), entries);
    SetStringTableFolder(m_tmp.Path());
  }

  zvtest::TempDir m_tmp;
};

} // namespace

TEST_F(LocalizedString, EnglishByDefaultFromTheShippedTable)
{
  EXPECT_EQ(GetUiLanguage(), 1033);
  EXPECT_EQ(Text(61196), "Cancel");
  EXPECT_EQ(Text(119), "Failed to connect GPS module!");
  EXPECT_EQ(Text(367), "The data logger is almost full (%d%s used) , do you want to clear log?\"");
  EXPECT_EQ(Text(226), "Creating %dth line ... ");
  EXPECT_EQ(Text(32), "Template project %s exists."); // cut at the line feed
  EXPECT_EQ(Text(1), "");                              // unknown id
  EXPECT_EQ(Key("menu:File"), "&File");
  EXPECT_EQ(Key("menu:57601"), "&Open Project...\tCtrl+O");
  EXPECT_EQ(Key("menu:none"), "");
  EXPECT_EQ(Key(nullptr), "");
}

TEST_F(LocalizedString, InterfaceLanguageWithEnglishFallback)
{
  WriteTables("de", "msgctxt \"1\"\nmsgid \"One\"\nmsgstr \"Eins\"\n"
                    "msgctxt \"2\"\nmsgid \"%d of %s\"\nmsgstr \"%d von %s\"\n"
                    "msgctxt \"3\"\nmsgid \"Prompt\\nTip\"\nmsgstr \"Hinweis\\nTipp\"\n"
                    "msgctxt \"4\"\nmsgid \"Only English\"\nmsgstr \"\"\n");
  EXPECT_EQ(Text(1), "One");
  EXPECT_EQ(SetUiLanguage(1031), 1031);
  EXPECT_EQ(GetUiLanguage(), 1031);
  EXPECT_EQ(Text(1), "Eins");
  EXPECT_EQ(Text(2), "%d von %s");
  EXPECT_EQ(Text(3), "Hinweis");
  EXPECT_EQ(Text(4), "Only English"); // empty in English too: its msgid
  EXPECT_EQ(Text(5), "");
  EXPECT_EQ(SetUiLanguage(1033), 1033);
  EXPECT_EQ(Text(1), "One");
}

TEST_F(LocalizedString, RefusedTranslationShowsEnglish)
{
  WriteTables("fr", "msgctxt \"1\"\nmsgid \"One\"\nmsgstr \"Un\"\n"
                    "msgctxt \"2\"\nmsgid \"%d of %s\"\nmsgstr \"%s sur %d\"\n");
  EXPECT_EQ(SetUiLanguage(1036), 1036);
  EXPECT_EQ(Text(1), "Un");
  EXPECT_EQ(Text(2), "%d of %s");
}

TEST_F(LocalizedString, LanguageWithoutUsableTableFallsBackToEnglish)
{
  WriteTables("it", "msgctxt \"1\"\nmsgid \"One\"\nmsgstr \"Uno\n");   // broken
  EXPECT_EQ(SetUiLanguage(1040), 1033);                                // syntax error
  EXPECT_EQ(SetUiLanguage(1041), 1033);                                // no ja.po here
  EXPECT_EQ(SetUiLanguage(1034), 1033);                                // no such table at all
  EXPECT_EQ(SetUiLanguage(-1), 1033);
  EXPECT_EQ(GetUiLanguage(), 1033);
  EXPECT_EQ(Text(1), "One");
  EXPECT_EQ(StringTableFile(1041), m_tmp / "ja.po");
  EXPECT_EQ(StringTableFile(1034), fs::path());
}

TEST_F(LocalizedString, NoTablesGiveEmptyTexts)
{
  SetStringTableFolder(m_tmp / "missing");
  EXPECT_EQ(Text(61196), "");
  EXPECT_EQ(SetUiLanguage(1031), 1033);
}

TEST_F(LocalizedString, EveryLanguageHasItsTable)
{
  ASSERT_EQ(StringTableLanguages().size(), 15u);
  EXPECT_EQ(StringTableLanguages().front(), 1033);
  for (int32_t id : StringTableLanguages()) {
    EXPECT_TRUE(fs::is_regular_file(StringTableFile(id))) << id;
    EXPECT_EQ(SetUiLanguage(id), id);
    EXPECT_EQ(Text(61196) == "Cancel", id == 1033) << id;
    EXPECT_EQ(Key("menu:Tools") == "T&ools", id == 1033) << id;
  }
}

TEST_F(LocalizedString, ProjectErrorMessagesComeFromTheTable)
{
  struct Case {
    int32_t code;
    const char16_t* arg;
    const char* message;
  };
  const Case cases[] = {
    {1, u"/w/a%sb", "Failed to copy file - /w/a%sb!"}, // the argument is not a format
    {2, u"x", "Fail to create directory - x !"},
    {9, u"x", "Name exists or is invalid. Please give another new name."},
    {15, nullptr, "Failed to open project - ."},
    {20, u"P", "Failed to save project - P!"},
    {22, u"T", "Template project T exists."},
    {24, u"x", "No data in device."},
    {0, u"x", ""},
    {25, u"x", ""},
    {-3, u"x", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatPrjMgrError(c.arg, c.code).ToUtf8(), c.message) << c.code;
}

// The document's question and title come from the table in the interface language; a
// project name holding '%' is shown as it is, never read as a format.
class LocalizedDocument : public shelltest::StartedShellTest
{
protected:
  void TearDown() override
  {
    SetUiLanguage(1033);
    StartedShellTest::TearDown();
  }
};

TEST_F(LocalizedDocument, SaveQuestionAndNewTitleInTheInterfaceLanguage)
{
  ASSERT_EQ(SetUiLanguage(1031), 1031);
  ASSERT_TRUE(prjCmdObj_C::GetInstance()->NewProject(u"Trip %s%d 100%")->IsTrue());
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, nullptr);
  GetHeadlessUi()->ClearRecords();
  PrjDoc_C::GetInstance()->OnFileNew();
  const auto& rec = GetHeadlessUi()->GetRecords();
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(rec[0].text.ToUtf8(), "Änderungen an Trip %s%d 100% speichern?");
  // Yes found no file to save to (headless runs cancel the dialog): the project stays.
  // With nothing left to save, the new project comes under its name.
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Trip %s%d 100%");
  PrjDoc_C::GetInstance()->SetModifiedFlag(false);
  PrjDoc_C::GetInstance()->OnFileNew();
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Unbenannt");
}
