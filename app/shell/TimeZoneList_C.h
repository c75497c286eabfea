// TimeZoneList_C.h: the list of time zones under their Windows names, with each
// zone's biases, as photo matching and the display of times need them.
// Headless shell layer over ICU; used by start-up (photo and display biases), the
// options dialog, the main frame's zone box and the toolOptions command.  The Windows
// zone name ("W. Europe Standard Time") is the key the options store; ICU maps it to
// its zone.  Biases are in minutes with UTC = local time + bias, as Windows has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A date of a yearly change in the Windows form: month 1-12, day of week 0 (Sunday)
// to 6, day = the week of the month 1-5 (5: the last), hour and minute of local time
// before the change; all zero when the zone does not change.
struct TzSysTime_S {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

// The zone's facts in the layout of the registry's "TZI" value.
struct TimeZoneInfo_S {
  int32_t bias = 0;         // minutes; UTC = local standard time + bias
  int32_t standardBias = 0; // added to bias in standard time (0)
  int32_t daylightBias = 0; // added to bias in daylight time (-60 in most zones that have it)
  TzSysTime_S standardDate;
  TzSysTime_S daylightDate;
};

struct TimeZoneEntry_S {
  std::u16string displayName;  // "(UTC+01:00) Central European Time - Berlin"
  std::u16string standardName; // the Windows name, the key stored in the options
  TimeZoneInfo_S tzi;
};

class TimeZoneList_C
{
public:
  // An empty list, loaded at once.
  TimeZoneList_C();

  // Empties the list and fills it with every Windows zone ICU knows, ordered by name
  // ignoring case (the registry's order).  False when ICU lists none.
  bool Load();

  // The entry of that Windows name, compared exactly (case matters); false and null
  // when there is none.
  bool FindByStdName(const char16_t* name, const TimeZoneInfo_S** tzi) const;

  const std::vector<TimeZoneEntry_S>& GetEntries() const { return m_entries; }
  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

private:
  std::vector<TimeZoneEntry_S> m_entries;
};

// Starts loading the list on a thread of its own (ICU reads every zone's rules and names:
// tens of milliseconds), so that the start-up's other work runs meanwhile. Main thread
// only; a call while a list is loading or waiting to be taken does nothing.
void PreloadTimeZoneList();
// The list PreloadTimeZoneList started, waited for, or one loaded now when none was
// started (or it was taken already).
TimeZoneList_C TakeTimeZoneList();

// The Windows name of the system's current zone (from TZ or the system's setting,
// read afresh on each call); "UTC" when it has none.
std::u16string GetSystemTimeZoneStdName();
// The bias of the zone of that Windows name, plus its daylight bias when withDaylight
// is set; 0 when the name is empty or unknown.
int32_t GetTimeZoneBias(const char16_t* stdName, bool withDaylight);
