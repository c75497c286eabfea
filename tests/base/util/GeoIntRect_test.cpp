// GeoIntRect_test.cpp: pixel points and rectangles (normalising, containment, overlap,
// growing from an unset rectangle).
#include "base/util/IntRect_S.h"

#include <gtest/gtest.h>

TEST(IntRect, CoordsAreNormalisedWhateverTheOrder)
{
    // (10,2),(3,8) gives min (3,2) and max (10,8): each axis is sorted on its own.
    const IntRect_S a = IntRect_S::CtorCoords(10, 2, 3, 8);
    EXPECT_EQ(a.m_min, IntPoint_S(3, 2));
    EXPECT_EQ(a.m_max, IntPoint_S(10, 8));
    EXPECT_EQ(IntRect_S::CtorPoints(IntPoint_S(10, 8), IntPoint_S(3, 2)), a);
}

TEST(IntPoint, MinusOneInEitherFieldMeansUnset)
{
    // -1 is the unset marker in either field. -2 is a valid coordinate, so only -1 counts.
    EXPECT_FALSE(IntPoint_S().IsValid());
    EXPECT_FALSE(IntPoint_S(-1, 5).IsValid());
    EXPECT_FALSE(IntPoint_S(5, -1).IsValid());
    EXPECT_TRUE(IntPoint_S(-2, 0).IsValid());
}

TEST(IntRect, ContainsIsInclusiveAndHasAreaNeedsBothSpans)
{
    // The constructor takes x1, y1, x2, y2.
    const IntRect_S r(0, 0, 4, 3);
    EXPECT_TRUE(r.ContainsXY(0, 0));
    EXPECT_TRUE(r.ContainsXY(4, 3));
    EXPECT_FALSE(r.ContainsXY(5, 3));
    EXPECT_FALSE(r.ContainsXY(2, -1));
    EXPECT_TRUE(r.HasArea());
    // A rectangle with zero width or zero height has no area.
    EXPECT_FALSE(IntRect_S(0, 0, 0, 5).HasArea());
    EXPECT_FALSE(IntRect_S(0, 5, 9, 5).HasArea());
}

TEST(IntRect, IntersectsCountsSharedEdgesButNotLines)
{
    const IntRect_S r(0, 0, 10, 10);
    // Touching at the single corner (10,10) counts as an intersection.
    EXPECT_TRUE(r.Intersects(IntRect_S(10, 10, 20, 20)));
    EXPECT_TRUE(r.Intersects(IntRect_S(-5, 3, 1, 4)));
    EXPECT_FALSE(r.Intersects(IntRect_S(11, 0, 20, 10)));
    // A zero-width rectangle crossing r does not intersect it, checked from either side.
    EXPECT_FALSE(r.Intersects(IntRect_S(5, 0, 5, 10)));
    EXPECT_FALSE(IntRect_S(5, 0, 5, 10).Intersects(r));
}

TEST(IntRect, ExtendFromUnsetGivesPointThenSpan)
{
    // From unset, the first point gives a point rectangle, and the call reports a change.
    IntRect_S r;
    EXPECT_TRUE(r.ExtendXY(5, 6));
    EXPECT_EQ(r, IntRect_S(5, 6, 5, 6));
    EXPECT_TRUE(r.ExtendXY(2, 9));
    EXPECT_EQ(r, IntRect_S(2, 6, 5, 9));
    // (5,9) is already a corner, so nothing changes and the call returns false.
    EXPECT_FALSE(r.ExtendXY(5, 9));
    // No area, so the rectangle is ignored even though y reaches 20.
    EXPECT_FALSE(r.ExtendRect(IntRect_S(3, 7, 3, 20)));  // no area: ignored
    EXPECT_EQ(r, IntRect_S(2, 6, 5, 9));
    EXPECT_TRUE(r.ExtendRect(IntRect_S(0, 7, 3, 20)));
    EXPECT_EQ(r, IntRect_S(0, 6, 5, 20));
}
