// TrackColor.cpp: the track colour palette. Base library. The colours are part of the
// program's look (and of tracks already stored), so they stay exactly as they are.
#include "base/util/TrackColor.h"

namespace {

struct Rgba_S {
    uint8_t r, g, b, a;
};

constexpr Rgba_S kPalette[kTrackColorCount] = {
    {85, 0, 255, 255},   {255, 0, 127, 255}, {85, 85, 0, 255},    {170, 85, 255, 255},
    {0, 170, 127, 255},  {170, 170, 0, 255}, {85, 255, 255, 255}, {255, 255, 127, 255},
    {85, 0, 0, 255},     {0, 85, 127, 255},
};

} // namespace

bool GetTrackColor(int n, uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha)
{
    int i = n % kTrackColorCount;
    if (i < 0)
        i += kTrackColorCount;
    const Rgba_S& c = kPalette[i];
    red = c.r;
    green = c.g;
    blue = c.b;
    alpha = c.a;
    return true;
}
