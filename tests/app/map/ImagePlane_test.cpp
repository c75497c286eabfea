// ImagePlane_test.cpp: a map picture put into a project (its image grid, a raster-map row)
// painted by the area map view into an off-screen picture of real pixels: without
// geo-reference it shows on the image plane, fitted to the window and following zoom and
// pan; once calibrated it lies on its geographic box instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/map/ImageGrid.h"
#include "app/map/MainAreaMapView_C.h"
#include "app/map/ZoomProjection_C.h"
#include "platform/ImageLayer.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"
#include "tests/app/map/MapViewTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using namespace maptest;

namespace
{

class PixelImage_C final : public RasterImage_V
{
public:
  explicit PixelImage_C(ZvImage::Image_S image) : m_image(std::move(image)) {}
  int GetWidth() const override { return m_image.width; }
  int GetHeight() const override { return m_image.height; }
  const ZvImage::Image_S& Pixels() const { return m_image; }

private:
  ZvImage::Image_S m_image;
};

class PixelLoader_C final : public RasterImageLoader_V
{
public:
  std::unique_ptr<RasterImage_V> Load(const fs::path& file) const override
  {
    ZvImage::Image_S image;
    if (!ZvImage::Load(file.string(), image))
      return nullptr;
    return std::make_unique<PixelImage_C>(std::move(image));
  }
};

// An 800 x 600 picture: rectangles filled, images stretched by their nearest pixel; the
// rest of the drawing (lines, text, icons) is not needed here.
class PixelCanvas_C final : public MapCanvas_V
{
public:
  static constexpr int kW = 800, kH = 600;
  PixelCanvas_C() : m_rgb(size_t(kW) * kH, 0) {}
  void StretchImage(const RasterImage_V& image, int x, int y, int w, int h) override
  {
    const auto& src = static_cast<const PixelImage_C&>(image).Pixels();
    ++m_stretches;
    for (int py = std::max(y, 0); py < std::min(y + h, kH); ++py)
      for (int px = std::max(x, 0); px < std::min(x + w, kW); ++px) {
        const int sx = int(int64_t(px - x) * src.width / w), sy = int(int64_t(py - y) * src.height / h);
        const uint8_t* s = &src.rgb[(size_t(sy) * src.width + sx) * 3];
        m_rgb[size_t(py) * kW + px] = MapRgb(s[0], s[1], s[2]);
      }
  }
  void FillRect(const MapRect_S& r, uint32_t colour) override
  {
    for (int py = std::max(r.top, 0); py < std::min(r.bottom, kH); ++py)
      for (int px = std::max(r.left, 0); px < std::min(r.right, kW); ++px)
        m_rgb[size_t(py) * kW + px] = colour;
  }
  void Polyline(const std::vector<MapPoint_S>&, uint32_t, int, MapPen) override {}
  void MarkerRect(const MapRect_S&, uint32_t) override {}
  void Text(int, const std::u16string&, int, int, uint32_t) override {}
  void Icon(const std::u16string&, int, int, int, int) override {}
  void FrameIcon(int, int) override {}

  // The colour at (x, y), after JPEG: each channel rounded to the nearest of 0 and 255.
  uint32_t At(MapPoint_S p) const
  {
    if (p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH)
      return 0xFFFFFFFF;
    const uint32_t c = m_rgb[size_t(p.y) * kW + p.x];
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
      out |= (((c >> shift) & 0xFF) >= 128 ? 0xFFu : 0u) << shift;
    return out;
  }
  uint32_t Raw(MapPoint_S p) const { return m_rgb[size_t(p.y) * kW + p.x]; }

  std::vector<uint32_t> m_rgb;
  int m_stretches = 0;
};

// A host whose size the test sets (0 x 0 until the window is laid out).
class SizedHost_C final : public MapWindowHost_V
{
public:
  MapRect_S GetClientRect() const override { return m_rect; }
  void Invalidate(bool) override {}
  void PaintNow() override {}
  MapRect_S m_rect;
};

class StubDoc_C final : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return false; }
  void SetModifiedFlag(bool) override {}
};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// A project holding one inserted picture of 640 x 480 in four quadrants: red, green
// (top), blue, yellow (bottom).
class ImagePlaneTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_mgr->CloseActiveProject();
    m_mgr->SetActiveDoc(&m_doc);
    ASSERT_EQ(m_mgr->InitPrjMgr(nullptr), kPrjOk);
    zqStrW_C name(u"Plans");
    int32_t code = 0;
    ASSERT_NE(m_mgr->CreateProject(name, code), nullptr);
    const fs::path picture = m_dir / "quarters.png";
    const auto made = zvtest::RunCaptured(
      {"convert", "-size", "640x480", "xc:#0000ff", "-fill", "#ff0000", "-draw", "rectangle 0,0 319,239", "-fill",
       "#00ff00", "-draw", "rectangle 320,0 639,239", "-fill", "#ffff00", "-draw", "rectangle 320,240 639,479",
       picture.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    int status = -1;
    m_map = AddRasterMapImage(m_mgr, picture, status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(m_map, nullptr);
    ASSERT_FALSE(m_map->IsGeoReferenced());
    m_full = LoadImageGridFull(m_mgr, m_map);
    ASSERT_TRUE(fs::exists(m_full));
    // The projection is shared: start from somewhere far from the image plane.
    ZoomProjection_C::GetInstance()->SetView(8.5, 47.3, 12, 800, 600);
  }
  void TearDown() override
  {
    m_mgr->CloseActiveProject();
    m_mgr->SetActiveDoc(nullptr);
  }

  // What the frame does with a map's view: map, picture, fit.
  void Show(MainAreaMapView_C& view)
  {
    view.SetProject(m_mgr->GetPrjDB());
    view.SetMapObject(m_map);
    ASSERT_TRUE(view.LoadBackgroundImage(m_full.u16string(), true, &m_loader));
    view.FitToWindow();
  }

  // The quadrants' centres, where the view puts them.
  void ExpectQuadrants(const MainAreaMapView_C& view, const PixelCanvas_C& canvas, const std::string& when)
  {
    const struct {
      double x, y;
      uint32_t colour;
    } cases[] = {{160, 120, kRed}, {480, 120, kGreen}, {160, 360, kBlue}, {480, 360, kYellow}};
    int inside = 0;
    for (const auto& c : cases) {
      const MapPoint_S p = view.ImagePixelToPixel(c.x, c.y);
      if (p.x < 0 || p.y < 0 || p.x >= PixelCanvas_C::kW || p.y >= PixelCanvas_C::kH)
        continue; // off the window
      ++inside;
      EXPECT_EQ(canvas.At(p), c.colour) << when << " at " << c.x << "," << c.y;
    }
    EXPECT_GE(inside, 2) << when;
  }

  zvtest::TempDir m_dir;
  PrjMgr_C* m_mgr = PrjMgr_C::GetInstance();
  StubDoc_C m_doc;
  PixelLoader_C m_loader;
  qorvMap_C* m_map = nullptr;
  fs::path m_full;
};

} // namespace

