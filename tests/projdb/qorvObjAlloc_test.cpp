// qorvObjAlloc_test.cpp: id issue and reuse, lookup, the open-database registry, and ids
// past 10,240 across a reopen of a real file.
#include "projdb/qorvObjAlloc_C.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvObject_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::Sqlite;
using projdbtest::U16;

namespace {

std::unique_ptr<qorvObjAlloc_C> MakeAlloc(uint32_t hint)
{
  auto a = std::make_unique<qorvObjAlloc_C>();
  a->Init(0, kTypePOI, 7, qorvRecordSize(7));
  EXPECT_TRUE(a->Start(hint));
  return a;
}

uint32_t NewId(qorvObjAlloc_C& a, bool expectReused)
{
  bool reused = !expectReused;
  qorvObject_C* r = a.New(reused);
  EXPECT_NE(r, nullptr);
  EXPECT_EQ(reused, expectReused);
  return r ? r->GetId() : 0;
}

} // namespace

TEST(qorvObjAlloc, IdsAreDenseAndTheLastFreedIsReusedFirst)
{
  auto a = MakeAlloc(0);
  EXPECT_EQ(a->GetIssued(), 0u);
  EXPECT_EQ(NewId(*a, false), 1u);
  EXPECT_EQ(NewId(*a, false), 2u);
  EXPECT_EQ(NewId(*a, false), 3u);
  a->Free(a->Find(2));
  a->Free(a->Find(3));
  EXPECT_EQ(a->Count(true), 1u);
  EXPECT_EQ(a->GetFreeCount(), 2u);
  EXPECT_EQ(NewId(*a, true), 3u);
  EXPECT_EQ(NewId(*a, true), 2u);
  EXPECT_EQ(NewId(*a, false), 4u);
  EXPECT_EQ(a->Count(false), 4u);
}

TEST(qorvObjAlloc, LoadedDeletedRowsChainFromTheHighest)
{
  auto a = MakeAlloc(5);
  for (uint32_t id = 1; id <= 5; ++id)
    ASSERT_NE(a->Place(id, id == 2 || id == 4), nullptr);
  EXPECT_EQ(a->GetFreeHead(), 4u);
  EXPECT_EQ(NewId(*a, true), 4u);
  EXPECT_EQ(NewId(*a, true), 2u);
  EXPECT_EQ(NewId(*a, false), 6u);
}

TEST(qorvObjAlloc, PlaceRefusesIdsOutOfOrder)
{
  auto a = MakeAlloc(0);
  EXPECT_EQ(a->Place(2, false), nullptr);
  ASSERT_NE(a->Place(1, false), nullptr);
  EXPECT_EQ(a->Place(1, false), nullptr);
}

TEST(qorvObjAlloc, FindGivesNullOutsideTheIssuedIdsAndDeletedRecordsInside)
{
  auto a = MakeAlloc(0);
  NewId(*a, false);
  NewId(*a, false);
  EXPECT_EQ(a->Find(0), nullptr);
  EXPECT_EQ(a->Find(3), nullptr);
  qorvObject_C* two = a->Find(2);
  a->Free(two);
  EXPECT_EQ(a->Find(2), two);
  EXPECT_TRUE(two->IsDeleted());
  EXPECT_EQ(two->GetId(), 2u);  // a deleted record keeps its id
}

TEST(qorvObjAlloc, FreeingTwiceDoesNotLoopTheChain)
{
  auto a = MakeAlloc(0);
  NewId(*a, false);
  NewId(*a, false);
  a->Free(a->Find(1));
  a->Free(a->Find(2));
  a->Free(a->Find(1));  // already on the chain
  EXPECT_EQ(a->GetFreeCount(), 2u);
  EXPECT_EQ(NewId(*a, true), 2u);
  EXPECT_EQ(NewId(*a, true), 1u);
  EXPECT_EQ(NewId(*a, false), 3u);
}

TEST(qorvObjAlloc, UnissueTakesBackOnlyTheNewestId)
{
  auto a = MakeAlloc(0);
  NewId(*a, false);
  NewId(*a, false);
  EXPECT_FALSE(a->Unissue(a->Find(1)));
  EXPECT_TRUE(a->Unissue(a->Find(2)));
  EXPECT_EQ(a->GetIssued(), 1u);
  EXPECT_EQ(a->Find(2), nullptr);
  EXPECT_EQ(NewId(*a, false), 2u);
}

