// InfoTipShape.cpp: the balloon geometry (InfoTipShape.h).
#include "app/shell/InfoTipShape.h"

#include <algorithm>

BalloonShape_S BalloonShape(int32_t textWidth, int32_t textHeight, int32_t iconWidth, int32_t iconHeight,
                            TipPoint_S tip)
{
  BalloonShape_S s;
  const bool icon = iconWidth > 0 && iconHeight > 0;
  // A margin of 12 is added on the left and right, and 10 on the top and bottom; text 100x14
  // without an icon gives a 124x34 body in a 124x59 window.
  int32_t w = textWidth + 24;
  int32_t h = textHeight + 20;
  if (icon) {
    w += iconWidth + 5;
    h = std::max(h, iconHeight);
  }
  s.bodyWidth = w;
  s.bodyHeight = h;
  s.windowWidth = w;
  s.windowHeight = h + 25;
  s.pointer[0] = {w - 12, h - 10};
  s.pointer[1] = {w - 12, h + 15};
  s.pointer[2] = {w - 37, h - 10};
  // This subtracts pointer[1], which is (w-12, h+15), from the tip point, so the pointer's tip
  // lands on the given point.
  s.windowPos = {tip.x - w + 12, tip.y - (h + 25) + 10};
  s.textPos = {12 + (icon ? iconWidth + 5 : 0), 10};
  s.iconPos = {12, 10};
  return s;
}
