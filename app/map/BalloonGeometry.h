// BalloonGeometry.h: the shape and place of the info balloon beside a map object: a
// rounded body (corners 12 x 10) around the content, 12 pixels wide and 10 high margins,
// and an arrow 25 wide and 50 long whose tip lands 6 pixels inside the target's corner.
// The balloon hangs above and left of the target; it flips right or below when the
// screen leaves no room.  Headless map layer; the balloon window (ui/CMyPopupMenuTipWnd)
// shapes and places itself from it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct BalloonRect_S {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;  // outside
  int32_t bottom = 0; // outside
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const BalloonRect_S&) const = default;
};

struct BalloonPoint_S {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const BalloonPoint_S&) const = default;
};

enum : int32_t {
  kBalloonMarginX = 12,
  kBalloonMarginY = 10,
  kBalloonArrowBase = 25,
  kBalloonArrowLength = 50,
  kBalloonIconGap = 5,
  kBalloonIconSize = 16,
  kBalloonAnchorInset = 12,
  kBalloonFlipRight = 1, // the balloon extends right of the target, arrow on its left
  kBalloonFlipDown = 2,  // the balloon hangs below the target, arrow on its top edge
};

struct BalloonGeometry_S {
  int32_t flip = 0;
  int32_t bodyWidth = 0;  // w: content plus margins (and icon)
  int32_t bodyHeight = 0; // h
  int32_t windowWidth = 0;  // w
  int32_t windowHeight = 0; // h + 50
  BalloonPoint_S arrow[3];  // in body coordinates; arrow[1] is the tip
  int32_t bodyTop = 0;      // 50 when flipped down, else 0
  BalloonPoint_S windowPos; // screen position of the window
  BalloonRect_S form;       // where a content window goes, in window coordinates
};

// content: the content size (a page) or the measured text; withIcon: room for the
// 16 x 16 tip icon; target and screen in screen coordinates.
BalloonGeometry_S CalcBalloonGeometry(int32_t contentWidth, int32_t contentHeight, bool withIcon,
                                      const BalloonRect_S& target, const BalloonRect_S& screen);

// The window's outline in window coordinates: the rounded body and the arrow as one
// closed polygon (the corners drawn as quarter ellipses).
std::vector<BalloonPoint_S> BalloonOutline(const BalloonGeometry_S& g);

// The content size of an object's info page: 400 x 300 when the page shows more than
// 500 characters, else 200 x 100.  Characters are counted as shown (markup left out, a
// character reference counting one): file addresses and encoded names would make any
// page's markup longer than that.
BalloonPoint_S InfoPageContentSize(std::u16string_view page);

// The content size once the page is laid out in a box of that size: grown by what the
// page overflows its view (scroll size beyond view size), up to 400 x 300; never
// smaller than the box.
BalloonPoint_S FitInfoPageContent(BalloonPoint_S box, BalloonPoint_S scroll, BalloonPoint_S view);
