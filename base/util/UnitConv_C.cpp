// UnitConv_C.cpp: unit conversion and formatting for display. Base library.
// Truncations saturate instead of overflowing, so a NaN or absurd value from a broken
// track shows as a number rather than being undefined behaviour.
#include "base/util/UnitConv_C.h"

#include <cmath>
#include <limits>

namespace {

// The mile factor serves both speed and distance, and the nautical factor both knots and nautical
// miles; for example, 100 km/h gives 62.1504 mph and 53.99568 knots.
constexpr double kMilesPerKm = 0.621504;
constexpr double kNauticalPerKm = 0.5399568;
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kFeetPerMile = 5280;
constexpr double kMetresPerKm = 1000;

// (int)v, truncated toward zero; 0 for NaN, saturated outside the int range.
int TruncToInt(double v)
{
    // NaN goes first because every comparison with NaN is false, so it would pass both range
    // checks and reach int(v).
    if (std::isnan(v))
        return 0;
    // The limits are compared as doubles, which hold both int limits exactly; for example, 3e9
    // returns 2147483647 instead of overflowing the cast.
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

void SetInt(zqStrW_C& out, double v)
{
    out.Format(u"%d", TruncToInt(v));
}

void SetFixed(zqStrW_C& out, double v, int decimals)
{
    // The precision comes from decimals and the value is rounded, unlike SetInt, which truncates;
    // for example, 12.3456 with 3 decimals gives "12.346".
    out.Format(u"%.*f", decimals, v);
}

} // namespace

UnitConv_C& UnitConv_C::GetInstance()
{
    // A function-local static is built on the first call, starting in the metric system from the
    // member initialiser.
    static UnitConv_C instance;
    return instance;
}

double UnitConv_C::ConvertSpeed(double kmh) const
{
    switch (m_unitSystem) {
    case kMetric: return kmh;
    case kImperial: return kmh * kMilesPerKm;
    case kNautical: return kmh * kNauticalPerKm;
    default: return 0;
    }
}

double UnitConv_C::ConvertDistance(double km) const
{
    switch (m_unitSystem) {
    case kImperial: return km * kMilesPerKm;
    case kNautical: return km * kNauticalPerKm;
    default: return km;
    }
}

double UnitConv_C::ConvertAltitude(double metres) const
{
    if (m_unitSystem == kImperial || m_unitSystem == kNautical)
        return metres * kFeetPerMetre;
    return metres;
}

const char16_t* UnitConv_C::GetDistanceUnitName() const
{
    switch (m_unitSystem) {
    case kMetric: return u"km";
    case kImperial: return u"mi";
    case kNautical: return u"NM";
    default: return u"Dist";
    }
}

void UnitConv_C::FormatSpeed(double kmh, zqStrW_C& value, zqStrW_C& unit, int decimals) const
{
    // For an unknown system v stays 0 and unit is never assigned, so the value text becomes "0"
    // and the unit keeps its old text.
    double v = 0;
    switch (m_unitSystem) {
    case kMetric: v = kmh; unit = u"km/h"; break;
    case kImperial: v = kmh * kMilesPerKm; unit = u"mph"; break;
    case kNautical: v = kmh * kNauticalPerKm; unit = u"knot"; break;
    default: break;
    }
    // With zero or negative decimals the whole part is truncated; for example, 99.9 km/h gives
    // "99".
    if (decimals > 0)
        SetFixed(value, v, decimals);
    else
        SetInt(value, v);
}

void UnitConv_C::FormatDistance(double km, zqStrW_C& value, zqStrW_C& unit, bool precise) const
{
    const int decimals = precise ? 3 : 1;
    if (m_unitSystem == kMetric) {
        // Values under 1 km in either direction switch to whole metres; for example, 0.4567 km
        // gives "456" m, while -1.5 km stays "-1.5" km.
        if (km >= 1 || km <= -1) {
            SetFixed(value, km, decimals);
            unit = u"km";
        } else {
            SetInt(value, km * kMetresPerKm);
            unit = u"m";
        }
    } else if (m_unitSystem == kImperial) {
        const double mi = km * kMilesPerKm;
        // The threshold is tested in miles, not km; for example, 1.5 km is 0.932256 mi, which
        // gives 4922.31 ft, shown as "4922" ft.
        if (mi >= 1 || mi <= -1) {
            SetFixed(value, mi, decimals);
            unit = u"mi";
        } else {
            SetInt(value, mi * kFeetPerMile);
            unit = u"ft";
        }
    } else if (m_unitSystem == kNautical) {
        // The nautical branch always uses one decimal, whatever precise says, and never drops to a
        // smaller unit.
        SetFixed(value, km * kNauticalPerKm, 1);
        unit = u"NM";
    }
}

void UnitConv_C::FormatAltitude(double metres, zqStrW_C& value, zqStrW_C& unit) const
{
    // For a system other than these three, neither output text is touched.
    if (m_unitSystem == kMetric) {
        SetInt(value, metres);
        unit = u"m";
    } else if (m_unitSystem == kImperial || m_unitSystem == kNautical) {
        SetInt(value, metres * kFeetPerMetre);
        unit = u"ft";
    }
}
