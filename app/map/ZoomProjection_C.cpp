// ZoomProjection_C.cpp: the zoom-level projection (ZoomProjection_C.h). Headless map
// layer. At a centre latitude of +-90 degrees the cosine is 0 and the vertical scale
// would vanish; it is kept at a small floor, so conversions stay finite there.
#include "app/map/ZoomProjection_C.h"

#include <cmath>
#include <limits>

namespace
{

constexpr double kPi = 3.141592653589793;
// The smallest vertical scale factor: cos(89.99994 degrees), about a metre per level-20 pixel.
constexpr double kMinCos = 1e-6;

// Guards every index into the per-level tables: 0 to 20 matches the 21 entries of each table.
bool i_LevelOk(int level)
{
  return level >= 0 && level <= ZOOM_MAX_LEVEL;
}

} // namespace

double DegToRad(double d)
{
  return d * kPi / 180.0;
}

double RadToDeg(double r)
{
  return r * 180.0 / kPi;
}

// A function-local static is built once, on the first call, with initialisation that the language
// makes thread-safe, and every later caller gets the same object.
ZoomProjection_C* ZoomProjection_C::GetInstance()
{
  static ZoomProjection_C s_instance;
  return &s_instance;
}

ZoomProjection_C::ZoomProjection_C()
{
  // Each level halves the one before it: level 1 is 0.70656 and level 20 is 1.41312 / 2^20, about
  // 1.35e-6 degrees per pixel. The latitude table stays zero until i_Recompute fills it.
  m_lonPerPixel[0] = LEVEL0_DEG_PER_PIXEL;
  for (int i = 1; i < ZOOM_LEVEL_COUNT; ++i)
    m_lonPerPixel[i] = m_lonPerPixel[i - 1] / 2.0;
}

void ZoomProjection_C::i_Recompute(double centerLon, double centerLat)
{
  double c = std::cos(DegToRad(centerLat));
  // Written as a negated >= so that a NaN cosine, which comes from a NaN latitude, also takes the
  // floor. Example: a centre latitude of 60 gives c = 0.5, so one vertical pixel spans half the
  // longitude step.
  if (!(std::fabs(c) >= kMinCos))
    c = kMinCos;
  for (int i = 0; i < ZOOM_LEVEL_COUNT; ++i)
    m_latPerPixel[i] = c * m_lonPerPixel[i];
  m_centerLon = centerLon;
  m_centerLat = centerLat;
  // The top-left corner lies half a window from the centre at the current level, and GeoToPixel
  // and PixelToGeo both measure from it. Example: a width of 800 at level 0 gives left = centre -
  // 565.248 degrees.
  m_leftLon = centerLon - m_width * m_lonPerPixel[m_level] / 2.0;
  m_topLat = centerLat + m_height * m_latPerPixel[m_level] / 2.0;
}

void ZoomProjection_C::SetView(double centerLon, double centerLat, int level, int width, int height)
{
  m_level = i_LevelOk(level) ? level : ZOOM_MAX_LEVEL;
  m_width = width;
  m_height = height;
  i_Recompute(centerLon, centerLat);
}

void ZoomProjection_C::SetCentre(double centerLon, double centerLat)
{
  // Keeps the table index inside i_Recompute valid even when the level was never set in range.
  if (!i_LevelOk(m_level))
    m_level = ZOOM_MAX_LEVEL;
  i_Recompute(centerLon, centerLat);
}

void ZoomProjection_C::PixelToGeo(int x, int y, double* lon, double* lat) const
{
  if (lon)
    *lon = x * m_lonPerPixel[m_level] + m_leftLon;
  if (lat)
    *lat = m_topLat - y * m_latPerPixel[m_level];
}

int ZoomProjection_C::BestLevel(double minLon, double maxLon, double minLat, double maxLat, int width, int height)
{
  const double cLon = (minLon + maxLon) / 2.0;
  const double cLat = (minLat + maxLat) / 2.0;
  ZoomProjection_C p;
  // Goes from the finest level to the coarsest, so the first fit found is the finest. A private
  // instance is used, so the shared one is left untouched.
  for (int level = ZOOM_MAX_LEVEL; level >= 0; --level) {
    p.SetView(cLon, cLat, level, width, height);
    double left = 0, top = 0, right = 0, bottom = 0;
    p.PixelToGeo(0, 0, &left, &top);
    p.PixelToGeo(width, height, &right, &bottom);
    // The comparisons are strict, so a box touching the window edge does not fit. A single point
    // fits at level 20 whenever width and height are positive.
    if (minLon > left && maxLon < right && minLat > bottom && maxLat < top)
      return level;
  }
  // Reached when even level 0 cannot hold the box, or when the window has no positive size.
  return 0;
}

double ZoomProjection_C::GetLonPerPixel(int level) const
{
  // A level out of range gives 0 instead of reading past the tables.
  return i_LevelOk(level) ? m_lonPerPixel[level] : 0.0;
}

double ZoomProjection_C::GetLatPerPixel(int level) const
{
  return i_LevelOk(level) ? m_latPerPixel[level] : 0.0;
}
