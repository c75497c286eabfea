// CalibPointList_test.cpp: the calibration transform of raster maps: adding points, the
// two-point and triple fits, the nearest-point anchoring, lists without a fit, and
// agreement with calib_oracle.py (an independent python reading of the formulas) over
// random point sets.
#include "app/map/CalibPointList_C.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace
{

// Degrees-to-radians factor for the cosine in the north-up ground-scale check.
constexpr double kPi = 3.141592653589793;

struct Geo_S {
  double lon = 0, lat = 0;
};

// The -999 start values are no real coordinate, so a failed conversion still returns a result the
// caller's checks will reject. EXPECT_TRUE keeps the test running and tags the failure with the
// pixel.
Geo_S i_Convert(CalibPointList_C& list, int x, int y)
{
  Geo_S g{-999, -999};
  EXPECT_TRUE(list.PixelToGeo(x, y, &g.lon, &g.lat)) << x << "," << y;
  return g;
}

} // namespace

// AddPoint matches an existing point on either its pixel or its coordinate and overwrites that
// point in place, so the count stays the same and the index is kept.
TEST(CalibPointList, AddPointReplacesAPointWithTheSamePixelOrCoordinate)
{
  CalibPointList_C list;
  list.AddPoint(10, 20, 5.0, 45.0);
  list.AddPoint(10, 20, 5.1, 45.1); // same pixel: replaces
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetPoint(0).lon, 5.1);
  list.AddPoint(30, 40, 5.0, 45.0); // the first point no longer has (5.0, 45.0)
  ASSERT_EQ(list.GetCount(), 2);
  list.AddPoint(50, 60, 5.0, 45.0); // same coordinate as the second: replaces it
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetPoint(1).x, 50);

  // Every pixel and every coordinate here is distinct, so none of the 300 additions replaces
  // another.
  CalibPointList_C big; // no fixed limit
  for (int i = 0; i < 300; ++i)
    big.AddPoint(i, 2 * i, 10.0 + i * 1e-3, 46.0 - i * 1e-3);
  EXPECT_EQ(big.GetCount(), 300);
}

TEST(CalibPointList, TwoPointsNorthUp)
{
  CalibPointList_C list;
  list.AddPoint(0, 0, 10.0, 46.0);
  list.AddPoint(1000, 0, 11.0, 46.0);
  // Both points lie on pixel row 0, 1000 px and 1 degree apart: 0.001 degree per pixel, so x = 500
  // gives 10.0 + 0.5.
  const Geo_S mid = i_Convert(list, 500, 0);
  EXPECT_NEAR(mid.lon, 10.5, 1e-12);
  EXPECT_NEAR(mid.lat, 46.0, 1e-12);
  // One pixel down: latitude falls by the ground scale, 0.001 x cos(46 degrees).
  const Geo_S down = i_Convert(list, 0, 1);
  EXPECT_NEAR(down.lon, 10.0, 1e-15);
  EXPECT_NEAR(down.lat, 46.0 - 0.001 * std::cos(46.0 * kPi / 180.0), 1e-15);
}

// The pixels run diagonally while the coordinates run south-east, so the fit has to carry a
// rotation. The first point comes back bit for bit, the second only within 1e-9.
TEST(CalibPointList, TwoPointsRotatedKeepTheirRotation)
{
  CalibPointList_C list;
  list.AddPoint(0, 0, 10.0, 46.0);
  list.AddPoint(1000, 1000, 11.0, 45.0);
  const Geo_S first = i_Convert(list, 0, 0);
  EXPECT_EQ(first.lon, 10.0); // the anchor itself, exactly
  EXPECT_EQ(first.lat, 46.0);
  const Geo_S second = i_Convert(list, 1000, 1000);
  EXPECT_NEAR(second.lon, 11.0, 1e-9);
  EXPECT_NEAR(second.lat, 45.0, 1e-9);
}

