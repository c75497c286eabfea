// TrackHitIndex_C.h: the hover's memory of the tracks under the cursor: each track
// segment's points (coordinates, zoom levels) in walk order, with the geographic box of
// every run of 16 pairs, so that a hover projects only the pairs near the cursor
// instead of every point of the segments it touches. Headless map layer; the area map
// view forgets it on every bus event and every action that is not a hover.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/map/MapCanvas_V.h"
#include "base/util/GeoBounds_S.h"

class AreaMapWnd_V;
class qorvLine_C;
class qorvWayPoint_C;
struct LineSegment_S;

class TrackHitIndex_C
{
public:
  void Clear()
  {
    m_segments.clear();
    m_lastLine = nullptr;
  }

  // qorvLineHdl_C::HitTest: the distance from p to the nearest pair of points that meets
  // box or runs level or plumb, -1 without one. Pairs farther than the box's width from
  // the box are left out, so a result above half the box's width may stand for none.
  double HitTest(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box, MapPoint_S p);
  // qorvLineHdl_C::PickWayPoint: the nearest point shown at the view's zoom level within
  // the box's width of p, or null.
  qorvWayPoint_C* PickWayPoint(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box, MapPoint_S p);

private:
  struct Point_S {
    qorvWayPoint_C* m_point;
    double m_lon, m_lat;
    int m_level;
  };
  struct Box_S {
    double m_minLon, m_minLat, m_maxLon, m_maxLat;
  };
  // One segment as last walked, with what tells a changed segment.
  struct Segment_S {
    const qorvWayPoint_C* m_first = nullptr;
    const qorvWayPoint_C* m_last = nullptr;
    int32_t m_count = -1;
    Box_S m_box{};
    std::vector<Point_S> m_points;
    std::vector<Box_S> m_runs; // run k: points 16k to 16k + 16
  };
  const Segment_S& i_Segment(const LineSegment_S* segment);
  // The segments of line that meet box, in track order, and the geographic box of the
  // area within reach pixels around box.
  const std::vector<const Segment_S*>& i_Segments(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box,
                                                  Box_S& near);

  // A run of a segment near the cursor.
  struct Run_S {
    const Segment_S* m_segment;
    size_t m_index;
  };
  // The runs of the segments meeting box whose boxes meet the box's reach, in track order.
  std::vector<Run_S> i_NearRuns(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box);

  std::unordered_map<const LineSegment_S*, Segment_S> m_segments;
  // The last query (a hover asks for the distance, then for the point, of one place).
  const qorvLine_C* m_lastLine = nullptr;
  MapRect_S m_lastBox;
  std::vector<const Segment_S*> m_lastSegments;
  GeoBounds_S m_lastArea;
  Box_S m_lastNear{};
};
