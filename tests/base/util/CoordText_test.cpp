// CoordText_test.cpp: GeoCoord_C reading coordinate texts (hemisphere letters, signs,
// any separators, out-of-range parts) and writing them by pattern (the program's "%c",
// "%D" and "%M'%S\"%H" forms, seconds carrying into the minute, flags passing and
// everything else being kept out of the format engine).
#include "base/util/GeoCoord_C.h"

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// Minutes, seconds and hemisphere letter, which is the part of the degrees-minutes-seconds text
// after the degree sign.
const std::string kMinSec = "%M'%S\"%H";

std::string Fmt(double value, int kind, const std::string& pattern)
{
    // The pattern given to the constructor does not matter here; only the one passed to Format
    // shapes the result.
    GeoCoord_C c(value, kind, "%c");
    return std::string(c.Format(pattern).View());
}

// What the info pages and grids show for LatLongUnit 0: "%D", a degree sign, then the
// minutes-seconds pattern, formatted as two calls.
std::string Dms(double value, int kind)
{
    // Both parts come from the same object, and the carry cases below expect the degree part to
    // pick up a carry from the seconds.
    GeoCoord_C c(value, kind, "");
    std::string s(c.Format("%D").View());
    s += "\xc2\xb0";
    s += c.Format(kMinSec).View();
    return s;
}

} // namespace

TEST(CoordText, ParsesHemisphereLettersSignsAndAnySeparators)
{
    // A hemisphere letter sets the kind, N or S giving 2 and E or W giving 1, and S or W negates
    // the value; without a letter, kindIn stays. A dash between parts is a separator, not a sign.
    // "N25 30 15" gives 25 + 30/60 + 15/3600 = 25.50417, and "180 60 60" gives 180 + 1 + 1/60.
    const struct {
        const char* text;
        int kindIn;
        int kind;
        double value;
    } cases[] = {
        {"N25 30 15", 1, 2, 25.5041666666666667},
        {"25 30 15 S", 1, 2, -25.5041666666666667},
        {"25\xc2\xb0" "30'15\"", 2, 2, 25.5041666666666667},
        {"25-30-15", 2, 2, 25.5041666666666667},
        {"W 121 30", 2, 1, -121.5},
        {"E 121 30", 2, 1, 121.5},
        {"-121.5", 1, 1, -121.5},
        {"  \t-5 30", 2, 2, -5.5},
        {"w5", 1, 1, 5.0},              // lower-case letters are not hemispheres
        {"47.6062", 2, 2, 47.6062},     // the map page's decimal degrees
        {"E", 2, 1, 0.0},               // a letter and no digit: valid zero
        {"1.2.3", 2, 2, 1.2},           // a run reads up to where it stops being a number
        {".", 2, 2, 0.0},
        {"5.", 2, 2, 5.0},
        {".5", 2, 2, 0.5},
        {"180 60 60", 1, 1, 181.0 + 1.0 / 60},  // each part in its range
    };
    for (const auto& c : cases) {
        GeoCoord_C g(c.kindIn);
        g.SetText(c.text, "", c.kindIn);
        EXPECT_FALSE(g.IsInvalid()) << c.text;
        EXPECT_EQ(g.GetKind(), c.kind) << c.text;
        EXPECT_NEAR(g.GetValue(), c.value, 1e-12) << c.text;
        // The text given to SetText is kept exactly as written, not reformatted.
        EXPECT_EQ(g.GetText(), c.text);
    }
}

TEST(CoordText, OutOfRangePartsMakeTheCoordinateInvalid)
{
    // A 1 followed by 400 zeros is beyond the range of a double, so the degrees overflow.
    const std::string hugeDegrees = "1" + std::string(400, '0');
    for (const std::string text : {"200", "10 75", "10 30 61", "", "180.5", hugeDegrees.c_str()}) {
        GeoCoord_C g(GeoCoord_C::kLatitude);
        // "200" and "180.5" break the degree range, "10 75" the minutes and "10 30 61" the
        // seconds. Each invalid text clears both value and text.
        g.SetText(text, "%D", GeoCoord_C::kLatitude);
        EXPECT_TRUE(g.IsInvalid()) << text;
        EXPECT_EQ(g.GetValue(), 0.0) << text;
        EXPECT_EQ(g.GetText(), "") << text;
    }
    GeoCoord_C tiny(GeoCoord_C::kLatitude);
    // A value that underflows to zero is still a valid zero, unlike the overflowing degrees.
    tiny.SetText("0." + std::string(400, '0') + "1", "", GeoCoord_C::kLatitude);
    EXPECT_FALSE(tiny.IsInvalid());
    EXPECT_EQ(tiny.GetValue(), 0.0);
}

