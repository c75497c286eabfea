// qorvDBQuery_test.cpp: the id queries on a real file: which filters apply, the orders,
// the relation columns, and name filters holding quotes, wildcards and non-Latin text,
// also under a decimal-comma locale.
#include <string>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "tests/base/zqSys/CommaLocale.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::U16;
using projdbtest::U8;

namespace {

// The names (or ids, for records without a name) of a result list, comma-separated.
std::string Names(const zqPtrList_C& list)
{
  // The separator goes in only once out holds an entry, so an empty result list gives an empty
  // string, which the tests use as "no match".
  std::string out;
  for (void* p : list) {
    const auto* o = static_cast<const qorvObject_C*>(p);
    out += (out.empty() ? "" : ",") + (o->GetName() ? U8(o->GetName()) : std::to_string(o->GetId()));
  }
  return out;
}

// The four values go to SetRect in the order given, longitude before latitude for each corner.
GeoBounds_S Box(double lon1, double lat1, double lon2, double lat2)
{
  GeoBounds_S b;
  b.SetRect(lon1, lat1, lon2, lat2);
  return b;
}

// Each test gets a fresh file with three maps (GLOBAL, Scan, and Sub under Scan) and twelve
// placemarks, the last of which is deleted, so queries should see eleven; global and scan are kept
// so tests can pass their ids as filters.
struct QueryFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::u16string path = U16((dir / "q.poi").string());
  qorvDB_C db;
  qorvObject_C* global = nullptr;
  qorvObject_C* scan = nullptr;

  void SetUp() override
  {
    ASSERT_TRUE(db.Open(GetProjectTypeTable(), path.c_str(), nullptr));
    // The last argument 1 is what makes GLOBAL the only map that QueryMaps' global filter 2
    // returns in MapFiltersAndTheirOrder.
    global = db.NewMap(kTypeMap, u"GLOBAL", nullptr, nullptr, 1);
    scan = db.NewMap(kTypeMap, u"Scan", u"scan.jpg", nullptr, 0);
    // Only Scan gets this flag, which is why the calibration filter 2 returns Scan alone and
    // filter 1 returns Sub and GLOBAL.
    scan->SetByte4a(1, true);  // calibrated
    qorvObject_C* sub = db.NewMap(kTypeMap, u"Sub", u"sub.jpg", scan, 0);
    // These words 3, 2 and 1 give the order that map listings follow, ascending: Sub, Scan,
    // GLOBAL.
    global->SetWord5(3, true);
    scan->SetWord5(2, true);
    sub->SetWord5(1, true);
    struct P {
      const char16_t* name;
      int x, y;
      double lon, lat;
      qorvObject_C* map;
    };
    // The names hold LIKE's special characters and non-Latin text; "500 m" has a 0 but no %, "axb"
    // and "a b" differ from "a_b" only where _ would act as a wildcard, and "gone" sits exactly on
    // Cabin's points.
    for (const P& p : {P{u"Cabin", 10, 10, 8.5, 47.2, scan}, P{u"LAB", 20, 20, 8.6, 47.3, scan},
                       P{u"a b", 30, 30, 8.7, 47.4, global}, P{u"O'Brien's", 40, 40, 9.5, 46.0, global},
                       P{u"50% off", 50, 50, -1.5, 51.5, global}, P{u"500 m", 60, 60, 0, 0, global},
                       P{u"a_b", 70, 70, 0, 0, global}, P{u"axb", 80, 80, 0, 0, global},
                       P{u"Москва-река", 90, 90, 37.6, 55.7, global}, P{u"東京タワー", 100, 100, 139.7, 35.6, global},
                       P{u"back\\slash", 110, 110, 0, 0, global}, P{u"gone", 10, 10, 8.5, 47.2, scan}}) {
      // In this fresh file the ids follow creation order, 1 to 12, which later checks rely on (id
      // 12 here, tail id 11 in ListAll).
      ASSERT_NE(db.NewPOI(kTypePOI, p.name, IntPoint_S(p.x, p.y), GeoPoint_S(p.lon, p.lat, 0), nullptr, p.map, 0),
                nullptr);
    }
    // Deleting id 12 ("gone") keeps its row in the file, but no query may return it.
    db.DeleteObject(db.FindObject(kTypePOI, 12), false);
  }

  // Also checks that the count QueryPOIs returns agrees with the list it filled.
  std::string POIs(const IntRect_S& box, const GeoBounds_S& area, uint32_t mapId, const char16_t* name)
  {
    zqPtrList_C list;
    const int32_t n = db.QueryPOIs(list, kTypePOI, box, area, mapId, name);
    EXPECT_EQ(n, list.GetCount());
    return Names(list);
  }
  // An empty box, an empty area, map id 0 and a null name each leave their filter out, as the full
  // list from ByName(nullptr) shows.
  std::string ByName(const char16_t* name) { return POIs(IntRect_S(), GeoBounds_S(), 0, name); }

