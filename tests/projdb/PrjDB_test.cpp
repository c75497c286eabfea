// PrjDB_test.cpp: the project data object: the GLOBAL map, the extent, the list queries,
// raster maps and control points, and the area queries answered from memory checked
// against the table selections of the database (random viewports, map and level filters,
// boxes without area).
#include "projdb/PrjDB_C.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;
using projdbtest::Sqlite;
using projdbtest::U8;

namespace {

// Copies the list's pointers into a vector, keeping their iteration order. This lets ASSERT_EQ
// compare two answers element by element and print both on failure; the same items in another
// order count as a difference.
std::vector<void*> Items(const zqPtrList_C& list)
{
  std::vector<void*> v;
  for (void* p : list)
    v.push_back(p);
  return v;
}

// Bounds from two corners through SetRect; the tests pass the low longitude and latitude first,
// e.g. Box(9, 40.5, 10, 40.6).
GeoBounds_S Box(double lon1, double lat1, double lon2, double lat2)
{
  GeoBounds_S b;
  b.SetRect(lon1, lat1, lon2, lat2);
  return b;
}

// A type set holding just one object type, so each ListObjectsInArea call below asks about a
// single kind of object.
ObjTypeSet_S Only(uint8_t type)
{
  ObjTypeSet_S s;
  s.Add(type);
  return s;
}

} // namespace

// Opening must create the GLOBAL map, and each reopen must find that row again instead of adding a
// second one.
TEST(PrjDB, OpeningMakesExactlyOneGlobalMapAndFindsItAgain)
{
  Project p;
  qorvMap_C* global = p.Prj()->GetGlobalMap();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(U8(global->GetName()), "GLOBAL");
  EXPECT_TRUE(global->IsGlobal());
  EXPECT_TRUE(global->IsGeoReferenced());
  p.Reopen();
  p.Reopen();
  p.Commit();
  // The shell prints "count|name"; a GLOBAL map added again by either reopen would make the count
  // 2.
  EXPECT_EQ(Sqlite(p.File(), "SELECT COUNT(*), fName FROM Map WHERE fMapGlobal=1 AND fZero=0;"), "1|GLOBAL");
  zqPtrList_C globals;
  EXPECT_EQ(p.Prj()->ListMaps(globals, nullptr, false, true), 1);
}

// A PrjDB_C that was never opened, or whose open failed, answers each query with 0, false or null.
TEST(PrjDB, NothingAnswersBeforeAnOpenOrAfterAFailedOne)
{
  PrjDB_C none;
  zqPtrList_C list;
  GeoBounds_S extent;
  EXPECT_FALSE(none.Open(nullptr));
  EXPECT_EQ(none.ListLines(list, nullptr, true), 0);
  EXPECT_EQ(none.ListObjectsInArea(list, nullptr, GeoBounds_S(), ObjTypeSet_S(1), nullptr, -1), 0);
  EXPECT_FALSE(none.GetExtent(extent));
  EXPECT_EQ(none.FindObject(kTypeMap, 1), nullptr);
  EXPECT_FALSE(none.Commit());
  zvtest::TempDir dir;
  // The folders "missing/sub" do not exist, so the open cannot create the file and the object ends
  // in kFailed.
  const std::u16string bad = projdbtest::U16((dir / "missing" / "sub" / "x.poi").string());
  PrjDB_C failed;
  EXPECT_FALSE(failed.Open(bad.c_str()));
  EXPECT_EQ(failed.GetState(), PrjDB_C::kFailed);
  EXPECT_EQ(failed.ListTags(list), 0);
}