TEST(CoordText, FormatsTheProgramsPatterns)
{
    // 25.2625 degrees is 25 degrees and 0.2625 × 60 = 15.75 minutes, which is 15 minutes and 45
    // seconds.
    EXPECT_EQ(Fmt(25.2625, 2, "%D"), "25");
    EXPECT_EQ(Fmt(25.2625, 2, kMinSec), "15'45\"N");
    EXPECT_EQ(Fmt(25.2625, 2, "%c"), "25.262500");
    EXPECT_EQ(Fmt(-33.8568, 2, "%c"), "-33.856800");
    EXPECT_EQ(Fmt(-33.8568, 2, "%D"), "33");
    // %C keeps the sign of the whole degrees and %c keeps it on the decimal value, while %D and %d
    // drop it.
    EXPECT_EQ(Fmt(-33.8568, 2, "%C"), "-33");
    EXPECT_EQ(Fmt(-33.8568, 2, "%d"), "33.856800");
    // 0.2153 × 60 = 12.918 minutes, and 0.918 × 60 = 55.08 seconds, which rounds to 55.
    EXPECT_EQ(Fmt(-151.2153, 1, kMinSec), "12'55\"W");
    EXPECT_EQ(Fmt(0.0, 1, "%H"), "E");
    EXPECT_EQ(Fmt(0.0, 2, "%h"), "N");
    EXPECT_EQ(Fmt(25.2625, 2, "%.3s"), "45.000");
    // 0.8568 × 60 = 51.408 minutes, and 0.408 × 60 = 24.48 seconds, which rounds to 24; the
    // negative value gives S.
    EXPECT_EQ(Dms(-33.8568, 2), "33\xc2\xb0" "51'24\"S");
}

TEST(CoordText, DefaultPatternShowsHemisphereDegreesAndDecimalMinutes)
{
    GeoCoord_C c(-10.5, GeoCoord_C::kLongitude, "");
    // The 1e-8 degree added before taking whole parts shows in the sixth decimal.
    EXPECT_EQ(c.GetText(), "W10 30.000001");
    // Whole degrees stay truncated beside fractional minutes: never "11 59.999...".
    EXPECT_EQ(Fmt(10.99999, 2, ""), "N10 59.999401");
}

TEST(CoordText, SecondsThatRoundToSixtyCarryIntoMinuteAndDegree)
{
    // 59.6 seconds round to 60 and must become 0 with one more minute. 59 minutes 59.7 seconds
    // carries twice, into the degree, and the negative case reaches 180.
    const struct {
        double value;
        const char* dms;
        int d, m, s;
    } cases[] = {
        {10 + 59.6 / 3600, "10\xc2\xb0" "1'0\"N", 10, 1, 0},
        {10 + 59.0 / 60 + 59.7 / 3600, "11\xc2\xb0" "0'0\"N", 11, 0, 0},
        {10.9999999, "11\xc2\xb0" "0'0\"N", 11, 0, 0},
        {10 + 59.4 / 3600, "10\xc2\xb0" "0'59\"N", 10, 0, 59},
        {-(179 + 59.0 / 60 + 59.9 / 3600), "180\xc2\xb0" "0'0\"S", 180, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dms(c.value, 2), c.dms) << c.value;
        GeoCoord_C g(c.value, 2, "%c");
        EXPECT_EQ(g.GetWholeDegrees(), c.d) << c.value;
        EXPECT_EQ(g.GetWholeMinutes(), c.m) << c.value;
        EXPECT_EQ(g.GetRoundedSeconds(), c.s) << c.value;
    }
}

