// qorvWayPoint_C.cpp: track points: coordinates, GPS log data, neighbours by level, the
// line links on a point, moving a point with its cached lengths and boxes kept exact, and
// the planar chord distance of the detail levels. Project database layer (track model).
// The segment link sits in 8 bytes after the point's data words: PrjDB_C opens the
// database with waypoint records that long (a database opened otherwise has no link).
#include "projdb/track/qorvWayPoint_C.h"

#include <cmath>
#include <cstring>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

bool i_HasSegmentSlot(const qorvWayPoint_C* p)
{
  const qorvDB_C* db = ObjGetOwnerDb(p);
  return db && db->GetOwner();
}

std::byte* i_SegmentSlot(const qorvWayPoint_C* p)
{
  static const uint32_t offset = qorvRecordSize(qorvWayPoint_C::kKind);
  return reinterpret_cast<std::byte*>(const_cast<qorvWayPoint_C*>(p)) + offset;
}

bool i_LevelKeeps(int level, int maxLevel)
{
  return level != -1 && level <= maxLevel;
}

bool i_AllLevels(int maxLevel)
{
  return maxLevel < 0 || maxLevel > 17;
}

// Writes the three doubles; true when any changed. One write-back.
bool i_StoreCoord(qorvWayPoint_C* p, const GeoPoint_S& c, bool writeBack)
{
  const bool changed = p->SetDouble(qorvWayPoint_C::kWLon, c.m_lon, false) |
                       p->SetDouble(qorvWayPoint_C::kWLat, c.m_lat, false) |
                       p->SetDouble(qorvWayPoint_C::kWAlt, c.m_alt, false);
  if (changed && writeBack)
    ObjSaveToDb(p);
  return changed;
}

// The point's cached lengths and boxes can no longer be trusted.
void i_MarkSegments(qorvWayPoint_C* p)
{
  LineSegment_S* seg = p->GetSegment();
  if (!seg)
    return;
  seg->m_lengthValid = 0;
  seg->InvalidateBoxUp();
  if (seg->m_first == p && seg->m_prev) {
    seg->m_prev->m_lengthValid = 0;
    seg->m_prev->InvalidateBoxUp();
  }
}

// MoveTo's box rule for one segment: a segment that held the old position on its border
// is marked with its ancestors; otherwise the boxes grow by the new position upwards
// while they change. True when the project extent must be recomputed.
bool i_MoveInBoxes(LineSegment_S* seg, const GeoPoint_S& oldPos, const GeoPoint_S& newPos)
{
  if (seg->UpdateGeoBox(oldPos.m_lon, oldPos.m_lat, false)) {
    seg->InvalidateBoxUp();
    return true;
  }
  for (LineSegment_S* r = seg; r && r->m_boxValid; r = r->m_parent) {
    if (r->m_kind == LineSegment_S::kKindContainer && !r->m_parent)
      break;  // the root: its box is the extent, recomputed below
    if (!r->UpdateGeoBox(newPos.m_lon, newPos.m_lat, true))
      return false;
    if (r->m_kind == LineSegment_S::kKindContainer) {
      if (r->m_parent)
        r->m_parent->m_boxValid = 0;
      return true;
    }
  }
  return false;
}

} // namespace

qorvLine_C* qorvWayPoint_C::GetLine() const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  qorvObject_C* o = db ? db->FindObject(kTypeLine, GetLineId()) : nullptr;
  return o && !o->IsDeleted() ? o->As<qorvLine_C>() : nullptr;
}

qorvGPSLog_C* qorvWayPoint_C::GetGPSLog() const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  qorvObject_C* o = db ? db->FindObject(kTypeGPSLog, GetGPSLogId()) : nullptr;
  return o && !o->IsDeleted() ? o->As<qorvGPSLog_C>() : nullptr;
}

bool qorvWayPoint_C::SetCoord(const GeoPoint_S& p, bool writeBack)
{
  if (!i_StoreCoord(this, p, writeBack))
    return false;
  i_MarkSegments(this);
  return true;
}