  // Every filter and box query at once, to compare runs under different locales.
  std::string Signature()
  {
    std::string s;
    for (const char16_t* f : {u"ab", u"'", u"%", u"_", u"\\", u"Моск", u"東京", u"o"})
      s += ByName(f) + ";";
    // The box holds LAB (8.6, 47.3) and "a b" (8.7, 47.4); O'Brien's lies inside in longitude but
    // at latitude 46.0, below the box.
    s += POIs(IntRect_S(), Box(8.55, 47.25, 9.6, 47.45), 0, nullptr) + ";";
    // "50% off" lies exactly on the south-west corner, so it shows only if the bounds are
    // inclusive.
    s += POIs(IntRect_S(), Box(-1.5, 51.5, -1.25, 52.0), 0, nullptr) + ";";
    zqPtrList_C list;
    // The fixture has no control points, so this part is empty in both locales; it still runs a
    // control point query with double bounds.
    db.QueryCtrlPoints(list, kTypeCtrlPoint, IntRect_S(), Box(1.25, 2.25, 1.75, 2.75), 0, nullptr);
    return s + Names(list);
  }
};

} // namespace

TEST_F(QueryFixture, NameFiltersMatchTheirTextLiterallyAnywhereInTheName)
{
  struct Case {
    const char16_t* filter;
    const char* found;
  };
  // "AB" finding the same as "ab" makes Latin matching case-insensitive, "_" finding only "a_b"
  // and "0%" only "50% off" show neither acts as a wildcard, and the quoted SQL is just text that
  // matches nothing.
  for (const Case& c : {Case{u"ab", "Cabin,LAB"}, Case{u"AB", "Cabin,LAB"}, Case{u"'", "O'Brien's"},
                        Case{u"O'Brien's", "O'Brien's"}, Case{u"%", "50% off"}, Case{u"0%", "50% off"},
                        Case{u"_", "a_b"}, Case{u"a_b", "a_b"}, Case{u"\\", "back\\slash"},
                        Case{u"Моск", "Москва-река"}, Case{u"ква-р", "Москва-река"}, Case{u"東京", "東京タワー"},
                        Case{u"'; DROP TABLE POI; --", ""}, Case{u"zzz", ""}}) {
    SCOPED_TRACE(U8(c.filter));
    EXPECT_EQ(ByName(c.filter), c.found);
  }
  // With no name filter, all eleven live placemarks come back in id order.
  EXPECT_EQ(ByName(nullptr), "Cabin,LAB,a b,O'Brien's,50% off,500 m,a_b,axb,Москва-река,東京タワー,back\\slash");
  db.Close();
  // After closing, the table still has twelve rows: the deleted one stays as a row, and the filter
  // text did not run as SQL.
  EXPECT_EQ(projdbtest::Sqlite(dir / "q.poi", "SELECT count(*) FROM POI;"), "12");
}

TEST_F(QueryFixture, BoxesApplyOnlyWithAnArea)
{
  // A rectangle of zero width counts as no box, so the result is as long as the unfiltered one.
  EXPECT_EQ(POIs(IntRect_S(15, 0, 15, 100), GeoBounds_S(), 0, nullptr).size(), ByName(nullptr).size());  // zero width
  // The pixel box 15..45 holds the points at 20, 30 and 40.
  EXPECT_EQ(POIs(IntRect_S(15, 15, 45, 45), GeoBounds_S(), 0, nullptr), "LAB,a b,O'Brien's");
  EXPECT_EQ(POIs(IntRect_S(), Box(8.5, 47.2, 8.6, 47.3), 0, nullptr), "Cabin,LAB");  // bounds inclusive
  // A zero-width area is ignored the same way.
  EXPECT_EQ(POIs(IntRect_S(), Box(8.5, 47.2, 8.5, 48.0), 0, nullptr).size(), ByName(nullptr).size());
  // All filters together: the rectangle and area include both Scan placemarks, the map id drops
  // the GLOBAL ones, and "a" matches Cabin and LAB regardless of case.
  EXPECT_EQ(POIs(IntRect_S(0, 0, 200, 200), Box(0, 0, 40, 60), scan->GetId(), u"a"), "Cabin,LAB");
}

