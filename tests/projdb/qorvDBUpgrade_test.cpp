// qorvDBUpgrade_test.cpp: files of schema versions 9, 10 and 11 (written by python's
// sqlite3 in the older layouts) open as version 12 with the columns in order and their
// rows intact; a failing upgrade leaves the file as it was.
#include "projdb/qorvDBUpgrade_C.h"

#include <gtest/gtest.h>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvSqlConn_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::FileDigest;
using projdbtest::Python;
using projdbtest::Sqlite;
using projdbtest::U16;
using projdbtest::U8;

namespace {

// A schema version for make_old_db.py, and whether to pass it --utf16.
struct UpgradeCase {
  int version;
  bool utf16;
};

class UpgradeTest : public ::testing::TestWithParam<UpgradeCase> {
protected:
  zvtest::TempDir dir;
  std::filesystem::path file = dir / "old.poi";
  std::u16string path = U16(file.string());
  qorvDB_C db;

  // Runs make_old_db.py with the file path, the version and any extra flags.
  void MakeOld(int version, std::vector<std::string> extra = {})
  {
    std::vector<std::string> args{file.string(), std::to_string(version)};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(Python("make_old_db.py", args));
  }
  bool Open() { return db.Open(GetProjectTypeTable(), path.c_str(), nullptr); }
};

// Checks the file is fully version 12: the schema mark, one summary row per type in
// Version12Tables order, each table's columns in order, no QJ_Upgrade tables left over, and a
// clean integrity check.
void ExpectVersion12Layout(const std::filesystem::path& file)
{
  EXPECT_EQ(Sqlite(file, "SELECT fDBType FROM QJ_QORVLib WHERE fUserType = 0;"), "12");
  // The row for user type 0 carries the schema mark and an empty type name.
  std::string rows = "0|12|";
  for (const auto& t : projdbtest::Version12Tables())
    rows += "\n" + std::to_string(t.m_typeId) + "|" + std::to_string(t.m_kind) + "|" + t.m_table;
  EXPECT_EQ(Sqlite(file, "SELECT fUserType, fDBType, fTypeName FROM QJ_QORVLib;"), rows);
  // The columns of every table in file order, one line per table (one shell run).
  std::string sql, want;
  for (const auto& t : projdbtest::Version12Tables()) {
    sql += std::string("SELECT '") + t.m_table + ":' || group_concat(name, ',') FROM pragma_table_info('" +
           t.m_table + "');";
    want += (want.empty() ? "" : "\n") + std::string(t.m_table) + ":";
    for (std::size_t i = 0; i < t.m_columns.size(); ++i)
      want += (i ? "," : "") + t.m_columns[i];
  }
  EXPECT_EQ(Sqlite(file, sql), want);
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'QJ_Upgrade%';"), "0");
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
}

} // namespace

TEST_P(UpgradeTest, OldFileOpensAsVersion12WithItsRows)
{
  const UpgradeCase c = GetParam();
  MakeOld(c.version, c.utf16 ? std::vector<std::string>{"--utf16"} : std::vector<std::string>{});
  ASSERT_TRUE(Open());
  db.Close();
  ExpectVersion12Layout(file);
  // The counter pairs of six types; only the fifth row depends on the version, since its records
  // exist in files of version 10 or later.
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType IN (1, 9, 10, 11, 13, 17);"),
            std::string("3|1\n3|0\n4|1\n1|0\n") + (c.version >= 10 ? "1|0" : "0|0") + "\n0|0");

  ASSERT_TRUE(Open());
  const qorvObject_C* type = db.FindObject(kTypeType, 1);
  EXPECT_EQ(U8(type->GetName()), "Place Mark");
  EXPECT_EQ(type->GetFlagByte(), 9);  // existing types become placemark types
  EXPECT_EQ(type->GetWord4(), 1);
  // Word 5 survives only from version 10 files; older ones read 0.
  EXPECT_EQ(type->GetWord(5), c.version >= 10 ? 1 : 0);
  EXPECT_TRUE(db.FindObject(kTypeType, 3)->IsDeleted());
  // Text with a quote and a percent sign passes through the upgrade as it was.
  EXPECT_EQ(U8(db.FindObject(kTypePOI, 2)->GetName()), "O'Brien's 50% hut");
  EXPECT_EQ(db.FindObject(kTypePOI, 2)->GetWord4(), 12);
  EXPECT_EQ(db.FindObject(kTypePOI, 2)->GetWord(5), -12);
  EXPECT_EQ(U8(db.FindObject(kTypePOI, 3)->GetName()), "Москва");
  // This double exists only in version 11 files; earlier versions read 0.
  EXPECT_DOUBLE_EQ(db.FindObject(kTypePOI, 1)->GetDouble7(), c.version >= 11 ? 8.5 : 0.0);
  EXPECT_EQ(U8(db.FindObject(kTypeTag, 1)->GetName()), "1");
  EXPECT_EQ(db.FindObject(kTypeTag, 1)->GetText(3), nullptr);  // fDescription added empty
  EXPECT_EQ(U8(db.FindObject(kTypeValue, 1)->GetText(3)), "5 stars");

  // Waypoints and lines come through the new layout with every shared column.
  const qorvObject_C* wp = db.FindObject(kTypeWayPoint, 2);
  EXPECT_EQ(wp->GetWord0(), 1);
  EXPECT_EQ(wp->GetWord1(), 3);
  EXPECT_EQ(wp->GetWord3(), 1);
  EXPECT_DOUBLE_EQ(wp->GetDouble7(), 8.002);
  EXPECT_DOUBLE_EQ(wp->GetDouble11(), 401.0);
  EXPECT_EQ(wp->GetWord4(), c.version >= 11 ? 20 : 0);
  EXPECT_TRUE(db.FindObject(kTypeWayPoint, 3)->IsDeleted());
  const qorvObject_C* line = db.FindObject(kTypeLine, 1);
  EXPECT_EQ(U8(line->GetName()), "Morning run");
  EXPECT_EQ(line->GetWord3(), 2);
  EXPECT_EQ(line->GetWord(8), 1);
  EXPECT_EQ(line->GetWord(9), 4);
  EXPECT_EQ(line->GetWord10(), 1);
  const qorvObject_C* map = db.FindObject(kTypeMap, 1);
  // The map's byte, half and double fields exist only from version 10 or 11, as each check shows.
  EXPECT_EQ(map->GetByte(6, 0), c.version >= 10 ? 3 : 0);
  EXPECT_EQ(map->GetHalf(6), c.version >= 10 ? 256 : 0);
  EXPECT_EQ(map->GetByte4b(), c.version >= 11 ? 1 : 0);
  EXPECT_DOUBLE_EQ(map->GetDouble(17), c.version >= 11 ? 180.0 : 0.0);
  if (c.version >= 10)
    EXPECT_EQ(db.FindObject(kTypePropInt, 1)->GetWord(5), 12345);

  // The upgraded file takes new objects: a freed waypoint id comes back, new types work.
  const qorvObject_C* nwp = db.NewWayPoint(kTypeWayPoint, line, IntPoint_S(0, 0), GeoPoint_S(1, 1, 1), nullptr,
                                           nullptr, nullptr, 9);
  ASSERT_NE(nwp, nullptr);
  // The deleted waypoint's id 3 is handed out again.
  EXPECT_EQ(nwp->GetId(), 3u);
  // GPS logs are a type the old versions lack; the upgraded file must accept them.
  ASSERT_NE(db.NewGPSLog(kTypeGPSLog, zqTime_S(1), 1.0), nullptr);
  ASSERT_TRUE(db.Flush());
  db.Close();
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.CountObjects(kTypeWayPoint, true), 4u);
  EXPECT_EQ(db.CountObjects(kTypeGPSLog, true), 1u);
}

