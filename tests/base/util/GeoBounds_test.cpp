// GeoBounds_test.cpp: geographic boxes and quadrilaterals: corner order, growing from
// nothing, overlap rules and what the box operations leave alone (altitudes).
#include "base/util/GeoBounds_S.h"

#include <gtest/gtest.h>

namespace {

// what names the point in the failure message.
void ExpectLonLat(const GeoPoint_S& p, double lon, double lat, const char* what)
{
    EXPECT_EQ(p.m_lon, lon) << what;
    EXPECT_EQ(p.m_lat, lat) << what;
}

// Corners SW, NW, NE, SE of an axis-aligned box, plus min and max.
void ExpectBox(const GeoBounds_S& b, double minLon, double minLat, double maxLon, double maxLat)
{
    ExpectLonLat(b.m_corners[0], minLon, minLat, "corner 0");
    ExpectLonLat(b.m_corners[1], minLon, maxLat, "corner 1");
    ExpectLonLat(b.m_corners[2], maxLon, maxLat, "corner 2");
    ExpectLonLat(b.m_corners[3], maxLon, minLat, "corner 3");
    ExpectLonLat(b.GetMinPoint(), minLon, minLat, "min");
    ExpectLonLat(b.GetMaxPoint(), maxLon, maxLat, "max");
}

// Builds a box from any two opposite corners through SetRect on a default box.
GeoBounds_S Box(double lon1, double lat1, double lon2, double lat2)
{
    GeoBounds_S b;
    b.SetRect(lon1, lat1, lon2, lat2);
    return b;
}

} // namespace

TEST(GeoBounds, SetRectNormalisesCornersInAnyOrder)
{
    // (10,20),(5,15) swaps both axes and (5,20),(10,15) swaps only latitude. Both give min (5,15)
    // and max (10,20).
    ExpectBox(Box(10, 20, 5, 15), 5, 15, 10, 20);
    ExpectBox(Box(5, 20, 10, 15), 5, 15, 10, 20);
}

TEST(GeoBounds, DefaultBoxIsUnsetAndHasNoArea)
{
    // A default box has every corner unset.
    const GeoBounds_S b;
    for (const auto& c : b.m_corners)
        EXPECT_FALSE(c.IsValid());
    EXPECT_FALSE(b.GetMinPoint().IsValid());
    EXPECT_FALSE(b.HasArea());
}

TEST(GeoBounds, ExtendFromNothingGivesPointThenBoxWithCornerOrder)
{
    GeoBounds_S b;
    // The first point on an unset box returns true and gives a box with zero spans, so it has no
    // area yet.
    EXPECT_TRUE(b.ExtendLonLat(3, 4));
    ExpectBox(b, 3, 4, 3, 4);
    EXPECT_FALSE(b.HasArea());
    // (1,7) widens longitude to 1..3 and latitude to 4..7.
    EXPECT_TRUE(b.ExtendLonLat(1, 7));
    ExpectBox(b, 1, 4, 3, 7);
    EXPECT_TRUE(b.HasArea());
    EXPECT_FALSE(b.ExtendLonLat(2, 5));   // inside
    EXPECT_FALSE(b.ExtendLonLat(1, 4));   // on the edge counts as inside
    EXPECT_TRUE(b.ExtendLonLat(9, -2));   // both sides move at once
    ExpectBox(b, 1, -2, 9, 7);
}

TEST(GeoBounds, ExtendWithOnlyMaxSetSpansMaxAndPoint)
{
    GeoBounds_S b;
    // Only m_max is set. Extending by (12,5) spans it and the point: longitude 10..12, latitude
    // 5..10.
    b.m_max = GeoPoint_S(10, 10, kGeoUnset);
    EXPECT_TRUE(b.ExtendLonLat(12, 5));
    ExpectBox(b, 10, 5, 12, 10);
}

TEST(GeoBounds, BoxOperationsLeaveAltitudesAlone)
{
    GeoBounds_S b;
    b.ExtendLonLat(1, 1);
    b.ExtendLonLat(2, 2);
    // SetQuad takes four lon/lat pairs. Like ExtendLonLat, it must leave every altitude unset.
    b.SetQuad(0, 0, 0, 1, 1, 1, 1, 0);
    for (const auto& c : b.m_corners)
        EXPECT_EQ(c.m_alt, kGeoUnset);
    EXPECT_EQ(b.m_min.m_alt, kGeoUnset);
    EXPECT_EQ(b.m_max.m_alt, kGeoUnset);
}

