// BalloonGeometry.cpp: the info balloon's shape and place (BalloonGeometry.h).
#include "app/map/BalloonGeometry.h"

#include <algorithm>
#include <cmath>

// Builds the body from content plus margins, then places a three-point arrow, flipping it to the
// right or top edge when the default spot would cross the screen, and finally places the window so
// the arrow's tip lands on the anchor.
BalloonGeometry_S CalcBalloonGeometry(int32_t contentWidth, int32_t contentHeight, bool withIcon,
                                      const BalloonRect_S& targetIn, const BalloonRect_S& screen)
{
  // Normalised so a box given with swapped corners still yields non-negative Width and Height
  // below.
  BalloonRect_S target = targetIn;
  if (target.left > target.right)
    std::swap(target.left, target.right);
  if (target.top > target.bottom)
    std::swap(target.top, target.bottom);

  BalloonGeometry_S g;
  // Negative content sizes count as zero, so the body is never smaller than its margins.
  int32_t w = std::max(0, contentWidth) + 2 * kBalloonMarginX;
  int32_t h = std::max(0, contentHeight) + 2 * kBalloonMarginY;
  if (withIcon) {
    w += kBalloonIconGap + kBalloonIconSize;
    h = std::max(h, int32_t(kBalloonIconSize));
  }
  g.bodyWidth = w;
  g.bodyHeight = h;
  g.windowWidth = w;
  g.windowHeight = h + kBalloonArrowLength;

  // The tip targets a point 6 pixels inside the target's top-left corner.
  BalloonPoint_S anchor{target.left + kBalloonAnchorInset / 2, target.top + kBalloonAnchorInset / 2};
  const int32_t tipX = w - kBalloonMarginX;
  g.arrow[0] = {tipX, h - kBalloonMarginY};
  g.arrow[1] = {tipX, h - kBalloonMarginY + kBalloonArrowLength};
  g.arrow[2] = {tipX - kBalloonArrowBase, h - kBalloonMarginY};
  // Example: content 100 x 40, no icon, gives w 124 and h 60. With the target at (200, 300) the
  // anchor is (206, 306), and 206 - 124 = 82 fits a screen starting at 0, so there is no flip.
  if (anchor.x - w < screen.left) {
    g.flip |= kBalloonFlipRight;
    g.arrow[0].x = g.arrow[1].x = kBalloonMarginX;
    g.arrow[2].x = kBalloonMarginX + kBalloonArrowBase;
  }
  if (anchor.y - h - 2 * kBalloonMarginY < screen.top) {
    g.flip |= kBalloonFlipDown;
    g.arrow[0].y = g.arrow[2].y = kBalloonMarginY;
    g.arrow[1].y = kBalloonMarginY - kBalloonArrowLength;
    // The body moves down by the arrow's length, the arrow with it.
    g.bodyTop = kBalloonArrowLength;
    for (BalloonPoint_S& p : g.arrow)
      p.y += kBalloonArrowLength;
  }

  const int32_t reach = 2 * kBalloonMarginX + kBalloonAnchorInset;
  if (g.flip & kBalloonFlipRight)
    anchor.x += target.Width() - reach + g.windowWidth;
  if (g.flip & kBalloonFlipDown)
    anchor.y += target.Height() - reach + g.windowHeight;
  // Continuing the example, the window goes to (94, 206). The tip at body (112, 100) then lands on
  // the screen at (206, 306), which is the anchor.
  g.windowPos = {anchor.x + kBalloonMarginX - g.windowWidth, anchor.y + kBalloonMarginY - g.windowHeight};

  const int32_t inset = kBalloonMarginY;
  // The content area leaves out the arrow's strip, which lies at the bottom normally and at the
  // top when flipped down.
  g.form = {inset, inset, g.windowWidth - inset, g.windowHeight - inset - kBalloonArrowLength};
  if (g.flip & kBalloonFlipDown)
    g.form = {inset, inset + kBalloonArrowLength, g.windowWidth - inset, g.windowHeight - inset};
  return g;
}

std::vector<BalloonPoint_S> BalloonOutline(const BalloonGeometry_S& g)
{
  const int32_t top = g.bodyTop;
  const int32_t w = g.bodyWidth;
  const int32_t h = g.bodyHeight;
  const double rx = double(kBalloonMarginX) / 2.0;
  const double ry = double(kBalloonMarginY) / 2.0;
  std::vector<BalloonPoint_S> out;
  // One quarter ellipse per corner, clockwise from the top left.
  auto corner = [&](double cx, double cy, double fromDeg) {
    // Five points at 22.5 degree steps cover 90 degrees. With y growing downwards, 180 to 270
    // degrees runs from the left edge up to the top edge.
    for (int i = 0; i <= 4; ++i) {
      const double a = (fromDeg + i * 22.5) * M_PI / 180.0;
      out.push_back({int32_t(std::lround(cx + rx * std::cos(a))), int32_t(std::lround(cy + ry * std::sin(a)))});
    }
  };
  const bool down = (g.flip & kBalloonFlipDown) != 0;
  corner(rx, top + ry, 180);
  if (down) { // the arrow leaves the top edge
    const bool right = (g.flip & kBalloonFlipRight) != 0;
    const BalloonPoint_S& a = g.arrow[right ? 0 : 2];
    const BalloonPoint_S& b = g.arrow[right ? 2 : 0];
    // The top edge is walked left to right, so the lesser base x comes first whichever side the
    // arrow is on.
    out.push_back({std::min(a.x, b.x), top});
    out.push_back(g.arrow[1]);
    out.push_back({std::max(a.x, b.x), top});
  }
  corner(w - rx, top + ry, 270);
  corner(w - rx, top + h - ry, 0);
  if (!down) { // the arrow leaves the bottom edge
    // The bottom edge is walked right to left, so here the greater base x comes first.
    out.push_back({std::max(g.arrow[0].x, g.arrow[2].x), top + h});
    out.push_back(g.arrow[1]);
    out.push_back({std::min(g.arrow[0].x, g.arrow[2].x), top + h});
  }
  corner(rx, top + h - ry, 90);
  return out;
}

BalloonPoint_S InfoPageContentSize(std::u16string_view page)
{
  std::size_t shown = 0;
  bool inTag = false;
  bool inReference = false;
  for (char16_t c : page) {
    if (inTag) {
      inTag = c != u'>';
    } else if (c == u'<') {
      inTag = true;
    } else if (inReference) {
      // Characters after '&' up to and including ';' are skipped while the '&' itself was counted,
      // so "a&amp;b" counts 3.
      inReference = c != u';';
    } else {
      ++shown;
      inReference = c == u'&';
    }
  }
  return shown > 500 ? BalloonPoint_S{400, 300} : BalloonPoint_S{200, 100};
}

BalloonPoint_S FitInfoPageContent(BalloonPoint_S box, BalloonPoint_S scroll, BalloonPoint_S view)
{
  constexpr int32_t kMaxWidth = 400;
  constexpr int32_t kMaxHeight = 300;
  auto grow = [](int32_t size, int32_t content, int32_t shown, int32_t most) {
    // 64-bit arithmetic keeps the difference and sum from overflowing. Example: a box 200 with
    // scroll 350 and view 180 grows by 170 to 370, under the limit of 400.
    const int64_t over = content > shown ? int64_t(content) - shown : 0;
    return int32_t(std::max<int64_t>(size, std::min<int64_t>(most, int64_t(size) + over)));
  };
  return {grow(box.x, scroll.x, view.x, kMaxWidth), grow(box.y, scroll.y, view.y, kMaxHeight)};
}
