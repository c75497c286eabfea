// InfoTipShape.h: the geometry of the balloon tip: a rounded body around the text (and
// icon) with a pointer at its lower right whose tip sits exactly on the given screen
// point.  Headless shell layer, a pure function; the tip window (ui/CXInfoTip) builds
// its shape and places itself from it.
#pragma once

#include <cstdint>

struct TipPoint_S {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TipPoint_S&) const = default;
};

struct BalloonShape_S {
  int32_t bodyWidth = 0;  // W: the rounded rectangle (0, 0, W, H), corners 12 x 10
  int32_t bodyHeight = 0; // H
  int32_t windowWidth = 0;  // W
  int32_t windowHeight = 0; // H + 25 (room for the pointer)
  TipPoint_S pointer[3];  // the pointer triangle; pointer[1] is its tip
  TipPoint_S windowPos;   // screen position that puts the pointer's tip on the point
  TipPoint_S textPos;     // where the text starts inside the window
  TipPoint_S iconPos;     // where the icon goes (when there is one)
};

// textWidth x textHeight: the measured text; iconWidth x iconHeight: 0 x 0 without an
// icon; tip: the screen point the balloon points to.
BalloonShape_S BalloonShape(int32_t textWidth, int32_t textHeight, int32_t iconWidth, int32_t iconHeight,
                            TipPoint_S tip);
