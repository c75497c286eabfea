// GeoBounds_S.cpp: box and quadrilateral operations on geographic bounds.
// Base library. Corner order of an axis-aligned box: SW, NW, NE, SE (corner 0 is min,
// corner 2 is max), which ExtendLonLat keeps when it moves one side.
#include "base/util/GeoBounds_S.h"

#include <algorithm>

// Delegates to SetQuad, so min and max enclose the four corners as given.
GeoBounds_S::GeoBounds_S(double lon0, double lat0, double lon1, double lat1, double lon2,
                         double lat2, double lon3, double lat3)
{
    SetQuad(lon0, lat0, lon1, lat1, lon2, lat2, lon3, lat3);
}

GeoBounds_S::GeoBounds_S(const GeoPoint_S& c0, const GeoPoint_S& c1, const GeoPoint_S& c2,
                         const GeoPoint_S& c3)
{
    SetCorners(c0, c1, c2, c3);
}

GeoBounds_S GeoBounds_S::CtorQuad(double lon0, double lat0, double lon1, double lat1,
                                  double lon2, double lat2, double lon3, double lat3)
{
    return GeoBounds_S(lon0, lat0, lon1, lat1, lon2, lat2, lon3, lat3);
}

GeoBounds_S GeoBounds_S::CtorCorners(const GeoPoint_S& c0, const GeoPoint_S& c1,
                                     const GeoPoint_S& c2, const GeoPoint_S& c3)
{
    return GeoBounds_S(c0, c1, c2, c3);
}

// Corners 0 and 1 form the west side, and corners 2 and 3 the east side.
void GeoBounds_S::i_SetLonRange(double minLon, double maxLon)
{
    m_min.m_lon = m_corners[0].m_lon = m_corners[1].m_lon = minLon;
    m_max.m_lon = m_corners[2].m_lon = m_corners[3].m_lon = maxLon;
}

// Corners 0 and 3 form the south side, and corners 1 and 2 the north side.
void GeoBounds_S::i_SetLatRange(double minLat, double maxLat)
{
    m_min.m_lat = m_corners[0].m_lat = m_corners[3].m_lat = minLat;
    m_max.m_lat = m_corners[1].m_lat = m_corners[2].m_lat = maxLat;
}

// For example, (10, 5, 2, 8) gives lon 2..10 and lat 5..8, with corners SW(2,5), NW(2,8), NE(10,8)
// and SE(10,5).
void GeoBounds_S::SetRect(double lon1, double lat1, double lon2, double lat2)
{
    i_SetLonRange(std::min(lon1, lon2), std::max(lon1, lon2));
    i_SetLatRange(std::min(lat1, lat2), std::max(lat1, lat2));
}

void GeoBounds_S::SetQuad(double lon0, double lat0, double lon1, double lat1, double lon2,
                          double lat2, double lon3, double lat3)
{
    const double lons[4] = {lon0, lon1, lon2, lon3};
    const double lats[4] = {lat0, lat1, lat2, lat3};
    for (int i = 0; i < 4; ++i) {
        m_corners[i].m_lon = lons[i];
        m_corners[i].m_lat = lats[i];
    }
    // Each extreme is taken separately, so min and max need not be corners. For example, corners
    // (0,0), (1,3), (4,2) and (2,−1) give min (0,−1) and max (4,3).
    m_min.m_lon = *std::min_element(lons, lons + 4);
    m_max.m_lon = *std::max_element(lons, lons + 4);
    m_min.m_lat = *std::min_element(lats, lats + 4);
    m_max.m_lat = *std::max_element(lats, lats + 4);
}

void GeoBounds_S::SetCorners(const GeoPoint_S& c0, const GeoPoint_S& c1, const GeoPoint_S& c2,
                             const GeoPoint_S& c3)
{
    SetQuad(c0.m_lon, c0.m_lat, c1.m_lon, c1.m_lat, c2.m_lon, c2.m_lat, c3.m_lon, c3.m_lat);
}

// No check is made that min and max enclose the corners.
void GeoBounds_S::CopyPoints(const GeoPoint_S points[6])
{
    for (int i = 0; i < 4; ++i)
        m_corners[i] = points[i];
    m_min = points[4];
    m_max = points[5];
}

bool GeoBounds_S::HasArea() const
{
    // A single point or a line of equal longitude or latitude has no area. This includes the box a
    // first ExtendLonLat makes.
    return m_min.IsValid() && m_max.IsValid() && m_min.m_lon != m_max.m_lon &&
           m_min.m_lat != m_max.m_lat;
}

bool GeoBounds_S::ContainsLonLat(double lon, double lat) const
{
    return m_min.m_lon <= lon && lon <= m_max.m_lon && m_min.m_lat <= lat && lat <= m_max.m_lat;
}

bool GeoBounds_S::Intersects(const GeoBounds_S& other) const
{
    if (!HasArea() || !other.HasArea())
        return false;
    // Touching counts as overlapping. For example, lon 0..1 and lon 1..2 intersect.
    return m_min.m_lon <= other.m_max.m_lon && other.m_min.m_lon <= m_max.m_lon &&
           m_min.m_lat <= other.m_max.m_lat && other.m_min.m_lat <= m_max.m_lat;
}

bool GeoBounds_S::ExtendLonLat(double lon, double lat)
{
    // Validity is decided by m_max first. With max unset, the box becomes the point whatever min
    // holds.
    if (!m_max.IsValid()) {
        SetRect(lon, lat, lon, lat);
        return true;
    }
    if (!m_min.IsValid()) {
        // Only max survives (a box filled by hand): span max and the new point.
        SetRect(m_max.m_lon, m_max.m_lat, lon, lat);
        return true;
    }
    bool changed = false;
    // Each side moves on its own and carries its two corners with it. For example, box lon 2..10,
    // lat 5..8 with point (12, 6) moves only the east side to 12 and returns true. The point (5,
    // 6) changes nothing and returns false.
    if (lon < m_min.m_lon) {
        m_min.m_lon = m_corners[0].m_lon = m_corners[1].m_lon = lon;
        changed = true;
    }
    if (lon > m_max.m_lon) {
        m_max.m_lon = m_corners[2].m_lon = m_corners[3].m_lon = lon;
        changed = true;
    }
    if (lat < m_min.m_lat) {
        m_min.m_lat = m_corners[0].m_lat = m_corners[3].m_lat = lat;
        changed = true;
    }
    if (lat > m_max.m_lat) {
        m_max.m_lat = m_corners[1].m_lat = m_corners[2].m_lat = lat;
        changed = true;
    }
    return changed;
}

bool GeoBounds_S::ExtendBounds(const GeoBounds_S& other)
{
    if (!other.HasArea())
        return false;
    // Only the other box's min and max are used, not its corners. When this box is unset, the
    // first call makes it the other's min point and the second stretches it to the other's max
    // point.
    const bool byMin = ExtendLonLat(other.m_min.m_lon, other.m_min.m_lat);
    const bool byMax = ExtendLonLat(other.m_max.m_lon, other.m_max.m_lat);
    return byMin || byMax;
}
