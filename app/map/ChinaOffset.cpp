// ChinaOffset.cpp: the nearest-row lookup and the two directions of the China map
// offset.  The table itself is in ChinaOffsetTable.cpp (generated).
#include "app/map/ChinaOffset.h"

#include <cmath>

int FindChinaOffsetRow(double longitude, double latitude)
{
  int best = -1;
  double bestDistance = kChinaOffsetReach;
  for (int i = 0; i < kChinaOffsetRowCount; ++i) {
    // A square around the reference point, not a circle.  Written as two tests so
    // that a NaN coordinate matches no row.
    const double dLon = std::fabs(longitude - ChinaOffsetTable[i][0]);
    const double dLat = std::fabs(latitude - ChinaOffsetTable[i][1]);
    if (dLon < bestDistance && dLat < bestDistance) {
      best = i;
      bestDistance = dLon > dLat ? dLon : dLat;
    }
  }
  return best;
}

namespace
{

GeoPoint_S i_Shift(const GeoPoint_S& point, double sign)
{
  const int row = FindChinaOffsetRow(point.m_lon, point.m_lat);
  if (row < 0)
    return point;
  return GeoPoint_S(point.m_lon + sign * ChinaOffsetTable[row][3],
                    point.m_lat + sign * ChinaOffsetTable[row][2], point.m_alt);
}

} // namespace

GeoPoint_S ChinaOffsetToMap(const GeoPoint_S& point)
{
  return i_Shift(point, 1.0);
}

GeoPoint_S ChinaOffsetFromMap(const GeoPoint_S& point)
{
  return i_Shift(point, -1.0);
}