TEST(PrjDB, ExtentCoversRasterMapsTracksAndPlacemarksButNotZeroCoordinates)
{
  Project p;
  GeoBounds_S extent;
  ASSERT_TRUE(p.Prj()->GetExtent(extent));
  EXPECT_FALSE(extent.m_min.IsValid());  // an empty project has an unset extent
  // A due-north run has a box without area; it still counts.
  MakeTrack(p.Prj(), p.LineType(), u"north", {GeoPoint_S(10, 40, 0), GeoPoint_S(10, 41, 0), GeoPoint_S(10, 42, 0)});
  ASSERT_TRUE(p.Prj()->GetExtent(extent));
  EXPECT_EQ(extent.m_min.m_lon, 10.0);
  EXPECT_EQ(extent.m_max.m_lon, 10.0);
  EXPECT_EQ(extent.m_max.m_lat, 42.0);
  // "zero" lies at latitude 60; if it were counted, m_max.m_lat would jump from 42 to 60.
  CreatePOIObject(p.Prj(), u"zero", p.PoiType(), IntPoint_S(), GeoPoint_S(0.0, 60.0, 0), nullptr, false);
  CreatePOIObject(p.Prj(), u"far", p.PoiType(), IntPoint_S(), GeoPoint_S(12.0, 39.0, 0), nullptr, false);
  ASSERT_TRUE(p.Prj()->GetExtent(extent));
  EXPECT_EQ(extent.m_max.m_lat, 42.0);  // the placemark at longitude 0 is left out
  EXPECT_EQ(extent.m_max.m_lon, 12.0);
  EXPECT_EQ(extent.m_min.m_lat, 39.0);
  qorvMap_C* raster = PrjDB_C::AddMap(p.Prj(), u"scan", u"scan.png", nullptr, nullptr);
  // The corners span longitude 9..11 and latitude 38..43. While uncalibrated they leave the extent
  // at 10..12 by 39..42; once calibrated, the minimum longitude drops to 9 and the maximum
  // latitude rises to 43.
  raster->SetCorners(GeoBounds_S(9, 38, 9, 43, 11, 43, 11, 38));
  ASSERT_TRUE(p.Prj()->GetExtent(extent));
  EXPECT_EQ(extent.m_max.m_lat, 42.0);  // not calibrated: not counted
  raster->SetCalibrated(true, true);
  ASSERT_TRUE(p.Prj()->GetExtent(extent));
  EXPECT_EQ(extent.m_min.m_lon, 9.0);
  EXPECT_EQ(extent.m_max.m_lat, 43.0);
  // The GLOBAL map's rectangle is the extent, and it counts as calibrated in memory only.
  const GeoBounds_S globalRect = p.Prj()->GetGlobalMap()->GetGeoRect();
  EXPECT_EQ(globalRect.m_max.m_lat, 43.0);
  EXPECT_TRUE(p.Prj()->GetGlobalMap()->IsCalibrated());
  p.Commit();
  // Only the flag in memory is set; the committed row keeps fBeCal at 0.
  EXPECT_EQ(Sqlite(p.File(), "SELECT fBeCal FROM Map WHERE fMapGlobal=1;"), "0");
}

