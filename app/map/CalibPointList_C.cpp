// CalibPointList_C.cpp: fitting a raster map's reference points and converting pixels.
// The fit runs once, at the first conversion after a change; with n points it solves
// n(n-1)(n-2)/6 triples (2.7 million for 256), so it is never run per paint.
#include "app/map/CalibPointList_C.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr size_t kInitialCapacity = 256;

// Squared pixel distance, in doubles so that far-apart pixels from a file cannot overflow.
double i_SquaredDistance(const CalibPoint_S& p, int32_t x, int32_t y)
{
  const double dx = double(x) - double(p.x);
  const double dy = double(y) - double(p.y);
  return dx * dx + dy * dy;
}

} // namespace

CalibPointList_C::CalibPointList_C()
{
  m_points.reserve(kInitialCapacity);
}

bool CalibPointList_C::AddPoint(int32_t x, int32_t y, double lon, double lat)
{
  const CalibPoint_S point{x, y, lon, lat};
  bool replaced = false;
  for (CalibPoint_S& p : m_points) {
    if ((p.lon == lon && p.lat == lat) || (p.x == x && p.y == y)) {
      p = point;
      replaced = true;
      break;
    }
  }
  if (!replaced)
    m_points.push_back(point);
  m_dirty = true;
  return true;
}

void CalibPointList_C::Fit()
{
  m_dirty = false;
  m_hasFit = false;
  const int n = GetCount();
  if (n < 2)
    return;
  if (n == 2) {
    m_hasFit = FitTwoPoints();
    return;
  }
  Coeffs_S sum;
  long long solved = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      for (int l = j + 1; l < n; ++l) {
        Coeffs_S c;
        if (!SolveTriple(i, j, l, &c))
          continue;
        sum.lonPerX += c.lonPerX;
        sum.latPerX += c.latPerX;
        sum.lonPerY += c.lonPerY;
        sum.latPerY += c.latPerY;
        ++solved;
      }
    }
  }
  if (solved == 0)
    return;
  const double count = double(solved);
  m_coeffs = {sum.lonPerX / count, sum.latPerX / count, sum.lonPerY / count, sum.latPerY / count};
  m_hasFit = true;
}

bool CalibPointList_C::FitTwoPoints()
{
  const CalibPoint_S& p1 = m_points[0];
  const CalibPoint_S& p2 = m_points[1];
  m_cosLat = std::cos((p1.lat + p2.lat) / 2.0 * kPi / 180.0);
  const double dx = double(p2.x) - double(p1.x);
  const double dy = double(p2.y) - double(p1.y);
  const double dlon = p2.lon - p1.lon;
  const double dlat = p2.lat - p1.lat;
  const double dlonK = dlon * m_cosLat;
  if ((dx == 0.0 && dy == 0.0) || (dlon == 0.0 && dlat == 0.0))
    return false;
  m_squaredScale = (dlonK * dlonK + dlat * dlat) / (dx * dx + dy * dy);
  const double s = std::sqrt(m_squaredScale);
  // The angle between the pixel direction (y grows downwards) and the ground direction;
  // a map less than 3 degrees off north-up is taken as north-up.
  m_rotation = std::atan2(dlat, dlonK) - std::atan2(-dy, dx);
  if (m_rotation > -kPi / 60.0 && m_rotation < kPi / 60.0)
    m_rotation = 0.0;
  m_coeffs.lonPerX = s * std::cos(m_rotation) / m_cosLat;
  m_coeffs.latPerX = s * std::sin(m_rotation);
  m_coeffs.lonPerY = s * std::cos(m_rotation - kPi / 2.0) / m_cosLat;
  m_coeffs.latPerY = s * std::sin(m_rotation - kPi / 2.0);
  return true;
}

bool CalibPointList_C::SolveTriple(int i, int j, int l, Coeffs_S* out) const
{
  const CalibPoint_S& a = m_points[size_t(i)];
  const CalibPoint_S& b = m_points[size_t(j)];
  const CalibPoint_S& c = m_points[size_t(l)];
  const double dx1 = double(b.x) - double(a.x), dy1 = double(b.y) - double(a.y);
  const double dx2 = double(c.x) - double(a.x), dy2 = double(c.y) - double(a.y);
  const double dlon1 = b.lon - a.lon, dlon2 = c.lon - a.lon;
  const double dlat1 = b.lat - a.lat, dlat2 = c.lat - a.lat;
  const double det = dx1 * dy2 - dx2 * dy1;
  if (det == 0.0)
    return false; // the three pixels lie on one line
  out->lonPerX = (dlon1 * dy2 - dlon2 * dy1) / det;
  out->lonPerY = (dx1 * dlon2 - dx2 * dlon1) / det;
  out->latPerX = (dlat1 * dy2 - dlat2 * dy1) / det;
  out->latPerY = (dx1 * dlat2 - dx2 * dlat1) / det;
  return true;
}

CalibPointList_C::Nearest_S CalibPointList_C::FindNearestByPixel(int32_t x, int32_t y) const
{
  Nearest_S near;
  if (GetCount() < 5)
    return near;
  double best = 0.0, second = 0.0;
  near.anchor = -1;
  int candidate = -1;
  // On equal distances the later point wins, for the anchor and for the second point.
  for (int i = 0; i < GetCount(); ++i) {
    const double d = i_SquaredDistance(m_points[size_t(i)], x, y);
    if (near.anchor < 0 || d <= best) {
      candidate = near.anchor;
      second = best;
      near.anchor = i;
      best = d;
    } else if (candidate < 0 || d <= second) {
      candidate = i;
      second = d;
    }
  }
  // A second point only when it is nearly as near; a query on a point uses it alone.
  if (candidate >= 0 && second < 3.0 * best)
    near.second = candidate;
  return near;
}

void CalibPointList_C::i_Estimate(const CalibPoint_S& p, int32_t x, int32_t y, double* lon, double* lat) const
{
  const double dx = double(x) - double(p.x);
  const double dy = double(y) - double(p.y);
  *lon = p.lon + dx * m_coeffs.lonPerX + dy * m_coeffs.lonPerY;
  *lat = p.lat + dx * m_coeffs.latPerX + dy * m_coeffs.latPerY;
}

bool CalibPointList_C::PixelToGeo(int32_t x, int32_t y, double* lon, double* lat)
{
  if (m_dirty)
    Fit();
  if (!m_hasFit)
    return false;
  const Nearest_S near = FindNearestByPixel(x, y);
  double aLon = 0.0, aLat = 0.0;
  i_Estimate(m_points[size_t(near.anchor)], x, y, &aLon, &aLat);
  if (near.second >= 0) {
    double bLon = 0.0, bLat = 0.0;
    i_Estimate(m_points[size_t(near.second)], x, y, &bLon, &bLat);
    aLon = (aLon + bLon) / 2.0;
    aLat = (aLat + bLat) / 2.0;
  }
  *lon = aLon;
  *lat = aLat;
  return true;
}
