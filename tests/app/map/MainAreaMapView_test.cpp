// MainAreaMapView_test.cpp: the area map view without a window, driven by synthetic mouse
// events over a project holding the logger fixture's track and placemarks: drag
// thresholds, zoom limits, the hit box, the hover's track memory answering as the full
// walk, the selected-track rule, Shift ranges by GPS time, removals, the commands'
// enabling and what a paint draws.
#include <gtest/gtest.h>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/TrackHitIndex_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/qorvObjHdl_V.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/map/MapViewTestUtil.h"
#include "tests/app/map/RasterMapTestUtil.h"
#include "app/shell/ShellUi_V.h"
#include "tests/support/ZvTest.h"

using namespace maptest;

namespace
{

const zqTime_S kStart(0x01D9'0000'0000'0000ULL);

class MapViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ShellApp_C::Get().SetViewOptions(false, true, false);
    PrjDB_C* prj = m_project.Prj();
    m_points = FixtureTrackPoints(120);
    ASSERT_GE(m_points.size(), 100u);
    m_track = objtest::MakeTrack(prj, m_project.LineType(), u"Trip", m_points, kStart);
    ASSERT_NE(m_track, nullptr);
    m_wayPoints = objtest::Points(m_track);
    m_view.SetProject(prj);
    m_view.UpdateViewRect(nullptr);
    m_view.SetMapObject(prj->GetGlobalMap());
    ASSERT_FALSE(m_view.IsBkImageEmpty());
    // Level 18 around the track's 50th point: points lie a few pixels apart.
    CentreOn(m_points[50], 18);
  }

  void CentreOn(const GeoPoint_S& g, int level)
  {
    ZoomProjection_C::GetInstance()->SetView(g.m_lon, g.m_lat, level, 800, 600);
  }

  qorvPOI_C* Placemark(const std::u16string& name, const GeoPoint_S& at)
  {
    return CreatePOIObject(m_project.Prj(), name.c_str(), m_project.PoiType(), IntPoint_S(0, 0), at, nullptr, false);
  }

  MapPoint_S PixelOf(const GeoPoint_S& g) const { return m_view.GeoPointToPixel(g); }

  void Click(MapPoint_S p, bool ctrl = false, bool shift = false)
  {
    m_view.OnMouseMove(p);
    m_view.OnLButtonDown(p, ctrl, shift);
    m_view.OnLButtonUp(p, ctrl, shift);
  }

  objtest::Project m_project;
  TestHost_C m_host;
  MainAreaMapView_C m_view{&m_host};
  std::vector<GeoPoint_S> m_points;
  qorvLine_C* m_track = nullptr;
  std::vector<qorvWayPoint_C*> m_wayPoints;
};

} // namespace

