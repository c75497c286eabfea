// qorvDB_test.cpp: the object database on real files: records and their rows through
// create, delete and reuse, lookup, the field rule, the creators, the attribute chain,
// properties, and the fixed layout of GPS log times.
#include "projdb/qorvDB_C.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::Sqlite;
using projdbtest::U16;
using projdbtest::U8;

namespace {

// Each test gets its own temporary directory with a database file o.poi that is already open. The
// path is also kept as UTF-16 because Open takes a char16_t string.
struct DbFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::filesystem::path file = dir / "o.poi";
  std::u16string path = U16(file.string());
  qorvDB_C db;

  // An ASSERT inside SetUp stops the test before its body runs, so no test body works on a
  // database that failed to open.
  void SetUp() override { ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr)); }
  // Closing and opening again drops what is held in memory, so whatever the test checks afterwards
  // was read back from the file.
  void Reopen()
  {
    db.Close();
    ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  }
  // Every placemark made here gets the int point (1, 2) and the geo point (3, 4, 5). Later tests
  // depend on these values: SetDouble7(3.0) and SetWords4And5(1, 2) count as unchanged writes.
  qorvObject_C* AddPOI(const char16_t* name)
  {
    return db.NewPOI(kTypePOI, name, IntPoint_S(1, 2), GeoPoint_S(3, 4, 5), nullptr, nullptr, 0);
  }
  // Counts every UPDATE the program makes on POI rows (a trigger logs them).
  void LogPOIUpdates()
  {
    // The trigger is added to the file while the database is closed. The database is then reopened
    // on the file that carries the trigger.
    db.Close();
    Sqlite(file, "CREATE TABLE updlog (id INT); CREATE TRIGGER logupd AFTER UPDATE ON POI BEGIN INSERT INTO updlog "
                 "VALUES (new.fID); END;");
    ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  }
};

} // namespace

TEST_F(DbFixture, PlacemarkIdIsReusedAndItsRowRewritten)
{
  qorvObject_C* p = AddPOI(u"Hut");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetId(), 1u);
  ASSERT_TRUE(db.Flush());
  // The type column reads 0 because no type object was passed to NewPOI.
  EXPECT_EQ(Sqlite(file, "SELECT fID, fZero, fName, fTypeID FROM POI;"), "1|0|Hut|0");

  // Deleting keeps the record in memory and keeps its id, but clears its fields.
  db.DeleteObject(p, false);
  EXPECT_TRUE(p->IsDeleted());
  EXPECT_EQ(p->GetName(), nullptr);
  // FindObject still returns a deleted record by id, while FirstLive skips it, so here no live
  // placemark is left.
  EXPECT_EQ(db.FindObject(kTypePOI, 1), p);
  EXPECT_EQ(db.FirstLive(kTypePOI), nullptr);
  ASSERT_TRUE(db.Flush());
  // The row is kept rather than removed: fZero becomes 1 and the fields are zeroed. quote() makes
  // a NULL name show as NULL rather than as an empty string.
  EXPECT_EQ(Sqlite(file, "SELECT fID, fZero, quote(fName), fRealLong, fAltitude FROM POI;"), "1|1|NULL|0.0|0.0");

  qorvObject_C* again = AddPOI(u"Cabin");
  // The freed record and id 1 are handed out again, so the table still holds one row, now
  // rewritten.
  EXPECT_EQ(again, p);
  EXPECT_EQ(again->GetId(), 1u);
  EXPECT_FALSE(again->IsDeleted());
  ASSERT_TRUE(db.Flush());
  EXPECT_EQ(Sqlite(file, "SELECT fID, fZero, fName FROM POI;"), "1|0|Cabin");
}

