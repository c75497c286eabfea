// TrackHitIndex_C.h: the hover's hit tests at tracks: the segments' points come from the
// view's track point memory, whose runs of 16 pairs carry geographic boxes, so that a
// hover projects only the pairs near the cursor instead of every point of the segments it
// touches. Headless map layer; the area map view forgets the last query on every bus
// event and every action that is not a hover.
#pragma once

#include <cstdint>
#include <vector>

#include "app/map/MapCanvas_V.h"
#include "app/map/TrackPointMemory_C.h"
#include "base/util/GeoBounds_S.h"

class AreaMapWnd_V;
class qorvLine_C;
class qorvWayPoint_C;
struct LineSegment_S;

class TrackHitIndex_C
{
public:
  explicit TrackHitIndex_C(TrackPointMemory_C& memory) : m_memory(memory) {}

  void Clear() { m_lastLine = nullptr; }

  // qorvLineHdl_C::HitTest: the distance from p to the nearest pair of points that meets
  // box or runs level or plumb, -1 without one. Pairs farther than the box's width from
  // the box are left out, so a result above half the box's width may stand for none.
  double HitTest(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box, MapPoint_S p);
  // qorvLineHdl_C::PickWayPoint: the nearest point shown at the view's zoom level within
  // the box's width of p, or null.
  qorvWayPoint_C* PickWayPoint(AreaMapWnd_V& view, qorvLine_C* line, const MapRect_S& box, MapPoint_S p);

private:
  using Point_S = TrackPointMemory_C::Point_S;
  using Box_S = TrackPointMemory_C::Box_S;
  using Segment_S = TrackPointMemory_C::Segment_S;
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

  TrackPointMemory_C& m_memory;
  // The last query (a hover asks for the distance, then for the point, of one place).
  const qorvLine_C* m_lastLine = nullptr;
  MapRect_S m_lastBox;
  std::vector<const Segment_S*> m_lastSegments;
  GeoBounds_S m_lastArea;
  Box_S m_lastNear{};
};
