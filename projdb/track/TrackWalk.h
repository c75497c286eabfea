// TrackWalk.h: small inline helpers of the track model for walking points by id. Project
// database layer: the line, waypoint, segment and level code, and the long read-only
// walks outside projdb/ (map page, speed graph) through trackwalk::Chain.
// A deleted record or a record of another line ends a walk: ids are reused, so a stale
// next id must never lead into an unrelated point.
#pragma once

#include <cstdint>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace trackwalk {

// The live waypoint of the id, or null.
inline qorvWayPoint_C* Point(const qorvDB_C* db, uint32_t id)
{
  qorvObject_C* o = db && id != 0 ? db->FindObject(kTypeWayPoint, id) : nullptr;
  return o && !o->IsDeleted() ? o->As<qorvWayPoint_C>() : nullptr;
}

// The point after p on the same line, or null.
inline qorvWayPoint_C* Next(const qorvDB_C* db, const qorvWayPoint_C* p)
{
  qorvWayPoint_C* n = Point(db, p->GetNextId());
  return n && n->GetLineId() == p->GetLineId() ? n : nullptr;
}

// A walk that looks up the point and log record tables of its database once instead of
// at every step: Next and LogData answer as Next above and GetGPSLogData do. The
// database must stay open while it is used.
class Chain {
public:
  explicit Chain(const qorvDB_C* db);

  qorvWayPoint_C* Next(const qorvWayPoint_C* p) const
  {
    qorvObject_C* o = m_points ? m_points->Find(p->GetNextId()) : nullptr;
    qorvWayPoint_C* n = o && !o->IsDeleted() ? o->As<qorvWayPoint_C>() : nullptr;
    return n && n->GetLineId() == p->GetLineId() ? n : nullptr;
  }
  bool LogData(const qorvWayPoint_C* p, zqTime_S& time, double& speed) const
  {
    qorvObject_C* o = m_logs ? m_logs->Find(p->GetGPSLogId()) : nullptr;
    const qorvGPSLog_C* log = o && !o->IsDeleted() ? o->As<qorvGPSLog_C>() : nullptr;
    if (!log)
      return false;
    time = log->GetTime();
    speed = log->GetSpeed();
    return true;
  }

private:
  const qorvObjAlloc_C* m_points = nullptr;
  const qorvObjAlloc_C* m_logs = nullptr;
};

inline GeoPoint_S Coord(const qorvWayPoint_C* p)
{
  return p ? p->GetCoord() : GeoPoint_S();
}

// Great-circle distance of two points, 0 when either is missing or invalid.
inline double Dist(const qorvWayPoint_C* a, const qorvWayPoint_C* b)
{
  return a && b ? GeoPoint_S::DistanceKm(a->GetCoord(), b->GetCoord()) : 0.0;
}

} // namespace trackwalk