TEST_F(DbFixture, LookupWalksLiveRecordsInIdOrder)
{
  for (const char16_t* n : {u"a", u"b", u"c", u"d"})
    ASSERT_NE(AddPOI(n), nullptr);
  // Ids 1 to 4 were given to a to d, so this deletes a, and the next line deletes c.
  db.DeleteObject(db.FindObject(kTypePOI, 1), false);
  db.DeleteObject(db.FindObject(kTypePOI, 3), false);
  // Id 0, ids past the highest issued one, and a type id outside the table all give null.
  EXPECT_EQ(db.FindObject(kTypePOI, 0), nullptr);
  EXPECT_EQ(db.FindObject(kTypePOI, 5), nullptr);
  EXPECT_EQ(db.FindObject(200, 1), nullptr);
  std::string seen;
  // Only ids 2 and 4 are still live. Walked in id order they spell "bd".
  for (qorvObject_C* r = db.FirstLive(kTypePOI); r; r = db.NextLive(r))
    seen += U8(r->GetName());
  EXPECT_EQ(seen, "bd");
}

TEST_F(DbFixture, UnchangedValueWritesNothingEvenWithWriteBack)
{
  LogPOIUpdates();
  qorvObject_C* p = AddPOI(u"Hut");
  ASSERT_NE(p, nullptr);
  // Setters return false when the value is equal, and then write nothing even though write-back is
  // asked for.
  EXPECT_FALSE(p->SetName(u"Hut", true));       // an equal text, interned to the same pointer
  EXPECT_FALSE(p->SetDouble7(3.0, true));
  EXPECT_FALSE(p->SetWords4And5(1, 2, true));
  // These three return true because the value changed, yet none of them issues an UPDATE: word 6
  // and the flag byte are not stored for placemarks, and SetDouble9 is called without write-back.
  EXPECT_TRUE(p->SetWord(6, 99, true));         // a word that lives only in memory
  EXPECT_TRUE(p->SetFlagByte(7, true));         // placemarks do not store the flag byte
  EXPECT_TRUE(p->SetDouble9(40.5, false));      // no write-back asked
  ASSERT_TRUE(db.Flush());
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM updlog;"), "0");
  // Changing word 4 alone still rewrites the pair with a single UPDATE.
  EXPECT_TRUE(p->SetWords4And5(10, 2, true));   // one write for the pair
  EXPECT_TRUE(p->SetName(u"Cabin", true));
  ASSERT_TRUE(db.Flush());
  // Two updates are logged, one per setter. The row also carries 40.5 in fRealLati, which
  // SetDouble9 set earlier without write-back, so a write-back sends the record's current
  // in-memory fields.
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM updlog; SELECT fName, fLongitude, fRealLati FROM POI;"),
            "2\nCabin|10.0|40.5");
}

TEST_F(DbFixture, AccessorsRefuseWordsOfAnotherFieldType)
{
  qorvObject_C* p = AddPOI(u"Hut");
  // Each accessor checks the field type of its word index. A mismatch reads as 0 or null and is
  // refused on write.
  EXPECT_EQ(p->GetWord0(), 0);             // word 0 is a text here
  EXPECT_FALSE(p->SetWord0(5, true));
  EXPECT_EQ(U8(p->GetWord0Wrap()), "Hut");
  EXPECT_EQ(p->GetText(2), nullptr);       // word 2 is an id
  EXPECT_FALSE(p->SetText(2, u"x", true));
  // Word 7 starts a double that also covers word 8, so word 8 cannot be set as a double of its
  // own.
  EXPECT_FALSE(p->SetDouble(8, 1.0, true)); // the second word of a double
  // Word 40 lies past the record, so the set is refused.
  EXPECT_FALSE(p->SetWord(40, 1, true));
  EXPECT_EQ(p->GetMemo(), nullptr);        // placemarks have no memo pointer
  int anything = 0;
  // For a type without a memo pointer, SetMemo does nothing and the getter stays null.
  p->SetMemo(&anything);
  EXPECT_EQ(p->GetMemo(), nullptr);
}

