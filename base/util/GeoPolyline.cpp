// GeoPolyline.cpp: encoded polyline texts for the map page. Base library.
// Results are returned by value (the texts are short), so calls may nest or interleave.
#include "base/util/GeoPolyline.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

zqStrW_C EncodeBits(uint32_t v)
{
    zqStrW_C out;
    while (v >= 32) {
        out.AppendChar(char16_t((v & 31) + 95));  // ((v & 31) | 32) + 63
        v >>= 5;
    }
    out.AppendChar(char16_t(v + 63));
    out.EscapeForScript();
    return out;
}

} // namespace

int PolylineScaleDeg(double deg)
{
    const double scaled = std::floor(deg * 100000);
    if (std::isnan(scaled))
        return 0;
    if (scaled <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (scaled >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(scaled);
}

zqStrW_C PolylineEncodeSigned(int value)
{
    uint32_t v = uint32_t(value) << 1;
    if (value < 0)
        v = ~v;
    return EncodeBits(v);
}

zqStrW_C PolylineEncodeUnsigned(int value)
{
    return EncodeBits(uint32_t(value));
}
