// PhotoPaneLayout.cpp: viewer box and strip geometry (PhotoPaneLayout.h).
#include "app/photos/PhotoPaneLayout.h"

#include <algorithm>

// Fits the image inside a 10-pixel margin, keeping its aspect ratio, and centres it; e.g. client
// 220x120 gives box 200x100, an image 400x300 (ratio 0.75 above 0.5) gets h 100 and w 133, picture
// (44, 10, 133, 100), frame 2.
PhotoViewBox_S ComputePhotoViewBox(int clientW, int clientH, int imageW, int imageH)
{
  PhotoViewBox_S out;
  const int left = 10, top = 10, right = clientW - 10, bottom = clientH - 10;
  const int boxW = right - left, boxH = bottom - top;
  // A client narrower than the margins would give a negative box ratio and a picture
  // drawn outside the window.
  if (boxW <= 0 || boxH <= 0 || imageW <= 0 || imageH <= 0)
    return out;
  const float boxRatio = static_cast<float>(boxH) / static_cast<float>(boxW);
  const float imageRatio = static_cast<float>(imageH) / static_cast<float>(imageW);
  int w = 0, h = 0;
  if (boxRatio < imageRatio) {
    h = boxH;
    w = static_cast<int>(static_cast<float>(boxH) / imageRatio);
  } else {
    w = boxW;
    h = static_cast<int>(imageRatio * static_cast<float>(boxW));
  }
  if (w <= 0 || h <= 0)
    return out;
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  out.draw = true;
  out.picture = PixRect_S{cx - w / 2, cy - h / 2, w, h};
  // Pictures 150 pixels or less on either side get the thinner frame.
  out.frame = (w <= 150 || h <= 150) ? 2 : 5;
  return out;
}

int StripCellWidth(int clientH)
{
  // Cells are 4:3, so a 90-pixel strip gives 120-pixel cells.
  return clientH > 0 ? static_cast<int>(clientH / 0.75) : 0;
}

int StripNeighbourCount(int clientW, int clientH)
{
  const int cell = StripCellWidth(clientH);
  if (cell <= 0)
    return 0;
  // Cells needed on each side of the centre cell to reach the edge; width 600 and cell 120 give
  // (300 - 60) / 120 + 1 = 3.
  return ((clientW / 2 - cell / 2) / cell) + 1;
}

PixRect_S StripCell(int clientW, int clientH, int offset)
{
  const int cell = StripCellWidth(clientH);
  // Offset 0 is the centred cell and negative offsets lie to its left; width 600, cell 120 puts
  // offset -1 at x 120.
  return PixRect_S{(clientW - cell) / 2 + offset * cell, 0, cell, clientH};
}

PixRect_S StripPlace(const PixRect_S& cell, int inset, int w, int h)
{
  // Centres a w by h box in the cell shrunk by inset on every side.
  const int innerX = cell.x + inset, innerY = cell.y + inset;
  const int innerW = cell.w - 2 * inset, innerH = cell.h - 2 * inset;
  return PixRect_S{innerX + (innerW - w) / 2, innerY + (innerH - h) / 2, w, h};
}

PixRect_S StripFrame(const PixRect_S& thumb)
{
  return PixRect_S{thumb.x - 2, thumb.y - 2, thumb.w + 4, thumb.h + 4};
}

int StripClickOffset(int x, int clientW, int clientH)
{
  const int cell = StripCellWidth(clientH);
  if (cell <= 0)
    return 0;
  const int cx = clientW / 2;
  // Half a cell is added toward x's side so truncating division rounds to the nearest cell; with
  // width 600 and cell 120, x 250 gives 0 and x 150 gives -1.
  return (x + (x < cx ? -(cell / 2) : cell / 2) - cx) / cell;
}

StripThumbSize_S StripThumbSize(int clientH, int imageW, int imageH)
{
  StripThumbSize_S out;
  // Four pixels are kept for the 2-pixel frame that StripFrame adds on each side.
  const int h = clientH - 4;
  if (h <= 0 || imageW <= 0 || imageH <= 0)
    return out;
  const float r = static_cast<float>(imageH) / static_cast<float>(imageW);
  // Images wider than 4:3 fill the cell width; e.g. h 90 and 400x200 give 120x60, taller ones fill
  // the height.
  if (r < 0.75f) {
    out.w = static_cast<int>(h / 0.75);
    out.h = static_cast<int>(r * h / 0.75);
  } else {
    out.w = static_cast<int>(h / r);
    out.h = h;
  }
  return out;
}

PixRect_S AnchoredRect(const PixRect_S& designed, const PaneAnchor_S& anchor, int dx, int dy)
{
  // Each anchor is the percent of the growth its edge follows: 0 keeps the edge, 100 moves it
  // fully, so left 0 and right 100 stretch.
  const int left = designed.x + dx * anchor.left / 100;
  const int top = designed.y + dy * anchor.top / 100;
  const int right = designed.x + designed.w + dx * anchor.right / 100;
  const int bottom = designed.y + designed.h + dy * anchor.bottom / 100;
  // A negative growth that crosses the edges gives size zero, not a negative one.
  return PixRect_S{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

namespace
{

// [start, start + size) scaled by now / design.
void i_Scale(int& start, int& size, int design, int now)
{
  // End and start are scaled separately so rectangles sharing an edge still share it after
  // rounding; the 64-bit product avoids overflow.
  const long long end = static_cast<long long>(start + size) * now / design;
  start = static_cast<int>(static_cast<long long>(start) * now / design);
  size = static_cast<int>(end) - start;
}

} // namespace

PixRect_S PlacePaneRect(const PixRect_S& designed, const PaneAnchor_S& anchor, int designW, int designH, int nowW,
                        int nowH)
{
  PixRect_S r = designed;
  int dx = nowW - designW, dy = nowH - designH;
  // Below the design size a rectangle is scaled instead of anchored; design 400 and now 200 turn x
  // 100, w 100 into x 50, w 50.
  if (dx < 0 && designW > 0) {
    i_Scale(r.x, r.w, designW, std::max(0, nowW));
    dx = 0;
  }
  if (dy < 0 && designH > 0) {
    i_Scale(r.y, r.h, designH, std::max(0, nowH));
    dy = 0;
  }
  return AnchoredRect(r, anchor, dx, dy);
}