// Five cases, named V9Utf8, V11Utf16 and so on, so each failure names its version and encoding.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeTest,
                         ::testing::Values(UpgradeCase{9, false}, UpgradeCase{10, false}, UpgradeCase{11, false},
                                           UpgradeCase{9, true}, UpgradeCase{11, true}),
                         [](const auto& info) {
                           return "V" + std::to_string(info.param.version) + (info.param.utf16 ? "Utf16" : "Utf8");
                         });

TEST_F(UpgradeTest, VersionMarkZeroIsUpgradedLikeNine)
{
  // A schema mark of 0 is treated as version 9.
  MakeOld(9, {"--mark", "0"});
  ASSERT_TRUE(Open());
  db.Close();
  ExpectVersion12Layout(file);
}

TEST_F(UpgradeTest, UnknownOldVersionFailsAndLeavesTheFile)
{
  // Mark 8 is below every supported version, so the open fails and the digest shows the file
  // untouched.
  MakeOld(9, {"--mark", "8"});
  const std::string before = FileDigest(file);
  EXPECT_FALSE(Open());
  db.Close();
  EXPECT_EQ(FileDigest(file), before);
}

TEST_F(UpgradeTest, FailureHalfwayRollsTheWholeUpgradeBack)
{
  // A version 10 file that already has fMapGlobal fails inside the 10 -> 11 step.
  MakeOld(10, {"--map-global"});
  const std::string before = FileDigest(file);
  EXPECT_FALSE(Open());
  db.Close();
  EXPECT_EQ(FileDigest(file), before);
  // The schema mark is still 10: no step of the upgrade stayed in the file.
  EXPECT_EQ(Sqlite(file, "SELECT fDBType FROM QJ_QORVLib WHERE fUserType = 0;"), "10");

  // So does a version 11 file that somehow has a VP table already, after WP and Line
  // were laid out anew.
  std::filesystem::remove(file);
  MakeOld(11);
  Sqlite(file, "CREATE TABLE VP (x INT);");
  const std::string before11 = FileDigest(file);
  EXPECT_FALSE(Open());
  db.Close();
  EXPECT_EQ(FileDigest(file), before11);
  // WP still has the columns it had before the open, so its rebuild was taken back along with the
  // rest.
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(name, ',') FROM pragma_table_info('WP');"),
            "fID,fZero,fParentID,fNextID,fMapID,fLongitude,fLatitude,fAltitude,fTime,fPosX,fPosY");
}

TEST_F(UpgradeTest, StepsRunOnlyFromTheFileVersion)
{
  MakeOld(11);
  qorvSqlConn_C conn;
  bool isNew = true;
  // Open sets isNew; here it opens the existing version 11 file directly, with no qorvDB_C
  // involved.
  ASSERT_TRUE(conn.Open(path.c_str(), isNew));
  qorvDBUpgrade_C upgrade(conn);
  // Upgrade refuses 12 and 8 as starting versions for this file.
  EXPECT_FALSE(upgrade.Upgrade(12));
  EXPECT_FALSE(upgrade.Upgrade(8));
  EXPECT_FALSE(UpgradeDB10To11(conn));  // the 11 file already has these columns
  // Starting from the file's real version, 11, the upgrade gives the full version 12 layout.
  ASSERT_TRUE(upgrade.Upgrade(11));
  conn.Close();
  ExpectVersion12Layout(file);
}