TEST_F(QueryFixture, ResultsDoNotDependOnTheNumericLocale)
{
  const std::string inC = Signature();
  // Eight name filters come first ("o" finds only the Latin o in O'Brien's and "50% off"), then
  // the two area queries, then the empty control point part.
  EXPECT_EQ(inC, "Cabin,LAB;O'Brien's;50% off;a_b;back\\slash;Москва-река;東京タワー;O'Brien's,50% off;LAB,a b;50% off;");
  std::string inComma;
  {
    // The comma locale lasts only until this block ends, so the comparison below runs back in the
    // C locale.
    CommaLocale comma;
    if (!comma.Ok())
      GTEST_SKIP() << "no de_DE locale definition to build a comma locale; queries bind doubles";
    inComma = Signature();
  }
  EXPECT_EQ(inComma, inC) << "under a decimal-comma LC_NUMERIC";
}

TEST_F(QueryFixture, MapFiltersAndTheirOrder)
{
  zqPtrList_C list;
  // The shared list is emptied before each query so each string holds only that run.
  auto run = [&](int global, int cal, const char16_t* name, uint32_t parent) {
    list.RemoveAll();
    db.QueryMaps(list, kTypeMap, global, cal, name, parent);
    return Names(list);
  };
  EXPECT_EQ(run(2, 0, nullptr, 0), "GLOBAL");
  // Global filter 1 gives the non-global maps and 3 gives all, each ordered by the word set in
  // SetUp.
  EXPECT_EQ(run(1, 0, nullptr, 0), "Sub,Scan");  // ordered by fOrder
  EXPECT_EQ(run(3, 0, nullptr, 0), "Sub,Scan,GLOBAL");
  EXPECT_EQ(run(0, 2, nullptr, 0), "Scan");
  EXPECT_EQ(run(0, 1, nullptr, 0), "Sub,GLOBAL");
  // Parent filter: only Sub was created under Scan.
  EXPECT_EQ(run(0, 0, nullptr, scan->GetId()), "Sub");
  // "s" matches Sub and Scan without regard to case; GLOBAL has no s.
  EXPECT_EQ(run(0, 0, u"s", 0), "Sub,Scan");
  list.RemoveAll();
  EXPECT_EQ(db.QueryMaps(list, kTypePOI, 0, 0, nullptr, 0), 0);  // not a map type
}

TEST_F(QueryFixture, ListAllOrdersTypesAndMapsAndSkipsDeleted)
{
  // The order words 3, 1, 2 set below list the types as B, C, A, not in creation order.
  qorvObject_C* a = db.NewType(kTypeType, u"A", u"i", nullptr, 9);
  qorvObject_C* b = db.NewType(kTypeType, u"B", u"i", nullptr, 9);
  qorvObject_C* c = db.NewType(kTypeType, u"C", u"i", a, 9);
  a->SetWord5(3, true);
  b->SetWord5(1, true);
  c->SetWord5(2, true);
  zqPtrList_C list;
  EXPECT_EQ(db.ListAll(list, kTypeType), 3);
  EXPECT_EQ(Names(list), "B,C,A");
  list.RemoveAll();
  EXPECT_EQ(db.ListAll(list, kTypeMap), 3);
  EXPECT_EQ(Names(list), "Sub,Scan,GLOBAL");
  list.RemoveAll();
  EXPECT_EQ(db.ListAll(list, kTypePOI), 11);  // table order, "gone" left out
  EXPECT_EQ(static_cast<qorvObject_C*>(list.GetTailData())->GetId(), 11u);
  // By relation: top-level types (parent id 0), children, placemarks of a map.
  list.RemoveAll();
  // Parent id 0 gives the top-level types only; C, created under A, is left out.
  EXPECT_EQ(db.ListByRelation(list, kTypeType, kTypeType, 0, 0, 0), 2);
  EXPECT_EQ(Names(list), "B,A");
  list.RemoveAll();
  EXPECT_EQ(db.ListByRelation(list, kTypeType, kTypeType, a->GetId(), 0, 0), 1);
  list.RemoveAll();
  // Both live placemarks on Scan; "gone" was on Scan too but is deleted.
  EXPECT_EQ(db.ListByRelation(list, kTypePOI, kTypeMap, scan->GetId(), 0, 0), 2);
  EXPECT_EQ(Names(list), "Cabin,LAB");
  list.RemoveAll();
  EXPECT_EQ(db.ListByRelation(list, kTypePOI, kTypeType, 0, kTypeMap, scan->GetId()), 2);
  EXPECT_EQ(db.ListByRelation(list, kTypePOI, kTypeTag, 1, 0, 0), 0);  // no such reference
}