// atan(20 / 1000) is about 1.15 degrees, under the three-degree threshold, so the pair is fitted
// as north-up. The 20-pixel drop of the second point then shifts its latitude, and its longitude
// moves slightly too.
TEST(CalibPointList, TwoPointsUnderThreeDegreesOffAreTakenAsNorthUp)
{
  CalibPointList_C list;
  list.AddPoint(0, 0, 10.0, 46.0);
  list.AddPoint(1000, 20, 11.0, 46.0); // about 1.1 degrees off
  const Geo_S second = i_Convert(list, 1000, 20);
  EXPECT_GT(std::fabs(second.lat - 46.0), 1e-4); // slightly off its own coordinate
  EXPECT_GT(std::fabs(second.lon - 11.0), 1e-6);
}

// In this axis-aligned rectangle, x = 250 is a quarter of 1000, giving lon 10.25. y = 100 is a
// fifth of 500, so lat drops by 0.5 / 5 to 46.9.
TEST(CalibPointList, ARectangleOfFourPointsInterpolatesLinearly)
{
  CalibPointList_C list;
  list.AddPoint(0, 0, 10.0, 47.0);
  list.AddPoint(1000, 0, 11.0, 47.0);
  list.AddPoint(0, 500, 10.0, 46.5);
  list.AddPoint(1000, 500, 11.0, 46.5);
  const Geo_S g = i_Convert(list, 250, 100);
  EXPECT_NEAR(g.lon, 10.25, 1e-12);
  EXPECT_NEAR(g.lat, 46.9, 1e-12);
}

// EXPECT_EQ, not NEAR: a query on a stored pixel must give that point's own coordinate exactly,
// even though the fit itself misses the points.
TEST(CalibPointList, WithFivePointsAQueryOnAPointGivesItsCoordinate)
{
  CalibPointList_C list; // not quite affine, so the fit passes beside the points
  const int px[] = {0, 800, 0, 800, 410};
  const int py[] = {0, 0, 600, 600, 290};
  const double lon[] = {7.0, 7.8003, 7.0002, 7.7998, 7.4107};
  const double lat[] = {47.0, 47.0001, 46.5, 46.4996, 46.7583};
  for (int i = 0; i < 5; ++i)
    list.AddPoint(px[i], py[i], lon[i], lat[i]);
  for (int i = 0; i < 5; ++i) {
    const Geo_S g = i_Convert(list, px[i], py[i]);
    EXPECT_EQ(g.lon, lon[i]) << i;
    EXPECT_EQ(g.lat, lat[i]) << i;
  }
}

// Two points on one row do fit (see TwoPointsNorthUp). Three or four whose pixels share one row or
// one column leave no fit.
TEST(CalibPointList, ListsWithoutAFitRefuseToConvert)
{
  struct Case_S {
    const char* what;
    std::vector<CalibPoint_S> points;
  } cases[] = {
      {"empty", {}},
      {"one point", {{5, 5, 10.0, 46.0}}},
      {"three points on one pixel row", {{0, 7, 10.0, 46.0}, {100, 7, 10.1, 46.0}, {300, 7, 10.3, 46.1}}},
      {"four points on one pixel column",
       {{3, 0, 10.0, 46.0}, {3, 10, 10.0, 45.9}, {3, 20, 10.1, 45.8}, {3, 40, 10.2, 45.6}}},
  };
  for (const Case_S& c : cases) {
    CalibPointList_C list;
    for (const CalibPoint_S& p : c.points)
      list.AddPoint(p.x, p.y, p.lon, p.lat);
    // Sentinel outputs, checked below to show a refused conversion writes neither.
    double lon = 1.5, lat = 2.5;
    EXPECT_FALSE(list.PixelToGeo(10, 10, &lon, &lat)) << c.what;
    EXPECT_EQ(lon, 1.5) << c.what; // outputs untouched
    EXPECT_EQ(lat, 2.5) << c.what;
  }
}

// INT_MAX - INT_MIN does not fit in an int, so points at the corners of the range test that the
// fit's pixel differences stay finite. (0, 1) queries next to the centre point.
TEST(CalibPointList, PixelsAtTheEndsOfTheIntRangeConvertWithoutOverflow)
{
  CalibPointList_C list;
  list.AddPoint(INT_MIN, INT_MIN, 10.0, 46.0);
  list.AddPoint(INT_MAX, INT_MIN, 11.0, 46.0);
  list.AddPoint(INT_MIN, INT_MAX, 10.0, 45.0);
  list.AddPoint(INT_MAX, INT_MAX, 11.0, 45.0);
  list.AddPoint(0, 0, 10.5, 45.5);
  const int queries[][2] = {{INT_MIN, INT_MAX}, {0, 1}, {INT_MAX, INT_MIN}};
  for (const auto& q : queries) {
    const Geo_S g = i_Convert(list, q[0], q[1]);
    EXPECT_TRUE(std::isfinite(g.lon) && std::isfinite(g.lat));
  }
}