TEST_F(DbFixture, DeletingKeepsAWaypointsLevelAndClearsAFilesMedia)
{
  qorvObject_C* wp = db.NewWayPoint(kTypeWayPoint, nullptr, IntPoint_S(0, 0), GeoPoint_S(1, 2, 3), nullptr, nullptr,
                                    nullptr, 1);
  qorvObject_C* f = db.NewTagOrFile(kTypeFile, u"a.jpg", u"/p/a.jpg", 5, nullptr);
  ASSERT_TRUE(wp && f);
  wp->SetWord6(12, false);
  int media = 0;
  f->SetMemo(&media);
  EXPECT_EQ(f->GetMemo(), &media);
  // On delete the waypoint keeps word 6 (12) while its double 7 is zeroed. The file loses its memo
  // pointer and its text in word 3.
  db.DeleteObject(wp, false);
  db.DeleteObject(f, false);
  EXPECT_EQ(wp->GetWord6(), 12);
  EXPECT_DOUBLE_EQ(wp->GetDouble7(), 0.0);
  EXPECT_EQ(f->GetMemo(), nullptr);
  EXPECT_EQ(f->GetText(3), nullptr);
}

TEST_F(DbFixture, CreatorsStoreTheirFieldsInTheirColumns)
{
  // 0x89 is stored as the integer 137, as the fUserFlag column below shows.
  qorvObject_C* type = db.NewType(kTypeType, u"Place Mark", u"Place Mark", nullptr, 0x89);
  qorvObject_C* map = db.NewMap(kTypeMap, u"GLOBAL", nullptr, nullptr, 1);
  qorvObject_C* line = db.NewLine(kTypeLine, u"Morning run", type, nullptr, nullptr, map, 0);
  qorvObject_C* log = db.NewGPSLog(kTypeGPSLog, zqTime_S(0x01C9EDB0CF04E000ULL), 12.5);
  qorvObject_C* wp = db.NewWayPoint(kTypeWayPoint, line, IntPoint_S(-3, 4), GeoPoint_S(8.25, 47.5, 410.0), map,
                                    nullptr, log, 7);
  qorvObject_C* poi = db.NewPOI(kTypePOI, u"Hut", IntPoint_S(5, 6), GeoPoint_S(8.5, 47.25, 500.0), type, map, 3);
  qorvObject_C* vp = db.NewVP(kTypeVP, u"link", type, line, poi, wp, nullptr, 0);
  qorvObject_C* cp = db.NewCtrlPoint(kTypeCtrlPoint, u"cp", map, IntPoint_S(10, 20), GeoPoint_S(1.5, 2.5, 0));
  qorvObject_C* tag = db.NewTagOrFile(kTypeTag, u"1", nullptr, 0, nullptr);
  qorvObject_C* ntag = db.NewLink(kTypeNTag, poi, tag);
  qorvObject_C* val = db.NewValue(kTypeValue, poi, type, u"5 stars");
  qorvObject_C* prop = db.NewLinkedObject(kTypePropInt, line, u"t1", -5, 0);
  qorvObject_C* text = db.NewLinkedText(kTypePropText, tag, u"_CAShowName", u"Food", 2);
  // Every creator must succeed here, because the column checks below refer to the ids 1 that each
  // of these objects received as the first of its type.
  ASSERT_TRUE(type && map && line && log && wp && poi && vp && cp && tag && ntag && val && prop && text);
  ASSERT_TRUE(db.Flush());
  EXPECT_EQ(Sqlite(file, "SELECT fName, fIcon, fParentID, fUserFlag FROM TypeD;"), "Place Mark|Place Mark|0|137");
  EXPECT_EQ(Sqlite(file, "SELECT fName, fTypeID, fIsGroup, fMapID FROM Line;"), "Morning run|1|0|1");
  EXPECT_EQ(Sqlite(file, "SELECT * FROM WP;"), "1|0|1|0|1|1|-3|4|8.25|47.5|410.0|7");
  EXPECT_EQ(Sqlite(file, "SELECT * FROM POI;"), "1|0|Hut|1|1|5.0|6.0|8.5|47.25|500.0");
  EXPECT_EQ(Sqlite(file, "SELECT * FROM VP;"), "1|0|link|1|1|1|1|0|0");
  EXPECT_EQ(Sqlite(file, "SELECT * FROM CP;"), "1|0|1|10|20|1.5|2.5|cp");
  EXPECT_EQ(Sqlite(file, "SELECT * FROM NTag; SELECT * FROM Val;"), "1|0|9|1|2|1\n1|0|9|1|1|1|5 stars");
  EXPECT_EQ(Sqlite(file, "SELECT * FROM PropInt; SELECT * FROM PropText;"), "1|0|t1|11|1|0|-5\n1|0|_CAShowName|2|1|2|Food");
  // NewLink is refused for a type that is not a link table.
  EXPECT_EQ(db.NewLink(kTypePOI, poi, tag), nullptr);  // not a link table
  // NewLinkedText is refused without an owner object.
  EXPECT_EQ(db.NewLinkedText(kTypePropText, nullptr, u"x", u"y", 0), nullptr);
}

