// qorvDBStore_test.cpp: opening, loading and writing back real files: mismatching summary
// tables, counters against rows, id reuse after reopen, the one-transaction rule, failed
// inserts, a transaction a full disk takes back, and files that are no project database
// at all.
#include "projdb/qorvDBStore_C.h"

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/ZvTest.h"

using projdbtest::FileDigest;
using projdbtest::Sqlite;
using projdbtest::U16;

namespace {

struct StoreFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::filesystem::path file = dir / "s.poi";
  std::u16string path = U16(file.string());
  qorvDB_C db;

  bool Open() { return db.Open(GetProjectTypeTable(), path.c_str(), nullptr); }
  // A closed file with n placemarks named P1..Pn.
  void MakeFileWithPOIs(int n)
  {
    ASSERT_TRUE(Open());
    for (int i = 1; i <= n; ++i) {
      const std::u16string name = u"P" + U16(std::to_string(i));
      ASSERT_NE(db.NewPOI(kTypePOI, name.c_str(), IntPoint_S(i, i), GeoPoint_S(i, i, 0), nullptr, nullptr, 0),
                nullptr);
    }
    db.Close();
  }
  // Opening must fail and leave every byte of the file as it was.
  void ExpectOpenFailsUntouched()
  {
    const std::string before = FileDigest(file);
    EXPECT_FALSE(Open());
    EXPECT_EQ(db.GetState(), qorvDB_C::kOpenFailed);
    db.Close();
    EXPECT_EQ(FileDigest(file), before);
  }
};

} // namespace

TEST_F(StoreFixture, SummaryRowNamingAnotherTableFailsTheOpen)
{
  MakeFileWithPOIs(1);
  Sqlite(file, "UPDATE QJ_QORVLib SET fTypeName = 'FileX' WHERE fUserType = 3;");
  ExpectOpenFailsUntouched();
  Sqlite(file, "UPDATE QJ_QORVLib SET fTypeName = 'FileD', fDBType = 4 WHERE fUserType = 3;");
  ExpectOpenFailsUntouched();
  Sqlite(file, "UPDATE QJ_QORVLib SET fDBType = 2 WHERE fUserType = 3; DELETE FROM QJ_QORVLib WHERE fUserType = 19;");
  ExpectOpenFailsUntouched();
}

TEST_F(StoreFixture, CounterAboveTheRowsFailsAndRowsAboveTheCounterAreNotLoaded)
{
  MakeFileWithPOIs(5);
  Sqlite(file, "DELETE FROM POI WHERE fID = 5;");
  ExpectOpenFailsUntouched();

  Sqlite(file, "INSERT INTO POI (fID, fZero, fName) VALUES (5, 0, 'P5'), (6, 0, 'stale');");
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.CountObjects(kTypePOI, false), 5u);
  EXPECT_EQ(db.FindObject(kTypePOI, 6), nullptr);
  // The next placemark takes id 6 and its row replaces the stale one.
  const qorvObject_C* p = db.NewPOI(kTypePOI, u"new", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetId(), 6u);
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fID, fName FROM POI WHERE fID >= 5;"), "5|P5\n6|new");
}

TEST_F(StoreFixture, RowsOutOfIdOrderFailTheOpen)
{
  MakeFileWithPOIs(3);
  Sqlite(file, "UPDATE POI SET fID = 7 WHERE fID = 2;");
  ExpectOpenFailsUntouched();
}

TEST_F(StoreFixture, DeletedRowIsOnTheFreeChainAfterReopen)
{
  MakeFileWithPOIs(4);
  ASSERT_TRUE(Open());
  db.DeleteObject(db.FindObject(kTypePOI, 3), false);
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fZero, quote(fName), fLongitude, fRealLong FROM POI WHERE fID = 3;"), "1|NULL|0.0|0.0");
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType = 9;"), "4|1");
  ASSERT_TRUE(Open());
  const qorvObject_C* p = db.NewPOI(kTypePOI, u"again", IntPoint_S(1, 2), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetId(), 3u);
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fZero, fName, fLongitude FROM POI WHERE fID = 3;"), "0|again|1.0");
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM POI;"), "4");
}

