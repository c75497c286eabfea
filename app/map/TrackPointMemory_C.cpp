// TrackPointMemory_C.cpp: the area map's memory of track points (TrackPointMemory_C.h).
// A segment is read with one walk of its chain through the point table, as
// LineSegment_S::CollectWayPoints walks it.
#include "app/map/TrackPointMemory_C.h"

#include <algorithm>
#include <bit>

#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// A broken chain ends a walk as LineSegment_S::CollectWayPoints ends it.
constexpr int32_t kWalkLimit = LineSegment_S::kMaxPoints * 4;

// Every field is compared with ==, so a length that is NaN never matches itself, and such a
// segment is read again on each call.
bool i_Same(const TrackPointMemory_C::Segment_S& seg, const LineSegment_S* s)
{
  return seg.m_first == s->m_first && seg.m_last == s->m_last && seg.m_count == s->m_pointCount &&
         seg.m_box.m_minLon == s->m_minLon && seg.m_box.m_minLat == s->m_minLat &&
         seg.m_box.m_maxLon == s->m_maxLon && seg.m_box.m_maxLat == s->m_maxLat &&
         seg.m_length == s->m_length && seg.m_lengthValid == s->m_lengthValid;
}

void i_Read(TrackPointMemory_C::Segment_S& seg, const LineSegment_S* s)
{
  seg.m_points.clear();
  seg.m_levels.clear();
  seg.m_runs.clear();
  // The reserve is clamped to 0 to kWalkLimit, so a negative or huge stored count cannot ask for a
  // bad reservation. The walk itself stops at the last point, at a null next point, or after
  // kWalkLimit points.
  const size_t expected = static_cast<size_t>(std::clamp(s->m_pointCount, 0, kWalkLimit));
  seg.m_points.reserve(expected);
  seg.m_levels.reserve(expected);
  qorvWayPoint_C* p = s->m_first;
  // A null first point gives a chain with no database and an empty segment, because the loop does
  // not run.
  const trackwalk::Chain chain(p ? ObjGetOwnerDb(p) : nullptr);
  for (int32_t i = 0; p && i < kWalkLimit; ++i) {
    seg.m_points.push_back({p, p->GetLon(), p->GetLat()});
    seg.m_levels.push_back(p->GetLevel());
    if (p == s->m_last)
      break;
    p = chain.Next(p);
  }
}

// Folds v into h, then multiplies to spread the bits. Only equality of the result matters:
// i_SameContent confirms every match.
uint64_t i_Mix(uint64_t h, uint64_t v)
{
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDULL;
}

// Waypoint pointers are not compared, so segments of different waypoints with equal coordinates
// and levels get the same content id and share their Shown lists.
bool i_SameContent(const TrackPointMemory_C::Segment_S& a, const TrackPointMemory_C::Segment_S& b)
{
  if (a.m_levels != b.m_levels || a.m_points.size() != b.m_points.size())
    return false;
  for (size_t i = 0; i < a.m_points.size(); ++i) {
    if (a.m_points[i].m_lon != b.m_points[i].m_lon || a.m_points[i].m_lat != b.m_points[i].m_lat)
      return false;
  }
  return true;
}

uint64_t i_Hash(const TrackPointMemory_C::Segment_S& seg)
{
  // Doubles are hashed by their bits. So +0.0 and -0.0, which i_SameContent counts as equal,
  // usually hash apart, and such segments simply get different ids.
  uint64_t h = seg.m_points.size();
  for (size_t i = 0; i < seg.m_points.size(); ++i) {
    h = i_Mix(h, std::bit_cast<uint64_t>(seg.m_points[i].m_lon));
    h = i_Mix(h, std::bit_cast<uint64_t>(seg.m_points[i].m_lat) ^ uint32_t(seg.m_levels[i]));
  }
  return h;
}

