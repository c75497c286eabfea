// UnitConv_C.h: the process-wide converter from the internal units (km, km/h, metres)
// to the unit system the user chose (option DistanceUnit: 0 metric, 1 imperial,
// 2 nautical). Base library; track grids, graphs, map point texts and info pages set
// the system right before converting. The factors are the program's own (0.621504 mi/km,
// not the exact 0.621371): stored reports and users' expectations rely on them.
// Texts are written with "." as the decimal point whatever the locale.
#pragma once

#include "base/zqSys/zqStrW_C.h"

class UnitConv_C {
public:
    enum : int { kMetric = 0, kImperial = 1, kNautical = 2 };

    // The converter, made on first use with the metric system. UI thread only.
    static UnitConv_C& GetInstance();

    void SetUnitSystem(int system) { m_unitSystem = system; }
    int GetUnitSystem() const { return m_unitSystem; }

    // km/h to the system's speed unit; 0 for an unknown system.
    double ConvertSpeed(double kmh) const;
    // km to km, statute miles or nautical miles; unchanged for an unknown system.
    double ConvertDistance(double km) const;
    // Metres to feet in the imperial and nautical systems; otherwise unchanged.
    double ConvertAltitude(double metres) const;
    // "km", "mi", "NM", or "Dist" for an unknown system.
    const char16_t* GetDistanceUnitName() const;

    // Value text with `decimals` decimals ("%.nf"), or the whole part ("%d", truncated)
    // when decimals <= 0; unit "km/h", "mph" or "knot". Unknown system: value "0" and the
    // unit text left as it was.
    void FormatSpeed(double kmh, zqStrW_C& value, zqStrW_C& unit, int decimals) const;
    // Metric: km ("%.3f" precise, else "%.1f") from 1 km up, else whole metres; imperial:
    // miles from 1 mi up, else whole feet; nautical: "%.1f" NM always. Unknown system:
    // neither text is written.
    void FormatDistance(double km, zqStrW_C& value, zqStrW_C& unit, bool precise) const;
    // Whole metres ("m") or whole feet ("ft"), truncated toward zero. Unknown system:
    // neither text is written.
    void FormatAltitude(double metres, zqStrW_C& value, zqStrW_C& unit) const;

    // The unit system; callers may set it directly, as SetUnitSystem does.
    int m_unitSystem = kMetric;
};
