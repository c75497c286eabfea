// TrackPointMemory_C.h: the area map's memory of track points: each track segment's
// points (waypoint, coordinates, detail level) in walk order, read from the track once and
// kept while the segment is unchanged (the same first and last point, point count,
// geographic box and length), with the geographic box of every run of 16 pairs. The
// track drawing and the hover's hit tests read their points here, so a zoom or a pan
// walks no track again. Headless map layer; the area map view forgets it when the bus
// says tracks may have changed.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class qorvWayPoint_C;
struct LineSegment_S;

class TrackPointMemory_C
{
public:
  // Pairs per run: run k holds points kRun * k to kRun * (k + 1).
  static constexpr size_t kRun = 16;

  struct Point_S {
    qorvWayPoint_C* m_point;
    double m_lon, m_lat;
  };
  struct Box_S {
    double m_minLon, m_minLat, m_maxLon, m_maxLat;
  };
  struct Coord_S {
    double m_lon, m_lat;
  };
  // Level limits a paint asks for: 0 to 17, and every point.
  static constexpr size_t kLimits = 19;
  // One segment as last walked, with what tells a changed segment.
  struct Segment_S {
    const qorvWayPoint_C* m_first = nullptr;
    const qorvWayPoint_C* m_last = nullptr;
    int32_t m_count = -1;
    Box_S m_box{};
    // The length as the segment carries it, summed or not: a move keeps it up to date
    // even while it waits to be summed again.
    double m_length = -1.0;
    uint8_t m_lengthValid = 0;
    std::vector<Point_S> m_points;
    // The points' detail levels, apart: a paint scans them for the points it shows and
    // reads only those points.
    std::vector<int> m_levels;
    std::vector<Box_S> m_runs;
    // Segments of the same content id hold points of the same coordinates and levels in
    // the same order (ids are never given again to other content).
    uint64_t m_contentId = 0;
    uint64_t m_hash = 0; // of the content
  };

  // The points of a live segment record: remembered ones while it is unchanged, else read
  // again.
  const Segment_S& Points(const LineSegment_S* segment);
  // The coordinates of the segment's points that a walk with the level limit keeps
  // (TrackLevelKeeps), in walk order.
  const std::vector<Coord_S>& Shown(const LineSegment_S* segment, int maxLevel);
  void Clear()
  {
    m_segments.clear();
    m_contents.clear();
    m_shown.clear();
  }
  size_t SegmentCount() const { return m_segments.size(); }

private:
  Segment_S& i_Fresh(const LineSegment_S* segment);
  void i_GiveContentId(Segment_S& seg, uint64_t hash);

  std::unordered_map<const LineSegment_S*, Segment_S> m_segments;
  // One segment of each content read, by a hash of the content (the first to show it).
  std::unordered_multimap<uint64_t, const Segment_S*> m_contents;
  uint64_t m_nextContentId = 1;
  // The coordinates of the points shown at each level limit, by content id, made when
  // first asked for: a paint reads them in a row instead of picking them out of every
  // point, and segments of the same content share them.
  struct Shown_S {
    std::array<std::vector<Coord_S>, kLimits> m_coords;
    std::bitset<kLimits> m_made;
  };
  std::unordered_map<uint64_t, Shown_S> m_shown;
};

// The point's level passes a walk's level limit (LineSegment_S::CollectWayPoints): with
// a limit of -1 (or beyond 0-17) every point, else points whose level is known and at most
// the limit.
inline bool TrackLevelKeeps(int level, int maxLevel)
{
  if (maxLevel < 0 || maxLevel > 17)
    return true;
  return level != -1 && level <= maxLevel;
}
