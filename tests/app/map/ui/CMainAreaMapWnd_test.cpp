// CMainAreaMapWnd_test.cpp: the area map window under Xvfb: a project holding the logger
// fixture's track and placemarks over a calibrated raster map in "RasterMap", painted
// off-screen (its colours checked; with ZV_SCREENSHOTS set the picture and the window are
// saved for a look), mouse events
// through the window reaching the view, and the buttons' timer; and a project's own map
// image shown by its map view (as it is until calibrated, then on its box), put together
// again from the image grid when its full
// copy is gone.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "app/map/CRMapView.h"
#include "app/map/MainAreaMapView_C.h"
#include "app/shell/DebugLog.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ImageGrid.h"
#include "app/map/ui/CAreaMapPage_C.h"
#include "app/map/ui/CMainAreaMapWnd.h"
#include "app/map/ui/WxMapCanvas_C.h"
#include "app/shell/ShellApp_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/map/MapViewTestUtil.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace
{

const zqTime_S kStart(0x01D9'0000'0000'0000ULL);

// A green-and-yellow calibrated map whose box covers the track with a margin.
void WriteRasterMap(const std::vector<GeoPoint_S>& points)
{
  double minLon = 1e9, maxLon = -1e9, minLat = 1e9, maxLat = -1e9;
  for (const GeoPoint_S& p : points) {
    minLon = std::min(minLon, p.m_lon);
    maxLon = std::max(maxLon, p.m_lon);
    minLat = std::min(minLat, p.m_lat);
    maxLat = std::max(maxLat, p.m_lat);
  }
  const double mx = (maxLon - minLon) * 0.3, my = (maxLat - minLat) * 0.3;
  const fs::path folder = GetRasterMapFolder();
  fs::create_directories(folder);
  const auto r = RunCaptured({"convert", "-size", "400x300", "gradient:#b8e0a0-#f0e8a0", "-fill", "#7fb0e0", "-draw",
                              "circle 200,150 200,190", (folder / "topo.png").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  char border[200];
  std::snprintf(border, sizeof border, "%.9f;%.9f;%.9f;%.9f", maxLat + my, minLon - mx, minLat - my, maxLon + mx);
  WriteFileBytes(folder / "topo.gmi", std::string("Calibration data file\r\ntopo.png\r\n400\r\n300\r\nBorder\r\n") +
                                          border + "\r\n");
}

size_t CountColour(const wxImage& img, unsigned char r, unsigned char g, unsigned char b, int tolerance)
{
  size_t n = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x)
      n += std::abs(img.GetRed(x, y) - r) <= tolerance && std::abs(img.GetGreen(x, y) - g) <= tolerance &&
           std::abs(img.GetBlue(x, y) - b) <= tolerance;
  return n;
}

void Post(wxWindow* w, wxEventType type, int x, int y)
{
  wxMouseEvent e(type);
  e.SetEventObject(w);
  e.SetPosition(wxPoint(x, y));
  e.m_x = x;
  e.m_y = y;
  e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
  w->GetEventHandler()->ProcessEvent(e);
}

} // namespace

TEST(CMainAreaMapWnd, PaintsTrackAndPlacemarksOverTheRasterMap)
{
  EnsureUiApp();
  ShellApp_C::Get().SetViewOptions(false, true, false);
  objtest::Project project;
  const std::vector<GeoPoint_S> points = maptest::FixtureTrackPoints(400);
  ASSERT_GE(points.size(), 100u);
  WriteRasterMap(points);
  InstallAreaMapHooks();
  qorvLine_C* track = objtest::MakeTrack(project.Prj(), project.LineType(), u"Trip", points, kStart);
  ASSERT_NE(track, nullptr);
  PrjDB_C* prj = project.Prj();
  qorvPOI_C* camp = CreatePOIObject(prj, u"Camp", project.PoiType(), IntPoint_S(0, 0), points[points.size() / 2],
                                    nullptr, false);
  CreatePOIObject(prj, u"Start", project.PoiType(), IntPoint_S(0, 0), points.front(), nullptr, false);
  CreatePOIObject(prj, u"End", project.PoiType(), IntPoint_S(0, 0), points.back(), nullptr, false);
  ASSERT_NE(camp, nullptr);
  prj->InvalidateExtent();

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Area map", wxDefaultPosition, wxSize(900, 700));
  auto* wnd = new CMainAreaMapWnd(frame);
  std::u16string status;
  wnd->SetStatusSink([&](int pane, const std::u16string& text) {
    if (pane == 32810)
      status = text;
  });
  frame->Show();
  PumpFor(200);
  MainAreaMapView_C& view = wnd->GetView();
  view.SetProject(prj);
  wnd->ShowMap(prj->GetGlobalMap(), u"");
  view.FitToWindow();
  wnd->Invalidate(false);
  wnd->Update();
  PumpFor(300);

  EXPECT_TRUE(ScreenshotAs("area_map", frame));
  if (const char* shots = std::getenv("ZV_SCREENSHOTS"))
    wnd->GetBackBuffer().SaveFile(wxString((fs::path(shots) / "area_map_buffer.png").string()), wxBITMAP_TYPE_PNG);
  ASSERT_EQ(CRMapView::GetInstance()->GetMapCount(), 1) << ReadFileBytes(GetDebugLogPath());
  const wxImage img = wnd->GetBackBuffer().ConvertToImage();
  EXPECT_GT(CountColour(img, 255, 0, 0, 10), 200u);        // the track, default red
  EXPECT_GT(CountColour(img, 0x7f, 0xb0, 0xe0, 12), 500u); // the raster map's lake
  EXPECT_GT(CountColour(img, 0xf2, 0xef, 0xe9, 2), 1000u); // the canvas outside the map

  // Hover over the camp, press, drag 20 pixels and release: one moveObject to the drop.
  maptest::RecordingTrackCmds_C cmds;
  const MapPoint_S p = view.GeoPointToPixel(camp->GetGeoPoint());
  Post(wnd, wxEVT_MOTION, p.x, p.y);
  EXPECT_FALSE(status.empty());
  ASSERT_EQ(view.GetHoverObject(), camp);
  Post(wnd, wxEVT_LEFT_DOWN, p.x, p.y);
  Post(wnd, wxEVT_MOTION, p.x + 20, p.y);
  Post(wnd, wxEVT_LEFT_UP, p.x + 20, p.y);
  ASSERT_EQ(cmds.m_calls.size(), 1u);
  EXPECT_EQ(cmds.m_calls[0], "moveObject 9/" + std::to_string(camp->GetId()));

  // The area-selection button arms the tool; the timer keeps the buttons current.
  wxCommandEvent click(wxEVT_BUTTON, kCmdMapAreaSelect);
  wnd->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(view.IsAreaSelectTool());
  EXPECT_TRUE(PumpUntil([&] { return view.GetCommandState(kCmdMapRemove).enabled; }, 1000));
  frame->Destroy();
  PumpFor(100);
}

namespace
{

class StubDoc_C final : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return false; }
  void SetModifiedFlag(bool) override {}
};

} // namespace

