// RawLogFormat.cpp: text forms of raw log fields. Headless logger layer.
// std::to_chars writes exactly what printf writes in the C locale, whatever locale the
// window toolkit has set for the process.
#include "app/logger/RawLogFormat.h"

#include <charconv>
#include <cmath>

#include "base/zqSys/zqTime_S.h"

namespace
{

struct FixKind_S {
    uint16_t m_bit;
    const char* m_text;
};

// Kept in ascending bit order because RawFormatValid takes the first match, so the lowest set bit
// wins; m_valid 0x6 (SPS and DGPS) gives "SPS".
constexpr FixKind_S kFixKinds[] = {
    {0x1, "NO FIX"},   {0x2, "SPS"},  {0x4, "DGPS"},
    {0x8, "PPS"},      {0x10, "RTK"}, {0x20, "FRTK"},
    {0x40, "Estimated (dead reckoning)"}, {0x80, "Manual Input Mode"}, {0x100, "Simulator"},
};

// The year is space-padded to four digits (as "%4d"); the month and day are zero-padded to two.
void i_AppendDate(std::string& out, int y, int m, int d)
{
    RawAppendInt(out, y, 4);
    out += '/';
    RawAppendInt(out, m, 2, true);
    out += '/';
    RawAppendInt(out, d, 2, true);
}

void i_AppendTime(std::string& out, int h, int m, int s)
{
    RawAppendInt(out, h, 2, true);
    out += ':';
    RawAppendInt(out, m, 2, true);
    out += ':';
    RawAppendInt(out, s, 2, true);
}

// The value is the magnitude with eight decimals and the sign only picks the letter; -23.5 gives
// "23.50000000" and 'S', and -0.0 compares equal to 0.0, so it gets the positive letter.
void i_FormatCoord(double v, char positive, char negative, std::string& value, std::string& hemisphere)
{
    RawFormatFixed(std::fabs(v), 8, value);
    hemisphere.assign(1, v >= 0.0 ? positive : negative);
}

} // namespace

void RawAppendFixed(std::string& out, double value, int precision)
{
    // Room for the largest double in fixed notation (309 digits) and the decimals.
    char buf[400];
    // Clamps to the 0..17 range the header promises; on a to_chars error nothing is appended, so
    // the line just lacks the number.
    precision = precision < 0 ? 0 : (precision > 17 ? 17 : precision);
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (res.ec == std::errc())
        out.append(buf, res.ptr);
}

void RawAppendInt(std::string& out, int64_t value, int width, bool zeroPad)
{
    // 24 chars hold any int64_t with its sign (20 chars at most).
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    const auto len = static_cast<int>(res.ptr - digits);
    // The width counts the sign, and a number as wide as width or wider is never cut.
    if (len >= width) {
        out.append(digits, res.ptr);
    } else if (!zeroPad) {
        out.append(static_cast<std::size_t>(width - len), ' ');
        out.append(digits, res.ptr);
    } else {
        // printf puts the zeros between the sign and the digits.
        const bool negative = value < 0;
        // For example, -5 at width 3 has digits "-5" (len 2), so this writes "-", one '0', then
        // "5", giving "-05"; without zeroPad the result is " -5".
        if (negative)
            out += '-';
        out.append(static_cast<std::size_t>(width - len), '0');
        out.append(digits + (negative ? 1 : 0), res.ptr);
    }
}

void RawFormatFixed(double value, int precision, std::string& out)
{
    out.clear();
    RawAppendFixed(out, value, precision);
}

void RawFormatDateTime(uint32_t utc, int32_t offsetMinutes, std::string& date, std::string& time)
{
    date.clear();
    time.clear();
    // A utc of 0 means the record has no time, so both texts stay empty.
    if (utc == 0)
        return;
    // Computed in 64 bits, so a negative offset on a small utc goes below zero instead of
    // wrapping; utc 60 with offset -60 gives -3540 and the dashes.
    const int64_t seconds = int64_t{utc} + int64_t{offsetMinutes} * 60;
    if (seconds < 0 || seconds > zqTime_S::kMaxFieldSeconds) {
        date = "----/--/--";
        time = "--:--:--";
        return;
    }
    // The civil date of the day count, in plain arithmetic: gmtime takes the C library's
    // time-zone lock on every call, which the threads writing a large file's rows would
    // queue on.  Days counted from 0000-03-01 in 400-year eras.
    const int64_t days = seconds / 86400, rest = seconds % 86400;
    // Worked example: utc 86400 gives days 1, z 719469, era 4, doe 135081, yoe 369, doy 307, mp
    // 10, d 2, m 1 and y 1970, so "1970/01/02". mp counts months from March, which is why January
    // and February bump the year.
    const int64_t z = days + 719468, era = z / 146097, doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    i_AppendDate(date, int(y), int(m), int(d));
    // rest is the number of seconds into the day, 0..86399.
    i_AppendTime(time, int(rest / 3600), int(rest % 3600 / 60), int(rest % 60));
}

void RawFormatReason(uint16_t reason, std::string& out)
{
    out.clear();
    // Bit i picks letter i, so reason 0x5 gives "TD"; bits above 0x8 are ignored.
    const char* letters = "TSDB";
    for (int i = 0; i < 4; ++i) {
        if (reason & (1u << i))
            out += letters[i];
    }
}

void RawFormatValid(uint16_t valid, std::string& out)
{
    // A value of 0, or one with only bits above 0x100 set, leaves the text empty.
    out.clear();
    for (const FixKind_S& k : kFixKinds) {
        if (valid & k.m_bit) {
            out = k.m_text;
            return;
        }
    }
}

void RawFormatLatitude(double lat, std::string& value, std::string& hemisphere)
{
    i_FormatCoord(lat, 'N', 'S', value, hemisphere);
}

void RawFormatLongitude(double lon, std::string& value, std::string& hemisphere)
{
    i_FormatCoord(lon, 'E', 'W', value, hemisphere);
}

void RawFormatSatCounts(uint16_t counts, std::string& out)
{
    out.clear();
    // Both counts are space-padded to width 2: 0x0305 gives " 3/ 5" and 0x0A0C gives "10/12".
    RawAppendInt(out, counts >> 8, 2);
    out += '/';
    RawAppendInt(out, counts & 0xFF, 2);
}

void RawFormatSatInfo(const RawLogRecord_S& record, bool elevation, bool azimuth, bool snr, std::string& out)
{
    out.clear();
    bool first = true;
    // An empty list gives an empty text; the parts are joined by ';', so the whole list stays in
    // one CSV column.
    for (const RawSatellite_S& sat : record.Satellites()) {
        if (!first)
            out += ';';
        first = false;
        // The used flag is bit 0x100 of m_id, and only the low byte is printed as the id; id 0x105
        // with elevation 45, asking only for elevation, gives "#05-45".
        if (sat.m_id & RawSatellite_S::kUsed)
            out += '#';
        RawAppendInt(out, sat.m_id & 0xFF, 2, true);
        if (elevation) {
            out += '-';
            RawAppendInt(out, sat.m_elevation, 2, true);
        }
        if (azimuth) {
            out += '-';
            RawAppendInt(out, sat.m_azimuth, 2, true);
        }
        if (snr) {
            out += '-';
            RawAppendInt(out, sat.m_snr, 2, true);
        }
    }
}
