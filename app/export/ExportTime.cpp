// ExportTime.cpp: UTC calendar fields by the days-to-civil rule of the proleptic
// Gregorian calendar (400-year eras of 146097 days, years starting in March so that the
// leap day ends the year). Headless export layer.
#include "app/export/ExportTime.h"

bool ExportUtcFields(zqTime_S time, int32_t offsetSeconds, ExportTimeFields_S& out)
{
    int64_t secs = 0;
    time.ToUnixTime(secs);
    secs += offsetSeconds;
    if (secs < 0 || secs > zqTime_S::kMaxFieldSeconds)
        return false;
    const int64_t days = secs / 86400;
    const int64_t rest = secs % 86400;
    const int64_t z = days + 719468;  // days since 0000-03-01
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    out.year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    out.month = static_cast<int>(month);
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return true;
}