TEST(MapGeometryTest, PointToSegmentDistance)
{
  struct Case {
    MapPoint_S q, a, b;
    double d;
  } cases[] = {
      {{5, 5}, {0, 0}, {10, 0}, 5.0},            // foot inside
      {{13, 4}, {0, 0}, {10, 0}, 5.0},           // beyond the end: the nearer end point
      {{-3, -4}, {0, 0}, {10, 0}, 5.0},          // before the start
      {{3, 4}, {0, 0}, {0, 0}, 5.0},             // both ends on one pixel
      {{7, 3}, {0, 0}, {10, 10}, 2.0 * 1.41421356}, // foot truncated to (5, 5)
      // Far-apart pixels: the products no longer fit 32 bits.
      {{100000, 100000}, {-100000, 0}, {300000, 0}, 100000.0},
      {{0, 70000}, {-60000, 0}, {60000, 0}, 70000.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PointToSegmentDistance(c.q, c.a, c.b), c.d, 1e-3) << c.q.x << "," << c.q.y;
}

TEST_F(MapViewTest, HitBoxTakesLeftAndTopEdgesOnly)
{
  // A placemark away from the track, at a known pixel.
  CentreOn({m_points[0].m_lon + 0.05, m_points[0].m_lat + 0.05, kGeoUnset}, 18);
  const GeoPoint_S at = m_view.PixelToGeoPoint({400, 300});
  qorvPOI_C* poi = Placemark(u"Hut", at);
  const MapPoint_S p = PixelOf(at);
  ASSERT_EQ(p, (MapPoint_S{400, 300}));
  struct Case {
    int dx, dy;
    bool hit;
  } cases[] = {{4, 0, true}, {-4, 0, false}, {0, 4, true}, {0, -4, false}, {4, 4, false}, {3, 2, true}, {0, 0, true}};
  for (const Case& c : cases) {
    // Clicking at p + d puts the placemark at -d from the click.
    const MapPoint_S click{p.x + c.dx, p.y + c.dy};
    const MapRect_S box{click.x - 4, click.y - 4, click.x + 4, click.y + 4};
    EXPECT_EQ(m_view.HitTest(box, click) == poi, c.hit) << c.dx << "," << c.dy;
  }
}

// The hover's memory gives what the handler's walk over every point gives: the same
// point, and the same distance wherever it can count (within half the box), at coarse
// and fine levels, after a point moved (forgotten) and after the track grew (its last
// segment changed).
TEST_F(MapViewTest, TrackHitIndexAnswersAsTheFullWalk)
{
  TrackPointMemory_C memory;
  TrackHitIndex_C index(memory);
  qorvLineHdl_C walk(m_track);
  size_t near = 0;
  auto compare = [&](int level) {
    CentreOn(m_points[50], level);
    for (const qorvWayPoint_C* w : objtest::Points(m_track)) {
      const MapPoint_S at = PixelOf(w->GetCoord());
      for (int dx = -9; dx <= 9; dx += 3)
        for (int dy = -9; dy <= 9; dy += 3) {
          const MapPoint_S p{at.x + dx, at.y + dy};
          const MapRect_S box{p.x - 4, p.y - 4, p.x + 4, p.y + 4};
          const double full = walk.HitTest(m_view, box, p), fast = index.HitTest(m_view, m_track, box, p);
          if (full >= 0.0 && full <= 4.0) {
            ++near;
            ASSERT_EQ(fast, full) << level << " " << p.x << "," << p.y;
          } else {
            ASSERT_TRUE(fast < 0.0 || fast > 4.0) << level << " " << p.x << "," << p.y << " " << fast;
          }
          ASSERT_EQ(index.PickWayPoint(m_view, m_track, box, p), walk.PickWayPoint(m_view, box, p))
            << level << " " << p.x << "," << p.y;
        }
    }
  };
  for (int level : {12, 15, 18})
    compare(level);
  EXPECT_GT(near, 1000u);

  std::vector<qorvWayPoint_C*> points = objtest::Points(m_track);
  const GeoPoint_S moved(points[40]->GetCoord().m_lon + 0.0003, points[40]->GetCoord().m_lat, kGeoUnset);
  points[40]->MoveTo(moved);
  index.Clear();
  compare(18);
  CreateWayPointInLine(m_project.Prj(), m_track, IntPoint_S(), GeoPoint_S(m_points.back().m_lon + 0.0002,
                                                                          m_points.back().m_lat, 400),
                       nullptr, points.back());
  compare(18);
}

TEST_F(MapViewTest, FourPixelDragDoesNotPanFivePixelsDo)
{
  ZoomProjection_C* proj = ZoomProjection_C::GetInstance();
  const MapPoint_S empty{20, 20};
  for (int d : {4, 5}) {
    const double lon = proj->GetCenterLon();
    m_view.OnLButtonDown(empty, false, false);
    m_view.OnMouseMove({empty.x + d, empty.y});
    m_view.OnLButtonUp({empty.x + d, empty.y}, false, false);
    if (d == 4)
      EXPECT_DOUBLE_EQ(proj->GetCenterLon(), lon);
    else
      EXPECT_LT(proj->GetCenterLon(), lon); // dragged right: the map moves west
    EXPECT_EQ(m_view.GetToolMode(), kMapIdle);
  }
}

TEST_F(MapViewTest, ZoomStopsAtBothEnds)
{
  ZoomProjection_C* proj = ZoomProjection_C::GetInstance();
  CentreOn(m_points[0], 20);
  m_view.RunCommand(kCmdMapZoomIn);
  EXPECT_EQ(proj->GetLevel(), 20);
  m_view.RunCommand(kCmdMapZoomOut);
  EXPECT_EQ(proj->GetLevel(), 19);
  CentreOn(m_points[0], 0);
  const int repaints = m_host.m_repaints;
  m_view.RunCommand(kCmdMapZoomOut);
  EXPECT_EQ(proj->GetLevel(), 0);
  EXPECT_EQ(m_host.m_repaints, repaints);
  // A double click at level 20 re-centres without zooming.
  CentreOn(m_points[0], 20);
  m_view.OnLButtonDblClk({410, 300});
  EXPECT_EQ(proj->GetLevel(), 20);
  EXPECT_NE(proj->GetCenterLon(), m_points[0].m_lon);
}

TEST_F(MapViewTest, SelectedTrackKeepsWinningOverPlacemarkOnIt)
{
  const GeoPoint_S on = m_wayPoints[50]->GetCoord();
  qorvPOI_C* poi = Placemark(u"On the track", on);
  const MapPoint_S p = PixelOf(on);
  const MapRect_S box{p.x - 4, p.y - 4, p.x + 4, p.y + 4};
  // Not selected: the placemark beats the nearer track.
  EXPECT_EQ(m_view.HitTest(box, p), poi);
  EXPECT_EQ(m_view.GetHitWayPoint(), nullptr);
  // With the track selected, the track (its point under the cursor) is hit.
  ASSERT_TRUE(m_view.SelectObject(m_track, false, false, false));
  qorvObject_C* hit = m_view.HitTest(box, p);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetTypeId(), kTypeWayPoint);
  EXPECT_EQ(static_cast<qorvWayPoint_C*>(hit)->GetLine(), m_track);
  EXPECT_EQ(m_view.GetHitWayPoint(), hit);
}

