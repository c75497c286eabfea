// GeoPoint_test.cpp: great-circle distance, bearing and point validity, checked against
// the worked values and against geo_oracle.py, an independent python reading of the
// same formulas, on a few thousand random and awkward point pairs.
#include "base/util/GeoPoint_S.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace {

// 60 × 1.1515 × 1.609344 km per degree of arc. The antipodal test uses the same factors times 180.
constexpr double kKmPerDegree = 111.18957696;

// One point pair, written as one line of the oracle's input.
struct Pair_S {
    double lon1, lat1, lon2, lat2;
};

} // namespace

TEST(GeoDistance, OneDegreeAlongTheEquatorIsTheProgramsDegree)
{
    // One degree along the equator and one degree along a meridian give the same length.
    EXPECT_NEAR(GeoDistanceKm(0, 0, 1, 0), kKmPerDegree, 1e-9);
    EXPECT_NEAR(GeoDistanceKm(10, 0, 10, 1), kKmPerDegree, 1e-9);  // one degree of latitude
}

TEST(GeoDistance, IdenticalPointsGiveExactlyZero)
{
    // The latitude is v/2 so that it stays within ±90. The result must be exactly zero, not just
    // near it.
    for (double v : {0.0, 12.345678901, -179.9999, 89.99999999})
        EXPECT_EQ(GeoDistanceKm(v, v / 2, v, v / 2), 0.0) << v;
}

TEST(GeoDistance, AntipodalPointsGiveHalfTheCircumferenceNeverNaN)
{
    // Rounding pushes the cosine below -1 for many antipodal pairs; the clamp keeps acos
    // defined.
    const double half = 180 * 60 * 1.1515 * 1.609344;
    // A fixed seed keeps the random pairs the same on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lon(-180, 0), lat(-90, 90);
    for (int i = 0; i < 500; ++i) {
        const double a = lon(rng), b = lat(rng);
        // a is in -180..0, so a+180 stays a valid longitude. Negating b mirrors the latitude.
        const double d = GeoDistanceKm(a, b, a + 180, -b);
        ASSERT_FALSE(std::isnan(d)) << a << " " << b;
        EXPECT_NEAR(d, half, 1e-3) << a << " " << b;
    }
    EXPECT_NEAR(GeoDistanceKm(0, 0, 180, 0), half, 1e-9);
}

TEST(GeoDistance, PointDistanceIsZeroWhenEitherPointIsUnset)
{
    // A default point is unset.
    const GeoPoint_S a(0, 0, 0), unset;
    EXPECT_EQ(GeoPoint_S::DistanceKm(a, unset), 0.0);
    EXPECT_EQ(GeoPoint_S::DistanceKm(unset, a), 0.0);
    // Longitude 181 is invalid, so the distance is 0.
    EXPECT_EQ(GeoPoint_S::DistanceKm(GeoPoint_S(181, 0, 0), a), 0.0);
    // An unset altitude does not stop the distance.
    EXPECT_NEAR(GeoPoint_S::DistanceKm(a, GeoPoint_S(1, 0, kGeoUnset)), kKmPerDegree, 1e-9);
}

TEST(GeoBearing, CardinalDirectionsFromTheOrigin)
{
    const struct {
        double lon, lat, want;
    } cases[] = {{1, 0, 90}, {-1, 0, 270}, {0, -1, 180}, {0, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        const double b = GeoBearingDeg(0, 0, c.lon, c.lat);
        EXPECT_NEAR(b, c.want, 1e-12) << c.lon << "," << c.lat;
        EXPECT_GE(b, 0.0);
        EXPECT_LT(b, 360.0);
    }
}

TEST(GeoPoint, ValidityBoundsAreInclusiveAndIgnoreAltitude)
{
    const struct {
        double lon, lat;
        bool valid;
    } cases[] = {{180, 90, true},          {-180, -90, true},  {180.000001, 0, false},
                 {0, -90.000001, false},   {0, 0, true},       {NAN, 0, false},
                 {0, NAN, false},          {kGeoUnset, 0, false}};
    // The same cases go through the free function and through GeoPoint_S, whose altitude must not
    // matter.
    for (const auto& c : cases) {
        EXPECT_EQ(GeoIsValidLonLat(c.lon, c.lat), c.valid) << c.lon << "," << c.lat;
        EXPECT_EQ(GeoPoint_S(c.lon, c.lat, kGeoUnset).IsValid(), c.valid);
    }
    const GeoPoint_S unset;
    EXPECT_EQ(unset.GetLon(), kGeoUnset);
    EXPECT_EQ(unset.GetLat(), kGeoUnset);
    EXPECT_EQ(unset.GetAlt(), kGeoUnset);
    EXPECT_FALSE(unset.IsValid());
}

TEST(GeoDistance, AgreesWithPythonReadingOfTheFormula)
{
    // Awkward pairs: identical points, antipodes, pole to pole, one pole at two longitudes, the
    // same point written as -180 and 180, and differences near the last digits.
    std::vector<Pair_S> pairs = {
        {0, 0, 0, 0},         {0, 0, 180, 0},           {10, 45, -170, -45},
        {0, 90, 0, -90},      {0, 90, 123, 90},         {-180, 0, 180, 0},
        {5, 5, 5.000000001, 5}, {120.5, 23.1, 120.5, 23.100001}, {0, 0, 1e-9, 0},
    };
    // A fixed seed keeps the 2500 random pairs the same on every run.
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), tiny(-1e-4, 1e-4);
    for (int i = 0; i < 2000; ++i)
        pairs.push_back({lon(rng), lat(rng), lon(rng), lat(rng)});
    for (int i = 0; i < 500; ++i) {  // close neighbours, where the cosine is near 1
        const double a = lon(rng), b = lat(rng);
        pairs.push_back({a, b, a + tiny(rng), b + tiny(rng)});
    }

    zvtest::TempDir dir;
    {
        std::ofstream in(dir / "pairs.txt");
        // 17 significant digits write each double so that python reads back the same value.
        in.precision(17);
        for (const auto& p : pairs)
            in << p.lon1 << ' ' << p.lat1 << ' ' << p.lon2 << ' ' << p.lat2 << '\n';
    }
    const std::string script = zvtest::TestDataPath("base/util/geo_oracle.py").string();
    // The script and input paths are quoted with single quotes for the shell. The oracle prints a
    // distance and a bearing for each input line.
    std::istringstream out(zvtest::RunCapture("python3 '" + script + "' < '" +
                                      (dir / "pairs.txt").string() + "'"));
    std::size_t checked = 0;
    for (const auto& p : pairs) {
        double wantDist = 0, wantBearing = 0;
        // ASSERT stops at the first pair the oracle gave no answer for, naming how many were
        // checked.
        ASSERT_TRUE(out >> wantDist >> wantBearing) << "oracle output ended at " << checked;
        // Both read back the same doubles and apply the same operations in the same order.
        EXPECT_NEAR(GeoDistanceKm(p.lon1, p.lat1, p.lon2, p.lat2), wantDist,
                    1e-9 * std::max(1.0, wantDist))
            << p.lon1 << " " << p.lat1 << " " << p.lon2 << " " << p.lat2;
        // The distance tolerance is relative, 1e-9 of the distance but never below 1e-9 km. The
        // bearing tolerance is an absolute 1e-9 degrees.
        EXPECT_NEAR(GeoBearingDeg(p.lon1, p.lat1, p.lon2, p.lat2), wantBearing, 1e-9)
            << p.lon1 << " " << p.lat1 << " " << p.lon2 << " " << p.lat2;
        ++checked;
    }
    EXPECT_EQ(checked, pairs.size());
}
