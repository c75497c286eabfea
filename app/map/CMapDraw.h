// CMapDraw.h: a layer drawn under the objects of the area map (the installed raster
// maps are one), with the two things it needs of the view: the size of the window it
// draws into and a canvas that stretches an image into a rectangle.
// Headless map layer; the area map view implements both interfaces (a recording
// canvas in tests) and calls the layers through MapDrawRegistry_C.
#pragma once

#include "base/util/GeoPoint_S.h"

class RasterImage_V;

// The window a layer draws into.
class MapDrawWindow_V
{
public:
  virtual ~MapDrawWindow_V() = default;
  // The client area in pixels.
  virtual void GetClientSize(int* width, int* height) const = 0;
};

// Where a layer draws.
class MapDrawCanvas_V
{
public:
  virtual ~MapDrawCanvas_V() = default;
  // The whole image stretched into the rectangle at (x, y) of w x h pixels, with the
  // canvas's current stretch mode; w or h may be negative (a mirrored box).
  virtual void StretchImage(const RasterImage_V& image, int x, int y, int w, int h) = 0;
};

class CMapDraw
{
public:
  // Remembers the window (null changes nothing), the centre and the zoom level that the
  // next Draw shows.
  virtual void Update(const MapDrawWindow_V* window, const GeoPoint_S* centre, int level) = 0;
  virtual void Draw(MapDrawCanvas_V& canvas) = 0;

protected:
  ~CMapDraw() = default; // layers are owned by whoever made them, never freed through this
};
