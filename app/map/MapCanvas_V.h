// MapCanvas_V.h: what the area map draws with: lines, point markers, outlined label text,
// icons and filled rectangles, in client pixels, plus the raster layer's image stretch.
// Headless map layer interface; the window paints through one over a wx memory DC, tests
// through a canvas that records every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/map/CMapDraw.h"

// A window-style rectangle: right and bottom lie outside it.
struct MapRect_S {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const MapRect_S&) const = default;
};

// Two points as a normalised rectangle (the larger coordinates become right and bottom).
MapRect_S NormalisedRect(int x1, int y1, int x2, int y2);

struct MapPoint_S {
  int x = 0;
  int y = 0;
  bool operator==(const MapPoint_S&) const = default;
};

// Colours are 0xRRGGBB.
inline constexpr uint32_t MapRgb(int r, int g, int b)
{
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

enum class MapPen : uint8_t { kSolid, kDash, kDot, kDashDot, kDashDotDot };

class MapCanvas_V : public MapDrawCanvas_V
{
public:
  // One polyline through the points.
  virtual void Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int width, MapPen pen) = 0;
  // A filled rectangle with a one-pixel black outline.
  virtual void MarkerRect(const MapRect_S& rect, uint32_t fill) = 0;
  virtual void FillRect(const MapRect_S& rect, uint32_t colour) = 0;
  // One line of text with its top-left corner at (x, y), font index 0 to 3.
  virtual void Text(int font, const std::u16string& text, int x, int y, uint32_t colour) = 0;
  // A label: the text in white at the eight neighbour pixels of (x, y), then in the colour
  // at (x, y).
  virtual void HaloText(int font, const std::u16string& text, int x, int y, uint32_t colour);
  // A placemark icon by name (w x h at x, y); the frame drawn around the hovered or
  // selected placemark (24 x 24).
  virtual void Icon(const std::u16string& name, int x, int y, int w, int h) = 0;
  virtual void FrameIcon(int x, int y) = 0;
};