TEST(CalibPointList, AgreesWithThePythonReadingOverRandomPoints)
{
  // Fixed seed: the same lists and the same oracle input on every run.
  std::mt19937 rng(20261213);
  // pick draws 0..9, so "pick == 0" below is a one-in-ten choice.
  std::uniform_int_distribution<int> pixel(0, 4000), count(2, 9), pick(0, 9);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  struct Query_S {
    CalibPointList_C* list;
    int x, y;
  };
  // Lists sit behind unique_ptr so the raw pointers in queries stay valid while the vector grows.
  std::vector<std::unique_ptr<CalibPointList_C>> lists;
  std::vector<Query_S> queries;
  std::ostringstream input;
  // Seventeen significant digits let every double reach the oracle unchanged.
  input.precision(17);
  for (int n = 0; n < 150; ++n) {
    auto list = std::make_unique<CalibPointList_C>();
    // A map of some scale and rotation, with noise in the points as a scan would have.
    const double lon0 = 180 * unit(rng), lat0 = 70 * unit(rng), scale = 1e-4 * (1.5 + unit(rng));
    const double rot = 0.3 * unit(rng);
    // One list in ten has 12 points, the rest 2 to 9.
    const int points = pick(rng) == 0 ? 12 : count(rng);
    const bool onOneRow = pick(rng) == 0;
    input << "points " << points << "\n";
    for (int i = 0; i < points; ++i) {
      // Random pixels can repeat, and AddPoint then replaces. So GetCount may be below points, and
      // the oracle must apply the same replacement.
      const int x = pixel(rng), y = onOneRow ? 100 : pixel(rng);
      const double lon = lon0 + scale * (x * std::cos(rot) + y * std::sin(rot)) + 1e-6 * unit(rng);
      const double lat = lat0 - scale * (y * std::cos(rot) - x * std::sin(rot)) + 1e-6 * unit(rng);
      list->AddPoint(x, y, lon, lat);
      input << x << " " << y << " " << lon << " " << lat << "\n";
    }
    for (int q = 0; q < 8; ++q) {
      // The first queries use the stored pixels themselves. Later ones are random pixels shifted
      // by -200, so some lie outside the points' 0..4000 range.
      const int x = q < list->GetCount() ? list->GetPoint(q).x : pixel(rng) - 200;
      const int y = q < list->GetCount() ? list->GetPoint(q).y : pixel(rng) - 200;
      queries.push_back({list.get(), x, y});
      input << "query " << x << " " << y << "\n";
    }
    lists.push_back(std::move(list));
  }
  zvtest::TempDir dir;
  zvtest::WriteFileBytes(dir / "in.txt", input.str());
  const std::string script = zvtest::TestDataPath("app/map/calib_oracle.py").string();
  std::istringstream out(
      zvtest::RunCapture("python3 '" + script + "' < '" + (dir / "in.txt").string() + "'"));
  int fits = 0, noFits = 0;
  for (const Query_S& q : queries) {
    std::string first;
    // Each query's answer is either the word "nofit" or a longitude followed by a latitude.
    ASSERT_TRUE(out >> first) << "oracle output ended";
    double lon = 0, lat = 0;
    const bool ok = q.list->PixelToGeo(q.x, q.y, &lon, &lat);
    if (first == "nofit") {
      EXPECT_FALSE(ok);
      ++noFits;
      continue;
    }
    double wantLat = 0;
    ASSERT_TRUE(out >> wantLat);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(lon, std::stod(first), 1e-9) << q.x << "," << q.y;
    EXPECT_NEAR(lat, wantLat, 1e-9) << q.x << "," << q.y;
    ++fits;
  }
  // 150 lists of 8 queries make 1200 answers, and most of them must come from a fit.
  EXPECT_GT(fits, 900);
  EXPECT_GT(noFits, 0); // the lists on one pixel row
}
