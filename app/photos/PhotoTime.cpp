// PhotoTime.cpp: calendar arithmetic on the 1601-based time scale, the EXIF date text,
// the shown texts and the exposure rounding (PhotoTime.h).  Headless photo layer.
#include "app/photos/PhotoTime.h"

#include <cstdio>

namespace
{

constexpr int64_t kSecondsPerDay = 86400;
// Days from 0000-03-01 to 1601-01-01 in the proleptic Gregorian calendar.
int64_t i_DaysFromCivil(int64_t y, int m, int d)
{
  // January and February count as months 11 and 12 of the previous year, so a leap day falls at
  // the end of a March-based year.
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days; for negative years the 399 makes it round
  // down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: March 1 gives (2)/5 + 0 = 0, January 1 gives (153*10+2)/5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// Day count of 1601-01-01 on the same scale; adding or subtracting it converts between that scale
// and days since 1601.
const int64_t kDays1601 = i_DaysFromCivil(1601, 1, 1);

void i_CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Year of the era with the leap days of 4-, 100- and 400-year cycles removed before dividing by
  // 365.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Years of March-based January and February move back to the calendar year.
  y = yoe + era * 400 + (m <= 2);
}

bool i_IsLeap(int y)
{
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int i_DaysInMonth(int y, int m)
{
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && i_IsLeap(y) ? 29 : kDays[m - 1];
}

// sscanf's "%d" on a text: blanks skipped, an optional sign, digits.
bool i_ReadInt(std::string_view& s, int& out)
{
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f'))
    ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    neg = s[i++] == '-';
  const size_t start = i;
  int64_t v = 0;
  // Accumulation stops once v reaches 100000000, keeping it within int; for "1234567890" v is
  // 123456789 and the remaining digit is consumed below.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000)
    v = v * 10 + (s[i++] - '0');
  while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    ++i;
  // A sign with no digits, or no digits at all, fails and leaves s unchanged.
  if (i == start)
    return false;
  out = static_cast<int>(neg ? -v : v);
  s.remove_prefix(i);
  return true;
}

// A format character: a blank matches any run of blanks, others themselves.
bool i_Expect(std::string_view& s, char c)
{
  // Only spaces and tabs are skipped here, and zero of them also matches.
  if (c == ' ') {
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t'))
      s.remove_prefix(1);
    return true;
  }
  if (s.empty() || s[0] != c)
    return false;
  s.remove_prefix(1);
  return true;
}

} // namespace

// The time is unsigned, so days never go below 1601-01-01; years past 9999 are refused because the
// texts use four-digit years.
bool PhotoTimeToParts(uint64_t time, PhotoDateTime_S& out)
{
  const int64_t secs = static_cast<int64_t>(time / kUnitsPerSecond);
  const int64_t days = secs / kSecondsPerDay;
  const int64_t rest = secs % kSecondsPerDay;
  int64_t y = 0;
  int m = 0, d = 0;
  i_CivilFromDays(days + kDays1601, y, m, d);
  if (y > 9999)
    return false;
  out.year = static_cast<int>(y);
  out.month = m;
  out.day = d;
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest / 60 % 60);
  out.second = static_cast<int>(rest % 60);
  return true;
}

bool PhotoPartsToTime(const PhotoDateTime_S& p, uint64_t& out)
{
  // Each field is checked, including the day against its month with leap Februaries, so no
  // out-of-range part reaches the day arithmetic.
  if (p.year < 1601 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > i_DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 ||
      p.second < 0 || p.second > 59)
    return false;
  const int64_t days = i_DaysFromCivil(p.year, p.month, p.day) - kDays1601;
  const int64_t secs = days * kSecondsPerDay + p.hour * 3600 + p.minute * 60 + p.second;
  out = static_cast<uint64_t>(secs) * kUnitsPerSecond;
  return true;
}

// Expects "YYYY:MM:DD HH:MM:SS", for example "2021:07:04 12:30:00"; a missing separator, missing
// digits or an invalid date all give 0.
uint64_t ParseExifDateTime(std::string_view text)
{
  PhotoDateTime_S p;
  int* fields[] = {&p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second};
  const char seps[] = {':', ':', ' ', ':', ':'};
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && !i_Expect(text, seps[i - 1]))
      return 0;
    if (!i_ReadInt(text, *fields[i]))
      return 0;
  }
  uint64_t t = 0;
  return PhotoPartsToTime(p, t) ? t : 0;
}

std::string FormatExifDateTime(uint64_t time)
{
  PhotoDateTime_S p;
  if (!PhotoTimeToParts(time, p))
    return std::string();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4d:%.2d:%.2d %.2d:%.2d:%.2d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return buf;
}

zqStrW_C FormatTimeOfDay(uint64_t time)
{
  PhotoDateTime_S p;
  zqStrW_C text;
  if (PhotoTimeToParts(time, p))
    text.Format(u"%.2d:%.2d:%.2d", p.hour, p.minute, p.second);
  return text;
}

zqStrW_C FormatDate(uint64_t time)
{
  PhotoDateTime_S p;
  zqStrW_C text;
  if (PhotoTimeToParts(time, p))
    text.Format(u"%.4d-%.2d-%.2d", p.year, p.month, p.day);
  return text;
}

int32_t ExposureFromSeconds(double x, int32_t old)
{
  if (!(x > 0))
    return old;
  if (x >= 1)
    return x >= 2147483647.0 ? -2147483647 : -static_cast<int32_t>(x);
  const double inv = 1.0 / x;
  int32_t n = inv >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(inv);
  const int32_t r = n % 10;
  if (r > 5 && n <= 2147483647 - 10)
    n = n - r + 10;
  else if (r > 0 && r < 5)
    n -= r;
  return n;
}

bool AddTimeSpan(uint64_t time, int64_t span, uint64_t& out)
{
  if (span < 0) {
    // Written as -(span+1)+1 so that INT64_MIN does not overflow on negation; span -5 gives 4 + 1
    // = 5.
    const uint64_t back = static_cast<uint64_t>(-(span + 1)) + 1;
    if (back > time)
      return false;
    out = time - back;
    return true;
  }
  // Refuses a sum past UINT64_MAX instead of wrapping around.
  if (static_cast<uint64_t>(span) > UINT64_MAX - time)
    return false;
  out = time + static_cast<uint64_t>(span);
  return true;
}

bool PhotoTimeSpan(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int64_t& out)
{
  const int64_t parts[] = {days, hours, minutes, seconds};
  // Per-part unit counts, 10,000,000 per second times 60, 3600 and 86400; every multiply and
  // running sum is checked for overflow, and negative parts are allowed.
  const int64_t units[] = {864000000000LL, 36000000000LL, 600000000LL, 10000000LL};
  int64_t span = 0;
  for (int i = 0; i < 4; ++i) {
    int64_t v = 0;
    if (__builtin_mul_overflow(parts[i], units[i], &v) || __builtin_add_overflow(span, v, &span))
      return false;
  }
  out = forward ? span : -span;
  return true;
}
