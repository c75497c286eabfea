// qorvTag_test.cpp: tags and their display name and application text (text properties).
#include "projdb/qorvTag_C.h"

#include <gtest/gtest.h>

#include "projdb/qorvDB_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::Sqlite;
using projdbtest::U16;
using projdbtest::U8;

namespace {

// Members initialise in declaration order, so the temp dir exists before the file path is built
// and the file path before its UTF-16 copy; each test gets a fresh project file that SetUp opens.
struct TagFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::filesystem::path file = dir / "t.poi";
  std::u16string path = U16(file.string());
  qorvDB_C db;

  void SetUp() override { ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr)); }
  std::string PropRows()
  {
    // Flush first so pending writes reach the file before the separate sqlite connection reads it;
    // each row comes back as columns joined by "|", with rows split by "\n".
    db.Flush();
    return Sqlite(file, "SELECT fID, fName, fObjType, fObjID, fValue FROM PropText;");
  }
};

} // namespace

TEST_F(TagFixture, CreateTagMakesOnlyTheTextsGiven)
{
  qorvTag_C* tag = CreateTag(&db, u"3", u"Food", nullptr);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(U8(tag->GetName()), "3");
  EXPECT_TRUE(tag->HasCAShowName());
  EXPECT_EQ(U8(tag->GetCAShowName()), "Food");
  EXPECT_EQ(tag->GetCAAppStr(), nullptr);
  // Only the show name gets a row, naming the tag by object type 2 and id 1; the null application
  // text writes no row at all.
  EXPECT_EQ(PropRows(), "1|_CAShowName|2|1|Food");
  EXPECT_EQ(Sqlite(file, "SELECT fName, fObjType, quote(fDescription), quote(fUserText) FROM TagD;"), "3|0|NULL|NULL");
  // A null database yields no tag.
  EXPECT_EQ(CreateTag(nullptr, u"x", nullptr, nullptr), nullptr);
}

TEST_F(TagFixture, SettingTextsCreatesThenChangesTheSameProperty)
{
  qorvTag_C* tag = CreateTag(&db, u"1", nullptr, nullptr);
  qorvTag_C* other = CreateTag(&db, u"2", u"Other", u"o");
  ASSERT_TRUE(tag && other);
  EXPECT_FALSE(tag->HasCAShowName());
  EXPECT_EQ(tag->GetCAShowName(), nullptr);
  tag->SetCAShowName(nullptr);  // nothing happens
  tag->SetCAShowName(u"Camp sites");
  tag->SetCAAppStr(u"camp");
  EXPECT_EQ(U8(tag->GetCAShowName()), "Camp sites");
  tag->SetCAShowName(u"Camping");
  // Row ids follow creation order: the other tag's two texts take 1 and 2, then this tag's show
  // name 3 and app text 4; renaming to "Camping" changed row 3 in place rather than adding a fifth
  // row.
  EXPECT_EQ(PropRows(), "1|_CAShowName|2|2|Other\n2|_CAAppStr|2|2|o\n3|_CAShowName|2|1|Camping\n4|_CAAppStr|2|1|camp");
  // The same text again changes nothing: the row is not written.
  db.Close();
  // The trigger logs the id of every updated PropText row, so an empty log after the flush proves
  // an identical text was not written back.
  Sqlite(file, "CREATE TABLE log (id INT); CREATE TRIGGER l AFTER UPDATE ON PropText BEGIN INSERT INTO log VALUES "
               "(new.fID); END;");
  ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  // Tag 1 is loaded fresh from the file after the reopen.
  qorvTag_C* again = db.FindObject(kTypeTag, 1)->As<qorvTag_C>();
  ASSERT_NE(again, nullptr);
  again->SetCAShowName(u"Camping");
  EXPECT_EQ(U8(again->GetCAAppStr()), "camp");
  db.Flush();
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM log;"), "0");
  // No POI was ever created in this project, so id 1 of that type is not found.
  EXPECT_EQ(db.FindObject(kTypePOI, 1), nullptr);
}
