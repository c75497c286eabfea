// TrackHitIndex_C.cpp: the hover's hit tests at tracks (TrackHitIndex_C.h). A run of pairs is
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

constexpr size_t kRun = TrackPointMemory_C::kRun;

bool i_Meets(double minLon, double minLat, double maxLon, double maxLat, double lon0, double lat0, double lon1,
             double lat1)
{
  return minLon <= lon1 && lon0 <= maxLon && minLat <= lat1 && lat0 <= maxLat;
}

} // namespace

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
    m_lastSegments.push_back(&m_memory.Points(static_cast<const LineSegment_S*>(s)));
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
      if (!TrackLevelKeeps(run.m_segment->m_levels[i], level))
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
