// ProgressPacer_C.cpp: the progress display's timing (ProgressPacer_C.h).
#include "app/shell/ProgressPacer_C.h"

#include <utility>

#include <time.h>

namespace
{
ProgressPacer_C::Clock& i_Clock()
{
  static ProgressPacer_C::Clock s_clock;
  return s_clock;
}
} // namespace

ProgressPacer_C::ProgressPacer_C() : m_start(Now()) {}

void ProgressPacer_C::SetClockForTest(Clock clock)
{
  i_Clock() = std::move(clock);
}

// The coarse monotonic clock (the steady clock's, read at tick resolution of a few ms)
// costs a few nanoseconds: an operation may report a million times.
ProgressPacer_C::TimePoint ProgressPacer_C::Now()
{
  if (i_Clock())
    return i_Clock()();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(ts.tv_sec) +
                                                                   std::chrono::nanoseconds(ts.tv_nsec)));
}

bool ProgressPacer_C::ShowDue() const
{
  return Now() - m_start >= kShowDelay;
}

bool ProgressPacer_C::TakePump()
{
  const TimePoint now = Now();
  if (now - m_lastPump < kPumpGap)
    return false;
  m_lastPump = now;
  return true;
}
