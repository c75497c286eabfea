// CRMapView_test.cpp: the installed raster maps: which files of the folder become maps
// (and the one debug.log line for each that does not), the box each gets from its
// calibration, the drawing order, and the size and magnification limits of drawing.
// Images are PGM files whose size the test loader reads; the projection is a plain
// linear stand-in with 1/1024 degree per pixel, so that pixel edges are exact.
#include "app/map/CRMapView.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/map/MapDrawRegistry_C.h"
#include "platform/ZvPaths.h"
#include "tests/app/map/RasterMapTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using namespace maptest;

namespace
{

constexpr double kDeg = 1.0 / 1024; // degrees per pixel of the stand-in projection
const PnmSizeLoader_C kLoader;

std::unique_ptr<CRMapView> i_Load(const fs::path& folder)
{
  return std::make_unique<CRMapView>(std::make_unique<LinearProjection_C>(kDeg), &kLoader, folder);
}

// A view 4096 pixels square around (10, 0): its left edge is longitude 8, its top latitude 2.
std::vector<Stretch_S> i_Draw(CRMapView& view)
{
  static const FixedWindow_C window(4096, 4096);
  const GeoPoint_S centre(10.0, 0.0, 0.0);
  view.Update(&window, &centre, 12);
  RecordingCanvas_C canvas;
  view.Draw(canvas);
  return canvas.m_calls;
}

void i_CopyFixture(const std::string& name, const fs::path& to)
{
  fs::copy_file(zvtest::TestDataPath("app/map/data/" + name), to / name);
}

const RasterMapEntry_S* i_FindMap(const CRMapView& view, int width, int height)
{
  for (int i = 0; i < view.GetMapCount(); ++i)
    if (view.GetSortedMap(i).width == width && view.GetSortedMap(i).height == height)
      return &view.GetSortedMap(i);
  return nullptr;
}

} // namespace

TEST(CRMapView, LoadsTheUsableFilesOfTheFolderAndLogsEachSkippedOne)
{
  zvtest::TempDir dir;
  const fs::path maps = dir / "RasterMap";
  fs::create_directories(maps / "sub.gmi"); // a folder: not a file to read
  // The Windows path of its line 3 does not exist: the image is found by name beside it.
  i_CopyFixture("three_points.map", maps);
  i_CopyFixture("lake.pgm", maps);
  // The image size must be what the file says.  A name written on Windows may use '\'.
  fs::create_directories(maps / "img");
  WritePgm(maps / "img" / "alps.pgm", 800, 600);
  zvtest::WriteFileBytes(maps / "alps.gmi", "Calibration data file\nimg\\alps.pgm\n800\n600\n"
                                            "0;0;7.0;47.0\n800;600;8.0;46.5\n");
  zvtest::WriteFileBytes(maps / "alps601.gmi", "Calibration data file\nimg\\alps.pgm\n800\n601\n"
                                               "0;0;7.0;47.0\n800;601;8.0;46.5\n");
  WriteBorderGmi(maps, "border", 64, 32, 9.0, 46.0, 9.5, 45.75);
  // An absolute path that exists is used as written.
  WritePgm(dir / "elsewhere.pgm", 40, 30);
  zvtest::WriteFileBytes(maps / "abs.map", "OziExplorer Map Data File Version 2.2\nAbs\n" +
                                               (dir / "elsewhere.pgm").string() +
                                               "\nWGS 84\nPoint01,xy,0,0,in, deg,46,0,N,6,0,E, grid, , , ,N\n"
                                               "Point02,xy,40,30,in, deg,45,30,N,6,30,E, grid, , , ,N\n");
  // Skipped: an image that is nowhere, and points on one pixel row (no calibration).
  zvtest::WriteFileBytes(maps / "gone.map",
                         "OziExplorer Map Data File Version 2.2\nGone\nC:\\maps\\gone.png\nWGS 84\n"
                         "Point01,xy,0,0,in, deg,46,0,N,6,0,E, grid, , , ,N\n"
                         "Point02,xy,40,30,in, deg,45,30,N,6,30,E, grid, , , ,N\n");
  zvtest::WriteFileBytes(maps / "row.gmi", "Calibration data file\nimg\\alps.pgm\n800\n600\n"
                                           "0;5;7.0;47.0\n400;5;7.5;47.0\n800;5;8.0;46.9\n");
  zvtest::WriteFileBytes(maps / "notes.txt", "not a map");

  const auto view = i_Load(maps);
  EXPECT_EQ(view->GetMapCount(), 4);
  EXPECT_NE(i_FindMap(*view, 200, 150), nullptr); // lake
  EXPECT_NE(i_FindMap(*view, 800, 600), nullptr);
  EXPECT_NE(i_FindMap(*view, 40, 30), nullptr);
  const RasterMapEntry_S* border = i_FindMap(*view, 64, 32);
  ASSERT_NE(border, nullptr); // only a "Border" line: the corners are the points
  EXPECT_EQ(border->left, 9.0);
  EXPECT_EQ(border->top, 46.0);
  EXPECT_NEAR(border->right, 9.5, 1e-12);
  EXPECT_NEAR(border->bottom, 45.75, 1e-12);

  std::vector<std::string> skipped = SkippedMapLogLines();
  std::sort(skipped.begin(), skipped.end());
  ASSERT_EQ(skipped.size(), 3u);
  EXPECT_EQ(skipped[0], "RasterMap: skipped alps601.gmi: image size differs from the file's");
  EXPECT_EQ(skipped[1], "RasterMap: skipped gone.map: image cannot be loaded");
  EXPECT_EQ(skipped[2], "RasterMap: skipped row.gmi: the points give no calibration");
}