TEST_F(ImagePlaneTest, UncalibratedPictureIsFittedAndFollowsZoomAndPan)
{
  TestHost_C host;
  MainAreaMapView_C view(&host);
  view.UpdateViewRect(nullptr);
  Show(view);
  ASSERT_TRUE(view.IsImagePlaneShown());
  PixelCanvas_C canvas;
  view.Paint(canvas);
  ASSERT_EQ(canvas.m_stretches, 1);
  // Fitted: 640 x 480 fits 800 x 600 one to one, centred.
  const MapPoint_S a = view.ImagePixelToPixel(0, 0), b = view.ImagePixelToPixel(640, 480);
  EXPECT_NEAR(a.x, 80, 1);
  EXPECT_NEAR(a.y, 60, 1);
  EXPECT_NEAR(b.x - a.x, 640, 1);
  EXPECT_NEAR(b.y - a.y, 480, 1);
  ExpectQuadrants(view, canvas, "fitted");
  // Around the picture the view's own ground.
  EXPECT_EQ(canvas.Raw({a.x - 5, a.y - 5}), kMapBackColour);
  EXPECT_EQ(canvas.Raw({b.x + 5, b.y + 5}), kMapBackColour);
  // A window pixel and its image pixel convert both ways.
  double ix = 0, iy = 0;
  view.PixelToImagePixel(view.ImagePixelToPixel(100, 50), &ix, &iy);
  EXPECT_NEAR(ix, 100, 1);
  EXPECT_NEAR(iy, 50, 1);

  // Zoomed in the picture doubles; the window's centre shows the middle of the picture.
  view.OnZoomIn();
  PixelCanvas_C zoomed;
  view.Paint(zoomed);
  const MapPoint_S za = view.ImagePixelToPixel(0, 0), zb = view.ImagePixelToPixel(640, 480);
  EXPECT_NEAR(zb.x - za.x, 1280, 2);
  EXPECT_EQ(zoomed.At({395, 295}), kRed);
  EXPECT_EQ(zoomed.At({405, 305}), kYellow);
  ExpectQuadrants(view, zoomed, "zoomed in");

  // Panned by the arrow keys: the picture moves against the keys.
  view.ScrollBy(200, 0);
  PixelCanvas_C panned;
  view.Paint(panned);
  EXPECT_NEAR(view.ImagePixelToPixel(0, 0).x, za.x - 200, 1);
  EXPECT_EQ(panned.At({395, 295}), kGreen);
  ExpectQuadrants(view, panned, "panned");
}

TEST_F(ImagePlaneTest, FitAskedBeforeTheWindowHasASizeWaitsForIt)
{
  SizedHost_C host;
  MainAreaMapView_C view(&host);
  Show(view);
  host.m_rect = {0, 0, 800, 600};
  view.OnSize();
  PixelCanvas_C canvas;
  view.Paint(canvas);
  const MapPoint_S a = view.ImagePixelToPixel(0, 0);
  EXPECT_NEAR(a.x, 80, 1);
  EXPECT_NEAR(a.y, 60, 1);
  ExpectQuadrants(view, canvas, "after the size came");
}

TEST_F(ImagePlaneTest, CalibratedPictureLiesOnItsGeographicBox)
{
  GeoBounds_S corners;
  corners.SetRect(8.50, 47.30, 8.51, 47.308);
  m_map->SetCorners(corners);
  m_map->SetCalibrated(true, true);
  TestHost_C host;
  MainAreaMapView_C view(&host);
  view.UpdateViewRect(nullptr);
  Show(view);
  EXPECT_FALSE(view.IsImagePlaneShown());
  PixelCanvas_C canvas;
  view.Paint(canvas);
  ASSERT_EQ(canvas.m_stretches, 1);
  // The quadrants' centres at their geographic places (north up).
  const struct {
    double lon, lat;
    uint32_t colour;
  } cases[] = {{8.5025, 47.306, kRed}, {8.5075, 47.306, kGreen}, {8.5025, 47.302, kBlue}, {8.5075, 47.302, kYellow}};
  for (const auto& c : cases)
    EXPECT_EQ(canvas.At(view.GeoPointToPixel(GeoPoint_S(c.lon, c.lat, kGeoUnset))), c.colour) << c.lon << "," << c.lat;
  EXPECT_NEAR(ZoomProjection_C::GetInstance()->GetCenterLon(), 8.505, 1e-3);
}