TEST(CoordText, SecondsNeverReadSixtyOnAnyValue)
{
    std::mt19937_64 rng(60);
    std::uniform_real_distribution<double> any(-179.9, 179.9);
    for (int i = 0; i < 20000; ++i) {
        // Values just below a whole minute are where rounding could show 60.
        const double v = i % 2 ? any(rng) : std::round(any(rng) * 60) / 60 - 1e-5 / 3600 * (i % 7);
        GeoCoord_C g(v, 2, "");
        ASSERT_LT(g.GetRoundedSeconds(), 60) << v;
        ASSERT_LT(g.GetWholeMinutes(), 60) << v;
        const double back = g.GetWholeDegrees() + g.GetWholeMinutes() / 60.0 +
                            g.GetRoundedSeconds() / 3600.0;
        // Rebuilt from its rounded parts, the value may differ from the absolute input by at most
        // the half second lost to rounding.
        ASSERT_NEAR(back, std::fabs(v), 0.5 / 3600 + 1e-9) << v;
    }
}

TEST(CoordText, ValuesOutsideTheGlobeFormatNothing)
{
    // Anything past ±180, and NaN or infinity, is refused with value and text cleared, while
    // exactly 180 still formats.
    for (double v : {181.0, -180.0000001, double(NAN), double(INFINITY)}) {
        GeoCoord_C g(v, 2, "%c");
        EXPECT_TRUE(g.IsInvalid()) << v;
        EXPECT_EQ(g.GetText(), "") << v;
        EXPECT_EQ(g.GetValue(), 0.0) << v;
    }
    EXPECT_EQ(Fmt(180.0, 1, "%D%H"), "180E");
}

TEST(CoordText, PercentWithoutLetterIsCopiedAsItStands)
{
    EXPECT_EQ(Fmt(1.0, 2, "x%"), "x%");
    EXPECT_EQ(Fmt(1.0, 2, "%D %q"), "1 %q");
    // "%%" gives a single percent sign.
    EXPECT_EQ(Fmt(1.0, 2, "100%% %5%"), "100% %");
}

TEST(CoordText, OnlyFlagsWidthAndPrecisionReachTheFormat)
{
    // Only the flags -, +, space and 0, a width and one precision reach the output. In these cases
    // n, *, l, q, L and # are dropped and a second precision is ignored, so "%5.2.1D" prints 25 in
    // five columns.
    const struct {
        const char* pattern;
        const char* want;
    } cases[] = {
        {"%03D", "025"},          {"%-4D|", "25  |"},     {"%+.2c", "+25.26"},
        {"% .1c", " 25.3"},       {"%08.3m", "0015.750"}, {"%nD", "25"},
        {"%*D", "25"},            {"%lD", "25"},          {"%qD", "25"},
        {"%LD", "25"},          {"%#D", "25"},          {"%5.2.1D", "   25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fmt(25.2625, 2, c.pattern), c.want) << c.pattern;
}

TEST(CoordText, HugeWidthAndPrecisionAreCapped)
{
    // Each conversion is cut to 126 characters whatever the width or precision asks; the 128 of
    // the last case is 126 plus the two brackets.
    EXPECT_EQ(Fmt(25.2625, 2, "%999999999999D").size(), 126u);
    EXPECT_EQ(Fmt(25.2625, 2, "%.99999c").size(), 126u);
    EXPECT_EQ(Fmt(25.2625, 2, "<%200D>").size(), 128u);
}

TEST(CoordText, FormattedTextsReadBack)
{
    std::mt19937_64 rng(133);
    std::uniform_real_distribution<double> any(-90, 90);
    for (int i = 0; i < 2000; ++i) {
        const double v = any(rng);
        GeoCoord_C out(v, 2, "%c");
        GeoCoord_C in(GeoCoord_C::kLatitude);
        in.SetText(out.GetText().View(), "", GeoCoord_C::kLatitude);
        // %c prints six decimals, so reading the text back agrees to within 1e-6.
        ASSERT_NEAR(in.GetValue(), v, 1e-6) << out.GetText().GetText();

        const std::string dms = Dms(v, 2);
        // Kind 1 is passed, yet the N or S in the text makes the result a latitude; whole seconds
        // limit agreement to half a second.
        in.SetText(dms, "", 1);
        ASSERT_EQ(in.GetKind(), GeoCoord_C::kLatitude) << dms;
        ASSERT_NEAR(in.GetValue(), v, 0.5 / 3600 + 1e-9) << dms;
    }
}
