// TrackPlacemarkIndex_C.cpp: the links of placemarks to tracks in one pass
// (TrackPlacemarkIndex_C.h).
#include "app/map/TrackPlacemarkIndex_C.h"

#include "projdb/qorvDB_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvVP_C.h"

// Clear runs first because it resets m_built to false. A null db then leaves an empty index that
// still reports built, so IsBuilt does not send the caller to rebuild it.
void TrackPlacemarkIndex_C::Build(const qorvDB_C* db)
{
  Clear();
  m_built = true;
  if (!db)
    return;
  for (qorvObject_C* o = db->FirstLive(kTypeVP); o; o = db->NextLive(o)) {
    auto* vp = o->As<qorvVP_C>();
    if (!vp)
      continue;
    // operator[] creates a track's list at its first link, and links keep the order of the
    // FirstLive/NextLive walk. A POI id of 0 is never entered as tied.
    m_byLine[vp->GetLineId()].push_back(vp);
    if (vp->GetPOIId() != 0)
      m_tied.insert(vp->GetPOIId());
  }
}

void TrackPlacemarkIndex_C::Clear()
{
  m_built = false;
  m_byLine.clear();
  m_tied.clear();
}

const std::vector<qorvVP_C*>& TrackPlacemarkIndex_C::LinksOf(uint32_t lineId) const
{
  // A static empty list keeps the returned reference valid for a track without links.
  static const std::vector<qorvVP_C*> s_none;
  const auto it = m_byLine.find(lineId);
  return it == m_byLine.end() ? s_none : it->second;
}
