// ZoomProjection_C.h: converts between geographic positions and pixel positions of a
// map window: an equirectangular projection at 21 zoom levels (level 0 coarsest,
// 1.41312 degrees of longitude per pixel, halved per level), the vertical scale
// corrected by the cosine of the centre latitude. Headless map layer; the area map,
// the Google Maps view, the track commands and the raster-map drawer share the
// process-wide instance (GetInstance) or make private ones. North up, y grows down.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline constexpr int ZOOM_LEVEL_COUNT = 21;
inline constexpr int ZOOM_MAX_LEVEL = 20;
inline constexpr double LEVEL0_DEG_PER_PIXEL = 1.41312;

// A projected pixel: truncated toward zero, then clamped to the int range (NaN gives 0).
inline int ZoomPixelToInt(double v)
{
  if (std::isnan(v))
    return 0;
  v = std::trunc(v);
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

double DegToRad(double d);
double RadToDeg(double r);

class ZoomProjection_C
{
public:
  // The shared projection of the area map, made on first use.
  static ZoomProjection_C* GetInstance();

  // Level 0, no centre, no size; call SetView before converting.
  ZoomProjection_C();

  // A level outside 0..20 means the finest level, 20.
  void SetView(double centerLon, double centerLat, int level, int width, int height);
  // Moves the centre; level and size stay.
  void SetCentre(double centerLon, double centerLat);

  // Truncated toward zero, then clamped to the int range (NaN gives 0), so that any
  // coordinate converts without overflow.
  // (Inline: the area map projects every shown track point at each paint.)
  void GeoToPixel(double lon, double lat, int* x, int* y) const
  {
    // Before the first SetView the vertical scale is 0: the division gives inf or NaN,
    // which the clamp turns into a defined int.
    if (x)
      *x = ZoomPixelToInt((lon - m_leftLon) / m_lonPerPixel[m_level]);
    if (y)
      *y = ZoomPixelToInt((m_topLat - lat) / m_latPerPixel[m_level]);
  }
  void PixelToGeo(int x, int y, double* lon, double* lat) const;

  // The finest level at which the box fits strictly inside a window of that size around
  // the box's centre; 0 when none does.
  static int BestLevel(double minLon, double maxLon, double minLat, double maxLat, int width, int height);

  int GetLevel() const { return m_level; }
  double GetCenterLon() const { return m_centerLon; }
  double GetCenterLat() const { return m_centerLat; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  double GetLeftLon() const { return m_leftLon; }
  double GetTopLat() const { return m_topLat; }
  double GetLonPerPixel(int level) const;
  double GetLatPerPixel(int level) const;

private:
  void i_Recompute(double centerLon, double centerLat);

  int32_t m_level = 0;
  double m_centerLon = 0.0;
  double m_centerLat = 0.0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  double m_leftLon = 0.0;
  double m_topLat = 0.0;
  double m_lonPerPixel[ZOOM_LEVEL_COUNT] = {};
  double m_latPerPixel[ZOOM_LEVEL_COUNT] = {};
};