TEST(PrjDB, RasterMapsStartUncalibratedInUserOrderAndOverlapByTheirCorners)
{
  Project p;
  qorvMap_C* a = PrjDB_C::AddMap(p.Prj(), u"a", u"a.png", nullptr, nullptr);
  qorvMap_C* b = PrjDB_C::AddMap(p.Prj(), u"b", u"b.png", nullptr, nullptr);
  qorvMap_C* c = PrjDB_C::AddMap(p.Prj(), u"c", u"c.png", nullptr, nullptr);
  EXPECT_FALSE(a->IsGlobal());
  EXPECT_FALSE(a->IsGeoReferenced());
  EXPECT_FALSE(a->GetGeoRect().HasArea());
  // Siblings are the maps with the same parent; the GLOBAL map is one of them.
  EXPECT_EQ(a->GetOrder(), 2);
  EXPECT_EQ(c->GetOrder(), 4);
  // Without a file name no map is made.
  EXPECT_EQ(PrjDB_C::AddMap(p.Prj(), u"n", nullptr, nullptr, nullptr), nullptr);
  a->SetImageSize(800, 600);
  int32_t w = 0, h = 0;
  a->GetImageSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // a covers 0..2, b covers 1..3 and c covers 5..6, so a meets only b (they share 1..2). The
  // GLOBAL map's list holds all three.
  a->SetCorners(GeoBounds_S(0, 0, 0, 2, 2, 2, 2, 0));
  b->SetCorners(GeoBounds_S(1, 1, 1, 3, 3, 3, 3, 1));
  c->SetCorners(GeoBounds_S(5, 5, 5, 6, 6, 6, 6, 5));
  for (qorvMap_C* m : {a, b, c})
    m->SetCalibrated(true, true);
  zqPtrList_C overlapA, all, calibrated;
  EXPECT_EQ(a->ListOverlappingMaps(overlapA, GeoBounds_S()), 1);
  EXPECT_EQ(overlapA.GetHeadData(), b);
  EXPECT_EQ(p.Prj()->GetGlobalMap()->ListOverlappingMaps(all, GeoBounds_S()), 3);
  zqPtrList_C inArea;
  EXPECT_EQ(a->ListOverlappingMaps(inArea, Box(4, 4, 7, 7)), 1);
  // With the fourth argument false the GLOBAL map is left out: the count is the three raster maps,
  // while the call with true above returned just the GLOBAL one.
  EXPECT_EQ(p.Prj()->ListMaps(calibrated, nullptr, true, false), 3);
  // Control points belong to their map.
  p.DB()->NewCtrlPoint(kTypeCtrlPoint, u"cp", b, IntPoint_S(10, 20), GeoPoint_S(1.5, 1.5, 0));
  auto* cp = p.DB()->FirstLive(kTypeCtrlPoint)->As<qorvCtrlPoint_C>();
  EXPECT_EQ(cp->GetMap(), b);
  EXPECT_EQ(cp->GetPixelPos(), IntPoint_S(10, 20));
  // The altitude given as 0 reads back as kGeoUnset.
  EXPECT_EQ(cp->GetGeoPos(), GeoPoint_S(1.5, 1.5, kGeoUnset));
  p.Reopen();
  zqPtrList_C raster;
  EXPECT_EQ(p.Prj()->ListMaps(raster, nullptr, false, false), 3);
  // After the reopen, index 2 of the list is still c: the raster maps come back in their user
  // order.
  EXPECT_EQ(U8(static_cast<qorvMap_C*>(raster.GetAt(2))->GetFile()), "c.png");
}

TEST(PrjDB, LinesByGroupFlagAndByNameFilterTakenLiterally)
{
  Project p;
  for (const char16_t* n : {u"Morning run", u"running", u"Walk", u"100%_done", u"100 done"})
    CreateLineObject(p.Prj(), n, p.LineType(), nullptr, nullptr);
  // The last argument 1 makes a group; the group-only listing below finds just this one.
  p.DB()->NewLine(kTypeLine, u"Group", p.LineType(), nullptr, nullptr, nullptr, 1);
  zqPtrList_C groups, runs, literal, all;
  EXPECT_EQ(p.Prj()->ListLines(groups, nullptr, false), 1);
  EXPECT_EQ(U8(static_cast<qorvObject_C*>(groups.GetHeadData())->GetName()), "Group");
  // Matches "Morning run" and "running" but not "Walk" or either "100" name.
  EXPECT_EQ(p.Prj()->ListLines(runs, u"run", true), 2);
  // Taken as a LIKE pattern, "%_" would match every non-empty name (6); taken literally, it
  // matches only "100%_done".
  EXPECT_EQ(p.Prj()->ListLines(literal, u"%_", true), 1);
  // With the flag true the group is counted as well: 5 plain lines plus "Group".
  EXPECT_EQ(p.Prj()->ListLines(all, nullptr, true), 6);
  zqPtrList_C area;
  // The upper-case filter still finds the two "run" lines.
  EXPECT_EQ(p.Prj()->ListObjectsInArea(area, nullptr, GeoBounds_S(), Only(kTypeLine), u"RUN", -1), 2);
  // An empty filter matches any name but not a null one; a null filter matches even a null name.
  EXPECT_TRUE(NameMatchesFilter(u"abc", u""));
  EXPECT_FALSE(NameMatchesFilter(nullptr, u""));
  EXPECT_TRUE(NameMatchesFilter(nullptr, nullptr));
  EXPECT_FALSE(NameMatchesFilter(u"\u00c4rger", u"\u00e4"));  // LIKE folds ASCII letters only
}

