// DriftFilter.cpp: the four drift filters and stop detection (DriftFilter.h). Headless
// tracks layer. Times are signed 64-bit 100-ns counts from the first logged point, so a
// logger clock that steps back gives a negative difference (never a huge unsigned one);
// points before the first logged point have speed 0 and elapsed time 0.
#include "app/tracks/DriftFilter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/logger/LogToTracks.h"
#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

constexpr int64_t kSecond = 10'000'000;
// The doubles just below 0.1 and 1.8 that the thresholds were written as.
constexpr double kNear = 0.09999999999999999;
constexpr double kLongSpan = 1.7999999999999998;

enum : uint8_t { kMarkNone = 0, kMarkCandidate = 1, kMarkDrift = 2 };

struct i_Entry_S {
  qorvWayPoint_C* wp = nullptr;
  GeoPoint_S coord;
  bool logged = false;  // the point has a GPS log record with these two:
  uint64_t time = 0;
  double logSpeed = 0.0;
  double step = 0.0;   // km from the entry before
  double cum = 0.0;    // km from the first point
  double speed = 0.0;  // km/h
  int64_t elapsed = 0; // 100-ns units since the first logged point
  uint8_t mark = kMarkNone;
  bool gone = false;   // deleted by the filter that marked it
};

using i_Table = std::vector<i_Entry_S>;

// Stop points of the current pass: no filter removes them.
std::unordered_set<const qorvWayPoint_C*>& i_Protected()
{
  static std::unordered_set<const qorvWayPoint_C*> s_points;
  return s_points;
}

// Distance, speed and time of every entry from the raw fields and steps. A point
// without a log record takes the speed and time of the entry before it.
void i_Derive(i_Table& t)
{
  bool haveRef = false;
  uint64_t ref = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    i_Entry_S& e = t[i];
    e.cum = i > 0 ? t[i - 1].cum + e.step : 0.0;
    e.speed = i > 0 ? t[i - 1].speed : 0.0;
    e.elapsed = i > 0 ? t[i - 1].elapsed : 0;
    if (e.logged) {
      if (!haveRef) {
        ref = e.time;
        haveRef = true;
      }
      e.speed = e.logSpeed;
      e.elapsed = static_cast<int64_t>(e.time - ref);
    }
    e.mark = kMarkNone;
  }
}

i_Table i_BuildTable(qorvLine_C* line)
{
  i_Table t;
  qorvDB_C* db = line ? ObjGetOwnerDb(line) : nullptr;
  if (!db)
    return t;
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  t.reserve(static_cast<std::size_t>(std::max(line->CountPoints(), 0)));
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p && t.size() < limit; p = p->GetNextWayPoint(-1)) {
    i_Entry_S e;
    e.wp = p;
    e.coord = p->GetCoord();
    if (!t.empty())
      e.step = GeoPoint_S::DistanceKm(t.back().coord, e.coord);
    zqTime_S time;
    e.logged = p->GetGPSLogData(time, e.logSpeed);
    e.time = time.GetCount();
    t.push_back(e);
    if (p->GetId() == line->GetLastWPId())
      break;
  }
  i_Derive(t);
  return t;
}

// The table of the track after a filter deleted points: the survivors, with the steps
// across a gap measured again; the same table a fresh build gives, without the walk.
void i_Compact(i_Table& t)
{
  i_Table kept;
  kept.reserve(t.size());
  bool gap = false;
  for (i_Entry_S& e : t) {
    if (e.gone) {
      gap = true;
      continue;
    }
    if (kept.empty())
      e.step = 0.0;
    else if (gap)
      e.step = GeoPoint_S::DistanceKm(kept.back().coord, e.coord);
    gap = false;
    kept.push_back(e);
  }
  i_Derive(kept);
  t.swap(kept);
}

double i_Dist(const i_Table& t, std::size_t a, std::size_t b)
{
  return GeoPoint_S::DistanceKm(t[a].coord, t[b].coord);
}

