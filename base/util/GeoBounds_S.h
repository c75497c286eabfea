// GeoBounds_S.h: a geographic box or quadrilateral: four corners plus the enclosing
// south-west (min) and north-east (max) points. Base library; used for track bounds,
// raster-map corners and the project's area queries. The box operations write only
// longitudes and latitudes; altitudes keep what they had (unset after construction).
// A default box is all unset, and the first ExtendLonLat makes it that single point.
#pragma once

#include "base/util/GeoPoint_S.h"

struct GeoBounds_S {
    // Axis-aligned box: (min lon, min lat), (min lon, max lat), (max lon, max lat),
    // (max lon, min lat). Quadrilateral: the corners as given.
    GeoPoint_S m_corners[4];
    GeoPoint_S m_min;  // smallest longitude and latitude
    GeoPoint_S m_max;  // largest longitude and latitude

    GeoBounds_S() = default;
    // Quadrilateral from lon, lat of corner 0, then corners 1, 2, 3.
    GeoBounds_S(double lon0, double lat0, double lon1, double lat1, double lon2, double lat2,
                double lon3, double lat3);
    GeoBounds_S(const GeoPoint_S& c0, const GeoPoint_S& c1, const GeoPoint_S& c2,
                const GeoPoint_S& c3);
    static GeoBounds_S CtorQuad(double lon0, double lat0, double lon1, double lat1, double lon2,
                                double lat2, double lon3, double lat3);
    static GeoBounds_S CtorCorners(const GeoPoint_S& c0, const GeoPoint_S& c1,
                                   const GeoPoint_S& c2, const GeoPoint_S& c3);

    // Axis-aligned box from two corners given in any order.
    void SetRect(double lon1, double lat1, double lon2, double lat2);
    // Quadrilateral: corners stored unchanged, min and max enclose them.
    void SetQuad(double lon0, double lat0, double lon1, double lat1, double lon2, double lat2,
                 double lon3, double lat3);
    void SetCorners(const GeoPoint_S& c0, const GeoPoint_S& c1, const GeoPoint_S& c2,
                    const GeoPoint_S& c3);
    // Copies corners 0-3, min and max from points[0..5] as they are.
    void CopyPoints(const GeoPoint_S points[6]);

    GeoPoint_S& GetMinPoint() { return m_min; }
    GeoPoint_S& GetMaxPoint() { return m_max; }
    const GeoPoint_S& GetMinPoint() const { return m_min; }
    const GeoPoint_S& GetMaxPoint() const { return m_max; }

    // min and max are valid and differ in longitude and in latitude.
    bool HasArea() const;
    // Inclusive on all sides; no validity test.
    bool ContainsLonLat(double lon, double lat) const;
    // Both boxes have area and their ranges overlap (shared edges count).
    bool Intersects(const GeoBounds_S& other) const;
    // Grows the box to hold the point; true when anything was written.
    bool ExtendLonLat(double lon, double lat);
    // Grows the box by another box's min and max; false (and nothing done) when the
    // other box has no area.
    bool ExtendBounds(const GeoBounds_S& other);

private:
    void i_SetLonRange(double minLon, double maxLon);
    void i_SetLatRange(double minLat, double maxLat);
};
