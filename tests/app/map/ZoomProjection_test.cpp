// ZoomProjection_test.cpp: the zoom-level projection: levels and scales, conversions
// both ways at the window's edges, the finest level that fits a box, and the guards
// (pixel results clamped to the int range, a centre at the pole stays finite).
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/map/ZoomProjection_C.h"

namespace
{

TEST(ZoomProjection, LevelOutsideRangeMeansFinest)
{
  struct Case_S {
    int given;
    int stored;
  } cases[] = {{-1, 20}, {21, 20}, {INT_MIN, 20}, {0, 0}, {20, 20}, {7, 7}};
  for (const Case_S& c : cases) {
    ZoomProjection_C p;
    p.SetView(10.0, 45.0, c.given, 400, 300);
    EXPECT_EQ(p.GetLevel(), c.stored) << c.given;
  }
}

TEST(ZoomProjection, ScalesHalvePerLevelAndFollowTheCentreLatitude)
{
  ZoomProjection_C p;
  p.SetView(0.0, 60.0, 0, 255, 255);
  EXPECT_DOUBLE_EQ(p.GetLonPerPixel(0), 1.41312);
  EXPECT_DOUBLE_EQ(p.GetLonPerPixel(10), 0.00138);
  EXPECT_DOUBLE_EQ(p.GetLonPerPixel(20), 1.34765625e-6);
  EXPECT_NEAR(p.GetLatPerPixel(5) / p.GetLonPerPixel(5), 0.5, 1e-15);
  // At the equator a 255-pixel window at level 0 shows a little more than the world.
  p.SetView(0.0, 0.0, 0, 255, 255);
  EXPECT_LT(p.GetLeftLon(), -180.0);
  double right = 0;
  p.PixelToGeo(255, 0, &right, nullptr);
  EXPECT_GT(right, 180.0);
  // SetCentre keeps the level and size and rescales to the new latitude.
  p.SetCentre(5.0, 60.0);
  EXPECT_EQ(p.GetWidth(), 255);
  EXPECT_NEAR(p.GetLatPerPixel(0), 0.70656, 1e-12);
}

TEST(ZoomProjection, ConversionsAtCentreAndCorners)
{
  ZoomProjection_C p;
  p.SetView(8.5, 47.3, 12, 801, 601);
  int x = 0, y = 0;
  p.GeoToPixel(8.5, 47.3, &x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  double lon = 0, lat = 0;
  p.PixelToGeo(0, 0, &lon, &lat);
  EXPECT_EQ(lon, p.GetLeftLon());
  EXPECT_EQ(lat, p.GetTopLat());
  p.PixelToGeo(801, 601, &lon, &lat);
  EXPECT_NEAR(lon, 8.5 + 801 * p.GetLonPerPixel(12) / 2, 1e-12);
  EXPECT_NEAR(lat, 47.3 - 601 * p.GetLatPerPixel(12) / 2, 1e-12);
}

TEST(ZoomProjection, PixelsTruncateTowardZero)
{
  ZoomProjection_C p;
  p.SetView(0.0, 0.0, 3, 100, 100);
  const double step = p.GetLonPerPixel(3);
  struct Case_S {
    double pixelsEast;  // of the left edge
    int x;
  } cases[] = {{-0.3, 0}, {-1.3, -1}, {0.7, 0}, {1.0, 1}, {99.9, 99}};
  for (const Case_S& c : cases) {
    int x = 0;
    p.GeoToPixel(p.GetLeftLon() + c.pixelsEast * step, 0.0, &x, nullptr);
    EXPECT_EQ(x, c.x) << c.pixelsEast;
  }
}

TEST(ZoomProjection, BestLevel)
{
  struct Case_S {
    const char* what;
    double minLon, maxLon, minLat, maxLat;
    int width, height;
    int level;
  } cases[] = {
    {"single point", 8.5, 8.5, 47.3, 47.3, 10, 10, 20},
    {"single point, no width", 8.5, 8.5, 47.3, 47.3, 0, 10, 0},
    {"single point, no height", 8.5, 8.5, 47.3, 47.3, 10, 0, 0},
    {"wider than the world window", -180.0, 180.0, -10.0, 10.0, 200, 200, 0},
    // 0.00138 degrees per pixel at level 10: 100 pixels hold 0.138 degrees exactly.
    {"edge on the window edge", -0.069, 0.069, -0.01, 0.01, 100, 100, 9},
    {"just inside", -0.0689, 0.0689, -0.01, 0.01, 100, 100, 10},
  };
  for (const Case_S& c : cases)
    EXPECT_EQ(ZoomProjection_C::BestLevel(c.minLon, c.maxLon, c.minLat, c.maxLat, c.width, c.height), c.level)
      << c.what;
}

TEST(ZoomProjection, GuardsKeepResultsDefined)
{
  struct Case_S {
    const char* what;
    double centerLat;
    double lon, lat;
    int x, y;  // INT_MIN / INT_MAX where the clamp applies
  } cases[] = {
    {"far east at level 20", 0.0, 1e12, 0.0, INT_MAX, 50},
    {"far west at level 20", 0.0, -1e12, 0.0, INT_MIN, 50},
    {"NaN coordinate", 0.0, std::nan(""), std::nan(""), 0, 0},
    {"infinite latitude", 0.0, 0.0, std::numeric_limits<double>::infinity(), 50, INT_MIN},
  };
  for (const Case_S& c : cases) {
    ZoomProjection_C p;
    p.SetView(0.0, c.centerLat, 20, 100, 100);
    int x = -7, y = -7;
    p.GeoToPixel(c.lon, c.lat, &x, &y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
  // A centre on either pole keeps a finite, nonzero vertical scale.
  for (double pole : {90.0, -90.0}) {
    ZoomProjection_C p;
    p.SetView(0.0, pole, 5, 100, 100);
    EXPECT_GT(p.GetLatPerPixel(5), 0.0);
    EXPECT_TRUE(std::isfinite(p.GetTopLat()));
    int x = 0, y = 0;
    p.GeoToPixel(0.0, pole, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_NEAR(y, 50, 1);  // the centre, up to truncation
  }
  // Before any SetView the vertical scale is 0: conversions still give defined ints.
  ZoomProjection_C fresh;
  int x = -7, y = -7;
  fresh.GeoToPixel(1.0, 1.0, &x, &y);
  EXPECT_EQ(y, INT_MIN);
}

TEST(ZoomProjection, SharedInstanceIsOne)
{
  EXPECT_EQ(ZoomProjection_C::GetInstance(), ZoomProjection_C::GetInstance());
}

} // namespace
