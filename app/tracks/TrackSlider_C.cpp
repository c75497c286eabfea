// TrackSlider_C.cpp: positions, times and points of the track slider, and its events.
// Times are signed spans from the start; a track of no duration keeps the slider at 0.
#include "app/tracks/TrackSlider_C.h"

#include <cstdio>
#include <limits>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

bool LogTime(const qorvWayPoint_C* p, zqTime_S& t)
{
  double speed = 0;
  // The getter needs a speed but it is discarded; true only for a non-null point that has a log
  // record.
  return p && p->GetGPSLogData(t, speed);
}

int64_t Diff(zqTime_S a, zqTime_S b)
{
  // The unsigned counts are subtracted and then cast, so a b later than a reads as a negative
  // span.
  return static_cast<int64_t>(a.GetCount() - b.GetCount());
}

} // namespace

std::u16string FormatSliderDuration(int64_t span)
{
  // Truncates to whole seconds: 37,250,000,000 units is 3725 s, giving "1hr 02min 05sec".
  const long long s = span / 10000000;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%lldhr %.2lldmin %.2lldsec", s / 3600, (s % 3600) / 60, s % 60);
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

void TrackSlider_C::SetTrack(qorvLine_C* track)
{
  if (!track)
    return;
  m_track = track;
  m_start = m_end = zqTime_S();
  // A missing time stays at count 0, so a track with a start but no end gets a negative duration
  // and the slider stays at 0.
  if (!track->GetStartTime(m_start))
    m_start = zqTime_S();
  if (!track->GetEndTime(m_end))
    m_end = zqTime_S();
  m_duration = Diff(m_end, m_start);
}

void TrackSlider_C::ClearTrack()
{
  m_track = nullptr;
  m_start = m_end = zqTime_S();
  m_duration = 0;
}

int64_t TrackSlider_C::GetTimeOffset() const
{
  if (!m_track || m_duration <= 0)
    return 0;
  // Dividing before multiplying keeps the product inside int64, and drops a remainder under 1000
  // units. One hour (36,000,000,000) at position 500 gives 18,000,000,000.
  return m_duration / 1000 * m_pos;
}

std::u16string TrackSlider_C::TimeText() const
{
  return FormatSliderDuration(GetTimeOffset());
}

qorvWayPoint_C* TrackSlider_C::GetWayPointAtPos() const
{
  if (!m_track)
    return nullptr;
  const zqTime_S target(m_start.GetCount() + static_cast<uint64_t>(GetTimeOffset()));
  for (LineSegment_S* s = m_track->GetFirstSegment(); s; s = s->m_next) {
    zqTime_S first, last;
    // A segment whose first or last point has no log record is skipped.
    if (!LogTime(s->m_first, first) || !LogTime(s->m_last, last))
      continue;
    // Only a segment with first <= target <= last is searched, and the first such segment decides
    // the result.
    if (Diff(first, target) > 0 || Diff(last, target) < 0)
      continue;
    zqPtrList_C points;
    s->CollectWayPoints(points, -1);
    qorvWayPoint_C* examined = nullptr;
    for (void* item : points) {  // linked: walk it, never index it
      auto* p = static_cast<qorvWayPoint_C*>(item);
      zqTime_S t;
      if (!LogTime(p, t))
        continue;
      examined = p;
      if (Diff(t, target) >= 0)
        return p;
    }
    // When no logged point reaches the target, this is the last logged point seen, or null when
    // none had a log.
    return examined;
  }
  return nullptr;
}

int TrackSlider_C::PositionOfTime(zqTime_S time) const
{
  const int64_t since = Diff(time, m_start);
  if (!m_track || since < 0 || m_duration <= 0)
    return 0;
  // The 128-bit product keeps since * 1000 from overflowing; a time past the end gives more than
  // 1000.
  const __int128 pos = static_cast<__int128>(since) * 1000 / m_duration;
  return pos > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(pos);
}

bool TrackSlider_C::Advance(int step)
{
  // At the end, playback wraps to 0 and reports false so the caller can stop.
  if (m_pos >= kMax) {
    m_pos = 0;
    return false;
  }
  // Position 990 with step 20 becomes 1000; the next call then resets to 0.
  m_pos = m_pos + step > kMax ? kMax : m_pos + step;
  return true;
}

bool TrackSlider_C::ReportPosition(NotifyHub_C* hub, int32_t sender) const
{
  qorvWayPoint_C* p = GetWayPointAtPos();
  if (!p)
    return false;
  PointMsg_S msg{p};
  // Both messages live on the stack, so a receiver's pointer is valid only during its Broadcast
  // call.
  hub->Broadcast(sender, 9, &msg);
  PointCoordMsg_S coord{p, p->GetLon(), p->GetLat()};
  hub->Broadcast(sender, 13, &coord);
  return true;
}

bool TrackSlider_C::FollowPoint(const qorvWayPoint_C* point)
{
  zqTime_S t;
  if (!m_track || !LogTime(point, t))
    return false;
  if (Diff(t, m_start) < 0 || Diff(t, m_end) > 0 || m_duration <= 0)
    return false;
  // The checks above keep the time within the span with a positive duration, so the result lies in
  // 0 to 1000.
  m_pos = static_cast<int>(static_cast<__int128>(Diff(t, m_start)) * 1000 / m_duration);
  return true;
}