TEST_F(StoreFixture, InsertOfAnIdThatHadARowAtOpenIsRefused)
{
  MakeFileWithPOIs(2);
  ASSERT_TRUE(Open());
  qorvObject_C* two = db.FindObject(kTypePOI, 2);
  EXPECT_FALSE(db.InsertObject(two));
  EXPECT_TRUE(db.SaveObject(two));
}

TEST_F(StoreFixture, NothingReachesTheFileBeforeTheFlush)
{
  MakeFileWithPOIs(1);
  ASSERT_TRUE(Open());
  ASSERT_NE(db.NewPOI(kTypePOI, u"pending", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  db.FindObject(kTypePOI, 1)->SetName(u"renamed", true);
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(fName) FROM POI; SELECT fObjNo FROM QJ_QORVLib WHERE fUserType = 9;"),
            "P1\n1");
  ASSERT_TRUE(db.Flush());
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(fName) FROM POI; SELECT fObjNo FROM QJ_QORVLib WHERE fUserType = 9;"),
            "renamed,pending\n2");
}

TEST_F(StoreFixture, ChangesAfterTheLastFlushAreGoneWhenTheProgramIsKilled)
{
  MakeFileWithPOIs(1);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    qorvDB_C* killed = new qorvDB_C;  // never closed: the process dies holding it
    bool ok = killed->Open(GetProjectTypeTable(), path.c_str(), nullptr) &&
              killed->NewPOI(kTypePOI, u"flushed", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0) &&
              killed->Flush();
    for (int i = 0; ok && i < 2000; ++i)
      ok = killed->NewPOI(kTypePOI, u"lost", IntPoint_S(i, i), GeoPoint_S(), nullptr, nullptr, 0) != nullptr;
    killed->FindObject(kTypePOI, 1)->SetName(u"lost too", true);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.CountObjects(kTypePOI, false), 2u);
  EXPECT_EQ(projdbtest::U8(db.FindObject(kTypePOI, 1)->GetName()), "P1");
  EXPECT_EQ(projdbtest::U8(db.FindObject(kTypePOI, 2)->GetName()), "flushed");
  db.Close();
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
}