// A difference of elapsed times below limit; a negative one counts as more.
bool i_Within(int64_t diff, int64_t limit)
{
  return diff >= 0 && diff < limit;
}

// Counts the points marked as drift (or also candidates) and, when correcting, deletes
// those not protected, in track order.
int32_t i_Finish(i_Table& t, bool correct, bool candidatesToo)
{
  int32_t count = 0;
  for (i_Entry_S& e : t) {
    if (e.mark == kMarkDrift || (candidatesToo && e.mark == kMarkCandidate)) {
      ++count;
      if (correct && !i_Protected().count(e.wp)) {
        qorvLine_C::DeleteWayPoint(e.wp);
        e.gone = true;
      }
    }
  }
  return count;
}

void i_MarkRange(i_Table& t, std::size_t from, std::size_t to, uint8_t mark)
{
  for (std::size_t i = from; i < to; ++i)
    t[i].mark = mark;
}

bool i_IsJump(const i_Table& t, std::size_t k)
{
  const int64_t diff = t[k].elapsed - t[k - 1].elapsed;
  if (diff < 0)
    return false;  // a step back in time is no jump
  const double dt = static_cast<double>(diff / kSecond) / 3600.0;
  const double d = t[k].cum - t[k - 1].cum;
  const double v = t[k].speed > 0.0 ? t[k].speed : 2.0;
  const double ratio = dt > 0.0 ? d / dt : (d > 0.0 ? 1e300 : 0.0);
  return (d > 0.3 && ratio > 10.0 * v) || (d > 0.6 && ratio > 8.0 * v);
}

int32_t i_Jumps(i_Table& t, bool correct)
{
  const std::size_t n = t.size();
  for (std::size_t k = 1; k < n; ++k) {
    if (i_IsJump(t, k))
      t[k].mark = kMarkCandidate;
  }
  std::size_t r = 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (t[k].mark != kMarkCandidate)
      continue;
    if (i_Within(t[k].elapsed - t[r].elapsed, 120 * kSecond))
      i_MarkRange(t, r, k, kMarkDrift);
    r = k;
  }
  return i_Finish(t, correct, true);
}

int32_t i_Excursions(i_Table& t, bool correct)
{
  const std::size_t n = t.size();
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (t[k + 1].cum - t[k].cum > 0.3)
      t[k + 1].mark = kMarkCandidate;
  }
  std::size_t r = 1;
  for (std::size_t k = 1; k + 1 < n; ++k) {
    if (t[k].mark != kMarkCandidate)
      continue;
    if (i_Dist(t, k, r - 1) < 0.15 && i_Within(t[k].elapsed - t[r - 1].elapsed, 600 * kSecond))
      i_MarkRange(t, r, k, kMarkDrift);
    r = k;
  }
  return i_Finish(t, correct, false);
}

// The end of the stay that starts at pos: the index after it (E), less the fast points
// that led out of it.
std::size_t i_StayEnd(const i_Table& t, std::size_t pos)
{
  const std::size_t n = t.size();
  std::size_t fast = 0;
  for (std::size_t h = pos; h < n; ++h) {
    fast = t[h].speed > 4.0 ? fast + 1 : 0;
    if (i_Dist(t, h, pos) <= 0.3)
      continue;
    bool back = false;
    for (std::size_t h2 = h + 1; h2 < n; ++h2) {
      const int64_t diff = t[h2].elapsed - t[h].elapsed;
      if (diff < 0 || diff > 60 * kSecond)
        break;
      if (i_Dist(t, h2, pos) < 0.3) {
        back = true;
        break;
      }
    }
    if (!back)
      return h - fast;
  }
  return n - fast;
}

struct i_Span_S {
  std::size_t stop = 0;
  bool isStop = false;
};