TEST_F(MapViewTest, ShiftRangesFollowGpsTime)
{
  qorvWayPoint_C* a = m_wayPoints[40];
  qorvWayPoint_C* b = m_wayPoints[44];
  ASSERT_TRUE(m_view.SelectObject(b, false, false, false));
  ASSERT_TRUE(m_view.SelectObject(a, false, true, false));
  // The clicked point first, then the rest of the range in track order.
  std::vector<qorvObject_C*> expect{a};
  for (qorvWayPoint_C* w = m_wayPoints[40]->GetNextWayPoint(18); w; w = w->GetNextWayPoint(18)) {
    expect.push_back(w);
    if (w == b)
      break;
  }
  EXPECT_EQ(m_view.GetSelection(), expect);

  // Ctrl on a point of the same track adds it at the head; on a placemark replaces all.
  m_view.SelectObject(m_wayPoints[60], true, false, false);
  EXPECT_EQ(m_view.GetSelection().front(), m_wayPoints[60]);
  EXPECT_EQ(m_view.GetSelection().size(), expect.size() + 1);
  qorvPOI_C* poi = Placemark(u"P", m_points[10]);
  m_view.SelectObject(poi, true, false, false);
  EXPECT_EQ(m_view.GetSelection(), std::vector<qorvObject_C*>{poi});
  m_view.SelectObject(poi, true, false, false);
  EXPECT_TRUE(m_view.GetSelection().empty());

  // Shift on a point of another track selects only that point.
  qorvLine_C* other =
      objtest::MakeTrack(m_project.Prj(), m_project.LineType(), u"Other", objtest::RandomWalk(20, 3), kStart);
  qorvWayPoint_C* foreign = objtest::Points(other)[5];
  m_view.SelectObject(a, false, false, false);
  m_view.SelectObject(foreign, false, true, false);
  EXPECT_EQ(m_view.GetSelection(), std::vector<qorvObject_C*>{foreign});
}