// The working copy's commits while the user works: rows and counters reach the file
// without a flush; a reader holding the file makes the commit wait, never lose rows.
TEST_F(StoreFixture, CommitHeldUpByAReaderKeepsItsChangesForTheNextTry)
{
  MakeFileWithPOIs(1);
  ASSERT_TRUE(Open());
  ASSERT_NE(db.NewPOI(kTypePOI, u"first", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  ASSERT_TRUE(db.CommitChanges());
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(fName) FROM POI; SELECT fObjNo FROM QJ_QORVLib WHERE fUserType = 9;"),
            "P1,first\n2");

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT fName FROM POI;", -1, &read, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(read), SQLITE_ROW); // holds the file's shared lock until reset
  ASSERT_NE(db.NewPOI(kTypePOI, u"second", IntPoint_S(1, 1), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  EXPECT_FALSE(db.CommitChanges());
  sqlite3_finalize(read);
  sqlite3_close(reader);

  ASSERT_NE(db.NewPOI(kTypePOI, u"third", IntPoint_S(2, 2), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  EXPECT_TRUE(db.CommitChanges());
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(fName) FROM POI; SELECT fObjNo FROM QJ_QORVLib WHERE fUserType = 9;"),
            "P1,first,second,third\n4");
  db.Close();
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
}

// A commit the disk has no room for makes SQLite take the whole transaction back, and
// the writes after it would each commit alone. The records stay as the user left them,
// and the next commit with room writes them all: an old row changed, new rows, a new id
// deleted and reused, with counters that agree with the rows.
TEST_F(StoreFixture, TransactionAFullDiskTookBackIsWrittenWholeByTheNextCommit)
{
  const std::filesystem::path at = dir / "disk";
  zvtest::SmallDisk_C disk(at, "1m");
  ZV_MOUNT_OR_SKIP(disk);
  file = at / "s.poi";
  path = U16(file.string());
  MakeFileWithPOIs(2);
  ASSERT_TRUE(Open());
  disk.FillLeaving(64 << 10);
  ASSERT_TRUE(db.FindObject(kTypePOI, 1)->SetName(u"renamed", true));
  // More new rows than the disk holds (refused when SQLite's cache spills, at the latest
  // by the commit), as a download meets it.
  const std::u16string big(2000, u'x');
  int made = 0;
  while (made < 150 && db.NewPOI(kTypePOI, big.c_str(), IntPoint_S(made, made), GeoPoint_S(), nullptr, nullptr, 0))
    ++made;
  EXPECT_FALSE(db.CommitChanges());
  // A new id deleted after the loss: its id is reused once there is room.
  qorvObject_C* gone = db.NewPOI(kTypePOI, u"gone", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(gone, nullptr);
  const uint32_t goneId = gone->GetId();
  db.DeleteObject(gone, false);
  EXPECT_FALSE(db.CommitChanges());
  EXPECT_FALSE(db.GetStore()->GetConn()->InTransaction());
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(fName) FROM POI; SELECT fObjNo FROM QJ_QORVLib WHERE fUserType = 9;"),
            "P1,P2\n2");

  disk.Empty();
  const qorvObject_C* back = db.NewPOI(kTypePOI, u"back", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetId(), goneId);
  EXPECT_TRUE(db.CommitChanges());
  const std::string counts = "SELECT count(*), sum(length(fName) = 2000) FROM POI WHERE fZero = 0; "
                             "SELECT group_concat(fName) FROM POI WHERE fID IN (1, 2, " +
                             std::to_string(goneId) + "); SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType = 9;";
  const std::string all = std::to_string(3 + made);
  const std::string want = all + "|" + std::to_string(made) + "\nrenamed,P2,back\n" + all + "|0";
  EXPECT_EQ(Sqlite(file, counts), want);
  db.Close();
  EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(Sqlite(file, counts), want);
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.CountObjects(kTypePOI, true), 3u + made);
  db.Close();
}

TEST_F(StoreFixture, FailedInsertGivesItsIdBackAndTheFileStillOpens)
{
  MakeFileWithPOIs(2);
  Sqlite(file, "CREATE TRIGGER refuse BEFORE INSERT ON POI WHEN new.fName = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END;");
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.NewPOI(kTypePOI, u"bad", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(db.CountObjects(kTypePOI, false), 2u);
  EXPECT_EQ(db.FindObject(kTypePOI, 3), nullptr);
  const qorvObject_C* ok = db.NewPOI(kTypePOI, u"good", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetId(), 3u);
  ASSERT_TRUE(db.Flush());
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType = 9; SELECT count(*) FROM POI;"),
            "3|0\n3");
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.CountObjects(kTypePOI, true), 3u);
}

TEST_F(StoreFixture, FailedRewriteOfAReusedIdPutsItBackOnTheChain)
{
  MakeFileWithPOIs(2);
  Sqlite(file, "CREATE TRIGGER refuse BEFORE UPDATE ON POI WHEN new.fName = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END;");
  ASSERT_TRUE(Open());
  db.DeleteObject(db.FindObject(kTypePOI, 1), false);
  EXPECT_EQ(db.NewPOI(kTypePOI, u"bad", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  EXPECT_TRUE(db.FindObject(kTypePOI, 1)->IsDeleted());
  const qorvObject_C* ok = db.NewPOI(kTypePOI, u"good", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetId(), 1u);
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType = 9; SELECT fName FROM POI;"),
            "2|0\ngood\nP2");
}

TEST_F(StoreFixture, FlushThatCannotWriteTheCountersKeepsTheLastGoodFile)
{
  MakeFileWithPOIs(1);
  Sqlite(file, "CREATE TRIGGER refuse BEFORE UPDATE ON QJ_QORVLib WHEN new.fObjNo > 1 BEGIN SELECT RAISE(ABORT, 'no'); "
               "END;");
  ASSERT_TRUE(Open());
  ASSERT_NE(db.NewPOI(kTypePOI, u"second", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  EXPECT_FALSE(db.Flush());
  EXPECT_EQ(projdbtest::U8(db.GetErrorText()), "update row data(POI) to summary table failed.");
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo FROM QJ_QORVLib WHERE fUserType = 9; SELECT count(*) FROM POI;"), "1\n1");
  ASSERT_TRUE(Open());
  EXPECT_EQ(db.GetErrorText()[0], u'\0');
}

TEST_F(StoreFixture, FilesThatAreNoProjectDatabaseFailUntouched)
{
  zvtest::WriteFileBytes(file, "this is not a database at all, just text\n");
  ExpectOpenFailsUntouched();
  zvtest::WriteFileBytes(file, "");
  ExpectOpenFailsUntouched();
  std::filesystem::remove(file);
  Sqlite(file, "CREATE TABLE other (a INT);");
  ExpectOpenFailsUntouched();
}

TEST_F(StoreFixture, SchemaMarksAboveTwelveReadAsTwelveAndUnknownOldOnesFail)
{
  MakeFileWithPOIs(1);
  Sqlite(file, "UPDATE QJ_QORVLib SET fDBType = 13 WHERE fUserType = 0;");
  ASSERT_TRUE(Open());
  db.Close();
  Sqlite(file, "UPDATE QJ_QORVLib SET fDBType = -1 WHERE fUserType = 0;");
  ASSERT_TRUE(Open());
  db.Close();
  Sqlite(file, "UPDATE QJ_QORVLib SET fDBType = 8 WHERE fUserType = 0;");
  ExpectOpenFailsUntouched();
}

TEST_F(StoreFixture, TypeTablesTheStoreCannotServeAreRefused)
{
  const PrjTypeSpec_S tooSmall[] = {{1, 1, 8, u"TypeD"}, {0, 0, 0, nullptr}};
  EXPECT_FALSE(db.Open(tooSmall, path.c_str(), nullptr));
  const PrjTypeSpec_S noKind[] = {{1, 12, 512, u"TypeD"}, {0, 0, 0, nullptr}};
  EXPECT_FALSE(db.Open(noKind, path.c_str(), nullptr));
  const PrjTypeSpec_S badName[] = {{1, 1, 512, u"TypeD; DROP TABLE x"}, {0, 0, 0, nullptr}};
  EXPECT_FALSE(db.Open(badName, path.c_str(), nullptr));
  const PrjTypeSpec_S empty[] = {{0, 0, 0, nullptr}};
  EXPECT_FALSE(db.Open(empty, path.c_str(), nullptr));
  // A failed creation leaves no file behind that would fail every later open.
  EXPECT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(Open());
}

TEST_F(StoreFixture, TypesOutOfPositionAreFoundBySearch)
{
  const PrjTypeSpec_S shuffled[] = {{4, 7, qorvRecordSize(7), u"Pois"}, {2, 1, qorvRecordSize(1), u"Types"},
                                    {0, 0, 0, nullptr}};
  ASSERT_TRUE(db.Open(shuffled, path.c_str(), nullptr));
  const qorvObject_C* p = db.NewPOI(4, u"x", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetTypeId(), 4);
  EXPECT_EQ(db.NewPOI(2, u"x", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);  // kind 1
  EXPECT_EQ(db.FindObject(4, 1), p);
  EXPECT_EQ(projdbtest::U8(db.TableName(4)), "Pois");
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fUserType, fDBType, fObjNo, fTypeName FROM QJ_QORVLib;"),
            "0|12|0|\n4|7|1|Pois\n2|1|0|Types");
  ASSERT_TRUE(db.Open(shuffled, path.c_str(), nullptr));
  EXPECT_EQ(db.CountObjects(4, true), 1u);
}

// Rows written many at once (and one column over ranges) read exactly as rows written one
// by one: two copies of a file get the same changes in memory, one writes each record
// with UpdateObject, the other with UpdateObjects and UpdateIntColumn; the dumps agree.
// The changes make ranges of equal rows, deleted rows, lone rows, text columns, an int
// kept in a DOUBLE column, and a run of equal values broken by one other value.
TEST_F(StoreFixture, RowsWrittenManyAtOnceReadAsRowsWrittenOneByOne)
{
  MakeFileWithPOIs(140);
  const std::filesystem::path copy = dir / "copy.poi";
  std::filesystem::copy_file(file, copy);
  auto session = [](qorvDB_C& d, const std::u16string& at, bool many) {
    ASSERT_TRUE(d.Open(GetProjectTypeTable(), at.c_str(), nullptr));
    std::vector<qorvObject_C*> all, mapX;
    for (uint32_t id = 1; id <= 140; ++id)
      all.push_back(d.FindObject(kTypePOI, id));
    for (uint32_t id = 5; id <= 14; ++id) {  // equal rows
      all[id - 1]->SetText(qorvPOI_C::kWName, u"same", false);
      all[id - 1]->SetWords4And5(7, 8, false);
      all[id - 1]->SetDouble(qorvPOI_C::kWLon, 1.5, false);
      all[id - 1]->SetDouble(qorvPOI_C::kWLat, 2.5, false);
    }
    for (uint32_t id = 20; id <= 30; ++id)
      d.DeleteObject(all[id - 1], true);
    for (uint32_t id : {33u, 35u, 36u})
      all[id - 1]->SetText(qorvPOI_C::kWName, u"lone", false);
    for (uint32_t id = 40; id <= 129; ++id)  // distinct rows, many to a statement
      all[id - 1]->SetDouble(qorvPOI_C::kWAlt, id * 0.25, false);
    for (uint32_t id = 130; id <= 140; ++id) {
      all[id - 1]->SetWord(qorvPOI_C::kWMapX, id == 135 ? -3 : 99, false);
      mapX.push_back(all[id - 1]);
    }
    std::vector<qorvObject_C*> rows(all.begin(), all.begin() + 129);
    if (many) {
      EXPECT_TRUE(d.GetStore()->UpdateObjects(rows.data(), rows.size()));
      EXPECT_TRUE(d.GetStore()->UpdateIntColumn(mapX.data(), mapX.size(), qorvPOI_C::kWMapX));
    } else {
      for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(d.GetStore()->UpdateObject(all[i]));
    }
    d.GetStore()->WriteSummaryRow(kTypePOI);
    d.Close();
  };
  session(db, path, false);
  qorvDB_C other;
  session(other, U16(copy.string()), true);
  const std::string one = Sqlite(file, ".dump");
  EXPECT_NE(one.find("'same'"), std::string::npos);
  EXPECT_EQ(zvtest::FirstDifference(Sqlite(copy, ".dump"), one), "");
}

TEST_F(StoreFixture, OneColumnWritesRefuseWordsWithoutAnIntColumnAndMixedTypes)
{
  ASSERT_TRUE(Open());
  qorvObject_C* poi = db.NewPOI(kTypePOI, u"P", IntPoint_S(1, 1), GeoPoint_S(1, 1, 0), nullptr, nullptr, 0);
  qorvObject_C* wp = db.NewWayPoint(kTypeWayPoint, nullptr, IntPoint_S(), GeoPoint_S(1, 1, 0), nullptr, nullptr,
                                    nullptr, 0);
  ASSERT_NE(poi, nullptr);
  ASSERT_NE(wp, nullptr);
  qorvObject_C* mixed[] = {poi, wp};
  EXPECT_FALSE(db.GetStore()->UpdateIntColumn(mixed, 2, qorvPOI_C::kWMap));
  EXPECT_FALSE(db.GetStore()->UpdateIntColumn(mixed, 1, qorvPOI_C::kWName));  // a text
  EXPECT_FALSE(db.GetStore()->UpdateIntColumn(mixed, 1, qorvPOI_C::kWLon));   // a double
  EXPECT_TRUE(db.GetStore()->UpdateIntColumn(mixed, 1, qorvPOI_C::kWMap));
  EXPECT_TRUE(db.GetStore()->UpdateIntColumn(mixed, 0, qorvPOI_C::kWMap));
}