i_Span_S i_Judge(const i_Table& t, std::size_t pos, std::size_t end)
{
  const std::size_t last = end - 1;
  int32_t slow = 0, moving = 0, near = 0, far = 0, fine = 0;
  for (std::size_t i = pos; i < last; ++i)
    (t[i].speed <= 1.6 ? slow : moving) += 1;
  double lon = 0.0, lat = 0.0;
  for (std::size_t m = pos + 1; m < last; ++m) {
    lon += t[m].coord.m_lon;
    lat += t[m].coord.m_lat;
  }
  const double count = static_cast<double>(last - pos - 1);
  lon /= count;
  lat /= count;
  i_Span_S span;
  span.stop = pos + 1;
  double best = 1000.0;
  for (std::size_t m = pos + 1; m < last; ++m) {
    const double d = GeoDistanceKm(lon, lat, t[m].coord.m_lon, t[m].coord.m_lat);
    (d < kNear ? near : far) += 1;
    if (d < best) {
      best = d;
      span.stop = m;
    }
    if (t[m].wp->GetLevel() > 15)
      ++fine;
  }
  const double length = t[last].cum - t[pos].cum;
  span.isStop = length >= 0.3 && end - pos >= 16 &&
                (fine > 8 || length > kLongSpan || slow > moving || near > 10 * far);
  return span;
}

// Walks from `from` towards the stop point (step +1 or -1, stopping before it), keeping
// the points passed until one comes within 100 m; the index nearest the stop point.
std::size_t i_Approach(i_Table& t, std::size_t from, std::size_t stop, int step)
{
  double best = i_Dist(t, from, stop);
  std::size_t at = from;
  int examined = 0;
  const auto target = static_cast<std::ptrdiff_t>(stop);
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(from) + step; i != target; i += step) {
    const auto k = static_cast<std::size_t>(i);
    ++examined;
    const double d = i_Dist(t, k, stop);
    if (d < best) {
      best = d;
      at = k;
    }
    if (best < kNear || examined == 61)
      break;
    t[k].mark = kMarkNone;
  }
  return at;
}

void i_MakeStopPlacemark(const i_Table& t, std::size_t stop, const char16_t* name, zqPtrList_C* stops)
{
  qorvWayPoint_C* wp = t[stop].wp;
  if (wp->GetFirstVP())
    return;  // marked by an earlier run
  zqTime_S time;
  double speed = 0.0;
  const bool timed = wp->GetGPSLogData(time, speed);
  qorvPOI_C* poi = CreatePushLogPOI(ObjGetPrjDB(wp), name, wp, t[stop].coord, timed ? &time : nullptr);
  if (!poi)
    return;
  if (stops)
    stops->AddTail(poi);
  i_Protected().insert(wp);
}

void i_MarkStop(i_Table& t, std::size_t pos, std::size_t end, std::size_t stop, zqPtrList_C* stops, bool correct)
{
  i_MarkRange(t, pos + 1, end - 1, kMarkDrift);
  t[stop].mark = kMarkNone;
  const std::size_t arrival = stop > pos + 1 ? i_Approach(t, pos + 1, stop, 1) : pos + 1;
  const std::size_t departure = end - 2 > stop ? i_Approach(t, end - 2, stop, -1) : end - 2;
  const int64_t duration = t[departure].elapsed - t[arrival].elapsed;
  if (duration <= 1200 * kSecond)
    return;
  char16_t name[64];
  FormatStopName(duration / kSecond, name, 64);
  if (correct)
    i_MakeStopPlacemark(t, stop, name, stops);
}

