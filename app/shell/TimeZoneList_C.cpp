// TimeZoneList_C.cpp: the time-zone list over ICU (TimeZoneList_C.h).
// Headless shell layer.  ICU knows which of its zones each Windows name stands for
// (the CLDR "001" mapping); the yearly change dates are taken from the zone's rules
// around the present and written in the Windows form.
#include "app/shell/TimeZoneList_C.h"

#include <algorithm>
#include <future>
#include <memory>
#include <set>
#include <string>

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/dtrule.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/ures.h>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqSys.h"

namespace
{

std::u16string i_Std(const icu::UnicodeString& s)
{
  return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

bool i_LessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) {
                                        return SysToLowerAscii(x) < SysToLowerAscii(y);
                                      });
}

// Every Windows name ICU maps zones to: the keys of its "windowsZones" table (CLDR's
// mapping), read in one pass.  Asking ICU for the Windows name of each of its 600 zones
// walks that table once per zone; the start-up window pays for this list.
std::vector<std::u16string> i_WindowsNames()
{
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUResourceBundlePointer top(ures_openDirect(nullptr, "windowsZones", &status));
  icu::LocalUResourceBundlePointer map(ures_getByKey(top.getAlias(), "mapTimezones", nullptr, &status));
  std::set<std::u16string> names;
  while (U_SUCCESS(status) && ures_hasNext(map.getAlias())) {
    icu::LocalUResourceBundlePointer win(ures_getNextResource(map.getAlias(), nullptr, &status));
    const char* key = U_SUCCESS(status) ? ures_getKey(win.getAlias()) : nullptr;
    if (key && *key)
      names.insert(std::u16string(key, key + std::char_traits<char>::length(key)));
  }
  std::vector<std::u16string> out(names.begin(), names.end());
  std::stable_sort(out.begin(), out.end(), i_LessIgnoringCase);
  return out;
}

// The local time before the change, as Windows gives it, from an ICU rule.
TzSysTime_S i_ChangeDate(const icu::AnnualTimeZoneRule& rule, int32_t rawOffset,
                         int32_t savingsBefore)
{
  const icu::DateTimeRule* dr = rule.getRule();
  TzSysTime_S t;
  t.wMonth = static_cast<uint16_t>(dr->getRuleMonth() + 1);
  t.wDayOfWeek = static_cast<uint16_t>(std::max(0, dr->getRuleDayOfWeek() - 1));
  switch (dr->getDateRuleType()) {
  case icu::DateTimeRule::DOW: {
    const int32_t w = dr->getRuleWeekInMonth();
    t.wDay = static_cast<uint16_t>(w < 0 || w > 5 ? 5 : w);
    break;
  }
  case icu::DateTimeRule::DOW_GEQ_DOM:
    t.wDay = static_cast<uint16_t>(std::min(5, (dr->getRuleDayOfMonth() - 1) / 7 + 1));
    break;
  case icu::DateTimeRule::DOW_LEQ_DOM:
    t.wDay = static_cast<uint16_t>(dr->getRuleDayOfMonth() >= 28 ? 5 : dr->getRuleDayOfMonth() / 7);
    break;
  default: // a fixed day of the month: the Windows form has no such rule
    t.wDay = static_cast<uint16_t>(std::min(5, (dr->getRuleDayOfMonth() - 1) / 7 + 1));
    break;
  }
  int64_t ms = dr->getRuleMillisInDay();
  if (dr->getTimeRuleType() == icu::DateTimeRule::UTC_TIME)
    ms += rawOffset + savingsBefore;
  else if (dr->getTimeRuleType() == icu::DateTimeRule::STANDARD_TIME)
    ms += savingsBefore;
  const int64_t day = 24LL * 3600 * 1000;
  ms = ((ms % day) + day) % day;
  t.wHour = static_cast<uint16_t>(ms / 3600000);
  t.wMinute = static_cast<uint16_t>(ms / 60000 % 60);
  return t;
}