TEST(CAreaMapPage, ShowsTheProjectMapImageFromItsGrid)
{
  EnsureUiApp();
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  StubDoc_C doc;
  mgr->CloseActiveProject();
  mgr->SetActiveDoc(&doc);
  ASSERT_EQ(mgr->InitPrjMgr(nullptr), kPrjOk);
  zqStrW_C name(u"Survey");
  int32_t code = 0;
  ASSERT_NE(mgr->CreateProject(name, code), nullptr);
  // A 600 x 500 picture (three tiles across, three down): orange with a teal disc.
  TempDir dir;
  const fs::path picture = dir.Path() / "site plan.png";
  const auto made = RunCaptured({"convert", "-size", "600x500", "xc:#f0a040", "-fill", "#208080", "-draw",
                                 "circle 300,250 300,400", picture.string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  int status = -1;
  qorvMap_C* map = AddRasterMapImage(mgr, picture, status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(map, nullptr);
  const fs::path full = LoadImageGridFull(mgr, map);
  ASSERT_TRUE(fs::exists(full));

  // Not calibrated yet: the picture itself, fitted to the window.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Map image", wxDefaultPosition, wxSize(800, 700));
  auto* page = new CAreaMapPage_C(frame, map);
  frame->Show();
  PumpFor(200);
  page->FitToWindow();
  page->Invalidate(false);
  page->Update();
  PumpFor(200);
  ScreenshotAs("area_map_project_image_uncalibrated", frame);
  wxImage img = page->GetBackBuffer().ConvertToImage();
  EXPECT_TRUE(page->GetView().IsImagePlaneShown());
  EXPECT_GT(CountColour(img, 0xf0, 0xa0, 0x40, 12), 40000u);
  EXPECT_GT(CountColour(img, 0x20, 0x80, 0x80, 12), 10000u);

  // Calibrated to a small box, so that the view places the picture there.
  GeoBounds_S corners;
  corners.SetRect(8.50, 47.30, 8.51, 47.308);
  map->SetCorners(corners);
  map->SetCalibrated(true, true);
  page->SetMapObject(map);
  page->FitToWindow();
  page->Invalidate(false);
  page->Update();
  PumpFor(200);
  ScreenshotAs("area_map_project_image", frame);
  img = page->GetBackBuffer().ConvertToImage();
  EXPECT_FALSE(page->GetView().IsImagePlaneShown());
  EXPECT_FALSE(page->GetView().IsBkImageEmpty());
  EXPECT_GT(CountColour(img, 0xf0, 0xa0, 0x40, 12), 5000u); // the picture's ground
  EXPECT_GT(CountColour(img, 0x20, 0x80, 0x80, 12), 5000u); // its disc
  int w = 0, h = 0;
  map->GetImageSize(w, h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 500);

  // Without its full copy the view asks for it again: rebuilt from the level-0 tiles.
  fs::remove(full);
  page->LoadMapImage();
  page->Invalidate(false);
  page->Update();
  PumpFor(200);
  EXPECT_TRUE(fs::exists(full));
  img = page->GetBackBuffer().ConvertToImage();
  EXPECT_GT(CountColour(img, 0x20, 0x80, 0x80, 12), 5000u);
  frame->Destroy();
  PumpFor(100);
  mgr->CloseActiveProject();
  mgr->SetActiveDoc(nullptr);
}