TEST_F(MapViewTest, ClicksSelectAndDropsMove)
{
  RecordingTrackCmds_C cmds;
  const GeoPoint_S at = m_view.PixelToGeoPoint({100, 100});
  qorvPOI_C* poi = Placemark(u"Camp", at);
  Click({100, 100});
  ASSERT_EQ(m_view.GetSelection(), std::vector<qorvObject_C*>{poi});
  EXPECT_EQ(m_view.GetCommandState(kCmdShowProperties).enabled, true);

  // Press on the hovered placemark, drag 10 pixels, release: one moveObject to the drop.
  m_view.OnMouseMove({100, 100});
  m_view.OnLButtonDown({100, 100}, false, false);
  EXPECT_EQ(m_view.GetToolMode(), kMapObjectDrag);
  m_view.OnMouseMove({110, 100});
  m_view.OnLButtonUp({110, 100}, false, false);
  ASSERT_EQ(cmds.m_calls.size(), 1u);
  EXPECT_EQ(cmds.m_calls[0], "moveObject 9/" + std::to_string(poi->GetId()));
  const GeoPoint_S drop = m_view.PixelToGeoPoint({110, 100});
  EXPECT_DOUBLE_EQ(cmds.m_lastMove.m_lon, drop.m_lon);
  EXPECT_EQ(cmds.m_lastMove.m_alt, kGeoUnset);

  // A track point dragged by 4 pixels stays; by 5 it moves.
  for (int d : {4, 5}) {
    cmds.m_calls.clear();
    const MapPoint_S p = PixelOf(m_wayPoints[80]->GetCoord());
    m_view.OnMouseMove(p);
    m_view.OnLButtonDown(p, false, false);
    ASSERT_EQ(m_view.GetToolMode(), kMapPointDrag);
    EXPECT_EQ(m_view.GetOverlay().GetCount(), 3);
    m_view.OnMouseMove({p.x, p.y + d});
    m_view.OnLButtonUp({p.x, p.y + d}, false, false);
    EXPECT_EQ(cmds.m_calls.size(), d == 4 ? 0u : 1u) << d;
    EXPECT_EQ(m_view.GetOverlay().GetCount(), 0);
  }
}

TEST_F(MapViewTest, DeleteAndRemovalsLeaveNothingDangling)
{
  RecordingTrackCmds_C cmds;
  qorvPOI_C* poi = Placemark(u"Gone", m_points[20]);
  const MapPoint_S p = PixelOf(m_wayPoints[30]->GetCoord());
  // Hover a track point, then Delete: the first press of Delete only drops the point.
  m_view.OnMouseMove(p);
  ASSERT_NE(m_view.GetHitWayPoint(), nullptr);
  m_view.SelectObject(m_wayPoints[30], false, false, false);
  m_view.OnKeyDown(MapKey::kDelete);
  EXPECT_TRUE(cmds.m_calls.empty());
  EXPECT_EQ(m_view.GetHitWayPoint(), nullptr);
  // The next one removes the selected waypoint, without a question.
  m_view.OnKeyDown(MapKey::kDelete);
  ASSERT_EQ(cmds.m_calls.size(), 1u);
  EXPECT_TRUE(m_view.GetSelection().empty());

  // A track removed elsewhere (the track pane) leaves the selection: its points and it.
  m_view.SelectObject(m_wayPoints[10], false, false, false);
  m_view.SelectObject(m_wayPoints[12], false, true, false);
  m_view.OnMouseMove(PixelOf(m_wayPoints[70]->GetCoord()));
  ASSERT_NE(m_view.GetHoverObject(), nullptr);
  std::vector<qorvObject_C*> selected = m_view.GetSelection();
  selected.push_back(poi);
  ASSERT_GE(selected.size(), 2u);
  cmds.RemoveObject({m_track});
  EXPECT_TRUE(m_view.GetSelection().empty());
  EXPECT_EQ(m_view.GetHoverObject(), nullptr);
  EXPECT_EQ(m_view.GetHitWayPoint(), nullptr);

  // The placemark selected and removed by id: dropped too; painting touches nothing freed.
  m_view.SelectObject(poi, false, false, false);
  cmds.RemoveObject({poi});
  EXPECT_TRUE(m_view.GetSelection().empty());
  RecordingMapCanvas_C canvas;
  m_view.Paint(canvas);
  EXPECT_EQ(canvas.Count("poly"), 0u);
  EXPECT_EQ(canvas.Count("icon"), 0u);
}

TEST_F(MapViewTest, ProjectEventsClearHoverAndOverlay)
{
  for (int32_t code : {0, 1, 18}) {
    m_view.OnMouseMove(PixelOf(m_wayPoints[70]->GetCoord()));
    ASSERT_NE(m_view.GetHoverObject(), nullptr) << code;
    m_view.GetOverlay().BeginEdit(m_track, nullptr, kOverlayBack);
    int32_t zero = 0;
    NotifyHub_C::GetInstance()->Broadcast(-2, code, &zero);
    EXPECT_EQ(m_view.GetHoverObject(), nullptr) << code;
    EXPECT_EQ(m_view.GetHitWayPoint(), nullptr) << code;
    EXPECT_EQ(m_view.GetOverlay().GetCount(), 0) << code;
  }
}