TEST(CRMapView, TheBoxComesFromTheCalibrationAsGdalSeesIt)
{
  zvtest::TempDir dir;
  i_CopyFixture("three_points.map", dir.Path());
  i_CopyFixture("lake.pgm", dir.Path());
  const auto view = i_Load(dir.Path());
  ASSERT_EQ(view->GetMapCount(), 1);
  const RasterMapEntry_S& lake = view->GetSortedMap(0);
  // gdalinfo three_points.map: upper left (8.5, 47.0), lower right (8.7512563, 46.8741611).
  EXPECT_NEAR(lake.left, 8.5, 1e-12);
  EXPECT_NEAR(lake.top, 47.0, 1e-12);
  EXPECT_NEAR(lake.right, 8.7512563, 1e-7);
  EXPECT_NEAR(lake.bottom, 46.8741611, 1e-7);
}

TEST(CRMapView, DrawsCoarserMapsFirst)
{
  zvtest::TempDir dir;
  // Three maps over the view, 1/2, 1/8 and 1/4 degree wide on 64-pixel images.
  WriteBorderGmi(dir.Path(), "a_fine", 64, 64, 9.0, 1.0, 9.125, 0.875);
  WriteBorderGmi(dir.Path(), "b_coarse", 64, 64, 9.0, 1.0, 9.5, 0.5);
  WriteBorderGmi(dir.Path(), "c_middle", 64, 64, 9.0, 1.0, 9.25, 0.75);
  const auto view = i_Load(dir.Path());
  const std::vector<Stretch_S> calls = i_Draw(*view);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].image, "b_coarse.pgm");
  EXPECT_EQ(calls[1].image, "c_middle.pgm");
  EXPECT_EQ(calls[2].image, "a_fine.pgm");
  EXPECT_EQ(calls[0].x, 1024); // (9 - 8) degrees at 1024 pixels per degree
  EXPECT_EQ(calls[0].y, 1024);
  EXPECT_EQ(calls[0].w, 512);
}

