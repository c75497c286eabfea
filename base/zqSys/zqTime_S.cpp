// zqTime_S.cpp: conversions of the 1601-based time count to Unix seconds and calendar
// fields. Base library. Breakdowns use gmtime_r / localtime_r, so local time follows
// the process's TZ; the accepted range is fixed here, not left to the C library.
#include "base/zqSys/zqTime_S.h"

#include <ctime>

namespace
{

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
int64_t i_DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool i_IsLeap(int y)
{
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int i_DaysInMonth(int y, int m)
{
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && i_IsLeap(y) ? 29 : kDays[m - 1];
}

void i_CopyFields(const std::tm& tm, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
  year = tm.tm_year + 1900;
  month = tm.tm_mon + 1;
  day = tm.tm_mday;
  hour = tm.tm_hour;
  minute = tm.tm_min;
  second = tm.tm_sec;
}

} // namespace

bool zqTime_S::FromUnixTime(int64_t seconds, zqTime_S& out)
{
  constexpr uint64_t kMaxBefore = kUnixEpoch / kPerSecond;
  constexpr uint64_t kMaxAfter = (UINT64_MAX - kUnixEpoch) / kPerSecond;
  if (seconds >= 0) {
    if (static_cast<uint64_t>(seconds) > kMaxAfter)
      return false;
    out.m_count = kUnixEpoch + static_cast<uint64_t>(seconds) * kPerSecond;
  } else {
    // -(seconds + 1) + 1 avoids negating INT64_MIN.
    const uint64_t before = static_cast<uint64_t>(-(seconds + 1)) + 1;
    if (before > kMaxBefore)
      return false;
    out.m_count = kUnixEpoch - before * kPerSecond;
  }
  return true;
}

bool zqTime_S::FromUtcFields(int year, int month, int day, int hour, int minute, int second, zqTime_S& out)
{
  if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > i_DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  const int64_t days = i_DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return FromUnixTime(days * 86400 + hour * 3600 + minute * 60 + second, out);
}

bool zqTime_S::ToUnixTime(int64_t& seconds) const
{
  // Floor division on both sides of the epoch: one interval before it is -1 s.
  if (m_count >= kUnixEpoch)
    seconds = static_cast<int64_t>((m_count - kUnixEpoch) / kPerSecond);
  else
    seconds = -static_cast<int64_t>((kUnixEpoch - m_count + kPerSecond - 1) / kPerSecond);
  return true;
}

bool zqTime_S::GetUtcFields(int& year, int& month, int& day, int& hour, int& minute, int& second,
                            int32_t offsetSeconds) const
{
  int64_t secs = 0;
  ToUnixTime(secs);
  secs += offsetSeconds;
  if (secs < 0 || secs > kMaxFieldSeconds)
    return false;
  const auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!gmtime_r(&t, &tm))
    return false;
  i_CopyFields(tm, year, month, day, hour, minute, second);
  return true;
}

bool zqTime_S::GetLocalFields(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
  int64_t secs = 0;
  ToUnixTime(secs);
  if (secs < 0 || secs > kMaxFieldSeconds)
    return false;
  const auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
  // localtime_r need not re-read TZ by itself; tzset makes a changed TZ count.
  tzset();
  if (!localtime_r(&t, &tm))
    return false;
  i_CopyFields(tm, year, month, day, hour, minute, second);
  return true;
}

int CompareTimeParts(uint32_t high1, uint32_t low1, uint32_t high2, uint32_t low2)
{
  const zqTime_S a(high1, low1);
  const zqTime_S b(high2, low2);
  return a > b ? 1 : (a < b ? -1 : 0);
}
