// GraphPane_test.cpp: the "Speed/Altitude View" page in a frame under Xvfb: the graph
// drawn offscreen as the window paints it, probed by pixel (statistics panel, the green
// speed and blue altitude curves, only green after picking "Speed", the drag band while
// dragging, the purple cursor at a clicked point, the read-out left of a point near the
// right edge), and the events a click sends (9, then 13 with the point's coordinate).
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/ui/CGraphWnd.h"
#include "app/tracks/ui/CSpeedAltitudeViewDlg.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;
using objtest::Project;

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;

// A drive with rising and falling speed and altitude, one point a second.
qorvLine_C* Drive(Project& p)
{
  qorvLine_C* line = CreateLineObject(p.Prj(), u"Drive", p.LineType(), nullptr, nullptr);
  qorvWayPoint_C* pred = nullptr;
  for (int i = 0; i < 400; ++i) {
    const double speed = 30 + 25 * std::sin(i / 40.0);
    const double alt = 300 + 80 * std::cos(i / 60.0);
    pred = CreateWayPointInLineWithLog(p.Prj(), line, IntPoint_S(), GeoPoint_S(8 + i * 2e-4, 47, alt), nullptr, pred,
                                       zqTime_S(kT0 + uint64_t(i) * 10000000), speed);
  }
  line->SetStartTime(zqTime_S(kT0));
  return line;
}

bool Near(const wxImage& img, int x, int y, int r, int g, int b, int tol = 40)
{
  return std::abs(img.GetRed(x, y) - r) <= tol && std::abs(img.GetGreen(x, y) - g) <= tol &&
         std::abs(img.GetBlue(x, y) - b) <= tol;
}

int CountColour(const wxImage& img, int x0, int y0, int x1, int y1, int r, int g, int b, int tol = 40)
{
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      n += Near(img, x, y, r, g, b, tol);
  return n;
}

struct Page_S {
  wxFrame* frame;
  CSpeedAltitudeViewDlg* page;
  CQuillaneGraphWnd* graph;
  Page_S()
  {
    EnsureUiApp();
    frame = new wxFrame(nullptr, wxID_ANY, "Graph", wxDefaultPosition, wxSize(700, 520));
    page = static_cast<CSpeedAltitudeViewDlg*>(CreateSpeedAltitudePane(frame));
    graph = page->Graph();
    frame->Show();
    PumpFor(200);
  }
  ~Page_S() { frame->Destroy(); PumpFor(50); }
  wxImage Image() { return graph->RenderToBitmap().ConvertToImage(); }
  void Mouse(wxEventType type, int x, int y)
  {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.SetEventObject(graph);
    graph->GetEventHandler()->ProcessEvent(e);
  }
};

struct Heard_S {
  Heard_S() { m_id = NotifyHub_C::GetInstance()->AddListener(&Heard_S::On, this); }
  ~Heard_S() { NotifyHub_C::GetInstance()->RemoveListener(m_id); }
  static int32_t On(int32_t, int32_t code, void* data, void* user)
  {
    auto* self = static_cast<Heard_S*>(user);
    self->codes.push_back(code);
    if (code == 13)
      self->lon = static_cast<PointCoordMsg_S*>(data)->m_lon;
    if (code == 9)
      self->point = static_cast<PointMsg_S*>(data)->m_point;
    return 0;
  }
  int32_t m_id;
  std::vector<int> codes;
  double lon = 0;
  qorvWayPoint_C* point = nullptr;
};

} // namespace