TEST_F(MapViewTest, PaintDrawsTrackAsOnePolylineAndPlacemarkIcons)
{
  qorvPOI_C* poi = Placemark(u"Cabin", m_points[50]);
  (void)poi;
  RecordingMapCanvas_C canvas;
  m_view.Paint(canvas);
  ASSERT_EQ(canvas.Count("poly"), 1u);
  // Consecutive points on the same pixel are dropped.
  const auto& line = canvas.m_polylines[0];
  for (size_t i = 1; i < line.size(); ++i)
    EXPECT_FALSE(line[i] == line[i - 1]);
  EXPECT_EQ(canvas.Count("text 2"), 9u); // the placemark's label: eight white, one blue
  EXPECT_EQ(canvas.m_calls[0], "fill");

  // Without a background nothing at all is drawn.
  MainAreaMapView_C bare(&m_host);
  bare.SetProject(m_project.Prj());
  RecordingMapCanvas_C none;
  bare.Paint(none);
  EXPECT_TRUE(none.m_calls.empty());
}

TEST_F(MapViewTest, ExternalPlacemarksFollowTheOption)
{
  qorvMap_C* raster = PrjDB_C::AddMap(m_project.Prj(), u"scan", u"scan.jpg", nullptr, nullptr);
  ASSERT_NE(raster, nullptr);
  const GeoPoint_S at = m_view.PixelToGeoPoint({200, 200});
  qorvPOI_C* poi = CreatePOIObject(m_project.Prj(), u"Elsewhere", m_project.PoiType(), IntPoint_S(1, 1), at, raster,
                                   false);
  const MapRect_S box{196, 196, 204, 204};
  EXPECT_EQ(m_view.HitTest(box, {200, 200}), poi);
  ShellApp_C::Get().SetViewOptions(false, false, false);
  EXPECT_EQ(m_view.HitTest(box, {200, 200}), nullptr);
  EXPECT_FALSE(m_view.IsObjectShown(poi));
  ShellApp_C::Get().SetViewOptions(false, true, false);
}

TEST_F(MapViewTest, OverlayAddsEachPixelOnceAndCommitsAnExtension)
{
  MapPathOverlay_C& overlay = m_view.GetOverlay();
  overlay.Reset();
  overlay.AddPoint({10, 10}, nullptr);
  overlay.AddPoint({10, 10}, nullptr);
  EXPECT_EQ(overlay.GetCount(), 1);
  EXPECT_FALSE(overlay.CommitEdit()); // no track

  // Snapping takes the placemark's position and ties it to the point.
  const GeoPoint_S at = m_view.PixelToGeoPoint({300, 50});
  qorvPOI_C* poi = Placemark(u"Snap", at);
  overlay.AddPoint({302, 52}, poi);
  EXPECT_EQ(overlay.GetPoints().back().pos, (MapPoint_S{300, 50}));
  EXPECT_EQ(overlay.GetPoints().back().pPlacemark, poi);

  // Extending the track at its end adds the drawn points after its last point.
  const int32_t before = m_track->CountPoints();
  ASSERT_TRUE(overlay.BeginEdit(m_track, nullptr, kOverlayBack));
  overlay.AddPoint({700, 500}, nullptr);
  overlay.AddPoint({720, 520}, nullptr);
  ASSERT_TRUE(overlay.CommitEdit());
  EXPECT_EQ(m_track->CountPoints(), before + 2);
  const GeoPoint_S last = m_track->GetLastWayPoint()->GetCoord();
  const GeoPoint_S want = m_view.PixelToGeoPoint({720, 520});
  EXPECT_NEAR(last.m_lon, want.m_lon, 1e-9);
}

TEST_F(MapViewTest, CommandsEnableByState)
{
  EXPECT_FALSE(m_view.GetCommandState(kCmdDeleteSelected).enabled);
  m_view.SelectObject(m_wayPoints[5], false, false, false);
  EXPECT_TRUE(m_view.GetCommandState(kCmdDeleteSelected).enabled);
  EXPECT_TRUE(m_view.GetCommandState(kCmdSplitTrack).enabled);
  EXPECT_FALSE(m_view.GetCommandState(kCmdShowProperties).enabled);
  EXPECT_FALSE(m_view.GetCommandState(kCmdAddCalibPoint).enabled); // the global map
  m_view.RunCommand(kCmdMapAreaSelect);
  EXPECT_TRUE(m_view.GetCommandState(kCmdMapAreaSelect).checked);
  EXPECT_EQ(m_view.GetCursorId(), kCursorZoomArea);

  RecordingTrackCmds_C cmds;
  m_view.RunCommand(kCmdMapAreaSelect);
  m_view.SelectObject(m_wayPoints[5], false, false, false);
  m_view.RunCommand(kCmdSplitTrack);
  ASSERT_EQ(cmds.m_calls.size(), 1u);
  EXPECT_EQ(cmds.m_calls[0], "splitTrack " + std::to_string(m_wayPoints[5]->GetId()));
}

