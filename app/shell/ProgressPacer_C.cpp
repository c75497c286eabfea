// ProgressPacer_C.cpp: the progress display's timing (ProgressPacer_C.h).
#include "app/shell/ProgressPacer_C.h"

#include <utility>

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

ProgressPacer_C::TimePoint ProgressPacer_C::Now()
{
  return i_Clock() ? i_Clock()() : std::chrono::steady_clock::now();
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