TEST(GeoBounds, QuadKeepsCornersAndEnclosesThem)
{
    // A rotated raster map: corners are not axis-aligned.
    const GeoBounds_S q = GeoBounds_S::CtorQuad(1, 0, 0, 2, 2, 3, 3, 1);
    // CtorQuad keeps the corners as given, without reordering them. Min and max are the per-axis
    // extremes: longitude 0 comes from c1 and latitude 0 from c0, so min (0,0) is none of the
    // corners.
    ExpectLonLat(q.m_corners[0], 1, 0, "c0");
    ExpectLonLat(q.m_corners[1], 0, 2, "c1");
    ExpectLonLat(q.m_corners[2], 2, 3, "c2");
    ExpectLonLat(q.m_corners[3], 3, 1, "c3");
    ExpectLonLat(q.GetMinPoint(), 0, 0, "min");
    ExpectLonLat(q.GetMaxPoint(), 3, 3, "max");

    // All four points carry altitude 5, yet the corners come out with an unset altitude.
    const GeoBounds_S c = GeoBounds_S::CtorCorners(GeoPoint_S(1, 0, 5), GeoPoint_S(0, 2, 5),
                                                   GeoPoint_S(2, 3, 5), GeoPoint_S(3, 1, 5));
    ExpectLonLat(c.GetMinPoint(), 0, 0, "min");
    ExpectLonLat(c.GetMaxPoint(), 3, 3, "max");
    EXPECT_EQ(c.m_corners[0].m_alt, kGeoUnset);  // only lon/lat are taken from the points
}

TEST(GeoBounds, CopyPointsTakesAllSixAsTheyAre)
{
    // Each point differs, so any mix-up of slots shows.
    GeoPoint_S pts[6];
    for (int i = 0; i < 6; ++i)
        pts[i] = GeoPoint_S(i, -i, 100 + i);
    GeoBounds_S b;
    // CopyPoints takes four corners, then min, then max, with altitudes, and does no normalising.
    // Min (4,-4) and max (5,-5) stay as given.
    b.CopyPoints(pts);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.m_corners[i], pts[i]);
    EXPECT_EQ(b.m_min, pts[4]);
    EXPECT_EQ(b.m_max, pts[5]);
}

TEST(GeoBounds, ContainsIsInclusiveOnAllSides)
{
    const GeoBounds_S b = Box(0, 0, 10, 5);
    // Both corner points count as inside.
    EXPECT_TRUE(b.ContainsLonLat(0, 0));
    EXPECT_TRUE(b.ContainsLonLat(10, 5));
    EXPECT_TRUE(b.ContainsLonLat(5, 2.5));
    EXPECT_FALSE(b.ContainsLonLat(10.0001, 2));
    EXPECT_FALSE(b.ContainsLonLat(5, -0.0001));
}

TEST(GeoBounds, IntersectsNeedsAreaOnBothSidesAndCountsSharedEdges)
{
    const GeoBounds_S base = Box(0, 0, 10, 10);
    // Each case is checked both ways, so Intersects must be symmetric.
    const struct {
        GeoBounds_S other;
        bool want;
        const char* what;
    } cases[] = {
        {Box(5, 5, 15, 15), true, "overlap"},
        {Box(10, 0, 20, 10), true, "shared edge"},
        {Box(10, 10, 20, 20), true, "shared corner"},
        {Box(2, 2, 3, 3), true, "inside"},
        {Box(11, 0, 20, 10), false, "apart"},
        {Box(5, 5, 5, 5), false, "point inside has no area"},
        {Box(5, 0, 5, 20), false, "line across has no area"},
        {GeoBounds_S(), false, "unset"},
    };
    // "point inside" lies within base but has no area, so it does not intersect. "shared corner"
    // touches at one point and does.
    for (const auto& c : cases) {
        EXPECT_EQ(base.Intersects(c.other), c.want) << c.what;
        EXPECT_EQ(c.other.Intersects(base), c.want) << c.what;
    }
}

TEST(GeoBounds, ExtendBoundsIgnoresBoxesWithoutArea)
{
    GeoBounds_S b = Box(0, 0, 1, 1);
    // A box without area is ignored even when it lies outside: the call returns false and nothing
    // moves.
    EXPECT_FALSE(b.ExtendBounds(Box(5, 5, 5, 5)));
    ExpectBox(b, 0, 0, 1, 1);
    // A box fully inside changes nothing and returns false.
    EXPECT_FALSE(b.ExtendBounds(Box(0.2, 0.2, 0.8, 0.8)));
    // A box partly outside widens longitude to -1 and latitude to 3, and returns true.
    EXPECT_TRUE(b.ExtendBounds(Box(-1, 0.5, 0.5, 3)));
    ExpectBox(b, -1, 0, 1, 3);

    GeoBounds_S empty;
    // An unset box takes the other box whole.
    EXPECT_TRUE(empty.ExtendBounds(Box(2, 3, 4, 5)));
    ExpectBox(empty, 2, 3, 4, 5);
}
