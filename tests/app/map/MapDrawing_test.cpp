// MapDrawing_test.cpp: what the area map draws of its tracks at each zoom, through the
// view's track point memory and its list of a paint's calls: a track's points of the
// detail level the zoom needs (checked against the track's own walk), nothing of what
// lies outside the window, one line and one label where tracks of one log lie on top of
// each other, edits, undo and a change told to nobody shown at the next paint, and the
// hover finding the drawn track after zooms and edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/MapDrawList_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/UndoObj_V.h"
#include "app/tracks/TrackIdMap.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/map/MapViewTestUtil.h"
#include "tests/support/ZvTest.h"

using namespace maptest;

namespace
{

const zqTime_S kStart(0x01D9'0000'0000'0000ULL);

using Pixels = std::vector<MapPoint_S>;

class MapDrawingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ShellApp_C::Get().SetViewOptions(false, true, false);
    ClearUndoStacks();
    IdMapClear();
    m_points = FixtureTrackPoints(800);
    ASSERT_GT(m_points.size(), 700u);
    m_view.SetProject(m_project.Prj());
    m_view.UpdateViewRect(nullptr);
    m_view.SetMapObject(m_project.Prj()->GetGlobalMap());
    // The project has no extent yet: the global map's canvas is made here.
    ASSERT_TRUE(m_view.CreateBlankBackground());
  }
  void TearDown() override
  {
    ClearUndoStacks();
    IdMapClear();
  }

  // A track of the points with its own pen; with levels, its points' detail levels are
  // computed (else every point has level 0: every zoom shows it).
  qorvLine_C* Track(const std::u16string& name, const std::vector<GeoPoint_S>& points, uint32_t rgb,
                    bool levels = true)
  {
    qorvLine_C* line = objtest::MakeTrack(m_project.Prj(), m_project.LineType(), name, points, kStart);
    if (levels)
      line->ComputeWayPointLevels();
    qorvVStyle_C* style = CreateObjectVStyle(m_project.Prj(), line);
    style->SetFColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
    style->SetWidth(3);
    style->SetPattern(0);
    return line;
  }

  // Centres the view on the box of the points at the level that shows it whole, plus deeper.
  void Show(const std::vector<GeoPoint_S>& points, int deeper)
  {
    GeoBounds_S box;
    for (const GeoPoint_S& g : points)
      box.ExtendLonLat(g.m_lon, g.m_lat);
    const GeoPoint_S &lo = box.GetMinPoint(), &hi = box.GetMaxPoint();
    const int level = ZoomProjection_C::BestLevel(lo.m_lon, hi.m_lon, lo.m_lat, hi.m_lat, 800, 600) + deeper;
    ZoomProjection_C::GetInstance()->SetView((lo.m_lon + hi.m_lon) / 2, (lo.m_lat + hi.m_lat) / 2, level, 800, 600);
  }

  RecordingMapCanvas_C Paint()
  {
    RecordingMapCanvas_C canvas;
    m_view.Paint(canvas);
    return canvas;
  }

  // The oracle: the track's points kept at the view's level by the track's own walk,
  // projected, a pixel repeated at once left out.
  Pixels Expected(qorvLine_C* line)
  {
    zqPtrList_C points;
    line->CollectWayPoints(points, false, m_view.GetZoomLevel());
    Pixels out;
    for (void* p : points) {
      const MapPoint_S px = m_view.GeoPointToPixel(static_cast<qorvWayPoint_C*>(p)->GetCoord());
      if (out.empty() || !(out.back() == px))
        out.push_back(px);
    }
    return out;
  }

  MapPoint_S PixelOf(const GeoPoint_S& g) const { return m_view.GeoPointToPixel(g); }

  objtest::Project m_project;
  TestHost_C m_host;
  MainAreaMapView_C m_view{&m_host};
  std::vector<GeoPoint_S> m_points;
};

std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> Pairs(const Pixels& line)
{
  std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> out;
  for (size_t i = 1; i < line.size(); ++i)
    out.insert({{line[i - 1].x, line[i - 1].y}, {line[i].x, line[i].y}});
  return out;
}

bool Contains(const Pixels& line, MapPoint_S p)
{
  return std::find(line.begin(), line.end(), p) != line.end();
}

// The calls that reach the canvas when calls runs on a list drawn onto a 800 x 600 window.
std::vector<std::string> Drawn(const std::function<void(MapDrawList_C&)>& calls)
{
  MapDrawList_C list;
  calls(list);
  RecordingMapCanvas_C canvas;
  list.DrawOnto(canvas, {0, 0, 800, 600});
  return canvas.m_calls;
}

} // namespace

