// GraphTrackRead.cpp: what the speed/altitude graph reads of a track: every point with
// its GPS log record, the placemark links with the linked point's time and distance
// along the track, the first photo of each placemark, the start and end times.
#include "app/tracks/GraphModel_C.h"
#include "app/tracks/TrackPhotoLink_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

void ReadGraphTotals(qorvLine_C* line, GraphTrackIn_S& out)
{
  out.m_hasStart = line->GetStartTime(out.m_start);
  out.m_hasEnd = line->GetEndTime(out.m_end);
  out.m_totalKm = line->GetTotalDistance();
}

void ReadGraphTrack(qorvLine_C* line, GraphTrackIn_S& out)
{
  // The vectors keep their room from the last read: a large track is read again on every
  // change without growing them anew.
  out.m_points.clear();
  out.m_marks.clear();
  out.m_hasStart = out.m_hasEnd = false;
  out.m_totalKm = 0.0;
  if (!line)
    return;
  ReadGraphTotals(line, out);
  // The points in track order, walked directly (as qorvLine_C::CollectWayPoints does,
  // without building its list): the walk stops at the last point or after as many steps
  // as the project has points, so a broken chain cannot loop.
  const qorvDB_C* db = ObjGetOwnerDb(line);
  const qorvWayPoint_C* last = line->GetLastWayPoint();
  const uint32_t limit = db ? db->CountObjects(kTypeWayPoint, true) : 0;
  const qorvWayPoint_C* p = db ? line->GetFirstWayPoint() : nullptr;
  const trackwalk::Chain chain(db);
  for (uint32_t i = 0; p && i <= limit; ++i) {
    GraphPointIn_S& in = out.m_points.emplace_back();
    in.m_hasLog = chain.LogData(p, in.m_time, in.m_speed);
    in.m_coord = p->GetCoord();
    in.m_point = p;
    if (p == last)
      break;
    p = chain.Next(p);
  }
  zqPtrList_C vps;
  line->ListVPs(vps);
  TrackPhotoLink_V* photos = GetTrackPhotoLink();
  for (void* item : vps) {
    const auto* vp = static_cast<qorvVP_C*>(item);
    qorvPOI_C* poi = vp->GetPOI();
    qorvWayPoint_C* wp = vp->GetWayPoint();
    GraphMarkIn_S m;
    m.m_placemark = poi;
    m.m_point = wp;
    if (poi && wp) {
      double speed = 0;
      m.m_hasLog = wp->GetGPSLogData(m.m_time, speed);
      m.m_distanceKm = line->GetDistanceTo(wp);
      const std::vector<std::u16string> paths = photos ? photos->PhotosOfPlacemark(poi) : std::vector<std::u16string>();
      if (!paths.empty())
        m.m_photoPath = paths.front();
    }
    out.m_marks.push_back(m);
  }
}