TEST(GraphPane, CurvesPanelAndCurveChoice)
{
  Project p;
  Page_S w;
  qorvLine_C* line = Drive(p);
  TrackSelectedMsg_S msg{line, 1};
  NotifyHub_C::GetInstance()->Broadcast(-1, 8, &msg);
  PumpFor(100);
  wxImage img = w.Image();
  const GraphRect_S plot = w.graph->Model().PlotRect();
  // The statistics panel over the top 80 pixels.
  EXPECT_TRUE(Near(img, img.GetWidth() - 5, 5, 230, 230, 236, 2));
  EXPECT_TRUE(Near(img, img.GetWidth() - 5, 75, 230, 230, 236, 2));
  const int green = CountColour(img, plot.m_left + 2, plot.m_top, plot.m_right - 2, plot.m_bottom, 0, 150, 0);
  const int blue = CountColour(img, plot.m_left + 2, plot.m_top, plot.m_right - 2, plot.m_bottom, 0, 0, 160);
  EXPECT_GT(green, 200);
  EXPECT_GT(blue, 200);
  ScreenshotAs("graph_pane", w.frame);
  // Both choices have the height the theme asks for, and nothing below overlaps them.
  for (int id : {CSpeedAltitudeViewDlg::kIdTracks, CSpeedAltitudeViewDlg::kIdCurves}) {
    const wxWindow* choice = w.page->FindWindow(id);
    ASSERT_NE(choice, nullptr);
    EXPECT_GE(choice->GetSize().y, choice->GetBestSize().y);
    for (int below : {CSpeedAltitudeViewDlg::kIdZoomIn, CSpeedAltitudeViewDlg::kIdTime, CSpeedAltitudeViewDlg::kIdGraph})
      EXPECT_GE(w.page->FindWindow(below)->GetPosition().y, choice->GetRect().GetBottom()) << below;
  }

  // The zoom buttons show their icons: each at least the size the theme needs for it.
  for (int id : {CSpeedAltitudeViewDlg::kIdZoomIn, CSpeedAltitudeViewDlg::kIdZoomOut, CSpeedAltitudeViewDlg::kIdTime}) {
    const wxWindow* ctrl = w.page->FindWindow(id);
    EXPECT_GE(ctrl->GetSize().x, ctrl->GetBestSize().x) << id;
    EXPECT_GE(ctrl->GetSize().y, ctrl->GetBestSize().y) << id;
  }
  for (int id : {CSpeedAltitudeViewDlg::kIdZoomIn, CSpeedAltitudeViewDlg::kIdZoomOut})
    EXPECT_TRUE(static_cast<wxBitmapButton*>(w.page->FindWindow(id))->GetBitmapLabel().IsOk()) << id;
  EXPECT_FALSE(w.page->FindWindow(CSpeedAltitudeViewDlg::kIdZoomIn)
                 ->GetRect()
                 .Intersects(w.page->FindWindow(CSpeedAltitudeViewDlg::kIdZoomOut)->GetRect()));

  w.page->SelectCurves(1);  // "Speed"
  img = w.Image();
  EXPECT_GT(CountColour(img, plot.m_left + 2, plot.m_top, plot.m_right - 2, plot.m_bottom, 0, 150, 0), 200);
  EXPECT_EQ(CountColour(img, plot.m_left + 2, plot.m_top, plot.m_right - 2, plot.m_bottom, 0, 0, 160), 0);
  ScreenshotAs("graph_pane_speed", w.frame);
}

TEST(GraphPane, DragBandClickCursorAndReadout)
{
  Project p;
  Page_S w;
  Heard_S heard;
  qorvLine_C* line = Drive(p);
  w.graph->ShowLine(line, false);
  w.Image();
  const GraphRect_S plot = w.graph->Model().PlotRect();
  const int y = plot.m_top + 20;
  // While dragging the band shows.
  w.Mouse(wxEVT_LEFT_DOWN, plot.m_left + 100, y);
  w.Mouse(wxEVT_MOTION, plot.m_left + 200, y);
  wxImage img = w.Image();
  EXPECT_TRUE(Near(img, plot.m_left + 150, plot.m_top + 5, 200, 200, 255, 2));
  w.Mouse(wxEVT_LEFT_UP, plot.m_left + 200, y);
  EXPECT_LT(w.graph->Model().ViewLength(), w.graph->Model().FullRange());
  w.graph->ZoomOut();
  w.graph->ZoomOut();
  w.Image();

  // A click on a point: cursor at its x, events 9 then 13.
  const GraphPixel_S pt = w.graph->Model().Curve(0).m_visible[120];
  w.Mouse(wxEVT_MOTION, pt.m_x, pt.m_y);
  w.Mouse(wxEVT_LEFT_DOWN, pt.m_x, pt.m_y);
  w.Mouse(wxEVT_LEFT_UP, pt.m_x, pt.m_y);
  ASSERT_GE(heard.codes.size(), 2u);
  EXPECT_EQ(heard.codes[heard.codes.size() - 2], 9);
  EXPECT_EQ(heard.codes.back(), 13);
  ASSERT_NE(heard.point, nullptr);
  EXPECT_DOUBLE_EQ(heard.lon, heard.point->GetLon());
  w.Mouse(wxEVT_MOTION, plot.m_left + 2, plot.m_bottom - 1);  // away from the curves
  img = w.Image();
  EXPECT_GT(CountColour(img, pt.m_x, plot.m_top, pt.m_x + 1, plot.m_bottom, 128, 0, 128, 2), 20);

  // Hovering a point near the right edge puts the read-out to its left.
  const auto& vis = w.graph->Model().Curve(0).m_visible;
  const GraphPixel_S right = vis[vis.size() - 3];
  w.Mouse(wxEVT_MOTION, right.m_x, right.m_y);
  img = w.Image();
  const int box = CountColour(img, right.m_x - 60, right.m_y - 30, right.m_x - 20, right.m_y, 240, 240, 245, 1);
  const int beyond = CountColour(img, right.m_x + 20, right.m_y - 30, std::min(right.m_x + 60, img.GetWidth()),
                                 right.m_y, 240, 240, 245, 1);
  EXPECT_GT(box, 50);
  EXPECT_EQ(beyond, 0);
  ScreenshotAs("graph_pane_readout", w.frame);
}