int32_t i_Stops(i_Table& t, zqPtrList_C* stops, bool correct)
{
  const std::size_t n = t.size();
  for (std::size_t i = 0; i + 10 < n; ++i) {
    bool calm = t[i].speed < 2.0;
    for (std::size_t j = i; calm && j <= i + 4; ++j)
      calm = t[j].speed <= 2.0;
    if (calm)
      t[i].mark = kMarkCandidate;
  }
  for (std::size_t pos = 0; pos < n; ++pos) {
    if (t[pos].mark == kMarkNone)
      continue;
    const std::size_t end = i_StayEnd(t, pos);
    if (end < pos + 3)
      continue;  // last = end - 1 is not beyond pos + 1
    const i_Span_S span = i_Judge(t, pos, end);
    if (span.isStop)
      i_MarkStop(t, pos, end, span.stop, stops, correct);
    pos = end - 1;
  }
  return i_Finish(t, correct, false);
}

int32_t i_SlowRuns(i_Table& t, bool correct)
{
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n;) {
    if (t[i].speed >= 2.0) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && t[j].speed <= 2.0)
      ++j;
    if (j - i >= 5)
      i_MarkRange(t, i, j - 1, kMarkDrift);
    i = j + 1;
  }
  return i_Finish(t, correct, false);
}

// The table for the next filter: the same one with its marks cleared while nothing was
// deleted (detection deletes nothing), else without the deleted points.
void i_Refresh(i_Table& t, bool deleted)
{
  if (deleted) {
    i_Compact(t);
    return;
  }
  for (i_Entry_S& e : t)
    e.mark = kMarkNone;
}

} // namespace

int32_t DriftFilterJumps(qorvLine_C* line, bool correct)
{
  i_Table t = i_BuildTable(line);
  return i_Jumps(t, correct);
}

int32_t DriftFilterExcursions(qorvLine_C* line, bool correct)
{
  i_Table t = i_BuildTable(line);
  return i_Excursions(t, correct);
}

int32_t DetectStops(qorvLine_C* line, zqPtrList_C* stops, bool correct)
{
  i_Table t = i_BuildTable(line);
  return i_Stops(t, stops, correct);
}

int32_t DriftFilterSlowRuns(qorvLine_C* line, bool correct)
{
  if (!correct)
    return 0;
  i_Table t = i_BuildTable(line);
  return i_SlowRuns(t, correct);
}

int32_t RunDriftFilterOnce(qorvLine_C* line, zqPtrList_C* stops, bool correct, DriftCounts_S* counts)
{
  i_Protected().clear();
  DriftCounts_S c;
  i_Table t = i_BuildTable(line);
  c.m_jumps = i_Jumps(t, correct);
  i_Refresh(t, correct && c.m_jumps > 0);
  c.m_excursions = i_Excursions(t, correct);
  i_Refresh(t, correct && c.m_excursions > 0);
  c.m_stops = i_Stops(t, stops, correct);
  if (correct) {
    i_Refresh(t, c.m_stops > 0);
    c.m_slowRuns = i_SlowRuns(t, correct);
  }
  if (counts)
    *counts = c;
  return c.m_jumps + c.m_excursions + c.m_stops + c.m_slowRuns;
}

int32_t RunDriftFilter(qorvLine_C* line, zqPtrList_C* stops, bool correct)
{
  if (!line || !ObjGetOwnerDb(line))
    return 0;
  if (!correct)
    return RunDriftFilterOnce(line, stops, false);
  int32_t total = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const int32_t count = RunDriftFilterOnce(line, stops, true);
    total += count;
    if (count == 0)
      break;
  }
  i_Protected().clear();
  line->ComputeWayPointLevels();
  return total;
}

void FormatStopName(int64_t seconds, char16_t* out, int outSize)
{
  const int64_t minutes = seconds / 60;
  char text[64];
  if (minutes / 60 > 0)
    std::snprintf(text, sizeof text, "Stop for %dhr%dmins", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  else
    std::snprintf(text, sizeof text, "Stop for %dmins", static_cast<int>(minutes % 60));
  int i = 0;
  for (; text[i] && i + 1 < outSize; ++i)
    out[i] = static_cast<char16_t>(text[i]);
  if (outSize > 0)
    out[i] = 0;
}
