// DisplayTime.cpp: the display-zone date and time texts (DisplayTime.h).  The calendar
// fields come from the time value itself, so the process's TZ plays no part; only the
// locale's forms of "%x" and "%X" do.
#include "app/tracks/DisplayTime.h"

#include <ctime>

#include "app/shell/ShellApp_C.h"

namespace
{

zqStrW_C i_Format(zqTime_S utc, int32_t biasMinutes, const char* pattern)
{
  std::tm t{};
  if (!utc.GetUtcFields(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                        -biasMinutes * 60))
    return zqStrW_C();
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  // Week day and day of the year for locales whose forms name them.
  std::tm probe = t;
  const time_t days = timegm(&probe);
  if (days != static_cast<time_t>(-1)) {
    t.tm_wday = probe.tm_wday;
    t.tm_yday = probe.tm_yday;
  }
  char buf[256];
  const std::size_t n = std::strftime(buf, sizeof buf, pattern, &t);
  if (n == 0)
    return zqStrW_C();
  return zqStrW_C::FromUtf8(std::string(buf, n));
}

} // namespace

int32_t GetDisplayZoneBias()
{
  return ShellApp_C::Get().GetTimeOptions().dispBias;
}

zqStrW_C FormatLocalDateText(zqTime_S utc, int32_t biasMinutes)
{
  return i_Format(utc, biasMinutes, "%x");
}

zqStrW_C FormatTimeInDisplayZone(zqTime_S utc, int32_t biasMinutes)
{
  return i_Format(utc, biasMinutes, "%X");
}

zqStrW_C FormatLocalDateText(zqTime_S utc)
{
  return FormatLocalDateText(utc, GetDisplayZoneBias());
}

zqStrW_C FormatTimeInDisplayZone(zqTime_S utc)
{
  return FormatTimeInDisplayZone(utc, GetDisplayZoneBias());
}
