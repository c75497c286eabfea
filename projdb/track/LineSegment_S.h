// LineSegment_S.h: the in-memory record that caches the length and bounding boxes of a
// track in runs of at most 512 consecutive points. One record type in three roles: the
// project's root (its box is the project extent), one list per track (children: the
// track's segments) and the segments themselves. Project database layer (track model);
// records come zero-filled from the project data's pool (PrjDB_C::AllocSegment).
// Consecutive segments share their joint point; the joint's segment link names the later one.
#pragma once

#include <cstdint>

#include "base/util/GeoBounds_S.h"
#include "base/util/IntRect_S.h"

class qorvWayPoint_C;
class zqPtrList_C;

struct LineSegment_S {
  enum : uint8_t { kKindContainer = 0, kKindSegment = 1 };
  // A segment holding this many points is full; segments are built with at most this many.
  static constexpr int32_t kMaxPoints = 512;

  LineSegment_S* m_parent;
  LineSegment_S* m_prev;
  LineSegment_S* m_next;
  LineSegment_S* m_firstChild;  // root and list
  LineSegment_S* m_lastChild;
  uint8_t m_boxValid;      // the cached boxes may be used
  uint8_t m_lengthValid;   // the cached length may be used
  uint8_t m_container;     // 1 root and list, 0 segment
  uint8_t m_kind;          // kKindContainer or kKindSegment
  int32_t m_minX, m_minY, m_maxX, m_maxY;            // pixel box, -1 unset
  double m_minLon, m_minLat, m_maxLon, m_maxLat;     // geographic box, kGeoUnset unset
  double m_length;         // km
  int32_t m_pointCount;    // segment
  int32_t m_childCount;    // root and list
  qorvWayPoint_C* m_first; // segment
  qorvWayPoint_C* m_last;

  // The fresh state: no links, counts and length 0, both boxes unset, both flags set.
  void Init(uint8_t container, uint8_t kind);
  void ResetBounds();
  // Boxes unset, no children.
  void Clear();
  // Stores the box of two corners, normalised; sets the box-valid flag as given.
  void SetBounds(double lon1, double lat1, double lon2, double lat2, bool valid);
  void SetPixelBox(const IntRect_S& box);
  // Copy a box out; true when it has area.
  bool GetBoundsRect(GeoBounds_S& out) const;
  bool GetPixelRect(IntRect_S& out) const;
  // All four geographic bounds are set (a box without area, a single point, counts).
  bool HasGeoBox() const;
  // Closed-interval overlap of this record's geographic box with another box's min/max.
  bool GeoBoxMeets(double minLon, double minLat, double maxLon, double maxLat) const;

  // grow: take the point in (all bounds become it when any is unset); true when anything
  // changed. Not grow (the removal test): true when a bound is unset or the point lies on
  // the box's border.
  bool UpdateGeoBox(double lon, double lat, bool grow);
  bool UpdatePixelBox(int32_t x, int32_t y, bool grow);
  bool UpdateBoxes(int32_t x, int32_t y, double lon, double lat, bool grow);
  // Grows the geographic box by another record's box; true when it changed.
  bool GrowByBox(const LineSegment_S& other);
  // Clears the box-valid flag of this record and every ancestor.
  void InvalidateBoxUp();
  // Clears the box-valid flags of the ancestors only.
  void InvalidateAncestors();

  // The length in km, recomputed from the points when marked.
  double GetLength();

  // Children: at the head (after null), after a child, or at the tail.
  void InsertNode(LineSegment_S* child, LineSegment_S* after);
  void AppendNode(LineSegment_S* child);
  void RemoveNode(LineSegment_S* child);

  // The segment's points first to last; maxLevel -1 (or beyond 0-17) keeps all, else only
  // those whose level is known and at most maxLevel.
  int32_t CollectWayPoints(zqPtrList_C& list, int maxLevel) const;
  // The point before p inside this segment; null for the first point or a stranger.
  qorvWayPoint_C* FindPrevWayPoint(const qorvWayPoint_C* p) const;
  // Enters p after pred (which is in this segment), or as the new first point without one.
  void AppendWayPoint(qorvWayPoint_C* p, qorvWayPoint_C* pred);
  // Takes p out of this segment's bookkeeping (the chain still holds it).
  void RemoveWayPoint(qorvWayPoint_C* p);
  // Rebuilds both boxes from the points and sets the box-valid flag.
  void RecomputeBoxes();
  // For a track's segment list: rebuilds the stale boxes of its segments and the list's
  // own box from theirs (a box without area, one point or a due-north run, still counts),
  // and sets the list's box-valid flag.
  void RebuildListBox();

  bool IsFull() const { return m_pointCount >= kMaxPoints; }
};
