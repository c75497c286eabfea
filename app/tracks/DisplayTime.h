// DisplayTime.h: dates and times of day as the track grids show them: a UTC time moved
// into the display time zone, then written in the locale's short forms (strftime "%x"
// and "%X").  Headless tracks layer; used by the track selection grid, the wizard's
// track grid and the track property grid.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

// The display time zone's bias in minutes (UTC = local + bias), as start-up read it
// from the time options.
int32_t GetDisplayZoneBias();

// The date of utc in the display zone ("" when it has no calendar date).
zqStrW_C FormatLocalDateText(zqTime_S utc);
// The time of day of utc in the display zone ("" when it has no calendar date).
zqStrW_C FormatTimeInDisplayZone(zqTime_S utc);

// The same with an explicit bias in minutes.
zqStrW_C FormatLocalDateText(zqTime_S utc, int32_t biasMinutes);
zqStrW_C FormatTimeInDisplayZone(zqTime_S utc, int32_t biasMinutes);