TEST(PrjDB, WaypointLevelFilterKeepsKnownLevelsUpToTheMaximum)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"L", RandomWalk(20, 1));
  const std::vector<qorvWayPoint_C*> pts = Points(line);
  for (std::size_t i = 0; i < pts.size(); ++i)
    pts[i]->SetLevel(i % 5 == 0 ? -1 : static_cast<int>(i % 9));
  auto count = [&](int level) {
    zqPtrList_C list;
    return p.Prj()->ListObjectsInArea(list, nullptr, GeoBounds_S(), Only(kTypeWayPoint), nullptr, level);
  };
  // At 18, as at -1, no point drops out, not even those of unknown level.
  EXPECT_EQ(count(18), 20);
  EXPECT_EQ(count(-1), 20);
  int expected = 0;
  for (std::size_t i = 0; i < pts.size(); ++i)
    expected += i % 5 != 0 && static_cast<int>(i % 9) <= 5 ? 1 : 0;
  // At 5, i = 0, 5, 10, 15 are unknown and i = 6, 7, 8, 16, 17 lie above 5, so 20 - 9 = 11 points
  // remain.
  EXPECT_EQ(count(5), expected);
}

TEST(PrjDB, AreaQueriesFromMemoryEqualTheTableSelections)
{
  Project p;
  std::mt19937 rng(7);
  qorvMap_C* raster = PrjDB_C::AddMap(p.Prj(), u"scan", u"scan.png", nullptr, nullptr);
  std::vector<qorvLine_C*> lines;
  for (int i = 0; i < 6; ++i) {
    // Start points fall in the square 8..9 by 47..48, where the random queries below also land.
    const double lon0 = 8.0 + (rng() % 100) * 0.01, lat0 = 47.0 + (rng() % 100) * 0.01;
    lines.push_back(MakeTrack(p.Prj(), p.LineType(), u"T", RandomWalk(700 + i * 150, 40 + i, 0.0004, lon0, lat0)));
  }
  // A due-north run and a single fix: boxes without area.
  lines.push_back(MakeTrack(p.Prj(), p.LineType(), u"north", {GeoPoint_S(8.5, 47.2, 0), GeoPoint_S(8.5, 47.6, 0)}));
  lines.push_back(MakeTrack(p.Prj(), p.LineType(), u"fix", {GeoPoint_S(8.7, 47.5, 0)}));
  // The third track's points are tied to the raster map through kWMap, so the map-filtered queries
  // have waypoints to find.
  for (qorvWayPoint_C* w : Points(lines[2]))
    w->SetWord(qorvWayPoint_C::kWMap, static_cast<int32_t>(raster->GetId()), true);
  // One placemark in four (i % 4 == 0) lies on the raster map; one in three is named "hut", the
  // rest "cafe".
  for (int i = 0; i < 300; ++i)
    CreatePOIObject(p.Prj(), i % 3 ? u"cafe" : u"hut", p.PoiType(), IntPoint_S(i, i),
                    GeoPoint_S(8.0 + (rng() % 1000) * 0.001, 47.0 + (rng() % 1000) * 0.001, 0),
                    i % 4 ? nullptr : raster, false);
  // Some edits, so that boxes are marked and rebuilt on the way.
  qorvLine_C::DeleteWayPoint(Points(lines[0])[300]);
  // The moved point lies far from its neighbours, so that line's box has to grow.
  Points(lines[1])[100]->MoveTo(GeoPoint_S(8.95, 47.95, 0));
  std::size_t pointHits = 0, poiHits = 0, lineHits = 0;
  for (int q = 0; q < 60; ++q) {
    const double lon = 8.0 + (rng() % 1000) * 0.001, lat = 47.0 + (rng() % 1000) * 0.001;
    // Query 0 may get width 0, a box without area; the others are at least 0.001 wide.
    const double w = (rng() % 300) * 0.001 + (q == 0 ? 0.0 : 0.001);
    const GeoBounds_S area = q == 1 ? Box(8.5, 47.3, 8.6, 47.4) : Box(lon, lat, lon + w, lat + w * 0.7);
    // Every fifth query is restricted to the raster map. The table query takes mapId 0 to mean no
    // map.
    const qorvMap_C* map = q % 5 == 0 ? raster : nullptr;
    const uint32_t mapId = map ? map->GetId() : 0;
    // Every third query has a level 0..17; the rest use -1, meaning no level filter.
    const int level = q % 3 == 0 ? static_cast<int>(rng() % 18) : -1;
    // Waypoints: the table's selection, level-filtered, in (order, id) order.
    zqPtrList_C mem, sql;
    p.Prj()->ListObjectsInArea(mem, map, area, Only(kTypeWayPoint), nullptr, level);
    p.DB()->QueryWayPoints(sql, kTypeWayPoint, 0, mapId, IntRect_S(), area, IntPoint_S(0, -1));
    std::vector<void*> want;
    for (void* x : sql) {
      const int l = static_cast<qorvWayPoint_C*>(x)->GetLevel();
      // Same rule as the memory query: with a level, points of unknown level (-1) and points above
      // it are dropped.
      if (level < 0 || (l != -1 && l <= level))
        want.push_back(x);
    }
    // The memory answer comes in ascending id, so the oracle's rows are put in that order before
    // comparing.
    std::sort(want.begin(), want.end(), [](void* a, void* b) {
      return static_cast<qorvObject_C*>(a)->GetId() < static_cast<qorvObject_C*>(b)->GetId();
    });
    ASSERT_EQ(Items(mem), want) << "query " << q;
    pointHits += want.size();
    // Placemarks: the table's selection in table order.
    zqPtrList_C memPoi, sqlPoi;
    // Odd queries also filter by "caf", which matches every "cafe" and no "hut".
    p.Prj()->ListObjectsInArea(memPoi, map, area, Only(kTypePOI), q % 2 ? u"caf" : nullptr, level);
    p.DB()->QueryPOIs(sqlPoi, kTypePOI, IntRect_S(), area, mapId, q % 2 ? u"caf" : nullptr);
    ASSERT_EQ(Items(memPoi), Items(sqlPoi)) << "query " << q;
    poiHits += static_cast<std::size_t>(sqlPoi.GetCount());
    // Lines: those of the map whose box meets the area, edges included.
    zqPtrList_C memLines;
    p.Prj()->ListObjectsInArea(memLines, map, area, Only(kTypeLine), nullptr, level);
    std::vector<void*> wantLines;
    // Brute-force oracle for lines: each line's box is recomputed from its current points, after
    // the delete and the move. The comparisons are inclusive, so an area that only touches the box
    // still counts. Lines are expected in creation order.
    for (qorvLine_C* line : lines) {
      const std::vector<qorvWayPoint_C*> pts = Points(line);
      bool meets = false;
      // Start values lie outside any coordinate, so the first point sets all four.
      double minLon = 999, maxLon = -999, minLat = 999, maxLat = -999;
      for (qorvWayPoint_C* w : pts) {
        minLon = std::min(minLon, w->GetLon());
        maxLon = std::max(maxLon, w->GetLon());
        minLat = std::min(minLat, w->GetLat());
        maxLat = std::max(maxLat, w->GetLat());
      }
      meets = minLon <= area.m_max.m_lon && maxLon >= area.m_min.m_lon && minLat <= area.m_max.m_lat &&
              maxLat >= area.m_min.m_lat;
      if (meets && (mapId == 0 || line->GetMapId() == mapId))
        wantLines.push_back(line);
    }
    ASSERT_EQ(Items(memLines), wantLines) << "query " << q;
    lineHits += wantLines.size();
  }
  // The viewports did find things (an empty answer everywhere would prove nothing).
  EXPECT_GT(pointHits, 2000u);
  EXPECT_GT(poiHits, 100u);
  EXPECT_GT(lineHits, 30u);
}

