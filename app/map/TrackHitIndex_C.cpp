// TrackHitIndex_C.cpp: the hover's segment memory (TrackHitIndex_C.h). A run of pairs is
// looked at only when its geographic box meets the box around the cursor widened by the
// box's width: the projection keeps each axis in order (or is affine), so a pair outside
// that box lies farther from the cursor than any hit can be.
#include "app/map/TrackHitIndex_C.h"

#include <algorithm>

#include "app/map/AreaMapWnd_V.h"
#include "app/map/qorvObjHdl_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

constexpr size_t kRun = 16;

// The point's level passes a walk's level limit (LineSegment_S::CollectWayPoints).
bool i_LevelKeeps(int level, int maxLevel)
{
  if (maxLevel < 0 || maxLevel > 17)
    return true;
  return level != -1 && level <= maxLevel;
}

bool i_Meets(double minLon, double minLat, double maxLon, double maxLat, double lon0, double lat0, double lon1,
             double lat1)
{
  return minLon <= lon1 && lon0 <= maxLon && minLat <= lat1 && lat0 <= maxLat;
}

} // namespace

const TrackHitIndex_C::Segment_S& TrackHitIndex_C::i_Segment(const LineSegment_S* s)
{
  Segment_S& seg = m_segments[s];
  const Box_S box{s->m_minLon, s->m_minLat, s->m_maxLon, s->m_maxLat};
  const bool same = seg.m_first == s->m_first && seg.m_last == s->m_last && seg.m_count == s->m_pointCount &&
                    seg.m_box.m_minLon == box.m_minLon && seg.m_box.m_minLat == box.m_minLat &&
                    seg.m_box.m_maxLon == box.m_maxLon && seg.m_box.m_maxLat == box.m_maxLat;
  if (same)
    return seg;
  seg.m_first = s->m_first;
  seg.m_last = s->m_last;
  seg.m_count = s->m_pointCount;
  seg.m_box = box;
  seg.m_points.clear();
  seg.m_runs.clear();
  zqPtrList_C points;
  s->CollectWayPoints(points, -1);
  for (void* w : points) {
    auto* point = static_cast<qorvWayPoint_C*>(w);
    const GeoPoint_S c = point->GetCoord();
    seg.m_points.push_back(Point_S{point, c.m_lon, c.m_lat, point->GetLevel()});
  }
  const size_t n = seg.m_points.size();
  for (size_t from = 0; from < n; from += kRun) {
    const size_t to = std::min(from + kRun, n - 1);
    Box_S run{seg.m_points[from].m_lon, seg.m_points[from].m_lat, seg.m_points[from].m_lon, seg.m_points[from].m_lat};
    for (size_t i = from + 1; i <= to; ++i) {
      run.m_minLon = std::min(run.m_minLon, seg.m_points[i].m_lon);
      run.m_maxLon = std::max(run.m_maxLon, seg.m_points[i].m_lon);
      run.m_minLat = std::min(run.m_minLat, seg.m_points[i].m_lat);
      run.m_maxLat = std::max(run.m_maxLat, seg.m_points[i].m_lat);
    }
    seg.m_runs.push_back(run);
    if (to == n - 1)
      break;
  }
  return seg;
}

const std::vector<const TrackHitIndex_C::Segment_S*>& TrackHitIndex_C::i_Segments(AreaMapWnd_V& view,
                                                                                qorvLine_C* line,
                                                                                const MapRect_S& box, Box_S& near)
{
  // A hover asks for the distance, then for the point, of one place: the second question
  // reuses the first one's segments while the view still maps the box to the same area.
  const GeoBounds_S area = view.PixelRectToGeoBounds(box);
  if (m_lastLine == line && m_lastBox == box && m_lastArea.m_min == area.m_min && m_lastArea.m_max == area.m_max) {
    near = m_lastNear;
    return m_lastSegments;
  }
  m_lastSegments.clear();
  zqPtrList_C segments;
  line->CollectSegmentsInRect(segments, area);
  for (void* s : segments)
    m_lastSegments.push_back(&i_Segment(static_cast<const LineSegment_S*>(s)));
  const int reach = box.Width() + 2;
  const GeoBounds_S wide = view.PixelRectToGeoBounds(
      MapRect_S{box.left - reach, box.top - reach, box.right + reach, box.bottom + reach});
  near = Box_S{wide.m_min.m_lon, wide.m_min.m_lat, wide.m_max.m_lon, wide.m_max.m_lat};
  m_lastLine = line;
  m_lastBox = box;
  m_lastArea = area;
  m_lastNear = near;
  return m_lastSegments;
}

std::vector<TrackHitIndex_C::Run_S> TrackHitIndex_C::i_NearRuns(AreaMapWnd_V& view, qorvLine_C* line,
                                                              const MapRect_S& box)
{
  Box_S near{};
  std::vector<Run_S> out;
  for (const Segment_S* seg : i_Segments(view, line, box, near))
    for (size_t k = 0; k < seg->m_runs.size(); ++k) {
      const Box_S& r = seg->m_runs[k];
      if (i_Meets(r.m_minLon, r.m_minLat, r.m_maxLon, r.m_maxLat, near.m_minLon, near.m_minLat, near.m_maxLon,
                  near.m_maxLat))
        out.push_back(Run_S{seg, k});
    }
  return out;
}

double TrackHitIndex_C::HitTest(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box, MapPoint_S p)
{
  double best = -1.0;
  for (const Run_S& run : i_NearRuns(view, line, box)) {
    const std::vector<Point_S>& pts = run.m_segment->m_points;
    const size_t from = run.m_index * kRun, to = std::min(from + kRun, pts.size() - 1);
    MapPoint_S prev = view.GeoPointToPixel(GeoPoint_S(pts[from].m_lon, pts[from].m_lat, 0));
    for (size_t i = from + 1; i <= to; ++i) {
      const MapPoint_S px = view.GeoPointToPixel(GeoPoint_S(pts[i].m_lon, pts[i].m_lat, 0));
      const MapRect_S pair = NormalisedRect(prev.x, prev.y, px.x, px.y);
      const bool meets =
          pair.left < box.right && box.left < pair.right && pair.top < box.bottom && box.top < pair.bottom;
      if (meets || pair.Width() == 0 || pair.Height() == 0) {
        const double d = PointToSegmentDistance(p, prev, px);
        if (best < 0.0 || d < best)
          best = d;
      }
      prev = px;
    }
  }
  return best;
}

qorvWayPoint_C* TrackHitIndex_C::PickWayPoint(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box,
                                              MapPoint_S p)
{
  const int level = view.GetZoomLevel();
  qorvWayPoint_C* best = nullptr;
  double bestDist = 0.0;
  for (const Run_S& run : i_NearRuns(view, line, box)) {
    const std::vector<Point_S>& pts = run.m_segment->m_points;
    // Each point once: run k holds points 16k to 16k + 15, the last run the last point too.
    const size_t from = run.m_index * kRun;
    const size_t to = run.m_index + 1 == run.m_segment->m_runs.size() ? pts.size() - 1 : from + kRun - 1;
    for (size_t i = from; i <= to; ++i) {
      if (!i_LevelKeeps(pts[i].m_level, level))
        continue;
      const MapPoint_S px = view.GeoPointToPixel(GeoPoint_S(pts[i].m_lon, pts[i].m_lat, 0));
      const double d = PointDistance(p, px);
      if (d > box.Width())
        continue;
      if (!best || d < bestDist) {
        best = pts[i].m_point;
        bestDist = d;
      }
    }
  }
  return best;
}
