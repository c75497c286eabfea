// zqTime_test.cpp: the 1601-based time count: Unix seconds rounded down, calendar
// fields in UTC with offsets and in local time (TZ set by the tests), the accepted
// range, and ordering by halves.
#include "base/zqSys/zqTime_S.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace
{

// The count at 1970-01-01 UTC, in 100-nanosecond ticks since 1601; 10000000 ticks make one second
// throughout these tests.
constexpr uint64_t kEpoch = 116444736000000000ULL;

// One calendar reading; the defaulted == lets EXPECT_EQ compare optionals of it directly.
struct Fields {
  int y, mo, d, h, mi, s;
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Fields& f)
{
  return os << f.y << '-' << f.mo << '-' << f.d << ' ' << f.h << ':' << f.mi << ':' << f.s;
}

std::optional<Fields> Utc(uint64_t count, int32_t offset = 0)
{
  // Every field starts at -1 so that a failed call can be checked for leaving all outputs
  // untouched.
  Fields f{-1, -1, -1, -1, -1, -1};
  // offset is a number of seconds added before the split into fields, as the 3600 and -3600 cases
  // show.
  if (!zqTime_S(count).GetUtcFields(f.y, f.mo, f.d, f.h, f.mi, f.s, offset)) {
    EXPECT_EQ(f, (Fields{-1, -1, -1, -1, -1, -1})) << "outputs written on failure";
    return std::nullopt;
  }
  return f;
}

std::optional<Fields> Local(uint64_t count)
{
  Fields f{};
  if (!zqTime_S(count).GetLocalFields(f.y, f.mo, f.d, f.h, f.mi, f.s))
    return std::nullopt;
  return f;
}

// Fails the current test if the fields are refused, and then returns whatever t holds.
uint64_t FromUtc(int y, int mo, int d, int h, int mi, int s)
{
  zqTime_S t;
  EXPECT_TRUE(zqTime_S::FromUtcFields(y, mo, d, h, mi, s, t));
  return t.GetCount();
}

// Sets TZ for one test and restores the previous value afterwards.
class ScopedTz
{
public:
  // Keeps the old TZ, if there was one, so the destructor can restore or unset it. tzset makes the
  // C library reread TZ at once, so local-time conversions see the new zone.
  explicit ScopedTz(const char* tz)
  {
    if (const char* old = std::getenv("TZ"))
      m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTz()
  {
    if (m_old)
      setenv("TZ", m_old->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  std::optional<std::string> m_old;
};

} // namespace

TEST(ZqTime, ToUnixTimeRoundsTowardMinusInfinity)
{
  // Before 1970 the seconds must round down, not toward zero: one tick before the epoch is -1 s,
  // and 10000001 ticks before is -2 s. Count 0 is the start of 1601, 11644473600 s earlier. s
  // starts at 12345 to show that it is overwritten.
  const struct {
    uint64_t count;
    int64_t seconds;
  } cases[] = {
      {kEpoch, 0},
      {kEpoch - 1, -1},
      {kEpoch + 9999999, 0},
      {kEpoch + 10000000, 1},
      {kEpoch - 10000000, -1},
      {kEpoch - 10000001, -2},
      {0, -11644473600},
      {UINT64_MAX, static_cast<int64_t>((UINT64_MAX - kEpoch) / 10000000)},
  };
  for (const auto& c : cases) {
    int64_t s = 12345;
    EXPECT_TRUE(zqTime_S(c.count).ToUnixTime(s));
    EXPECT_EQ(s, c.seconds) << c.count;
  }
}

TEST(ZqTime, HalvesAreHighFirst)
{
  // The first argument is the high 32 bits of the count and the second the low 32 bits.
  const zqTime_S t(0x01D2B3C4u, 0x89ABCDEFu);
  EXPECT_EQ(t.GetCount(), 0x01D2B3C489ABCDEFull);
  EXPECT_EQ(t.GetHigh(), 0x01D2B3C4u);
  EXPECT_EQ(t.GetLow(), 0x89ABCDEFu);
}

TEST(ZqTime, UtcFieldsWithOffsetsAndRange)
{
  // maxOk is the last accepted whole second; one second more is refused unless a negative offset
  // pulls it back into range.
  const uint64_t maxOk = kEpoch + 32535244799ull * 10000000; // 3001-01-01 07:59:59
  const struct {
    uint64_t count;
    int32_t offset;
    std::optional<Fields> expect;
  } cases[] = {
      {kEpoch, 0, Fields{1970, 1, 1, 0, 0, 0}},
      {kEpoch - 1, 0, std::nullopt}, // -1 s: before the range
      {kEpoch - 1, 1, Fields{1970, 1, 1, 0, 0, 0}},
      {kEpoch, -1, std::nullopt},
      {FromUtc(2008, 12, 31, 23, 30, 0), 3600, Fields{2009, 1, 1, 0, 30, 0}},
      {FromUtc(2008, 1, 1, 0, 30, 0), -3600, Fields{2007, 12, 31, 23, 30, 0}},
      {FromUtc(2024, 2, 28, 23, 59, 59), 1, Fields{2024, 2, 29, 0, 0, 0}},
      {maxOk, 0, Fields{3001, 1, 1, 7, 59, 59}},
      {maxOk + 10000000, 0, std::nullopt},
      {maxOk + 10000000, -1, Fields{3001, 1, 1, 7, 59, 59}},
      {maxOk, INT32_MAX, std::nullopt},
      {0, INT32_MAX, std::nullopt}, // 1601 plus 68 years is still before 1970
      {UINT64_MAX, INT32_MIN, std::nullopt},
  };
  // The offset can carry across day, month and year boundaries, including the 2024 leap day.
  // Results before 1970 or after maxOk fail, and extreme offsets on extreme counts must not wrap
  // back into the range.
  for (const auto& c : cases)
    EXPECT_EQ(Utc(c.count, c.offset), c.expect) << c.count << " offset " << c.offset;
}

TEST(ZqTime, FromUtcFieldsRoundTripsAndRefusesBadFields)
{
  EXPECT_EQ(FromUtc(1970, 1, 1, 0, 0, 0), kEpoch);
  EXPECT_EQ(FromUtc(1601, 1, 1, 0, 0, 0), 0u);
  // 2008-06-15 12:34:56 UTC is Unix 1213533296.
  EXPECT_EQ(FromUtc(2008, 6, 15, 12, 34, 56), kEpoch + 1213533296ull * 10000000);
  // Each of these readings, including 29 February 2000 and the first of March 2100, must come back
  // unchanged through GetUtcFields.
  for (const Fields& f : {Fields{1999, 12, 31, 23, 59, 59}, Fields{2000, 2, 29, 1, 2, 3},
                          Fields{2100, 3, 1, 0, 0, 0}, Fields{2999, 12, 31, 12, 0, 0}})
    EXPECT_EQ(Utc(FromUtc(f.y, f.mo, f.d, f.h, f.mi, f.s)), f);

  zqTime_S t;
  // These fields are refused: a year before 1601, 29 February in 2001 and in 2100 (a century not
  // divisible by 400), month 13, 31 April, day 0, hour 24, minute 60 and a negative second.
  const Fields bad[] = {{1600, 12, 31, 0, 0, 0}, {2001, 2, 29, 0, 0, 0}, {2100, 2, 29, 0, 0, 0},
                        {2000, 13, 1, 0, 0, 0},  {2000, 4, 31, 0, 0, 0}, {2000, 1, 0, 0, 0, 0},
                        {2000, 1, 1, 24, 0, 0},  {2000, 1, 1, 0, 60, 0}, {2000, 1, 1, 0, 0, -1}};
  for (const Fields& f : bad)
    EXPECT_FALSE(zqTime_S::FromUtcFields(f.y, f.mo, f.d, f.h, f.mi, f.s, t)) << f;

  // -11644473600 s is count 0, the earliest value; one second earlier is refused, and so is either
  // INT64 end.
  EXPECT_TRUE(zqTime_S::FromUnixTime(-11644473600, t));
  EXPECT_EQ(t.GetCount(), 0u);
  EXPECT_FALSE(zqTime_S::FromUnixTime(-11644473601, t));
  EXPECT_FALSE(zqTime_S::FromUnixTime(INT64_MAX, t));
  EXPECT_FALSE(zqTime_S::FromUnixTime(INT64_MIN, t));
}

TEST(ZqTime, LocalFieldsFollowTzIncludingDaylightSaving)
{
  // POSIX rule strings, so the test needs no zone database.
  const uint64_t winter = FromUtc(2008, 1, 15, 12, 0, 0);
  const uint64_t summer = FromUtc(2008, 7, 15, 12, 0, 0);
  {
    // This rule is one hour ahead of UTC in winter and two in summer, so noon UTC reads 13:00 and
    // 14:00.
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(Local(winter), (Fields{2008, 1, 15, 13, 0, 0}));
    EXPECT_EQ(Local(summer), (Fields{2008, 7, 15, 14, 0, 0}));
  }
  {
    // Five hours behind UTC in winter and four in summer; 03:00 UTC on 1 January is still the
    // previous evening locally.
    ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(Local(winter), (Fields{2008, 1, 15, 7, 0, 0}));
    EXPECT_EQ(Local(summer), (Fields{2008, 7, 15, 8, 0, 0}));
    EXPECT_EQ(Local(FromUtc(2008, 1, 1, 3, 0, 0)), (Fields{2007, 12, 31, 22, 0, 0}));
  }
  {
    ScopedTz tz("UTC0");
    EXPECT_EQ(Local(winter), Utc(winter));
    // Local fields have the same range as UTC fields: one tick before 1970 fails, and so does the
    // second after maxOk.
    EXPECT_EQ(Local(kEpoch - 1), std::nullopt);
    EXPECT_EQ(Local(kEpoch + 32535244800ull * 10000000), std::nullopt);
  }
}

TEST(ZqTime, CompareTimePartsOrdersHighHalfThenUnsignedLow)
{
  // The high half decides first, and only on a tie is the low half compared as unsigned, so
  // 0x80000000 beats 1. Each case is also run with its arguments reversed and through <=>.
  const struct {
    uint32_t h1, l1, h2, l2;
    int expect;
  } cases[] = {
      {1, 0, 0, 0xFFFFFFFFu, 1},
      {0, 0xFFFFFFFFu, 1, 0, -1},
      {0, 0x80000000u, 0, 1, 1}, // low half is unsigned
      {0x80000000u, 0, 0x7FFFFFFFu, 0xFFFFFFFFu, 1},
      {5, 5, 5, 5, 0},
      {0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareTimeParts(c.h1, c.l1, c.h2, c.l2), c.expect);
    EXPECT_EQ(CompareTimeParts(c.h2, c.l2, c.h1, c.l1), -c.expect);
    EXPECT_EQ(zqTime_S(c.h1, c.l1) <=> zqTime_S(c.h2, c.l2), c.expect <=> 0);
  }
}