// The 64-bit time is split into two 32-bit columns, each written as a signed value. The high half
// 0x01DA1747 goes to fGPSTime2 as 31070023. The low half 0xC66D0000 has its top bit set, so it
// goes to fGPSTime1 as -965935104.
TEST_F(DbFixture, GpsLogTimeIsOne64BitValueLowHalfFirst)
{
  const zqTime_S t(0x01DA1747C66D0000ULL);
  const qorvObject_C* log = db.NewGPSLog(kTypeGPSLog, t, 3.0);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->GetTimeWords0And1(), t);
  ASSERT_TRUE(db.Flush());
  EXPECT_EQ(Sqlite(file, "SELECT fGPSTime1, fGPSTime2, fGPSSpeed FROM GPSLog;"), "-965935104|31070023|3.0");
}

TEST(qorvDBTimeHalves, FixtureRowsReadAsUnsignedHalvesLowInTime1)
{
  zvtest::TempDir dir;
  const std::filesystem::path file = dir / "t.poi";
  const std::u16string path = U16(file.string());
  qorvDB_C db;
  // The first open creates the tables. The fixture SQL is then read into the closed file, and the
  // database is opened again to load those rows.
  ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  db.Close();
  Sqlite(file, ".read " + zvtest::TestDataPath("projdb/data/gpslog_time_halves.sql").string());
  ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  ASSERT_EQ(db.CountObjects(kTypeGPSLog, true), 3u);
  struct Case {
    uint32_t id;
    uint64_t count;
    int64_t unixSeconds;
    double speed;
  };
  // Each case gives the 64-bit count that the two halves must rebuild when read back as unsigned
  // values, the Unix seconds ToUnixTime derives from that count, and the speed.
  for (const Case& c : {Case{1, 0x01C9EDB0CF04E000ULL, 1245067200, 12.5}, Case{2, 0x01C9EDB0CF9D7680ULL, 1245067201, 0.25},
                        Case{3, 0x01DA1747C66D0000ULL, 1700000000, 3.0}}) {
    SCOPED_TRACE(c.id);
    const qorvObject_C* log = db.FindObject(kTypeGPSLog, c.id);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetTimeWords0And1().GetCount(), c.count);
    int64_t secs = 0;
    ASSERT_TRUE(log->GetTimeWords0And1().ToUnixTime(secs));
    EXPECT_EQ(secs, c.unixSeconds);
    EXPECT_DOUBLE_EQ(log->GetDouble3(), c.speed);
  }
  // Written back, every half goes out as the signed 32-bit pattern.
  db.FindObject(kTypeGPSLog, 2)->SetDouble3(0.5, true);
  db.Close();
  // For 0x01C9EDB0CF9D7680, the high half 0x01C9EDB0 gives 30010800. The low half 0xCF9D7680 gives
  // 0xCF9D7680 - 2^32 = -811764096.
  EXPECT_EQ(Sqlite(file, "SELECT fGPSTime1, fGPSTime2 FROM GPSLog WHERE fID = 2;"), "-811764096|30010800");
}

