// PhotoTime.h: the time helpers of the photo layer: EXIF date texts to times and back,
// calendar parts for years 1601-9999, the time and date texts the photo panes show, and
// the rounding of exposure times.  Headless photo layer; used by CPhoto, CMediaFile and
// the photo command object.
#pragma once

#include <cstdint>
#include <string>

#include "base/zqSys/zqStrW_C.h"

// 100-nanosecond units.
inline constexpr int64_t kUnitsPerSecond = 10000000LL;
inline constexpr int64_t kUnitsPerMinute = 600000000LL;

struct PhotoDateTime_S {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Calendar parts of a time (years from 1601); false past 9999-12-31 23:59:59.
bool PhotoTimeToParts(uint64_t time, PhotoDateTime_S& out);
// The time of calendar parts; false when a part is out of range (years 1601-9999).
bool PhotoPartsToTime(const PhotoDateTime_S& parts, uint64_t& out);

// "YYYY:MM:DD HH:MM:SS" (or any text with six numbers separated that way) to a time;
// 0 for an empty text, fewer than six numbers or parts that make no valid date.
uint64_t ParseExifDateTime(std::string_view text);
// The EXIF text of a time; empty when the time is out of range.
std::string FormatExifDateTime(uint64_t time);

// "HH:MM:SS" and "YYYY-MM-DD"; empty when out of range.
zqStrW_C FormatTimeOfDay(uint64_t time);
zqStrW_C FormatDate(uint64_t time);

// The exposure of an exposure time x in seconds: n > 0 for 1/n s, -s for whole seconds;
// x <= 0 gives the old value back.
int32_t ExposureFromSeconds(double x, int32_t old);

// time + span, false when it leaves the time scale.
bool AddTimeSpan(uint64_t time, int64_t span, uint64_t& out);

// days x 86400 + hours x 3600 + minutes x 60 + seconds seconds in 100-nanosecond units,
// negated when backward; false when it does not fit in 64 bits.
bool PhotoTimeSpan(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int64_t& out);
