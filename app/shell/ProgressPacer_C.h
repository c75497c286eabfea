// ProgressPacer_C.h: the timing of a progress display that runs on the UI thread: the
// window appears at the first call 500 ms or more after the start, the window pumps
// events at most about 30 times a second, and a window nobody closed stays one more
// second.  Headless shell layer; the window form (ui/CProgressUi_C) asks it at each
// call of the operation.  The clock can be replaced for tests.
#pragma once

#include <chrono>
#include <functional>

class ProgressPacer_C
{
public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;

  static constexpr std::chrono::milliseconds kShowDelay{500};
  static constexpr std::chrono::milliseconds kPumpGap{33};
  static constexpr std::chrono::milliseconds kLinger{1000};

  // Starts counting now.
  ProgressPacer_C();

  // True when a window that is not shown yet should appear now.
  bool ShowDue() const;
  // True (and noted) when the next pump is due.
  bool TakePump();

  // The clock every pacer reads (null: the coarse monotonic clock again, which runs
  // with the steady clock at a few milliseconds' resolution).
  static void SetClockForTest(Clock clock);
  static TimePoint Now();

private:
  TimePoint m_start;
  TimePoint m_lastPump{};
};
