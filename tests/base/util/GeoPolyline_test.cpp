// GeoPolyline_test.cpp: the encoded polyline texts of the map page: published reference
// values, a decoder round trip over the whole int range, the script escaping of '\',
// and the floor scaling of degrees.
#include "base/util/GeoPolyline.h"

#include <climits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

std::u16string Text(const zqStrW_C& s)
{
    return std::u16string(s.View());
}

// The page-side decoder of one value, after the script string's escapes are undone.
int64_t DecodeOne(const std::u16string& escaped, bool isSigned)
{
    std::u16string raw;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == u'\\')
            ++i;
        raw.push_back(escaped[i]);
    }
    uint32_t v = 0;
    int shift = 0;
    for (char16_t c : raw) {
        v |= uint32_t((c - 63) & 31) << shift;
        shift += 5;
    }
    if (!isSigned)
        return v;
    return (v & 1) ? int32_t(~(v >> 1)) : int32_t(v >> 1);
}

} // namespace

TEST(GeoPolyline, PublishedReferenceValues)
{
    // Google's documented example: -179.9832104 -> -17998321 -> "`~oia@".
    EXPECT_EQ(Text(PolylineEncodeSigned(-17998321)), u"`~oia@");
    // The three points of the published example, as differences of scaled values.
    const struct {
        int value;
        const char16_t* want;
    } cases[] = {{3850000, u"_p~iF"}, {-12020000, u"~ps|U"}, {220000, u"_ulL"},
                 {-75000, u"nnqC"},   {255200, u"_mqN"},     {-550300, u"vxq`@"},
                 {0, u"?"},           {-1, u"@"},            {1, u"A"}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(PolylineEncodeSigned(c.value)), c.want) << c.value;
}

TEST(GeoPolyline, LevelTextOfFirstAndLastPointIsEighteen)
{
    EXPECT_EQ(Text(PolylineEncodeUnsigned(17 - (-1))), u"Q");
    EXPECT_EQ(Text(PolylineEncodeUnsigned(17)), u"P");
}

TEST(GeoPolyline, BackslashIsEscapedForScriptStrings)
{
    // 29 + 63 is '\', the only character of the encoding a quoted string cares about.
    EXPECT_EQ(Text(PolylineEncodeUnsigned(29)), u"\\\\");
    EXPECT_EQ(DecodeOne(Text(PolylineEncodeUnsigned(29 << 5)), false), 29 << 5);
}

TEST(GeoPolyline, SignedRoundTripsOverTheWholeIntRange)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX), small(-40000000, 40000000);
    std::vector<int> values = {0, 1, -1, 15, 16, -16, -17, INT_MAX, INT_MIN, INT_MIN + 1};
    for (int i = 0; i < 5000; ++i) {
        values.push_back(any(rng));
        values.push_back(small(rng));
    }
    for (int v : values) {
        const std::u16string text = Text(PolylineEncodeSigned(v));
        ASSERT_EQ(DecodeOne(text, true), v) << v;
        for (char16_t c : text)  // printable ASCII only: safe in any page text
            ASSERT_TRUE(c >= 63 && c <= 126) << v;
    }
}

TEST(GeoPolyline, DegreesScaleDownwardNotToNearest)
{
    EXPECT_EQ(PolylineScaleDeg(-179.9832104), -17998322);  // published rounding gives ...321
    EXPECT_EQ(PolylineScaleDeg(38.5), 3850000);
    EXPECT_EQ(PolylineScaleDeg(0.000019), 1);
    EXPECT_EQ(PolylineScaleDeg(-0.000001), -1);
    EXPECT_EQ(PolylineScaleDeg(NAN), 0);
    EXPECT_EQ(PolylineScaleDeg(1e300), INT_MAX);
    EXPECT_EQ(PolylineScaleDeg(-1e300), INT_MIN);
}
