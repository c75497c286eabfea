// GeoPoint_S.cpp: great-circle distance and bearing on the program's sphere.
// Base library. The formulas and constants are the program's own and are kept
// exactly, in the same order of operations, so results match what earlier versions
// stored and showed; see tests/base/util/geo_oracle.py for the reference reading.
#include "base/util/GeoPoint_S.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

double GeoDegToRad(double deg)
{
    return deg * kPi / 180;
}

double GeoRadToDeg(double rad)
{
    return rad * 180 / kPi;
}

bool GeoIsValidLonLat(double lon, double lat)
{
    return lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0;
}

double GeoDistanceKm(double lon1, double lat1, double lon2, double lat2)
{
    if (lon2 == lon1 && lat2 == lat1)
        return 0.0;
    const double rLon1 = GeoDegToRad(lon1), rLat1 = GeoDegToRad(lat1);
    const double rLon2 = GeoDegToRad(lon2), rLat2 = GeoDegToRad(lat2);
    double c = std::cos(rLon1 - rLon2) * (std::cos(rLat2) * std::cos(rLat1)) +
               std::sin(rLat2) * std::sin(rLat1);
    // Rounding can push the cosine just past +-1, where acos gives NaN.
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    // Arc minutes, times statute miles per arc minute, times kilometres per mile.
    return GeoRadToDeg(std::acos(c)) * 60 * 1.1515 * 1.609344;
}

double GeoBearingDeg(double lon1, double lat1, double lon2, double lat2)
{
    if (lon2 == lon1 && lat2 == lat1)
        return 0.0;
    const double phi1 = GeoDegToRad(lat1), phi2 = GeoDegToRad(lat2);
    const double delta = GeoDegToRad(lon2 - lon1);
    const double theta =
        std::atan2(std::sin(delta) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(delta));
    if (theta == 0.0)
        return 0.0;
    return std::fmod(GeoRadToDeg(theta) + 360, 360);
}

double GeoPoint_S::DistanceKm(const GeoPoint_S& a, const GeoPoint_S& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0.0;
    return GeoDistanceKm(a.m_lon, a.m_lat, b.m_lon, b.m_lat);
}