TEST_F(DbFixture, NewAttributeDefinitionsChainBehindTheirPredecessor)
{
  qorvObject_C* type = db.NewType(kTypeType, u"Dest", u"Dest", nullptr, 9);
  // A has no predecessor, so it heads the chain, and the type's word 4 takes its id, 1.
  qorvObject_C* a = db.NewValDef(kTypeValDef, u"A", type, 1, nullptr, 0);
  qorvObject_C* c = db.NewValDef(kTypeValDef, u"C", type, 1, a, 0);
  // B (id 3) goes after A, whose next id was 2 (C). So A's next becomes 3, and B takes next 2 and
  // previous 1.
  qorvObject_C* b = db.NewValDef(kTypeValDef, u"B", type, 2, a, 1);  // between A and C
  ASSERT_TRUE(type && a && b && c);
  EXPECT_EQ(type->GetWord4(), int32_t(a->GetId()));
  // Reopening flushes the new definitions, so the ValD and TypeD rows below come from the file.
  Reopen();
  EXPECT_EQ(Sqlite(file, "SELECT fID, fName, fParentID, fObjType, fNextID, fPrevID, fUserFlag FROM ValD;"),
            "1|A|1|1|3|0|0\n2|C|1|1|0|1|0\n3|B|1|2|2|1|1");
  EXPECT_EQ(Sqlite(file, "SELECT fValID FROM TypeD;"), "1");
  // Without a previous definition a new one heads the chain, whatever was first before.
  qorvObject_C* z = db.NewValDef(kTypeValDef, u"Z", db.FindObject(kTypeType, 1), 1, nullptr, 0);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(db.FindObject(kTypeType, 1)->GetWord4(), 4);
}