bool qorvWayPoint_C::SetPosXY(const IntPoint_S& p, bool writeBack)
{
  if (!SetWords4And5(p.m_x, p.m_y, writeBack))
    return false;
  i_MarkSegments(this);
  return true;
}

bool qorvWayPoint_C::GetGPSLogData(zqTime_S& time, double& speed) const
{
  const qorvGPSLog_C* log = GetGPSLog();
  if (!log)
    return false;
  time = log->GetTime();
  speed = log->GetSpeed();
  return true;
}

qorvWayPoint_C* qorvWayPoint_C::GetNextWayPoint(int maxLevel) const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  qorvWayPoint_C* n = db ? trackwalk::Next(db, this) : nullptr;
  if (i_AllLevels(maxLevel))
    return n;
  const uint32_t limit = db ? db->CountObjects(kTypeWayPoint, true) : 0;
  for (uint32_t i = 0; n && i < limit; ++i) {
    if (i_LevelKeeps(n->GetLevel(), maxLevel))
      return n;
    n = trackwalk::Next(db, n);
  }
  return nullptr;
}

qorvWayPoint_C* qorvWayPoint_C::FindPrevAtLevel(int maxLevel) const
{
  const qorvLine_C* line = GetLine();
  qorvWayPoint_C* first = line ? line->GetFirstWayPoint() : nullptr;
  if (!first || first == this)
    return nullptr;
  LineSegment_S* seg = GetSegment();
  if (seg && i_AllLevels(maxLevel)) {
    if (seg->m_first == this)
      return seg->m_prev ? seg->m_prev->FindPrevWayPoint(this) : nullptr;
    if (qorvWayPoint_C* prev = seg->FindPrevWayPoint(this))
      return prev;
  }
  if (seg) {
    // Backwards segment by segment: the nearest earlier point whose level qualifies.
    const qorvDB_C* db = ObjGetOwnerDb(this);
    const qorvWayPoint_C* stop = this;
    for (LineSegment_S* s = seg; s; s = s->m_prev) {
      qorvWayPoint_C* found = nullptr;
      qorvWayPoint_C* p = s->m_first;
      for (int32_t i = 0; p && p != stop && i <= s->m_pointCount; ++i) {
        if (i_AllLevels(maxLevel) || i_LevelKeeps(p->GetLevel(), maxLevel))
          found = p;
        p = trackwalk::Next(db, p);
      }
      if (found)
        return found;
      stop = s->m_first;
    }
    return first;
  }
  // Not indexed: walk the chain from the first point.
  const qorvDB_C* db = ObjGetOwnerDb(this);
  const uint32_t limit = db ? db->CountObjects(kTypeWayPoint, true) : 0;
  qorvWayPoint_C* found = nullptr;
  qorvWayPoint_C* p = first;
  for (uint32_t i = 0; p && p != this && i <= limit; ++i) {
    if (i_AllLevels(maxLevel) || i_LevelKeeps(p->GetLevel(), maxLevel))
      found = p;
    p = trackwalk::Next(db, p);
  }
  if (p != this)
    return nullptr;  // not on its line's chain
  return found ? found : first;
}

int32_t qorvWayPoint_C::ListVPs(zqPtrList_C& list) const
{
  const qorvLine_C* line = GetLine();
  const qorvDB_C* db = ObjGetOwnerDb(this);
  if (!line || !db)
    return 0;
  const uint32_t limit = db->CountObjects(kTypeVP, true);
  int32_t count = 0;
  qorvVP_C* vp = line->GetFirstVP();
  for (uint32_t i = 0; vp && i <= limit; ++i) {
    if (vp->GetWayPointId() == GetId()) {
      list.AddTail(vp);
      ++count;
    } else if (count > 0) {
      break;  // the run of this point's links has ended
    }
    vp = vp->GetNextVP();
  }
  return count;
}

qorvVP_C* qorvWayPoint_C::GetFirstVP() const
{
  zqPtrList_C list;
  return ListVPs(list) > 0 ? static_cast<qorvVP_C*>(list.GetHeadData()) : nullptr;
}

