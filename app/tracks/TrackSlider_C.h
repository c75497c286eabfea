// TrackSlider_C.h: the track slider's model: positions 0-1000 mapped linearly onto the
// current track's time span, the point at a position, the position of a time, the
// playback advance, the events 9 and 13 it sends and the event 9 it follows. Headless;
// the track list pane's slider control shows its position and time text.
#pragma once

#include <cstdint>
#include <string>

#include "base/zqSys/zqTime_S.h"

class NotifyHub_C;
class qorvLine_C;
class qorvWayPoint_C;

class TrackSlider_C {
public:
  static constexpr int kMax = 1000;

  // Takes the track's start and end times (0 for a missing one); null changes nothing.
  // The position stays.
  void SetTrack(qorvLine_C* track);
  qorvLine_C* GetTrack() const { return m_track; }
  // Forgets the track (it was deleted).
  void ClearTrack();

  int GetPos() const { return m_pos; }
  void SetPos(int pos) { m_pos = pos < 0 ? 0 : pos > kMax ? kMax : pos; }
  int64_t GetDuration() const { return m_duration; }
  zqTime_S GetStart() const { return m_start; }

  // (duration / 1000) x position, in 100-ns units; 0 without track.
  int64_t GetTimeOffset() const;
  // "%dhr %.2dmin %.2dsec" of the offset.
  std::u16string TimeText() const;
  // The first logged point at or after the slider's time in the first segment spanning it.
  qorvWayPoint_C* GetWayPointAtPos() const;
  // 0 before the start, without track or with a duration of 0 or less; not capped at 1000.
  int PositionOfTime(zqTime_S time) const;
  // False (and position 0) when already at the end; else moves by step, capped.
  bool Advance(int step);
  // Sends 9 and then 13 for the point at the position; false when there is none.
  bool ReportPosition(NotifyHub_C* hub, int32_t sender) const;
  // Moves to a point another part announced; false when it lies outside the span.
  bool FollowPoint(const qorvWayPoint_C* point);

private:
  qorvLine_C* m_track = nullptr;
  zqTime_S m_start, m_end;
  int64_t m_duration = 0;
  int m_pos = 0;
};

// "%dhr %.2dmin %.2dsec" of a span in 100-ns units.
std::u16string FormatSliderDuration(int64_t span);
