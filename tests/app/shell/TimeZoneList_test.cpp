// TimeZoneList_test.cpp: zones are listed under their Windows names with the biases
// and change dates Windows gives them; lookups are exact; unknown zones give bias 0.
#include "app/shell/TimeZoneList_C.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqSys.h"

namespace
{

struct Zone_S {
  const char16_t* name;
  int32_t bias;
  int32_t daylightBias;
  TzSysTime_S daylightDate; // month, day of week, week, hour, minute
  TzSysTime_S standardDate;
};

TzSysTime_S D(uint16_t month, uint16_t week, uint16_t hour)
{
  TzSysTime_S t;
  t.wMonth = month;
  t.wDayOfWeek = 0; // Sunday
  t.wDay = week;
  t.wHour = hour;
  return t;
}

void ExpectDate(const TzSysTime_S& got, const TzSysTime_S& want, const char* what)
{
  EXPECT_EQ(got.wMonth, want.wMonth) << what;
  EXPECT_EQ(got.wDayOfWeek, want.wDayOfWeek) << what;
  EXPECT_EQ(got.wDay, want.wDay) << what;
  EXPECT_EQ(got.wHour, want.wHour) << what;
  EXPECT_EQ(got.wMinute, want.wMinute) << what;
}

} // namespace

TEST(TimeZoneList, KnownZonesHaveWindowsBiasesAndDates)
{
  const Zone_S zones[] = {
    // Second Sunday of March 2:00 / first Sunday of November 2:00.
    {u"Pacific Standard Time", 480, -60, D(3, 2, 2), D(11, 1, 2)},
    // Last Sunday of March 2:00 / last Sunday of October 3:00 (local daylight time).
    {u"W. Europe Standard Time", -60, -60, D(3, 5, 2), D(10, 5, 3)},
    {u"India Standard Time", -330, 0, TzSysTime_S{}, TzSysTime_S{}},
    {u"UTC", 0, 0, TzSysTime_S{}, TzSysTime_S{}},
  };
  TimeZoneList_C list;
  ASSERT_GT(list.GetCount(), 100);
  for (const Zone_S& z : zones) {
    const TimeZoneInfo_S* tzi = nullptr;
    const std::string name = zqStrW_C(z.name).ToUtf8();
    ASSERT_TRUE(list.FindByStdName(z.name, &tzi)) << name;
    ASSERT_NE(tzi, nullptr);
    EXPECT_EQ(tzi->bias, z.bias) << name;
    EXPECT_EQ(tzi->standardBias, 0) << name;
    EXPECT_EQ(tzi->daylightBias, z.daylightBias) << name;
    ExpectDate(tzi->daylightDate, z.daylightDate, name.c_str());
    ExpectDate(tzi->standardDate, z.standardDate, name.c_str());
    EXPECT_EQ(GetTimeZoneBias(z.name, false), z.bias) << name;
    EXPECT_EQ(GetTimeZoneBias(z.name, true), z.bias + z.daylightBias) << name;
  }
}

TEST(TimeZoneList, LookupIsExactAndUnknownNamesGiveBiasZero)
{
  TimeZoneList_C list;
  const TimeZoneInfo_S* tzi = reinterpret_cast<const TimeZoneInfo_S*>(&list);
  EXPECT_FALSE(list.FindByStdName(u"pacific standard time", &tzi));
  EXPECT_EQ(tzi, nullptr);
  EXPECT_FALSE(list.FindByStdName(u"Atlantis Standard Time", &tzi));
  EXPECT_FALSE(list.FindByStdName(nullptr, &tzi));
  EXPECT_EQ(GetTimeZoneBias(u"Atlantis Standard Time", true), 0);
  EXPECT_EQ(GetTimeZoneBias(u"", true), 0);
  EXPECT_EQ(GetTimeZoneBias(nullptr, false), 0);
}

TEST(TimeZoneList, ListIsInRegistryOrderWithUniqueNamesAndDisplayTexts)
{
  TimeZoneList_C list;
  const auto& e = list.GetEntries();
  for (std::size_t i = 1; i < e.size(); ++i) {
    std::u16string a = e[i - 1].standardName, b = e[i].standardName;
    for (auto& c : a)
      c = SysToLowerAscii(c);
    for (auto& c : b)
      c = SysToLowerAscii(c);
    EXPECT_LT(a, b) << zqStrW_C(std::u16string_view(e[i].standardName)).ToUtf8();
  }
  for (const TimeZoneEntry_S& z : e)
    EXPECT_EQ(z.displayName.rfind(u"(UTC", 0), 0u) << zqStrW_C(std::u16string_view(z.displayName)).ToUtf8();
}

// The list holds every Windows name some ICU zone maps to, and no other: ICU asked zone
// by zone is the oracle.
TEST(TimeZoneList, ListsExactlyTheWindowsNamesOfIcuZones)
{
  std::set<std::u16string> expected;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createEnumeration(status));
  ASSERT_TRUE(U_SUCCESS(status) && ids);
  while (const icu::UnicodeString* id = ids->snext(status)) {
    UErrorCode st = U_ZERO_ERROR;
    icu::UnicodeString win;
    icu::TimeZone::getWindowsID(*id, win, st);
    if (U_SUCCESS(st) && win.length() > 0)
      expected.insert(std::u16string(win.getBuffer(), static_cast<std::size_t>(win.length())));
  }
  const TimeZoneList_C list;
  std::set<std::u16string> listed;
  for (const TimeZoneEntry_S& z : list.GetEntries())
    listed.insert(z.standardName);
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(listed, expected);
}

TEST(TimeZoneList, SystemZoneNameFollowsTz)
{
  const std::string old = std::getenv("TZ") ? std::getenv("TZ") : "";
  setenv("TZ", "America/Los_Angeles", 1);
  EXPECT_EQ(GetSystemTimeZoneStdName(), u"Pacific Standard Time");
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(GetSystemTimeZoneStdName(), u"UTC");
  setenv("TZ", old.c_str(), 1);
}

// The list read on its own thread at start-up is the list read in place, and it is handed
// out once: a second take reads the list again.
TEST(TimeZoneList, PreloadedListEqualsOneReadInPlace)
{
  const TimeZoneList_C inPlace;
  ASSERT_GT(inPlace.GetCount(), 100);
  for (int round = 0; round < 2; ++round) {
    if (round == 0)
      PreloadTimeZoneList();
    const TimeZoneList_C taken = TakeTimeZoneList();
    ASSERT_EQ(taken.GetCount(), inPlace.GetCount()) << "round " << round;
    for (int32_t i = 0; i < taken.GetCount(); ++i) {
      const TimeZoneEntry_S& a = taken.GetEntries()[static_cast<std::size_t>(i)];
      const TimeZoneEntry_S& b = inPlace.GetEntries()[static_cast<std::size_t>(i)];
      EXPECT_EQ(a.standardName, b.standardName);
      EXPECT_EQ(a.displayName, b.displayName);
      EXPECT_EQ(a.tzi.bias, b.tzi.bias);
      EXPECT_EQ(a.tzi.daylightBias, b.tzi.daylightBias);
    }
  }
}
