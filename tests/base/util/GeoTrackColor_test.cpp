// GeoTrackColor_test.cpp: the track colour palette and its wrap-around.
#include "base/util/TrackColor.h"

#include <gtest/gtest.h>

TEST(TrackColor, PaletteHoldsTheTenColoursAndWraps)
{
    // The expected RGBA for indices 0..9. Alpha is 255 in every entry.
    const uint8_t want[10][4] = {{85, 0, 255, 255},  {255, 0, 127, 255}, {85, 85, 0, 255},
                                 {170, 85, 255, 255}, {0, 170, 127, 255}, {170, 170, 0, 255},
                                 {85, 255, 255, 255}, {255, 255, 127, 255}, {85, 0, 0, 255},
                                 {0, 85, 127, 255}};
    // -20..39 covers negative numbers and several wraps.
    for (int n = -20; n < 40; ++n) {
        // The outputs start at 1, which no colour component in the table uses, so a call that left
        // one unwritten would fail.
        uint8_t r = 1, g = 1, b = 1, a = 1;
        ASSERT_TRUE(GetTrackColor(n, r, g, b, a));
        // C++ % keeps the sign, so the extra +10 maps negatives into 0..9. For example, n = -13
        // gives -3, then 7, then 7.
        const int i = ((n % 10) + 10) % 10;
        EXPECT_EQ(r, want[i][0]) << n;
        EXPECT_EQ(g, want[i][1]) << n;
        EXPECT_EQ(b, want[i][2]) << n;
        EXPECT_EQ(a, want[i][3]) << n;
    }
}