// The document's map commands (menu and map tool bar) drive the view: each needs a map
// shown, the tools show their check while armed, and the zoom-in step is a guarded one.
TEST_F(MapViewTest, DocumentMapCommandsNeedAMapAndCheckWhileArmed)
{
  MainAreaMapView_C empty(&m_host);
  empty.SetProject(m_project.Prj());
  for (int32_t id : {kCmdDocAddPoi, kCmdDocZoom100, kCmdDocFitToWindow, kCmdDocAreaZoom})
    EXPECT_FALSE(empty.GetCommandState(id).enabled) << id;
  EXPECT_TRUE(empty.GetCommandState(kCmdDocZoomIn).enabled); // always, but does nothing
  const int level = m_view.GetZoomLevel();
  empty.RunCommand(kCmdDocZoomIn);
  EXPECT_EQ(m_view.GetZoomLevel(), level);

  struct Tool_S {
    int32_t id;
    int32_t mode;
  };
  for (const Tool_S& t : {Tool_S{kCmdDocAddPoi, kMapAddTool}, Tool_S{kCmdDocAreaZoom, kMapZoomArea}}) {
    EXPECT_TRUE(m_view.GetCommandState(t.id).enabled) << t.id;
    EXPECT_FALSE(m_view.GetCommandState(t.id).checked) << t.id;
    m_view.RunCommand(t.id);
    EXPECT_TRUE(m_view.GetCommandState(t.id).checked) << t.id;
    EXPECT_EQ(m_view.GetToolMode(), t.mode) << t.id;
    m_view.RunCommand(t.id);
    EXPECT_FALSE(m_view.GetCommandState(t.id).checked) << t.id;
    EXPECT_EQ(m_view.GetToolMode(), kMapIdle) << t.id;
  }
  // Armed placemark tool: "Add a new POI" of the view itself is off meanwhile.
  m_view.RunCommand(kCmdDocAddPoi);
  EXPECT_FALSE(m_view.GetCommandState(kCmdAddPoi).enabled);
  m_view.RunCommand(kCmdDocAddPoi);

  m_view.RunCommand(kCmdDocZoomIn);
  EXPECT_EQ(m_view.GetZoomLevel(), level + 1);
  m_view.RunCommand(kCmdDocZoom100); // looks the view up, nothing more
  EXPECT_EQ(m_view.GetZoomLevel(), level + 1);
  m_view.RunCommand(kCmdDocFitToWindow);
  EXPECT_LT(m_view.GetZoomLevel(), level + 1); // the global map's extent
}

TEST_F(MapViewTest, BackgroundFailureWarnsOnceAndEachViewLoadsItsOwn)
{
  zvtest::TempDir dir;
  WritePgm(dir / "scan.pgm", 40, 30);
  PnmSizeLoader_C loader;
  const std::u16string missing = (dir / "none.pgm").u16string();
  const std::u16string good = (dir / "scan.pgm").u16string();
  GetHeadlessUi()->ClearRecords();
  EXPECT_FALSE(m_view.LoadBackgroundImage(missing, true, &loader));
  EXPECT_FALSE(m_view.LoadBackgroundImage(missing, true, &loader));
  EXPECT_EQ(GetHeadlessUi()->GetRecords().size(), 1u);
  EXPECT_TRUE(m_view.LoadBackgroundImage(good, true, &loader));
  EXPECT_FALSE(m_view.LoadBackgroundImage(missing, true, &loader));
  EXPECT_EQ(GetHeadlessUi()->GetRecords().size(), 2u);

  // A second view given the same path loads it too.
  TestHost_C host;
  MainAreaMapView_C other(&host);
  EXPECT_TRUE(m_view.LoadBackgroundImage(good, true, &loader));
  EXPECT_TRUE(other.LoadBackgroundImage(good, true, &loader));
  EXPECT_FALSE(other.IsBkImageEmpty());
}