TEST(MapDrawList, LeavesOutWhatLaterCallsPaintOverAndWhatLiesOutside)
{
  const Pixels p{{10, 10}, {200, 50}, {300, 300}};
  const Pixels q{{10, 10}, {200, 50}, {300, 301}};
  const uint32_t red = MapRgb(255, 0, 0), blue = MapRgb(0, 0, 255);
  struct Case {
    const char* what;
    std::function<void(MapDrawList_C&)> calls;
    std::vector<std::string> drawn;
  } cases[] = {
      {"a label drawn again later",
       [](MapDrawList_C& l) {
         l.Text(2, u"A", 5, 5, 1);
         l.Text(2, u"B", 5, 5, 1);
         l.Text(2, u"A", 5, 5, 1);
       },
       {"text 2 5,5 1 B", "text 2 5,5 1 A"}},
      {"a label of another colour or place stays",
       [](MapDrawList_C& l) {
         l.Text(2, u"A", 5, 5, 1);
         l.Text(2, u"A", 5, 5, 2);
         l.Text(2, u"A", 6, 5, 2);
       },
       {"text 2 5,5 1 A", "text 2 5,5 2 A", "text 2 6,5 2 A"}},
      {"a later solid line through the same pixels hides one of any colour",
       [&](MapDrawList_C& l) {
         l.Polyline(p, red, 3, MapPen::kSolid);
         l.Polyline(p, red, 3, MapPen::kDash);
         l.Polyline(p, blue, 3, MapPen::kSolid);
       },
       {"poly 3 " + std::to_string(blue)}},
      {"a later dashed line hides nothing solid, a line of other pixels or width hides nothing",
       [&](MapDrawList_C& l) {
         l.Polyline(p, red, 3, MapPen::kSolid);
         l.Polyline(p, blue, 5, MapPen::kSolid);
         l.Polyline(q, blue, 3, MapPen::kSolid);
         l.Polyline(p, blue, 3, MapPen::kDash);
       },
       {"poly 3 " + std::to_string(red), "poly 3 " + std::to_string(blue), "poly 3 " + std::to_string(blue),
        "poly 3 " + std::to_string(blue)}},
      {"markers, icons and frames drawn again later",
       [](MapDrawList_C& l) {
         l.MarkerRect({1, 1, 7, 7}, 5);
         l.Icon(u"flag", 20, 20, 16, 16);
         l.FrameIcon(30, 30);
         l.MarkerRect({1, 1, 7, 7}, 6);
         l.MarkerRect({1, 1, 7, 7}, 5);
         l.Icon(u"flag", 20, 20, 16, 16);
         l.FrameIcon(30, 30);
       },
       {"marker 4,4 6", "marker 4,4 5", "icon flag 20,20", "frame 30,30"}},
      {"what lies wholly outside the window",
       [](MapDrawList_C& l) {
         l.Text(2, u"far", 900, 5, 1);
         l.Text(2, u"above", 5, -60, 1);
         l.Icon(u"flag", -40, 5, 16, 16);
         l.MarkerRect({805, 5, 811, 11}, 5);
         l.Polyline({{-100, -100}, {-50, -200}}, 1, 3, MapPen::kSolid);
         // Both ends outside, the line across the window: drawn.
         l.Polyline({{-100, 300}, {900, 300}}, 1, 3, MapPen::kSolid);
         // A label starting left of the window reaches into it.
         l.Text(2, u"long label", -60, 5, 1);
       },
       {"poly 2 1", "text 2 -60,5 1 long label"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Drawn(c.calls), c.drawn) << c.what;
  // A label is one call to the canvas, which draws its halo.
  EXPECT_EQ(Drawn([](MapDrawList_C& l) {
              l.HaloText(3, u"L", 5, 5, 1);
              l.HaloText(3, u"L", 5, 5, 1);
            }).size(),
            9u);
}

TEST_F(MapDrawingTest, EachZoomDrawsTheTrackPointsOfItsDetailLevel)
{
  qorvLine_C* line = Track(u"Trip", m_points, MapRgb(0, 0, 255));
  Show(m_points, 0);
  const int fit = m_view.GetZoomLevel();
  size_t coarse = 0;
  for (int deeper = 0; deeper <= 6; ++deeper) {
    // Deeper zooms look at the track's middle, so that it leaves the window and comes back.
    if (deeper > 0)
      ZoomProjection_C::GetInstance()->SetView(m_points[400].m_lon, m_points[400].m_lat, fit + deeper, 800, 600);
    const Pixels expected = Expected(line);
    const RecordingMapCanvas_C canvas = Paint();
    if (deeper == 0) {
      // The whole track in the window: one line through exactly those points.
      ASSERT_EQ(canvas.m_polylines.size(), 1u);
      EXPECT_EQ(canvas.m_polylines[0], expected);
      coarse = expected.size();
      continue;
    }
    // Part of it: every pair drawn is a pair of the walk, and every pair of the walk that
    // comes near the window is drawn.
    const auto walked = Pairs(expected);
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> drawn;
    for (const Pixels& l : canvas.m_polylines)
      for (const auto& pair : Pairs(l)) {
        EXPECT_TRUE(walked.count(pair)) << deeper << " " << pair.first.first << "," << pair.first.second;
        drawn.insert(pair);
      }
    for (const auto& [a, b] : walked) {
      const bool near = std::max(a.first, b.first) >= -4 && std::min(a.first, b.first) < 804 &&
                        std::max(a.second, b.second) >= -4 && std::min(a.second, b.second) < 604;
      if (near)
        EXPECT_TRUE(drawn.count({a, b})) << deeper << " " << a.first << "," << a.second;
    }
    EXPECT_GT(drawn.size(), 3u) << deeper;
    EXPECT_LT(drawn.size(), walked.size()) << deeper;
  }
  // The coarse level drew a thinned track.
  EXPECT_LT(coarse, m_points.size() / 2);
  EXPECT_GT(coarse, 10u);
}

TEST_F(MapDrawingTest, TracksOutsideTheWindowAreNotDrawn)
{
  std::vector<GeoPoint_S> far = m_points;
  for (GeoPoint_S& g : far)
    g.m_lon += 1.0;
  qorvLine_C* here = Track(u"Here", m_points, MapRgb(0, 0, 255));
  qorvLine_C* there = Track(u"There", far, MapRgb(0, 128, 0));
  qorvPOI_C* stop = CreatePOIObject(m_project.Prj(), u"Stop there", m_project.PoiType(), IntPoint_S(0, 0), far[100],
                                    nullptr, false);
  PrjDB_C::AddVPAtWayPoint(m_project.Prj(), u"", nullptr, there, stop, objtest::Points(there)[100]);
  (void)here;
  for (int round = 0; round < 2; ++round) {
    const bool showHere = round == 0;
    Show(showHere ? m_points : far, 1);
    const RecordingMapCanvas_C canvas = Paint();
    const std::string shown = std::to_string(showHere ? MapRgb(0, 0, 255) : MapRgb(0, 128, 0));
    ASSERT_GE(canvas.Count("poly"), 1u);
    for (const std::string& call : canvas.m_calls)
      if (call.rfind("poly", 0) == 0)
        EXPECT_EQ(call.substr(call.rfind(' ') + 1), shown) << round;
    size_t labels = 0;
    for (const std::string& call : canvas.m_calls)
      labels += call.find("Stop there") != std::string::npos;
    EXPECT_EQ(labels, showHere ? 0u : 9u) << round;
  }
}

TEST_F(MapDrawingTest, TracksOfOneLogOnTopOfEachOtherDrawOneLineAndOneLabel)
{
  std::vector<qorvLine_C*> copies;
  for (int i = 0; i < 30; ++i) {
    qorvLine_C* line = Track(u"Copy", m_points, MapRgb(8 * i, 0, 255 - 5 * i));
    qorvPOI_C* stop = CreatePOIObject(m_project.Prj(), u"Stop", m_project.PoiType(), IntPoint_S(0, 0),
                                      m_points[200], nullptr, false);
    PrjDB_C::AddVPAtWayPoint(m_project.Prj(), u"", nullptr, line, stop, objtest::Points(line)[200]);
    copies.push_back(line);
  }
  Show(m_points, 0);
  auto colours = [](const RecordingMapCanvas_C& canvas) {
    std::vector<std::string> out;
    for (const std::string& call : canvas.m_calls)
      if (call.rfind("poly", 0) == 0)
        out.push_back(call.substr(call.rfind(' ') + 1));
    return out;
  };
  const std::string last = std::to_string(MapRgb(8 * 29, 0, 255 - 5 * 29));
  RecordingMapCanvas_C canvas = Paint();
  EXPECT_EQ(colours(canvas), std::vector<std::string>{last});
  ASSERT_EQ(canvas.m_polylines.size(), 1u);
  EXPECT_EQ(canvas.m_polylines[0], Expected(copies.back()));
  size_t labels = 0;
  for (const std::string& call : canvas.m_calls)
    labels += call.find(" Stop") != std::string::npos;
  EXPECT_EQ(labels, 9u);

  // A dashed last line leaves the solid one before it to be seen through its gaps; a
  // wider line is not covered by the thinner ones after it.
  copies.back()->GetVStyle()->SetPattern(1);
  copies[10]->GetVStyle()->SetWidth(6);
  EXPECT_EQ(colours(Paint()), (std::vector<std::string>{std::to_string(MapRgb(80, 0, 205)),
                                                         std::to_string(MapRgb(224, 0, 115)), last}));
}

TEST_F(MapDrawingTest, EditsUndoAndUntoldChangesShowAtTheNextPaint)
{
  // Every point shown at every zoom, the whole track in the window.
  const std::vector<GeoPoint_S> points(m_points.begin(), m_points.begin() + 120);
  qorvLine_C* line = Track(u"Trip", points, MapRgb(0, 0, 255), false);
  Show(points, 0);
  trackCmdObj_C* cmds = trackCmdObj_C::GetInstance();
  const Pixels before = Paint().m_polylines.at(0);
  ASSERT_TRUE(Contains(before, PixelOf(points[50])));
  ASSERT_EQ(before, Expected(line));

  // A point moved 30 pixels east: drawn there, not where it was; undone: as before.
  qorvWayPoint_C* moving = objtest::Points(line)[50];
  const GeoPoint_S moved(points[50].m_lon + 30 * ZoomProjection_C::GetInstance()->GetLonPerPixel(m_view.GetZoomLevel()),
                         points[50].m_lat, points[50].m_alt);
  ASSERT_EQ(cmds->MoveObject(moving, moved)->status, kCmdOk);
  Pixels now = Paint().m_polylines.at(0);
  EXPECT_TRUE(Contains(now, PixelOf(moved)));
  EXPECT_FALSE(Contains(now, PixelOf(points[50])));
  ASSERT_EQ(DoUndo()->status, kCmdOk);
  EXPECT_EQ(Paint().m_polylines.at(0), before);

  // Points removed, then given back.
  zqPtrList_C gone;
  gone.AddTail(objtest::Points(line)[50]);
  ASSERT_EQ(cmds->RemoveObject(gone)->status, kCmdOk);
  EXPECT_FALSE(Contains(Paint().m_polylines.at(0), PixelOf(points[50])));
  ASSERT_EQ(DoUndo()->status, kCmdOk);
  EXPECT_EQ(Paint().m_polylines.at(0), before);

  // Split: two tracks (their levels computed anew), each drawn as its own points show;
  // undone: one track again.
  ASSERT_EQ(cmds->SplitTrack(objtest::Points(line)[60])->status, kCmdOk);
  qorvLine_C* second = m_project.LineNamed(u"Trip-2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Paint().m_polylines, (std::vector<Pixels>{Expected(line), Expected(second)}));
  ASSERT_EQ(DoUndo()->status, kCmdOk);
  EXPECT_EQ(objtest::Points(line).size(), points.size());
  EXPECT_EQ(Paint().m_polylines, std::vector<Pixels>{Expected(line)});

  // A change nobody announced (the point's segment changed): the next paint shows it.
  objtest::Points(line)[50]->MoveTo(moved);
  now = Paint().m_polylines.at(0);
  EXPECT_TRUE(Contains(now, PixelOf(moved)));
  EXPECT_FALSE(Contains(now, PixelOf(points[50])));

  // The same after an edit has left the segment's length to be summed again: a move told to
  // nobody still changes the length the segment carries.
  qorvWayPoint_C* again = objtest::Points(line)[50];
  ASSERT_EQ(cmds->MoveObject(again, points[50])->status, kCmdOk);
  ASSERT_TRUE(Contains(Paint().m_polylines.at(0), PixelOf(points[50])));
  again->MoveTo(moved);
  now = Paint().m_polylines.at(0);
  EXPECT_TRUE(Contains(now, PixelOf(moved)));
  EXPECT_FALSE(Contains(now, PixelOf(points[50])));
}

TEST_F(MapDrawingTest, HoverFindsTheDrawnTrackAfterZoomsAndEdits)
{
  const std::vector<GeoPoint_S> points(m_points.begin(), m_points.begin() + 120);
  qorvLine_C* line = Track(u"Trip", points, MapRgb(0, 0, 255));
  ZoomProjection_C::GetInstance()->SetView(points[50].m_lon, points[50].m_lat, 18, 800, 600);
  auto hovered = [&](const GeoPoint_S& at) {
    Paint();
    m_view.OnMouseMove(PixelOf(at));
    return m_view.GetHitWayPoint();
  };
  qorvWayPoint_C* target = objtest::Points(line)[50];
  EXPECT_EQ(hovered(points[50]), target);
  EXPECT_EQ(m_view.GetHoverObject(), target);
  for (int32_t step : {kCmdMapZoomIn, kCmdMapZoomOut, kCmdMapZoomOut, kCmdMapZoomIn}) {
    m_view.RunCommand(step);
    Paint();
  }
  EXPECT_EQ(m_view.GetZoomLevel(), 18);
  EXPECT_EQ(hovered(points[50]), target);

  const GeoPoint_S moved(points[50].m_lon, points[50].m_lat + 40 * ZoomProjection_C::GetInstance()->GetLatPerPixel(18),
                         points[50].m_alt);
  ASSERT_EQ(trackCmdObj_C::GetInstance()->MoveObject(target, moved)->status, kCmdOk);
  EXPECT_EQ(hovered(moved), target);
  EXPECT_NE(hovered(points[50]), target);
}