void i_Runs(TrackPointMemory_C::Segment_S& seg)
{
  constexpr size_t kRun = TrackPointMemory_C::kRun;
  const std::vector<TrackPointMemory_C::Point_S>& pts = seg.m_points;
  const size_t n = pts.size();
  // Runs overlap by one point, so every pair lies in exactly one run. With 40 points the runs are
  // 0-16, 16-32 and 32-39, giving three boxes. With one point there is a single box of that point.
  // With none, the loop never runs and n - 1 is never used.
  for (size_t from = 0; from < n; from += kRun) {
    const size_t to = std::min(from + kRun, n - 1);
    TrackPointMemory_C::Box_S run{pts[from].m_lon, pts[from].m_lat, pts[from].m_lon, pts[from].m_lat};
    for (size_t i = from + 1; i <= to; ++i) {
      run.m_minLon = std::min(run.m_minLon, pts[i].m_lon);
      run.m_maxLon = std::max(run.m_maxLon, pts[i].m_lon);
      run.m_minLat = std::min(run.m_minLat, pts[i].m_lat);
      run.m_maxLat = std::max(run.m_maxLat, pts[i].m_lat);
    }
    seg.m_runs.push_back(run);
    // Without the break, 17 points would give run 0-16 and then a second run of point 16 alone.
    if (to == n - 1)
      break;
  }
}

} // namespace

const TrackPointMemory_C::Segment_S& TrackPointMemory_C::Points(const LineSegment_S* s)
{
  return i_Fresh(s);
}

TrackPointMemory_C::Segment_S& TrackPointMemory_C::i_Fresh(const LineSegment_S* s)
{
  // operator[] inserts a default entry for a segment record not seen before. Its null ends and
  // count of -1 make i_Same fail, unless the record has the same values.
  Segment_S& seg = m_segments[s];
  if (i_Same(seg, s))
    return seg;
  // Changed since it was read: it no longer stands for the content it had.
  if (seg.m_contentId != 0) {
    // Only the entry pointing at this segment is removed; other segments with the same hash stay
    // registered. The stored pointers stay valid because unordered_map never moves its values on
    // rehash.
    const auto [from, to] = m_contents.equal_range(seg.m_hash);
    for (auto it = from; it != to; ++it) {
      if (it->second == &seg) {
        m_contents.erase(it);
        break;
      }
    }
  }
  seg.m_first = s->m_first;
  seg.m_last = s->m_last;
  seg.m_count = s->m_pointCount;
  seg.m_box = Box_S{s->m_minLon, s->m_minLat, s->m_maxLon, s->m_maxLat};
  seg.m_length = s->m_length;
  seg.m_lengthValid = s->m_lengthValid;
  i_Read(seg, s);
  i_Runs(seg);
  // The hash is taken after i_Read and i_Runs, so it covers the points just read.
  i_GiveContentId(seg, i_Hash(seg));
  return seg;
}

void TrackPointMemory_C::i_GiveContentId(Segment_S& seg, uint64_t hash)
{
  seg.m_hash = hash;
  const auto [from, to] = m_contents.equal_range(hash);
  for (auto it = from; it != to; ++it) {
    if (i_SameContent(*it->second, seg)) {
      seg.m_contentId = it->second->m_contentId;
      return;
    }
  }
  // Ids start at 1, so 0 in m_contentId means the segment was never given one.
  seg.m_contentId = m_nextContentId++;
  m_contents.emplace(hash, &seg);
}

const std::vector<TrackPointMemory_C::Coord_S>& TrackPointMemory_C::Shown(const LineSegment_S* s, int maxLevel)
{
  const Segment_S& seg = i_Fresh(s);
  // Limits 0 to 17 use their own slot; any other limit uses the last slot, which keeps every
  // point. For example, -1 and 25 both give slot 18.
  const size_t limit = maxLevel < 0 || maxLevel > 17 ? kLimits - 1 : static_cast<size_t>(maxLevel);
  // The cache is keyed by content id. A changed segment gets the id of its new content, so it
  // never reads a list made for its old points.
  Shown_S& made = m_shown[seg.m_contentId];
  std::vector<Coord_S>& shown = made.m_coords[limit];
  // A separate bit is needed because a limit may keep no point, and an empty list is then a
  // finished result.
  if (made.m_made[limit])
    return shown;
  for (size_t i = 0; i < seg.m_points.size(); ++i) {
    if (TrackLevelKeeps(seg.m_levels[i], maxLevel))
      shown.push_back({seg.m_points[i].m_lon, seg.m_points[i].m_lat});
  }
  made.m_made[limit] = true;
  return shown;
}

