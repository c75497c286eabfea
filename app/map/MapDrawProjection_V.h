// MapDrawProjection_V.h: the zoom-level projection as the raster-map layer uses it, on
// a private instance of its own: set a view, convert between positions and pixels.
// Headless map layer.  MapDrawProjectionOf_T wraps any projection class with these
// three operations (the program's zoom projection), so the layer needs no more of it.
#pragma once

class MapDrawProjection_V
{
public:
  virtual ~MapDrawProjection_V() = default;
  virtual void SetView(double centerLon, double centerLat, int level, int width, int height) = 0;
  virtual void GeoToPixel(double lon, double lat, int* x, int* y) = 0;
  virtual void PixelToGeo(int x, int y, double* lon, double* lat) = 0;
};

template <class Projection> class MapDrawProjectionOf_T final : public MapDrawProjection_V
{
public:
  void SetView(double centerLon, double centerLat, int level, int width, int height) override
  {
    m_projection.SetView(centerLon, centerLat, level, width, height);
  }
  void GeoToPixel(double lon, double lat, int* x, int* y) override
  {
    m_projection.GeoToPixel(lon, lat, x, y);
  }
  void PixelToGeo(int x, int y, double* lon, double* lat) override
  {
    m_projection.PixelToGeo(x, y, lon, lat);
  }

private:
  Projection m_projection;
};
