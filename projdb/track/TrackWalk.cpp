// TrackWalk.cpp: the table lookups of trackwalk::Chain, done once per walk. Project
// database layer (track model).
#include "projdb/track/TrackWalk.h"

#include "projdb/qorvDBStore_C.h"

namespace trackwalk {

Chain::Chain(const qorvDB_C* db)
{
  if (!db || !db->IsOpen() || !db->GetStore())
    return;
  m_points = db->GetStore()->AllocatorOf(kTypeWayPoint);
  m_logs = db->GetStore()->AllocatorOf(kTypeGPSLog);
}

} // namespace trackwalk