TimeZoneInfo_S i_Info(const icu::TimeZone& zone)
{
  TimeZoneInfo_S tzi;
  const int32_t raw = zone.getRawOffset();
  tzi.bias = -raw / 60000;
  const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone);
  if (!basic)
    return tzi;
  UErrorCode status = U_ZERO_ERROR;
  icu::InitialTimeZoneRule* initial = nullptr;
  icu::AnnualTimeZoneRule* stdRule = nullptr;
  icu::AnnualTimeZoneRule* dstRule = nullptr;
  basic->getSimpleRulesNear(icu::Calendar::getNow(), initial, stdRule, dstRule, status);
  if (U_SUCCESS(status) && stdRule && dstRule) {
    const int32_t savings = dstRule->getDSTSavings();
    tzi.daylightBias = -savings / 60000;
    tzi.daylightDate = i_ChangeDate(*dstRule, raw, 0);
    tzi.standardDate = i_ChangeDate(*stdRule, raw, savings);
  }
  delete initial;
  delete stdRule;
  delete dstRule;
  return tzi;
}

std::u16string i_DisplayName(const icu::TimeZone& zone, const std::u16string& winName)
{
  icu::UnicodeString generic;
  zone.getDisplayName(false, icu::TimeZone::LONG_GENERIC, icu::Locale::getUS(), generic);
  const int32_t minutes = zone.getRawOffset() / 60000;
  zqStrW_C head;
  head.Format(u"(UTC%c%02d:%02d) ", minutes < 0 ? u'-' : u'+', std::abs(minutes) / 60,
              std::abs(minutes) % 60);
  std::u16string text = head.Std();
  // ICU's own name when it has one, else the Windows name; the Windows name follows so
  // that zones sharing a generic name stay apart.
  if (generic.length() > 0 && !generic.startsWith(u"GMT"))
    text += i_Std(generic) + u" - " + winName;
  else
    text += winName;
  return text;
}

// The ICU zone a Windows name stands for; null when none.
std::unique_ptr<icu::TimeZone> i_ZoneOf(const std::u16string& winName)
{
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString id;
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString(winName.data(), static_cast<int32_t>(winName.size())),
                                   nullptr, id, status);
  if (U_FAILURE(status) || id.length() == 0)
    return nullptr;
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(id));
}

} // namespace

TimeZoneList_C::TimeZoneList_C()
{
  Load();
}

bool TimeZoneList_C::Load()
{
  m_entries.clear();
  for (const std::u16string& name : i_WindowsNames()) {
    std::unique_ptr<icu::TimeZone> zone = i_ZoneOf(name);
    if (!zone)
      continue;
    TimeZoneEntry_S e;
    e.standardName = name;
    e.displayName = i_DisplayName(*zone, name);
    e.tzi = i_Info(*zone);
    m_entries.push_back(std::move(e));
  }
  return !m_entries.empty();
}

bool TimeZoneList_C::FindByStdName(const char16_t* name, const TimeZoneInfo_S** tzi) const
{
  if (tzi)
    *tzi = nullptr;
  const std::u16string key = name ? name : u"";
  for (const TimeZoneEntry_S& e : m_entries) {
    if (e.standardName == key) {
      if (tzi)
        *tzi = &e.tzi;
      return true;
    }
  }
  return false;
}

namespace
{

std::future<TimeZoneList_C>& i_Preloaded()
{
  static std::future<TimeZoneList_C> list;
  return list;
}

} // namespace

void PreloadTimeZoneList()
{
  std::future<TimeZoneList_C>& list = i_Preloaded();
  if (!list.valid())
    list = std::async(std::launch::async, [] { return TimeZoneList_C(); });
}

TimeZoneList_C TakeTimeZoneList()
{
  std::future<TimeZoneList_C>& list = i_Preloaded();
  return list.valid() ? list.get() : TimeZoneList_C();
}

std::u16string GetSystemTimeZoneStdName()
{
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  if (host) {
    icu::UnicodeString id;
    host->getID(id);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString win;
    icu::TimeZone::getWindowsID(id, win, status);
    if (U_SUCCESS(status) && win.length() > 0)
      return i_Std(win);
  }
  return u"UTC";
}

int32_t GetTimeZoneBias(const char16_t* stdName, bool withDaylight)
{
  if (!stdName || !*stdName)
    return 0;
  std::unique_ptr<icu::TimeZone> zone = i_ZoneOf(stdName);
  if (!zone)
    return 0;
  const TimeZoneInfo_S tzi = i_Info(*zone);
  return tzi.bias + (withDaylight ? tzi.daylightBias : 0);
}
