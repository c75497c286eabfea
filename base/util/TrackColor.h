// TrackColor.h: the fixed palette from which new tracks take their colour.
// Base library; the log reader and the track import colour each new track by its
// running number. Ten RGBA colours, used in turn.
#pragma once

#include <cstdint>

inline constexpr int kTrackColorCount = 10;

// The palette colour number n mod 10 (a negative n counts backwards from the end,
// so any int is safe). Always true.
bool GetTrackColor(int n, uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha);
