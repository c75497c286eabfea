// zqTime_S.h: a point in time as 100 ns intervals since 1601-01-01 00:00:00 UTC (the
// file-time scale), held as one unsigned 64-bit count. Base library; used by track
// points, photo times, log records and every writer that prints a time.
// Calendar breakdowns accept 1970-01-01 00:00:00 to 3001-01-01 07:59:59 (after any
// offset) and report false outside that range; they never depend on process locale.
#pragma once

#include <compare>
#include <cstdint>

struct zqTime_S {
  // Intervals between 1601-01-01 and 1970-01-01.
  static constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
  static constexpr uint64_t kPerSecond = 10000000ULL;
  // Last second the calendar breakdowns accept: 3001-01-01 07:59:59 UTC.
  static constexpr int64_t kMaxFieldSeconds = 32535244799LL;

  constexpr zqTime_S() = default;
  constexpr explicit zqTime_S(uint64_t count) : m_count(count) {}
  // From the two halves of a file time, high half first.
  constexpr zqTime_S(uint32_t high, uint32_t low) : m_count((uint64_t{high} << 32) | low) {}

  // Whole seconds since the Unix epoch (may be negative); false when they do not fit.
  static bool FromUnixTime(int64_t seconds, zqTime_S& out);
  // From UTC calendar fields (month 1-12, day 1-31, hour 0-23, minute and second
  // 0-59), years 1601 to 30827; false when a field is out of range.
  static bool FromUtcFields(int year, int month, int day, int hour, int minute, int second, zqTime_S& out);

  constexpr uint64_t GetCount() const { return m_count; }
  constexpr uint32_t GetHigh() const { return static_cast<uint32_t>(m_count >> 32); }
  constexpr uint32_t GetLow() const { return static_cast<uint32_t>(m_count); }

  // Seconds since 1970-01-01 00:00:00 UTC, rounded toward minus infinity. Always true.
  bool ToUnixTime(int64_t& seconds) const;
  // Calendar fields in UTC after adding offsetSeconds: full year, month 1-12, day
  // 1-31, hour 0-23, minute 0-59, second 0-59. False (outputs untouched) out of range.
  bool GetUtcFields(int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int32_t offsetSeconds) const;
  // The same fields in the process's local time zone (TZ), without offset.
  bool GetLocalFields(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

  friend constexpr auto operator<=>(const zqTime_S&, const zqTime_S&) = default;

  uint64_t m_count = 0;
};

// Three-way comparison of two times given as (high, low) halves, both unsigned:
// 1 when the first is later, -1 when earlier, 0 when equal.
int CompareTimeParts(uint32_t high1, uint32_t low1, uint32_t high2, uint32_t low2);