// Deferred rows take their ids at once; new records follow them, and the first lookup of
// a deferred id reads them all in, also after the id table grew well past them.
TEST(qorvObjAlloc, DeferredIdsComeFirstAndLoadWhenOneIsAskedFor)
{
  constexpr uint32_t kDeferred = 300000;
  auto a = MakeAlloc(kDeferred);
  qorvObjAlloc_C* alloc = a.get();
  int loads = 0;
  ASSERT_TRUE(a->Defer(kDeferred, [alloc, &loads] {
    ++loads;
    for (uint32_t id = 1; id <= kDeferred; ++id) {
      if (!alloc->PlaceDeferred(id, id == 7))
        return false;
    }
    return true;
  }));
  EXPECT_FALSE(a->Defer(1, [] { return true; }));
  for (uint32_t id = kDeferred + 1; id <= 2 * kDeferred + 5; ++id)
    ASSERT_EQ(NewId(*a, false), id);
  EXPECT_EQ(loads, 0);
  EXPECT_TRUE(a->Unissue(a->Find(2 * kDeferred + 5)));
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(a->GetIssued(), 2 * kDeferred + 4);
  ASSERT_NE(a->Find(kDeferred), nullptr);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(a->Find(1)->GetId(), 1u);
  EXPECT_EQ(a->Find(kDeferred)->GetId(), kDeferred);
  EXPECT_EQ(a->Find(2 * kDeferred + 4)->GetId(), 2 * kDeferred + 4);
  EXPECT_EQ(a->Find(2 * kDeferred + 5), nullptr);
  // The deferred row read as deleted is the free chain's head.
  EXPECT_EQ(a->GetFreeHead(), 7u);
  EXPECT_EQ(NewId(*a, true), 7u);
  EXPECT_EQ(NewId(*a, false), 2 * kDeferred + 5);
}

TEST(qorvObjAlloc, ManyIdsLookUpWithoutSharingSlots)
{
  auto a = MakeAlloc(0);
  for (uint32_t id = 1; id <= 10300; ++id)
    ASSERT_EQ(NewId(*a, false), id);
  // 60 and 10300 would share one slot of a 10,240-slot table; here each keeps its record.
  EXPECT_EQ(a->Find(60)->GetId(), 60u);
  EXPECT_EQ(a->Find(10300)->GetId(), 10300u);
  a->Free(a->Find(60));
  a->Free(a->Find(10300));
  EXPECT_EQ(NewId(*a, true), 10300u);
  EXPECT_EQ(NewId(*a, true), 60u);
}

TEST(qorvObjAlloc, RecordsAcrossManyStorageChunksStayApart)
{
  // Enough waypoints to fill several chunks, whose sizes are rounded to huge pages and
  // are no multiple of the record size.
  qorvObjAlloc_C a;
  a.Init(0, kTypeWayPoint, 8, qorvRecordSize(8));
  ASSERT_TRUE(a.Start(0));
  constexpr int kCount = 200000;
  for (int i = 1; i <= kCount; ++i) {
    bool reused = true;
    qorvObject_C* r = a.New(reused);
    ASSERT_NE(r, nullptr);
    r->SetWord13(i, false);  // the last field of the record
    r->SetDouble11(-i, false);
  }
  for (int i = 1; i <= kCount; ++i) {
    const qorvObject_C* r = a.Find(uint32_t(i));
    ASSERT_EQ(r->GetWord13(), i);
    ASSERT_EQ(r->GetDouble11(), -i);
    ASSERT_EQ(r->GetId(), uint32_t(i));
  }
}

