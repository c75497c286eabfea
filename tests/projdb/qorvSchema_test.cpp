// qorvSchema_test.cpp: a new project database as the sqlite3 shell sees it (encoding,
// integrity, the summary rows, every CREATE text), and the column-to-field mapping.
#include "projdb/qorvSchema.h"

#include <gtest/gtest.h>

#include "projdb/qorvDB_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::Sqlite;
using projdbtest::U16;
using projdbtest::U8;

namespace {

// Opens a fresh x.poi with the project type table in SetUp. Reopen closes the database and opens
// the same path again.
struct NewDbFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::filesystem::path file = dir / "x.poi";
  std::u16string path = U16(file.string());
  qorvDB_C db;

  void SetUp() override { ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr)); }
  void Reopen()
  {
    db.Close();
    ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  }
};

} // namespace

TEST_F(NewDbFixture, NewFileIsUtf16leIntactWithSummaryRowsAndExactCreateTexts)
{
  // Closes the database first so the sqlite3 shell reads the finished file.
  db.Close();
  EXPECT_EQ(Sqlite(file, "PRAGMA encoding;"), "UTF-16le");
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");

  // The first summary row is fixed: user type 0, DB type 12, zero counters and a NULL name. Then
  // comes one row per version-12 table with its type id, kind, zero counters and quoted table
  // name.
  std::string rows = "0|12|0|0|NULL";
  for (const auto& t : projdbtest::Version12Tables())
    rows += "\n" + std::to_string(t.m_typeId) + "|" + std::to_string(t.m_kind) + "|0|0|'" + t.m_table + "'";
  EXPECT_EQ(Sqlite(file, "SELECT fUserType, fDBType, fObjNo, fObjFreeNo, quote(fTypeName) FROM QJ_QORVLib;"), rows);

  // Every CREATE text exactly as the file format gives it, in creation order.
  std::string creates =
      "QJ_QORVLib=CREATE TABLE QJ_QORVLib (fUserType INT, fDBType INT, fObjNo INT, fObjFreeNo INT, fTypeName "
      "VARCHAR(128))";
  // Builds one query that adds up the count(*) of every object table. The expected sum of 0 means
  // a new file holds no object rows.
  std::string counts;
  for (const auto& t : projdbtest::Version12Tables()) {
    creates += std::string("\n") + t.m_table + "=" + projdbtest::FilledCreate(t.m_createFormat, t.m_table, t.m_columns);
    counts += std::string(counts.empty() ? "" : " UNION ALL ") + "SELECT count(*) AS c FROM " + t.m_table;
  }
  // Ordering by rowid lists the tables in creation order, which is compared against the expected
  // texts.
  EXPECT_EQ(Sqlite(file, "SELECT name || '=' || sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid;"), creates);
  EXPECT_EQ(Sqlite(file, "SELECT sum(c) FROM (" + counts + ");"), "0");
  // Nothing but the summary table, the 19 object tables and their fID indexes.
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM sqlite_master WHERE type = 'table';"), "20");
  // Nothing but tables and indexes exists: no views and no triggers.
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM sqlite_master WHERE type NOT IN ('table', 'index');"), "0");
  // The lookups run once per object read an index, not the whole table.
  EXPECT_EQ(Sqlite(file, "SELECT name || '=' || sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                         "ORDER BY name;"),
            "PropDouble_ByOwner=CREATE INDEX PropDouble_ByOwner ON PropDouble (fObjType, fObjID)\n"
            "PropInt_ByOwner=CREATE INDEX PropInt_ByOwner ON PropInt (fObjType, fObjID)\n"
            "PropText_ByOwner=CREATE INDEX PropText_ByOwner ON PropText (fObjType, fObjID)\n"
            "VP_ByLine=CREATE INDEX VP_ByLine ON VP (fParentID)");
  // Each lookup's query plan must name an index. A plan without USING INDEX means a full table
  // scan.
  for (const char* lookup : {"SELECT fID FROM PropInt WHERE fZero=0 AND fObjType=9 AND fObjID=3;",
                             "SELECT fID FROM PropText WHERE fZero=0 AND fObjType=2 AND fObjID=1;",
                             "SELECT fID FROM VP WHERE fZero = 0 AND fParentID = 4 ORDER BY fOrder;"})
    EXPECT_NE(Sqlite(file, std::string("EXPLAIN QUERY PLAN ") + lookup).find("USING INDEX"), std::string::npos)
        << lookup;
}

TEST_F(NewDbFixture, PlacemarkMapPositionsAreDoublesTruncatedTowardZero)
{
  // Map point (123, -45) has a negative coordinate, to test the sign on the way back.
  const qorvObject_C* poi = db.NewPOI(kTypePOI, u"Hut", IntPoint_S(123, -45), GeoPoint_S(8.5, 47.25, 510.0),
                                      nullptr, nullptr, 0);
  ASSERT_NE(poi, nullptr);
  ASSERT_TRUE(db.Flush());
  db.Close();
  // typeof shows that the map position column holds a real, not an integer.
  EXPECT_EQ(Sqlite(file, "SELECT typeof(fLongitude), fLongitude, fLatitude, fRealLong, fRealLati, fAltitude FROM POI;"),
            "real|123.0|-45.0|8.5|47.25|510.0");
  // Writes fractional map positions from outside. The reads below expect 12 and -12, so values are
  // truncated toward zero; flooring would give -13.
  Sqlite(file, "UPDATE POI SET fLongitude = 12.9, fLatitude = -12.9;");
  ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  const qorvObject_C* back = db.FindObject(kTypePOI, 1);
  ASSERT_NE(back, nullptr);
  // Word 4 and word 5 hold the map position read back from the file. GetDouble7 is the real
  // longitude and GetDouble11 the altitude.
  EXPECT_EQ(back->GetWord4(), 12);
  EXPECT_EQ(back->GetWord(5), -12);
  EXPECT_DOUBLE_EQ(back->GetDouble7(), 8.5);
  EXPECT_DOUBLE_EQ(back->GetDouble11(), 510.0);
}

TEST_F(NewDbFixture, OutOfRangeMapPositionInAFileIsClampedNotUndefined)
{
  ASSERT_NE(db.NewPOI(kTypePOI, u"Far", IntPoint_S(1, 1), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  db.Close();
  // Values far beyond int32 clamp on read: 1e300 becomes 2147483647 and -1e300 becomes
  // -2147483648.
  Sqlite(file, "UPDATE POI SET fLongitude = 1e300, fLatitude = -1e300;");
  ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  EXPECT_EQ(db.FindObject(kTypePOI, 1)->GetWord4(), 2147483647);
  EXPECT_EQ(db.FindObject(kTypePOI, 1)->GetWord(5), -2147483647 - 1);
}

TEST_F(NewDbFixture, LongTextsAndNonLatinTextsReadBackWhole)
{
  // 300 'n' characters, then the emoji (one character but two UTF-16 units), a space, Łódź (4), a
  // space and 東京 (2). That gives 309 characters and 310 UTF-16 units.
  std::u16string longName(300, u'n');
  longName += u"\U0001F600 Łódź 東京";
  ASSERT_NE(db.NewType(kTypeType, longName.c_str(), u"icon", nullptr, 9), nullptr);
  ASSERT_TRUE(db.Flush());
  Reopen();
  const qorvObject_C* t = db.FindObject(kTypeType, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::u16string(t->GetName()), longName);
  EXPECT_EQ(Sqlite(file, "SELECT length(fName) FROM TypeD;"), "309");  // characters, not UTF-16 units
}

TEST_F(NewDbFixture, ByteAndHalfFieldsShareTheirWordAndAreStoredZeroExtended)
{
  // The last argument of 1 shows up as fMapGlobal 1 in the query below.
  qorvObject_C* map = db.NewMap(kTypeMap, u"M", u"m.jpg", nullptr, 1);
  ASSERT_NE(map, nullptr);
  // fBeCal and fMapGlobal are two bytes of word 4. fMapLevel and fMapGSize share word 6 with a
  // byte and a half-word.
  map->SetByte(4, 0, 0xFF, false);      // fBeCal
  map->SetByte(6, 0, 17, false);        // fMapLevel
  // 0xFFFE must come back as 65534, zero-extended, not as -2.
  map->SetHalf(6, 0xFFFE, true);        // fMapGSize
  // The pattern name is nullptr and is stored as NULL. The colour 0x11223344 reads back as
  // 287454020 and -1 stays signed.
  qorvObject_C* style = db.NewVStyle(kTypeVStyle, u"S", 200, 65535, 1, 2, 3, -1, 0x11223344, 5, 10, u"Arial",
                                     nullptr, u"flag");
  ASSERT_NE(style, nullptr);
  ASSERT_TRUE(db.Flush());
  EXPECT_EQ(Sqlite(file, "SELECT fBeCal, fMapGlobal, fMapLevel, fMapGSize FROM Map;"), "255|1|17|65534");
  EXPECT_EQ(Sqlite(file, "SELECT fVSDefineType, fVSStyleType, fVSFColor, fVSBColor, quote(fVSPatternName) FROM VStyle;"),
            "200|65535|-1|287454020|NULL");
  Reopen();
  const qorvObject_C* m = db.FindObject(kTypeMap, 1);
  EXPECT_EQ(m->GetByte4a(), 0xFF);
  EXPECT_EQ(m->GetByte4b(), 1);
  EXPECT_EQ(m->GetByte(6, 0), 17);
  EXPECT_EQ(m->GetHalf(6), 0xFFFE);
  EXPECT_EQ(U8(m->GetText(2)), "m.jpg");
  const qorvObject_C* s = db.FindObject(kTypeVStyle, 1);
  EXPECT_EQ(s->GetByte(2, 0), 200);
  EXPECT_EQ(s->GetHalfWord2(), 65535);
  EXPECT_EQ(s->GetWord(6), -1);
  EXPECT_EQ(U8(s->GetText(12)), "flag");
  // A text passed as nullptr reads back as nullptr, not as an empty string.
  EXPECT_EQ(s->GetText(11), nullptr);
}

TEST(qorvSchema, EveryKindHasItsColumnsAndRecordSizesFitTheTypeTable)
{
  // The type table ends at a type id of 0. Every listed kind must have a spec, and its record size
  // must be at least qorvRecordSize for that kind.
  for (const PrjTypeSpec_S* t = GetProjectTypeTable(); t->m_typeId != 0; ++t) {
    const qorvKindSpec_S* spec = qorvKindSpecOf(t->m_kind);
    ASSERT_NE(spec, nullptr) << t->m_typeId;
    EXPECT_GE(t->m_recordSize, qorvRecordSize(t->m_kind));
  }
  // Kinds not in the table, including 0 and 255, have no spec.
  for (uint8_t kind : {0, 10, 11, 12, 13, 14, 15, 23, 255})
    EXPECT_EQ(qorvKindSpecOf(kind), nullptr) << int(kind);
  // Kind 12 gets no CREATE text.
  EXPECT_TRUE(qorvCreateTableSql(12, u"X").empty());
}

TEST(qorvSchema, WordsNoColumnNamesLiveOnlyInMemory)
{
  // A waypoint's detail level (word 6) is kept in the record but is never a column.
  const qorvKindSpec_S* wp = qorvKindSpecOf(8);
  // Word 6 is typed as an int but has no stored column. A double takes word 7 and its tail takes
  // word 8.
  EXPECT_EQ(wp->m_words[6].m_type, qorvWordType_E::kInt);
  EXPECT_FALSE(wp->m_words[6].m_stored);
  EXPECT_TRUE(wp->m_words[13].m_stored);
  EXPECT_EQ(wp->m_words[7].m_type, qorvWordType_E::kDouble);
  EXPECT_EQ(wp->m_words[8].m_type, qorvWordType_E::kDoubleTail);
}
