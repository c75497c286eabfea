// qorvLine_C.cpp: lines as tracks: the objects their fields name, their relations, start
// and end times, and the measures read from the segment list (distances, point count,
// boxes, points by level). Project database layer (track model). Segment building and
// point insertion/removal are in qorvLineSegments.cpp, the detail levels in
// qorvLineLevels.cpp, deletion and time order in qorvLineDelete.cpp.
#include "projdb/track/qorvLine_C.h"

#include <unordered_map>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"

using qorvmodel::FindNear;

qorvWayPoint_C* qorvLine_C::GetFirstWayPoint() const
{
  return FindNear<qorvWayPoint_C>(this, kTypeWayPoint, GetFirstWPId());
}

qorvWayPoint_C* qorvLine_C::GetLastWayPoint() const
{
  return FindNear<qorvWayPoint_C>(this, kTypeWayPoint, GetLastWPId());
}

qorvVP_C* qorvLine_C::GetFirstVP() const
{
  return FindNear<qorvVP_C>(this, kTypeVP, GetStartVPId());
}

qorvVP_C* qorvLine_C::GetLastVP() const
{
  return FindNear<qorvVP_C>(this, kTypeVP, GetEndVPId());
}

qorvLine_C* qorvLine_C::GetParentLine() const
{
  return FindNear<qorvLine_C>(this, kTypeLine, GetParentId());
}

// Returns 0 when the line has no owner database or is not a group; otherwise returns the count
// from the database's line query keyed on this line's id.
int32_t qorvLine_C::ListChildLines(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db || !IsGroup())
    return 0;
  return db->QueryLines(list, kTypeLine, GetId(), 0, false, 0, nullptr);
}

int32_t qorvLine_C::ListVPs(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  return db ? db->QueryVPs(list, kTypeVP, GetId(), 0, 0, nullptr) : 0;
}

int32_t qorvLine_C::ListAttrValues(zqPtrList_C& list, const qorvType_C* type) const
{
  return ListOwnedValues(list, this, type);
}

namespace
{

// Positions of points along a track from the segment list: a segment's first index plus
// the steps from its first point. Unknown (a point outside the segments): -1.
class i_TrackPositions {
public:
  // Consecutive segments share their joint point, so each segment starts pointCount - 1 after the
  // one before. Example: segments of 5 and 3 points start at 0 and 4, so the positions run 0-4 and
  // 4-6.
  i_TrackPositions(const qorvDB_C* db, const LineSegment_S* list) : m_db(db), m_list(list)
  {
    int64_t start = 0;
    for (const LineSegment_S* s = list ? list->m_firstChild : nullptr; s; s = s->m_next) {
      m_starts.emplace(s, start);
      start += s->m_pointCount - 1;
    }
  }
  // Returns -1 for a null point, for a point whose segment is not a child of this list, or for a
  // point not met within its segment's point count when walking from the segment's first point.
  int64_t Of(const qorvWayPoint_C* p) const
  {
    const LineSegment_S* seg = p ? p->GetSegment() : nullptr;
    if (!seg || seg->m_parent != m_list)
      return -1;
    const auto it = m_starts.find(seg);
    if (it == m_starts.end())
      return -1;
    const qorvWayPoint_C* q = seg->m_first;
    for (int64_t i = 0; q && i < seg->m_pointCount; ++i) {
      if (q == p)
        return it->second + i;
      q = trackwalk::Next(m_db, q);
    }
    return -1;
  }

private:
  const qorvDB_C* m_db;
  const LineSegment_S* m_list;
  std::unordered_map<const LineSegment_S*, int64_t> m_starts;
};

} // namespace