TEST(qorvDBRegistry, SlotsAreTheLowestFreeAndAFullRegistryFailsTheOpen)
{
  zvtest::TempDir dir;
  // One table per file keeps 254 open databases cheap.
  const PrjTypeSpec_S oneType[] = {{1, 1, qorvRecordSize(1), u"TypeD"}, {0, 0, 0, nullptr}};
  std::vector<std::unique_ptr<qorvDB_C>> dbs;
  std::vector<std::u16string> paths;
  const uint8_t before = qorvDBRegistry_C::Instance().GetCount();
  ASSERT_EQ(before, 0);
  for (int i = 0; i < 254; ++i) {
    paths.push_back(U16((dir / ("db" + std::to_string(i) + ".poi")).string()));
    dbs.push_back(std::make_unique<qorvDB_C>());
    ASSERT_TRUE(dbs.back()->Open(oneType, paths.back().c_str(), nullptr)) << i;
    EXPECT_EQ(dbs.back()->GetSlot(), i + 1);
  }
  qorvDB_C extra;
  const std::u16string extraPath = U16((dir / "extra.poi").string());
  EXPECT_FALSE(extra.Open(oneType, extraPath.c_str(), nullptr));
  EXPECT_EQ(extra.GetState(), qorvDB_C::kOpenFailed);
  EXPECT_FALSE(std::filesystem::exists(dir / "extra.poi"));

  // Free slot 1 while slot 2 is in use: the next open takes slot 1 again.
  dbs[0]->Close();
  EXPECT_EQ(qorvDBRegistry_C::GetDB(2), dbs[1].get());
  ASSERT_TRUE(extra.Open(oneType, extraPath.c_str(), nullptr));
  EXPECT_EQ(extra.GetSlot(), 1);
  EXPECT_EQ(qorvDBRegistry_C::GetDB(0), nullptr);
  EXPECT_EQ(qorvDBRegistry_C::GetDB(255), nullptr);
}

TEST(qorvObjAlloc, IdsPastTenThousandAreIssuedAndReusedAcrossReopen)
{
  zvtest::TempDir dir;
  const std::filesystem::path file = dir / "big.poi";
  const std::u16string path = U16(file.string());
  constexpr uint32_t kCount = 10300;
  {
    qorvDB_C db;
    ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
    for (uint32_t i = 1; i <= kCount; ++i) {
      const qorvObject_C* wp = db.NewWayPoint(kTypeWayPoint, nullptr, IntPoint_S(int(i), 0),
                                              GeoPoint_S(i * 1e-4, 1.0, 0.0), nullptr, nullptr, nullptr, int(i));
      ASSERT_NE(wp, nullptr);
      ASSERT_EQ(wp->GetId(), i);
    }
    for (uint32_t id : {60u, 5000u, 10300u})
      db.DeleteObject(db.FindObject(kTypeWayPoint, id), false);
    ASSERT_TRUE(db.Flush());
  }
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType = 10;"), "10300|3");
  EXPECT_EQ(Sqlite(file, "SELECT count(*), sum(fZero), max(fID) FROM WP;"), "10300|3|10300");

  qorvDB_C db;
  ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
  EXPECT_EQ(db.CountObjects(kTypeWayPoint, true), kCount - 3);
  EXPECT_EQ(db.FindObject(kTypeWayPoint, 10299)->GetWord13(), 10299);
  EXPECT_TRUE(db.FindObject(kTypeWayPoint, 10300)->IsDeleted());
  // Ids 60 and 10300 would share a slot of a 10,240-slot table: each finds its own record.
  EXPECT_EQ(db.FindObject(kTypeWayPoint, 60)->GetId(), 60u);
  EXPECT_EQ(db.FindObject(kTypeWayPoint, 10300)->GetId(), 10300u);
  EXPECT_EQ(db.FindObject(kTypeWayPoint, 1 + 10240)->GetWord13(), 1 + 10240);
  // After a load the free chain runs from the highest deleted id down.
  for (uint32_t want : {10300u, 5000u, 60u, 10301u}) {
    const qorvObject_C* wp = db.NewWayPoint(kTypeWayPoint, nullptr, IntPoint_S(0, 0), GeoPoint_S(0, 0, 0), nullptr,
                                            nullptr, nullptr, int(want));
    ASSERT_NE(wp, nullptr);
    EXPECT_EQ(wp->GetId(), want);
  }
  db.Close();
  EXPECT_EQ(Sqlite(file, "SELECT fObjNo, fObjFreeNo FROM QJ_QORVLib WHERE fUserType = 10;"), "10301|0");
  EXPECT_EQ(Sqlite(file, "SELECT count(*), sum(fZero), sum(fOrder = fID) FROM WP;"), "10301|0|10301");
}