TEST_F(QueryFixture, WaypointsComeInOrderAndTheOrderRangeNeedsAStart)
{
  qorvObject_C* line = db.NewLine(kTypeLine, u"run", nullptr, nullptr, nullptr, scan, 0);
  qorvObject_C* other = db.NewLine(kTypeLine, u"other", nullptr, nullptr, nullptr, scan, 0);
  // Created out of order, each with pixel and geo points equal to its order, so every filter can
  // be checked by the order numbers.
  for (int order : {3, 1, 6, 2, 5, 4})
    db.NewWayPoint(kTypeWayPoint, line, IntPoint_S(order, order), GeoPoint_S(order, order, 0), scan, nullptr,
                   nullptr, order);
  // This waypoint belongs to another line and must never show in the results.
  db.NewWayPoint(kTypeWayPoint, other, IntPoint_S(0, 0), GeoPoint_S(), scan, nullptr, nullptr, 0);
  auto orders = [&](IntPoint_S range, IntRect_S box, GeoBounds_S area) {
    zqPtrList_C list;
    db.QueryWayPoints(list, kTypeWayPoint, line->GetId(), 0, box, area, range);
    std::string s;
    for (void* p : list)
      s += std::to_string(static_cast<qorvObject_C*>(p)->GetWord13());
    return s;
  };
  // A start of 0 turns the range off even with an end of 5.
  EXPECT_EQ(orders(IntPoint_S(0, 5), IntRect_S(), GeoBounds_S()), "123456");
  EXPECT_EQ(orders(IntPoint_S(1, 5), IntRect_S(), GeoBounds_S()), "12345");
  // An end of -1 also yields all six, including order 1 below the start.
  EXPECT_EQ(orders(IntPoint_S(2, -1), IntRect_S(), GeoBounds_S()), "123456");
  // The pixel box is inclusive: points 2, 3 and 4.
  EXPECT_EQ(orders(IntPoint_S(0, 0), IntRect_S(2, 2, 4, 4), GeoBounds_S()), "234");
  EXPECT_EQ(orders(IntPoint_S(0, 0), IntRect_S(), Box(4.5, 4.5, 6, 6)), "56");
}

TEST_F(QueryFixture, LinesLinksAndControlPoints)
{
  // The last argument 1 makes this line the one the group filter returns.
  qorvObject_C* group = db.NewLine(kTypeLine, u"Group", nullptr, nullptr, nullptr, nullptr, 1);
  qorvObject_C* morning = db.NewLine(kTypeLine, u"Morning run", nullptr, group, nullptr, scan, 0);
  db.NewLine(kTypeLine, u"running", nullptr, group, nullptr, global, 0);
  db.NewLine(kTypeLine, u"walk", nullptr, nullptr, nullptr, scan, 0);
  auto lines = [&](uint32_t parent, bool groups, uint32_t map, const char16_t* name) {
    zqPtrList_C list;
    db.QueryLines(list, kTypeLine, parent, 0, groups, map, name);
    return Names(list);
  };
  // "run" matches both lines that hold it, in creation order; "walk" and "Group" do not.
  EXPECT_EQ(lines(0, false, 0, u"run"), "Morning run,running");
  EXPECT_EQ(lines(0, true, 0, nullptr), "Group");
  EXPECT_EQ(lines(group->GetId(), false, scan->GetId(), nullptr), "Morning run");

  qorvObject_C* wp = db.NewWayPoint(kTypeWayPoint, morning, IntPoint_S(0, 0), GeoPoint_S(), scan, nullptr, nullptr, 1);
  db.NewVP(kTypeVP, u"second", nullptr, morning, nullptr, wp, nullptr, 2);
  // Created after "second" but with order 1, so it comes first in the result.
  db.NewVP(kTypeVP, u"first", nullptr, morning, db.FindObject(kTypePOI, 1), wp, nullptr, 1);
  zqPtrList_C list;
  EXPECT_EQ(db.QueryVPs(list, kTypeVP, morning->GetId(), 0, wp->GetId(), nullptr), 2);
  EXPECT_EQ(Names(list), "first,second");
  list.RemoveAll();
  EXPECT_EQ(db.QueryVPs(list, kTypeVP, 0, 1, 0, u"fir"), 1);

  db.NewCtrlPoint(kTypeCtrlPoint, u"nw", scan, IntPoint_S(0, 0), GeoPoint_S(1.5, 2.5, 0));
  db.NewCtrlPoint(kTypeCtrlPoint, u"se", scan, IntPoint_S(100, 100), GeoPoint_S(3.5, 0.5, 0));
  list.RemoveAll();
  // Only "se" at (100, 100) lies in the pixel box 50..150.
  EXPECT_EQ(db.QueryCtrlPoints(list, kTypeCtrlPoint, IntRect_S(50, 50, 150, 150), GeoBounds_S(), scan->GetId(),
                               nullptr),
            1);
  EXPECT_EQ(Names(list), "se");
  list.RemoveAll();
  EXPECT_EQ(db.QueryCtrlPoints(list, kTypeCtrlPoint, IntRect_S(), GeoBounds_S(), global->GetId(), nullptr), 0);
}