namespace {

// A long drive: many points to a pixel column, with a placemark-free curve that rises
// and falls in every stretch of the view.
qorvLine_C* LongDrive(Project& p, int points)
{
  qorvLine_C* line = CreateLineObject(p.Prj(), u"Long", p.LineType(), nullptr, nullptr);
  qorvWayPoint_C* pred = nullptr;
  for (int i = 0; i < points; ++i)
    pred = CreateWayPointInLineWithLog(p.Prj(), line, IntPoint_S(),
                                       GeoPoint_S(8 + i * 1e-4, 47, 300 + 90 * std::sin(i / 37.0)), nullptr, pred,
                                       zqTime_S(kT0 + uint64_t(i) * 10000000), 30 + 25 * std::sin(i / 23.0));
  line->SetStartTime(zqTime_S(kT0));
  return line;
}

// The pixels that differ between two pictures of the same size, and of them those where
// neither picture shows a curve's colour (a stale or misplaced tick, label or grid line).
struct Diff_S {
  int all = 0, notCurve = 0;
};
Diff_S Differing(const wxImage& a, const wxImage& b)
{
  auto curve = [](const wxImage& img, int x, int y) {
    return Near(img, x, y, 0, 150, 0, 0) || Near(img, x, y, 0, 0, 160, 0);
  };
  Diff_S d;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (!Near(a, x, y, b.GetRed(x, y), b.GetGreen(x, y), b.GetBlue(x, y), 0)) {
        ++d.all;
        d.notCurve += !curve(a, x, y) && !curve(b, x, y);
      }
  return d;
}

} // namespace

// A scroll shifts the picture it drew before and draws only what came into view: after
// steps either way, by lines, pages and the thumb, in distance and time, the picture is
// the one a second graph draws anew for the same view. The toolkit's renderer places a
// slanted curve's pixel steps by its position in the picture, so a few curve pixels may
// sit a row apart; nothing else differs.
TEST(GraphPane, ScrolledPictureEqualsAFullRedraw)
{
  Project p;
  Page_S w, fresh;
  qorvLine_C* line = LongDrive(p, 6000);
  for (const bool byTime : {false, true}) {
    for (Page_S* page : {&w, &fresh}) {
      page->graph->ShowLine(line, false);
      page->graph->SetXAxisByTime(byTime);
      page->graph->ZoomIn();
      page->graph->ZoomIn();
    }
    w.Image();
    struct Step_S { int code, thumb; } steps[] = {{1, 0}, {1, 0}, {3, 0}, {5, 403}, {0, 0}, {2, 0}, {5, 377}, {7, 0}, {0, 0}};
    for (const Step_S& s : steps) {
      w.graph->OnScroll(s.code, s.thumb);
      fresh.graph->OnScroll(s.code, s.thumb);
      fresh.graph->Model().MarkDataDirty();  // everything drawn anew
      ASSERT_EQ(w.graph->Model().ViewStart(), fresh.graph->Model().ViewStart());
      const Diff_S d = Differing(w.Image(), fresh.Image());
      EXPECT_EQ(d.notCurve, 0) << "time " << byTime << " after code " << s.code;
      EXPECT_LE(d.all, 60) << "time " << byTime << " after code " << s.code;
    }
  }
  ScreenshotAs("graph_pane_scrolled", w.frame);
}