TEST(CRMapView, SkipsMapsTooSmallOrMagnifiedTooMuch)
{
  struct Case_S {
    const char* what;
    int imageW, imageH;
    double spanW, spanH; // the box on screen, in pixels
    bool drawn;
  } cases[] = {
      {"30 times", 100, 100, 3099.5, 500.5, true},        {"31 times", 100, 100, 3100.5, 500.5, false},
      {"31 times upwards", 100, 10, 900.5, 310.5, false}, {"9 x 9 pixels", 5, 5, 9.5, 9.5, false},
      {"9 x 12 pixels", 5, 5, 9.5, 12.5, true},           {"12 x 9 pixels", 5, 5, 12.5, 9.5, true},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    const double left = 8.0 + 16 * kDeg, top = 2.0 - 16 * kDeg;
    WriteBorderGmi(dir.Path(), "m", c.imageW, c.imageH, left, top, left + c.spanW * kDeg,
                   top - c.spanH * kDeg);
    const auto view = i_Load(dir.Path());
    ASSERT_EQ(view->GetMapCount(), 1);
    const std::vector<Stretch_S> calls = i_Draw(*view);
    ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(calls[0].x, 16);
      EXPECT_EQ(calls[0].y, 16);
      EXPECT_EQ(calls[0].w, int(c.spanW));
      EXPECT_EQ(calls[0].h, int(c.spanH));
    }
  }
}

TEST(CRMapView, DrawsOnlyMapsThatMeetTheViewAfterAnUpdate)
{
  zvtest::TempDir dir;
  // Four corner points of 64 x 64 pixels on exact binary coordinates, so the box is exact.
  // "edge" ends exactly at the view's left edge (longitude 8), "inside" 1/64 degree later.
  const auto rect = [&](const char* name, double left) {
    WritePgm(dir / (std::string(name) + ".pgm"), 64, 64);
    char text[256];
    std::snprintf(text, sizeof text,
                  "Calibration data file\n%s.pgm\n64\n64\n0;0;%.17g;1\n64;0;%.17g;1\n0;64;%.17g;0.5\n"
                  "64;64;%.17g;0.5\n",
                  name, left, left + 0.5, left, left + 0.5);
    zvtest::WriteFileBytes(dir / (std::string(name) + ".gmi"), text);
  };
  rect("edge", 7.5);
  rect("inside", 7.5 + 1.0 / 64);
  rect("far", 40.0);
  const auto view = i_Load(dir.Path());
  ASSERT_EQ(view->GetMapCount(), 3);
  RecordingCanvas_C before;
  view->Draw(before); // nothing before the first update with a window
  view->Update(nullptr, nullptr, 12);
  view->Draw(before);
  EXPECT_TRUE(before.m_calls.empty());

  const std::vector<Stretch_S> calls = i_Draw(*view);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].image, "inside.pgm");
}

TEST(CRMapView, TheProcessWideLayerReadsRasterMapInTheDataRoot)
{
  EXPECT_EQ(GetRasterMapFolder(), ZvPaths::DataDir() / "RasterMap");
  fs::create_directories(GetRasterMapFolder());
  WriteBorderGmi(GetRasterMapFolder(), "home", 64, 64, 9.0, 1.0, 9.5, 0.5);
  RasterMapImageLoaderHook = &kLoader;
  // The wrapper start-up uses for the program's projection class.
  RasterMapProjectionHook = [] {
    return std::unique_ptr<MapDrawProjection_V>(
        std::make_unique<MapDrawProjectionOf_T<LinearProjection_C>>());
  };
  const FixedWindow_C window(4096, 4096);
  const GeoPoint_S centre(10.0, 0.0, 0.0);
  MapDrawRegistry_C::GetInstance()->UpdateAll(&window, &centre, 12);
  RecordingCanvas_C canvas;
  MapDrawRegistry_C::GetInstance()->DrawAll(canvas);
  ASSERT_EQ(canvas.m_calls.size(), 1u);
  EXPECT_EQ(canvas.m_calls[0].image, "home.pgm");
  EXPECT_EQ(CRMapView::GetInstance()->GetMapCount(), 1);
}