TEST(PrjDB, AreaTouchingABoxWithoutAreaFindsItsTrack)
{
  Project p;
  qorvLine_C* north = MakeTrack(p.Prj(), p.LineType(), u"north", {GeoPoint_S(10, 40, 0), GeoPoint_S(10, 41, 0)});
  zqPtrList_C lines, points, none;
  // The area's right edge is at longitude 10, where the box without area lies; touching is enough.
  EXPECT_EQ(p.Prj()->ListObjectsInArea(lines, nullptr, Box(9, 40.5, 10, 40.6), Only(kTypeLine), nullptr, -1), 1);
  EXPECT_EQ(lines.GetHeadData(), north);
  // Only the point (10, 41) lies in this area, on its lower-left corner.
  EXPECT_EQ(p.Prj()->ListObjectsInArea(points, nullptr, Box(10, 41, 11, 42), Only(kTypeWayPoint), nullptr, -1), 1);
  // Starting 0.001 east of the track, the area misses it.
  EXPECT_EQ(p.Prj()->ListObjectsInArea(none, nullptr, Box(10.001, 40, 11, 42), Only(kTypeLine), nullptr, -1), 0);
}

TEST(PrjDB, PlacemarksOfAMapOrAllInAnArea)
{
  Project p;
  qorvMap_C* raster = PrjDB_C::AddMap(p.Prj(), u"scan", u"scan.png", nullptr, nullptr);
  qorvPOI_C* a = CreatePOIObject(p.Prj(), u"a", p.PoiType(), IntPoint_S(), GeoPoint_S(1, 1, 0), raster, false);
  qorvPOI_C* b = CreatePOIObject(p.Prj(), u"b", p.PoiType(), IntPoint_S(), GeoPoint_S(2, 2, 0), nullptr, false);
  zqPtrList_C all, onMap, inArea, edge;
  EXPECT_EQ(p.Prj()->ListPOIsInArea(all, nullptr, GeoBounds_S()), 2);
  EXPECT_EQ(p.Prj()->ListPOIsInArea(onMap, raster, GeoBounds_S()), 1);
  EXPECT_EQ(onMap.GetHeadData(), a);
  EXPECT_EQ(p.Prj()->ListPOIsInArea(inArea, nullptr, Box(1.5, 1.5, 3, 3)), 1);
  EXPECT_EQ(inArea.GetHeadData(), b);
  // Point a at (1, 1) lies on the box's upper-right corner and is counted.
  EXPECT_EQ(p.Prj()->ListPOIsInArea(edge, nullptr, Box(0, 0, 1, 1)), 1);  // bounds inclusive
}

TEST(PrjDB, ZoomTolerancesHalveFromLevelZeroToSeventeen)
{
  // Each level halves the previous tolerance, so t[0] = 0.00004 × 2^17 = 5.24288.
  const double* t = GetZoomLevelTolerances(nullptr);
  EXPECT_DOUBLE_EQ(t[0], 5.24288);
  EXPECT_DOUBLE_EQ(t[1], 2.62144);
  EXPECT_DOUBLE_EQ(t[16], 0.00008);
  EXPECT_EQ(t[17], 0.00004);
  for (int i = 1; i < kZoomLevelCount; ++i)
    EXPECT_EQ(t[i - 1], 2 * t[i]);
}