qorvVP_C* qorvLine_C::FindVPBefore(const qorvWayPoint_C* wayPoint) const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  qorvVP_C* vp = GetFirstVP();
  // Null when there is no database, no point or no link chain, or when the point belongs to
  // another line.
  if (!db || !wayPoint || !vp || wayPoint->GetLineId() != GetId())
    return nullptr;
  // The chain follows the order of the points: the answer is the last link on a point
  // placed before the given one. Positions come from the segments when they know them.
  const i_TrackPositions positions(db, GetSegList());
  if (const int64_t target = positions.Of(wayPoint); target >= 0) {
    // The number of link objects bounds the walk, so a chain that loops still ends.
    const uint32_t vpLimit = db->CountObjects(kTypeVP, true);
    qorvVP_C* found = nullptr;
    bool known = true;
    for (uint32_t i = 0; vp && i <= vpLimit; ++i, vp = vp->GetNextVP()) {
      const int64_t at = positions.Of(vp->GetWayPoint());
      // A link on a point with no known position makes the fast answer unreliable, so the walk
      // restarts from the first link on the slower path.
      if (at < 0) {
        known = false;
        break;
      }
      // Links on the target point itself or on later points are not "before" it, so the scan stops
      // there.
      if (at >= target)
        break;
      found = vp;
    }
    if (known)
      return found;
    vp = GetFirstVP();
  }
  // Otherwise walk the points and the chain together.
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  qorvVP_C* found = nullptr;
  const qorvWayPoint_C* p = GetFirstWayPoint();
  for (uint32_t i = 0; p && p != wayPoint && vp && i <= limit; ++i) {
    while (vp && vp->GetWayPointId() == p->GetId()) {
      found = vp;
      vp = vp->GetNextVP();
    }
    p = trackwalk::Next(db, p);
  }
  return found;
}

// Not const, because a differing GPS time from the first point is written back into the "t1"/"t2"
// properties before it is returned.
bool qorvLine_C::GetStartTime(zqTime_S& out)
{
  qorvProp_C* low = FindIntProperty(this, kPropTimeLow);
  qorvProp_C* high = FindIntProperty(this, kPropTimeHigh);
  if (!low || !high)
    return false;
  // zqTime_S takes the high half first, so the stored high property goes before the low one.
  zqTime_S t(static_cast<uint32_t>(high->GetIntValue()), static_cast<uint32_t>(low->GetIntValue()));
  zqTime_S logged;
  double speed = 0.0;
  const qorvWayPoint_C* first = GetFirstWayPoint();
  if (first && first->GetGPSLogData(logged, speed) && logged != t) {
    low->SetIntValue(static_cast<int32_t>(logged.GetLow()));
    high->SetIntValue(static_cast<int32_t>(logged.GetHigh()));
    t = logged;
  }
  out = t;
  return true;
}

bool qorvLine_C::SetStartTime(zqTime_S time)
{
  return SetTimeProperties(this, time);
}

bool qorvLine_C::GetEndTime(zqTime_S& out) const
{
  const qorvWayPoint_C* last = GetLastWayPoint();
  double speed = 0.0;
  return last && last->GetGPSLogData(out, speed);
}

LineSegment_S* qorvLine_C::GetFirstSegment() const
{
  const LineSegment_S* list = GetSegList();
  return list ? list->m_firstChild : nullptr;
}

// Sums the cached segment lengths; 0 when the line has no segment list or no segments.
double qorvLine_C::GetTotalDistance() const
{
  double total = 0.0;
  for (LineSegment_S* s = GetFirstSegment(); s; s = s->m_next)
    total += s->GetLength();
  return total;
}

double qorvLine_C::GetDistanceTo(const qorvWayPoint_C* wayPoint) const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  // Returns 0 for the first point, for a point of another line, and when there is no database.
  if (!db || !wayPoint || wayPoint->GetLineId() != GetId() || wayPoint->GetId() == GetFirstWPId())
    return 0.0;
  if (wayPoint->GetId() == GetLastWPId())
    return GetTotalDistance();
  LineSegment_S* seg = wayPoint->GetSegment();
  const qorvWayPoint_C* p = GetFirstWayPoint();
  double sum = 0.0;
  // When the point is indexed in this line's segments, the segments before its own are added
  // whole, and the point-by-point step starts at its segment's first point instead of the track's
  // first point.
  if (seg && seg->m_parent == GetSegList()) {
    for (LineSegment_S* s = GetFirstSegment(); s && s != seg; s = s->m_next)
      sum += s->GetLength();
    p = seg->m_first;
  }
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  for (uint32_t i = 0; p && p != wayPoint && i <= limit; ++i) {
    const qorvWayPoint_C* n = trackwalk::Next(db, p);
    sum += trackwalk::Dist(p, n);
    p = n;
  }
  // Returns 0 when the walk ran out of points or hit the limit before reaching wayPoint.
  return p == wayPoint ? sum : 0.0;
}

