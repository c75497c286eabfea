// ExportTime.h: the UTC calendar fields of a time, as the export writers print them.
// Headless export layer. The same answer as zqTime_S::GetUtcFields (which goes through
// gmtime_r and the C library's time-zone lock), computed with integer arithmetic only:
// the writers split one or two times per track point.
#pragma once

#include <cstdint>

#include "base/zqSys/zqTime_S.h"

struct ExportTimeFields_S {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Fields in UTC after adding offsetSeconds; false (out untouched) outside the range that
// zqTime_S::GetUtcFields accepts (1970-01-01 00:00:00 to 3001-01-01 07:59:59).
bool ExportUtcFields(zqTime_S time, int32_t offsetSeconds, ExportTimeFields_S& out);
