// RawLogFormat.h: the text form of raw log record fields, shared by the raw data grid
// and the raw log CSV. Headless logger layer. Every function replaces the text it is
// given. Numbers are written without the process locale (always a decimal point).
#pragma once

#include <cstdint>
#include <string>

#include "app/logger/RawLogRecord_S.h"

// Date "%4d/%02d/%02d" and time "%02d:%02d:%02d" of utc + offsetMinutes * 60 seconds
// (UTC seconds read as unsigned). Both texts empty for utc 0; "----/--/--" and
// "--:--:--" for a moment that has no calendar date (before 1970 or after 3000).
void RawFormatDateTime(uint32_t utc, int32_t offsetMinutes, std::string& date, std::string& time);
// "T", "S", "D", "B" for the reason bits 0x1, 0x2, 0x4, 0x8, in that order.
void RawFormatReason(uint16_t reason, std::string& out);
// The name of the lowest set fix-kind bit up to 0x100 ("NO FIX", "SPS", ...); empty
// when none of them is set.
void RawFormatValid(uint16_t valid, std::string& out);
// "%.8f" of the absolute value, and the hemisphere "N"/"S" ("E"/"W"), north and east
// for 0 and above.
void RawFormatLatitude(double lat, std::string& value, std::string& hemisphere);
void RawFormatLongitude(double lon, std::string& value, std::string& hemisphere);
// "%2d/%2d": satellites used (high byte), in view (low byte).
void RawFormatSatCounts(uint16_t counts, std::string& out);
// One part per satellite, joined by ";": "#" when used, "%02d" of the id, then
// "-%02d" of elevation, azimuth and SNR, each when asked for.
void RawFormatSatInfo(const RawLogRecord_S& record, bool elevation, bool azimuth, bool snr,
                      std::string& out);
// printf's "%.<precision>f" (precision 0..17).
void RawFormatFixed(double value, int precision, std::string& out);

// The appending forms used to build lines.
void RawAppendFixed(std::string& out, double value, int precision);
void RawAppendInt(std::string& out, int64_t value, int width = 0, bool zeroPad = false);