TEST_F(DbFixture, PropertiesAreFoundByOwnerAndName)
{
  qorvObject_C* line = db.NewLine(kTypeLine, u"L", nullptr, nullptr, nullptr, nullptr, 0);
  qorvObject_C* other = db.NewLine(kTypeLine, u"M", nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(line && other);
  // The other line also has a t1 property, so the lookup must match the owner as well as the name.
  db.NewLinkedObject(kTypePropInt, other, u"t1", 1, 0);
  qorvObject_C* t2 = db.NewLinkedObject(kTypePropInt, line, u"t2", 2, 0);
  qorvObject_C* t1 = db.NewLinkedObject(kTypePropInt, line, u"t1", 3, 0);
  EXPECT_EQ(db.FindPropertyByName(kTypePropInt, line, u"t1"), t1);
  EXPECT_EQ(db.FindPropertyByName(kTypePropInt, line, u"t2"), t2);
  EXPECT_EQ(db.FindPropertyByName(kTypePropInt, line, u"t3"), nullptr);
  // The property type is part of the match: a PropText lookup does not find the PropInt named t1.
  EXPECT_EQ(db.FindPropertyByName(kTypePropText, line, u"t1"), nullptr);
  EXPECT_EQ(db.FindPropertyByName(kTypePOI, line, u"t1"), nullptr);  // not a property type
  // A deleted property is no longer found by name.
  db.DeleteObject(t1, false);
  EXPECT_EQ(db.FindPropertyByName(kTypePropInt, line, u"t1"), nullptr);
}

TEST_F(DbFixture, LinkScanMatchesStartsAndEnds)
{
  qorvObject_C* p1 = AddPOI(u"1");
  qorvObject_C* p2 = AddPOI(u"2");
  qorvObject_C* f1 = db.NewTagOrFile(kTypeFile, u"f1", nullptr, 5, nullptr);
  qorvObject_C* f2 = db.NewTagOrFile(kTypeFile, u"f2", nullptr, 5, nullptr);
  qorvObject_C* l1 = db.NewLink(kTypeFTag, p1, f1);
  qorvObject_C* l2 = db.NewLink(kTypeFTag, p2, f1);
  qorvObject_C* l3 = db.NewLink(kTypeFTag, p1, f2);
  qorvObject_C* gone = db.NewLink(kTypeFTag, p2, f2);
  db.DeleteObject(gone, false);
  zqPtrList_C list;
  // A zero start or end type with id 0 matches any object. Results come in link id order, and
  // deleted links are left out.
  EXPECT_EQ(db.ListLinks(list, kTypeFTag, kTypePOI, p1->GetId(), 0, 0), 2);
  EXPECT_EQ(list.GetAt(0), l1);
  EXPECT_EQ(list.GetAt(1), l3);
  list.RemoveAll();
  EXPECT_EQ(db.ListLinks(list, kTypeFTag, 0, 0, kTypeFile, f1->GetId()), 2);
  EXPECT_EQ(list.GetAt(1), l2);
  list.RemoveAll();
  // The only link from p2 to f2 was deleted, so nothing matches.
  EXPECT_EQ(db.ListLinks(list, kTypeFTag, kTypePOI, p2->GetId(), kTypeFile, f2->GetId()), 0);
  EXPECT_EQ(db.ListLinks(list, kTypePOI, 0, 0, 0, 0), 0);  // not a link type
}

namespace {

// Every link lookup the database answers, against a walk over the live links.
void ExpectLookupsMatchAWalk(qorvDB_C& db, const std::vector<qorvObject_C*>& starts,
                             const std::vector<qorvObject_C*>& ends, const char* step)
{
  // A null entry added to each list stands for "any" on that side, so every start/end combination,
  // including fully open ones, is checked.
  std::vector<qorvObject_C*> startsOrNone = starts, endsOrNone = ends;
  startsOrNone.push_back(nullptr);
  endsOrNone.push_back(nullptr);
  for (const qorvObject_C* s : startsOrNone) {
    for (const qorvObject_C* e : endsOrNone) {
      // A null side is passed to ListLinks as type 0 and id 0.
      const uint8_t st = s ? s->GetTypeId() : 0, et = e ? e->GetTypeId() : 0;
      const uint32_t sid = s ? s->GetId() : 0, eid = e ? e->GetId() : 0;
      std::vector<void*> walked;
      for (qorvObject_C* l = db.FirstLive(kTypeFTag); l; l = db.NextLive(l)) {
        // A link keeps its start type in byte 0 of word 0 and its start id in word 1. The end type
        // is in byte 1 of word 0 and the end id in word 2.
        const bool startOk = !s || (l->GetByte(0, 0) == st && static_cast<uint32_t>(l->GetWord(1)) == sid);
        const bool endOk = !e || (l->GetByte(0, 1) == et && static_cast<uint32_t>(l->GetWord(2)) == eid);
        if (startOk && endOk)
          walked.push_back(l);
      }
      zqPtrList_C list;
      EXPECT_EQ(db.ListLinks(list, kTypeFTag, st, sid, et, eid), static_cast<int32_t>(walked.size())) << step;
      std::vector<void*> listed;
      for (void* l : list)
        listed.push_back(l);
      // The listed links must equal the walk in both membership and order.
      EXPECT_EQ(listed, walked) << step << ": start " << int(st) << "/" << sid << ", end " << int(et) << "/" << eid;
    }
  }
}

} // namespace

TEST_F(DbFixture, LinkLookupsFollowLinksThatMoveAreDeletedOrAreReused)
{
  qorvObject_C* p1 = AddPOI(u"1");
  qorvObject_C* p2 = AddPOI(u"2");
  qorvObject_C* f1 = db.NewTagOrFile(kTypeFile, u"f1", nullptr, 5, nullptr);
  qorvObject_C* f2 = db.NewTagOrFile(kTypeFile, u"f2", nullptr, 5, nullptr);
  const std::vector<qorvObject_C*> starts{p1, p2, f1}, ends{f1, f2, p1};
  qorvObject_C* l1 = db.NewLink(kTypeFTag, p1, f1);
  qorvObject_C* l2 = db.NewLink(kTypeFTag, p2, f1);
  ExpectLookupsMatchAWalk(db, starts, ends, "made");
  // This link is added after lookups have already run, so those lookups must also pick up links
  // made later.
  db.NewLink(kTypeFTag, p1, f2);  // made after the first lookups
  // Lookups must follow changes made through the setters, not just the ends a link was created
  // with.
  l1->SetWord(1, static_cast<int32_t>(p2->GetId()), true);  // its start moves to p2
  ExpectLookupsMatchAWalk(db, starts, ends, "start id moved");
  l1->SetByte(0, 0, kTypeFile, true);  // and its start type to a file: f1 (ids 1 and 2 are alike)
  l2->SetByte(0, 1, kTypePOI, true);
  l2->SetWord(2, static_cast<int32_t>(p1->GetId()), true);  // its end becomes p1
  ExpectLookupsMatchAWalk(db, starts, ends, "types moved");
  db.DeleteObject(l2, false);
  ExpectLookupsMatchAWalk(db, starts, ends, "deleted");
  qorvObject_C* reused = db.NewLink(kTypeFTag, p2, f2);
  // The link reused after the delete is the same record with the same id, now with new ends, and
  // the lookups must file it under its new start and end.
  ASSERT_EQ(reused, l2);  // the deleted link's record and id, filed under new ends
  ExpectLookupsMatchAWalk(db, starts, ends, "reused");
  Reopen();
  // Records are found again by id after the reopen, so the lookups run on what was loaded from the
  // file.
  ExpectLookupsMatchAWalk(db, {db.FindObject(kTypePOI, 1), db.FindObject(kTypePOI, 2), db.FindObject(kTypeFile, 1)},
                          {db.FindObject(kTypeFile, 1), db.FindObject(kTypeFile, 2), db.FindObject(kTypePOI, 1)},
                          "reopened");
}

TEST_F(DbFixture, ClosedDatabaseAnswersNothingAndRecordsLoseTheirDatabase)
{
  qorvObject_C* p = AddPOI(u"Hut");
  const char16_t* interned = db.InternString(u"Hut");
  // Interning an equal text returns the same pointer that the record's name already holds.
  EXPECT_EQ(interned, p->GetName());
  EXPECT_EQ(db.InternString(nullptr), nullptr);
  EXPECT_NE(db.Alloc(100), nullptr);
  // 100 bytes are granted and 5000 bytes are refused.
  EXPECT_EQ(db.Alloc(5000), nullptr);
  EXPECT_EQ(ObjGetOwnerDb(p), &db);
  // After Close, every query below answers null, false or 0, and no new record can be made.
  db.Close();
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(db.FindObject(kTypePOI, 1), nullptr);
  EXPECT_EQ(db.FirstLive(kTypePOI), nullptr);
  EXPECT_EQ(db.NewPOI(kTypePOI, u"x", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(db.TableName(kTypePOI), nullptr);
  EXPECT_FALSE(db.Flush());
  zqPtrList_C list;
  EXPECT_EQ(db.ListAll(list, kTypePOI), 0);
  EXPECT_EQ(db.GetPath(), nullptr);
}

TEST_F(DbFixture, TwoDatabasesKeepTheirRecordsApart)
{
  zvtest::TempDir other;
  const std::u16string otherPath = U16((other / "b.poi").string());
  qorvDB_C db2;
  ASSERT_TRUE(db2.Open(GetProjectTypeTable(), otherPath.c_str(), nullptr));
  qorvObject_C* mine = AddPOI(u"mine");
  qorvObject_C* theirs = db2.NewPOI(kTypePOI, u"theirs", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
  ASSERT_TRUE(mine && theirs);
  EXPECT_EQ(ObjGetOwnerDb(theirs), &db2);
  // Another database's record is refused both for saving and for deletion.
  EXPECT_FALSE(db.SaveObject(theirs));  // not ours
  db.DeleteObject(theirs, false);
  EXPECT_FALSE(theirs->IsDeleted());
  // The setter goes through the record's own database, so closing db2 writes the new name to
  // b.poi.
  theirs->SetName(u"renamed", true);   // interned in, and written to, its own database
  db2.Close();
  EXPECT_EQ(Sqlite(other / "b.poi", "SELECT fName FROM POI;"), "renamed");
}
