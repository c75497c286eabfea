// HistoryList_test.cpp: the most-recent-first history kept in the window profile:
// adding moves a text first (case-sensitively: distinct folders on Linux), the limit
// drops the oldest, a gap in the stored values ends a load, a save deletes stale
// values, and missing folders are skipped when asked.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/shell/HistoryList_C.h"
#include "base/util/Registry.h"
#include "tests/support/ZvTest.h"

namespace
{

// The profile section used by every test; TearDown deletes it.
constexpr const char16_t* kSection = u"HistTest";

std::vector<std::string> Texts(const HistoryList_C& h)
{
  std::vector<std::string> out;
  for (const zqStrW_C& e : h.GetEntries())
    out.push_back(e.ToUtf8());
  return out;
}

// Writes one value into the test section, creating the key if needed.
void Store(const char16_t* name, const std::string& value)
{
  CRegistry reg(kRegFlagCreate);
  ASSERT_TRUE(reg.Open(ProfileSectionKey(kSection).GetText(), RegRoot::kCurrentUser, kRegKeyQueryValue | kRegKeySetValue));
  reg.GetEntry(name)->SetText(zqStrW_C::FromUtf8(value).GetText());
}

// Tells whether a value exists; it is copied out only when present and asked for.
bool Stored(const char16_t* name, std::string* value = nullptr)
{
  CRegistry reg(0);
  if (!reg.Open(ProfileSectionKey(kSection).GetText(), RegRoot::kCurrentUser, kRegKeyQueryValue))
    return false;
  CRegEntry* e = reg.GetEntry(name);
  if (value && e->HasValue())
    *value = zqStrW_C(e->GetText()).ToUtf8();
  return e->HasValue();
}

class HistoryListTest : public ::testing::Test
{
protected:
  // Deleting the key after each test means the next test starts with nothing stored.
  void TearDown() override
  {
    CRegistry reg(0);
    if (reg.Open(ProfileSectionKey(kSection).GetText(), RegRoot::kCurrentUser, kRegKeyQueryValue | kRegKeySetValue))
      reg.DeleteKey();
  }
};

TEST_F(HistoryListTest, AddPutsTheTextFirstAndDropsItsEqualCaseSensitively)
{
  Store(u"Folder0000", "/d/A");
  Store(u"Folder0001", "/c/photos");
  Store(u"Folder0002", "/c/Photos");
  HistoryList_C h;
  h.Read(kSection, u"Folder", true, nullptr);
  // Add trims the text, finds "/c/Photos" stored at index 2 and moves it to the front, returning
  // 0; "/c/photos" differs in case and stays.
  EXPECT_EQ(h.Add(zqStrW_C(u"  /c/Photos\t")), 0);
  EXPECT_EQ(Texts(h), (std::vector<std::string>{"/c/Photos", "/d/A", "/c/photos"}));
  // A text of only whitespace is refused with -1 and adds nothing.
  EXPECT_EQ(h.Add(zqStrW_C(u" \t ")), -1);
  EXPECT_EQ(Texts(h).size(), 3u);
}

TEST_F(HistoryListTest, WithoutASectionTextsAreAppendedAsTheyAre)
{
  HistoryList_C h;
  // Without Read there is no section: texts are appended untrimmed, and Add returns their
  // position, 0 then 1.
  EXPECT_EQ(h.Add(zqStrW_C(u"b")), 0);
  EXPECT_EQ(h.Add(zqStrW_C(u" a ")), 1);
  EXPECT_EQ(Texts(h), (std::vector<std::string>{"b", " a "}));
  h.Write(zqStrW_C(u"x"), true); // nothing without a section
  EXPECT_EQ(Texts(h).size(), 2u);
}

TEST_F(HistoryListTest, TheLimitDropsTheOldest)
{
  HistoryList_C h;
  h.SetLimit(50);
  h.Read(kSection, u"Folder", true, nullptr);
  // Adding 51 texts with a limit of 50 drops the first one, /f0, leaving /f50 first and /f1 last.
  for (int i = 0; i < 51; ++i)
    h.Add(zqStrW_C::FromUtf8("/f" + std::to_string(i)));
  ASSERT_EQ(h.GetEntries().size(), 50u);
  EXPECT_EQ(h.GetEntries().front().ToUtf8(), "/f50");
  EXPECT_EQ(h.GetEntries().back().ToUtf8(), "/f1");
}

TEST_F(HistoryListTest, AGapInTheStoredValuesEndsTheLoad)
{
  Store(u"Folder0000", "/a");
  // With Folder0001 missing, the load stops after /a and never reads /c; Read returns the value
  // stored under the bare prefix, /b.
  Store(u"Folder0002", "/c");
  Store(u"Folder", "/b");
  HistoryList_C h;
  EXPECT_EQ(h.Read(kSection, u"Folder", true, nullptr).ToUtf8(), "/b");
  EXPECT_EQ(Texts(h), (std::vector<std::string>{"/a"}));
  HistoryList_C none;
  // An empty section or a null prefix reads nothing and loads no entries.
  EXPECT_TRUE(none.Read(u"", u"Folder", true, nullptr).IsEmpty());
  EXPECT_TRUE(none.Read(kSection, nullptr, true, nullptr).IsEmpty());
  EXPECT_TRUE(none.GetEntries().empty());
}

TEST_F(HistoryListTest, SavingFewerEntriesDeletesTheStaleOnes)
{
  for (int i = 0; i < 5; ++i)
    Store(zqStrW_C::FromUtf8("Folder000" + std::to_string(i)).GetText(), "/old" + std::to_string(i));
  HistoryList_C h;
  h.SetLimit(3);
  h.Read(kSection, u"Folder", true, nullptr);
  ASSERT_EQ(h.GetEntries().size(), 3u);
  // Writes the three entries as Folder0000 to Folder0002, deletes the stale Folder0003 and
  // Folder0004, and stores the given text under the bare prefix.
  h.Write(zqStrW_C(u"/old1"), false);
  std::string v;
  EXPECT_TRUE(Stored(u"Folder0002", &v));
  EXPECT_EQ(v, "/old2");
  EXPECT_FALSE(Stored(u"Folder0003"));
  EXPECT_FALSE(Stored(u"Folder0004"));
  EXPECT_TRUE(Stored(u"Folder", &v));
  EXPECT_EQ(v, "/old1");

  // Erase(true) removes the numbered values and the bare one.
  h.Erase(true);
  EXPECT_FALSE(Stored(u"Folder0000"));
  EXPECT_FALSE(Stored(u"Folder"));
}

TEST_F(HistoryListTest, MissingFoldersAreSkippedAndTheNextSaveDropsThem)
{
  zvtest::TempDir dir;
  std::filesystem::create_directory(dir / "keep");
  Store(u"Folder0000", (dir / "gone").string());
  Store(u"Folder0001", (dir / "keep").string());
  HistoryList_C h;
  h.SetSkipMissing(true);
  // The missing folder is skipped on load, so only keep is loaded.
  h.Read(kSection, u"Folder", true, nullptr);
  EXPECT_EQ(Texts(h), (std::vector<std::string>{(dir / "keep").string()}));
  // The save renumbers keep to Folder0000 and deletes the Folder0001 left over.
  h.Write(zqStrW_C(), false);
  std::string v;
  EXPECT_TRUE(Stored(u"Folder0000", &v));
  EXPECT_EQ(v, (dir / "keep").string());
  EXPECT_FALSE(Stored(u"Folder0001"));
}

} // namespace