int32_t qorvLine_C::CountPoints() const
{
  int32_t count = 0;
  int32_t segments = 0;
  for (const LineSegment_S* s = GetFirstSegment(); s; s = s->m_next) {
    count += s->m_pointCount;
    ++segments;
  }
  // Joint points are counted once. Example: segments of 5 and 3 points give 8 - 1 = 7.
  return segments > 1 ? count - (segments - 1) : count;
}

int32_t qorvLine_C::CollectWayPoints(zqPtrList_C& list, bool ownMapOnly, int maxLevel) const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return 0;
  // -1 means every point is kept, whatever its level.
  if (maxLevel > 17 || maxLevel < 0)
    maxLevel = -1;
  const qorvWayPoint_C* last = GetLastWayPoint();
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  int32_t count = 0;
  qorvWayPoint_C* p = GetFirstWayPoint();
  for (uint32_t i = 0; p && i <= limit; ++i) {
    const bool onMap = !ownMapOnly || p->GetMapId() == GetMapId();
    // The first step (i == 0) and the last point are kept at any level, so the collected track
    // keeps both of its ends.
    const bool ends = i == 0 || p == last;
    const int level = p->GetLevel();
    // A point of level -1 is left out unless all levels are kept.
    if (onMap && (ends || maxLevel == -1 || (level != -1 && level <= maxLevel))) {
      list.AddTail(p);
      ++count;
    }
    // The walk stops at the last point even if the chain goes on past it.
    if (p == last)
      break;
    p = trackwalk::Next(db, p);
  }
  return count;
}

bool qorvLine_C::GetBoundingBox(IntRect_S& out)
{
  LineSegment_S* list = GetSegList();
  if (!list) {
    out = IntRect_S();
    return false;
  }
  // Stale boxes are rebuilt before they are read, which is why these box methods are not const.
  if (!list->m_boxValid)
    RecomputeBounds();
  return list->GetPixelRect(out);
}

bool qorvLine_C::GetBoundingRect(GeoBounds_S& out)
{
  LineSegment_S* list = GetSegList();
  if (!list) {
    out = GeoBounds_S();
    return false;
  }
  if (!list->m_boxValid)
    RecomputeBounds();
  return list->GetBoundsRect(out);
}

bool qorvLine_C::HasBounds()
{
  LineSegment_S* list = GetSegList();
  if (!list)
    return false;
  if (!list->m_boxValid)
    RecomputeBounds();
  return list->HasGeoBox();
}

int32_t qorvLine_C::CollectSegmentsInRect(zqPtrList_C& list, const GeoBounds_S& area)
{
  LineSegment_S* segList = GetSegList();
  if (!segList)
    return 0;
  if (!segList->m_boxValid)
    RecomputeBounds();
  // An area without extent applies no filter, so every segment is collected.
  const bool filter = area.HasArea();
  int32_t count = 0;
  for (LineSegment_S* s = segList->m_firstChild; s; s = s->m_next) {
    if (!filter || s->GeoBoxMeets(area.m_min.m_lon, area.m_min.m_lat, area.m_max.m_lon, area.m_max.m_lat)) {
      list.AddTail(s);
      ++count;
    }
  }
  return count;
}

qorvLine_C* CreateLineObject(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvMap_C* map,
                             qorvLine_C* parent)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !type)
    return nullptr;
  // Without a map, the line goes on the project's global map.
  if (!map)
    map = prj->GetGlobalMap();
  qorvObject_C* rec = db->NewLine(kTypeLine, name, type, parent, nullptr, map, 0);
  qorvLine_C* line = rec ? rec->As<qorvLine_C>() : nullptr;
  if (!line)
    return nullptr;
  // If the segment list cannot be allocated, the line is still returned, but without a segment
  // list, so its measures read as empty.
  if (LineSegment_S* list = prj->AllocSegment()) {
    list->Init(1, LineSegment_S::kKindContainer);
    prj->AppendLineList(list);
    line->SetSegList(list);
  }
  return line;
}
