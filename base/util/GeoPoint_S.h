// GeoPoint_S.h: a geographic point (longitude, latitude, altitude) and the great-circle
// distance and initial bearing between two points. Base library; the project data, the
// map views, the photo binding, the exporters and the logger session all pass positions
// as GeoPoint_S. The value -5000 marks a field as unset, so a default point is invalid.
// GeoDistanceKm keeps the program's historic constants (1.1515 statute miles per arc
// minute): stored distances and statistics were computed with them.
#pragma once

// Marks an unset longitude, latitude or altitude.
inline constexpr double kGeoUnset = -5000.0;

// Degrees <-> radians with the program's value of pi.
double GeoDegToRad(double deg);
double GeoRadToDeg(double rad);

// -180 <= lon <= 180 and -90 <= lat <= 90, bounds inclusive (NaN is never valid).
bool GeoIsValidLonLat(double lon, double lat);

// Great-circle distance in kilometres on the program's sphere (one degree of arc is
// 111.18957696 km). Identical points give exactly 0.
double GeoDistanceKm(double lon1, double lat1, double lon2, double lat2);

// Initial great-circle bearing from point 1 to point 2 in degrees, in [0, 360);
// identical points give 0.
double GeoBearingDeg(double lon1, double lat1, double lon2, double lat2);

struct GeoPoint_S {
    double m_lon = kGeoUnset;  // degrees, east positive (the x value)
    double m_lat = kGeoUnset;  // degrees, north positive (the y value)
    double m_alt = kGeoUnset;  // metres

    GeoPoint_S() = default;
    GeoPoint_S(double lon, double lat, double alt) : m_lon(lon), m_lat(lat), m_alt(alt) {}

    void CopyFrom(const GeoPoint_S& other) { *this = other; }

    double GetLon() const { return m_lon; }
    double GetLat() const { return m_lat; }
    double GetAlt() const { return m_alt; }
    void SetLon(double lon) { m_lon = lon; }
    void SetLat(double lat) { m_lat = lat; }
    void SetAlt(double alt) { m_alt = alt; }

    // Longitude and latitude in range; the altitude is not looked at.
    bool IsValid() const { return GeoIsValidLonLat(m_lon, m_lat); }

    // 0 when either point is invalid, else GeoDistanceKm of the two.
    static double DistanceKm(const GeoPoint_S& a, const GeoPoint_S& b);

    bool operator==(const GeoPoint_S&) const = default;
};
