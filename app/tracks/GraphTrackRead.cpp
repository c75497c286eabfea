// GraphTrackRead.cpp: what the speed/altitude graph reads of a track: every point with
// its GPS log record, the placemark links with the linked point's time and distance
// along the track, the first photo of each placemark, the start and end times.
#include "app/tracks/GraphModel_C.h"
#include "app/tracks/TrackPhotoLink_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

void ReadGraphTotals(qorvLine_C* line, GraphTrackIn_S& out)
{
  out.m_hasStart = line->GetStartTime(out.m_start);
  out.m_hasEnd = line->GetEndTime(out.m_end);
  out.m_totalKm = line->GetTotalDistance();
}

GraphTrackIn_S ReadGraphTrack(qorvLine_C* line)
{
  GraphTrackIn_S out;
  if (!line)
    return out;
  ReadGraphTotals(line, out);
  zqPtrList_C points;
  line->CollectWayPoints(points, false, -1);
  out.m_points.reserve(size_t(points.GetCount()));
  for (void* item : points) {  // the list is linked: walk it, never index it
    const auto* p = static_cast<qorvWayPoint_C*>(item);
    GraphPointIn_S in;
    in.m_hasLog = p->GetGPSLogData(in.m_time, in.m_speed);
    in.m_coord = p->GetCoord();
    in.m_point = p;
    out.m_points.push_back(in);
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
  return out;
}