void qorvWayPoint_C::MoveTo(const GeoPoint_S& p)
{
  if (!ObjGetOwnerDb(this))
    return;
  SetLevel(0);
  GeoPoint_S newPos = p;
  if (newPos.m_alt <= 0.0)
    newPos.m_alt = GetAlt();
  const GeoPoint_S oldPos = GetCoord();
  const qorvWayPoint_C* prev = FindPrevAtLevel(-1);
  const qorvWayPoint_C* next = GetNextWayPoint(-1);
  bool extentMarked = false;
  if (LineSegment_S* seg = GetSegment()) {
    LineSegment_S* prevLegSeg = seg->m_first == this ? seg->m_prev : seg;
    const GeoPoint_S prevPos = trackwalk::Coord(prev);
    const GeoPoint_S nextPos = trackwalk::Coord(next);
    if (prev && prevLegSeg)
      prevLegSeg->m_length += GeoPoint_S::DistanceKm(prevPos, newPos) - GeoPoint_S::DistanceKm(prevPos, oldPos);
    if (next)
      seg->m_length += GeoPoint_S::DistanceKm(newPos, nextPos) - GeoPoint_S::DistanceKm(oldPos, nextPos);
    extentMarked = i_MoveInBoxes(seg, oldPos, newPos);
    if (seg->m_first == this && seg->m_prev)
      extentMarked = i_MoveInBoxes(seg->m_prev, oldPos, newPos) || extentMarked;
  }
  i_StoreCoord(this, newPos, true);
  if (PrjDB_C* prj = ObjGetPrjDB(this); prj && extentMarked) {
    GeoBounds_S extent;
    prj->InvalidateExtent();
    prj->GetExtent(extent);
  }
}

double qorvWayPoint_C::SquaredDegreeDistance(const qorvWayPoint_C& other) const
{
  const double dLat = GetLat() - other.GetLat();
  const double dLon = GetLon() - other.GetLon();
  return dLat * dLat + dLon * dLon;
}

double qorvWayPoint_C::DistanceToChord(const qorvWayPoint_C& a, const qorvWayPoint_C& b, double squaredLength) const
{
  return DistancePointToChord(GetLon(), GetLat(), a.GetLon(), a.GetLat(), b.GetLon(), b.GetLat(), squaredLength);
}

double DistancePointToChord(double lon, double lat, double lonA, double latA, double lonB, double latB,
                            double squaredLength)
{
  auto planar = [&](double toLon, double toLat) {
    const double dLat = lat - toLat;
    const double dLon = lon - toLon;
    return std::sqrt(dLat * dLat + dLon * dLon);
  };
  if (lonA == lonB && latA == latB)
    return planar(lonA, latA);
  const double t = ((lonB - lonA) * (lon - lonA) + (latB - latA) * (lat - latA)) / squaredLength;
  if (t <= 0.0)
    return planar(lonA, latA);
  if (t >= 1.0)
    return planar(lonB, latB);
  return planar(lonA + t * (lonB - lonA), latA + t * (latB - latA));
}

LineSegment_S* qorvWayPoint_C::GetSegment() const
{
  if (!i_HasSegmentSlot(this))
    return nullptr;
  LineSegment_S* seg = nullptr;
  std::memcpy(&seg, i_SegmentSlot(this), sizeof seg);
  return seg;
}

void qorvWayPoint_C::SetSegment(LineSegment_S* segment)
{
  if (i_HasSegmentSlot(this))
    std::memcpy(i_SegmentSlot(this), &segment, sizeof segment);
}

void DeleteWayPointObject(qorvWayPoint_C* wayPoint, qorvDB_C* db)
{
  if (!wayPoint || !db)
    return;
  if (qorvGPSLog_C* log = wayPoint->GetGPSLog())
    db->DeleteObject(log, false);
  wayPoint->SetSegment(nullptr);
  db->DeleteObject(wayPoint, false);
}
