// GraphTrackChoice_C.cpp: the graph's track choice following the bus.
#include "app/tracks/GraphTrackChoice_C.h"

#include <algorithm>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/GraphModel_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace {

// The open project's tracks in the order the choice lists them; empty without a project.
std::vector<qorvLine_C*> i_ProjectTracks()
{
  std::vector<qorvLine_C*> out;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return out;
  zqPtrList_C lines;
  prj->ListLines(lines, nullptr, true);
  for (void* item : lines)
    out.push_back(static_cast<qorvLine_C*>(item));
  return out;
}

qorvLine_C* i_FindTrack(const std::vector<qorvLine_C*>& tracks, uint32_t id)
{
  const auto it = std::find_if(tracks.begin(), tracks.end(), [id](qorvLine_C* l) { return l->GetId() == id; });
  return it == tracks.end() ? nullptr : *it;
}

} // namespace

GraphTrackChoice_C::GraphTrackChoice_C(NotifyHub_C* hub) : m_hub(hub)
{
  m_listener = m_hub->AddListener(&GraphTrackChoice_C::i_OnNotify, this);
}

GraphTrackChoice_C::~GraphTrackChoice_C()
{
  m_hub->RemoveListener(m_listener);
}

qorvLine_C* GraphTrackChoice_C::ShownTrack() const
{
  return m_shownId ? i_FindTrack(i_ProjectTracks(), m_shownId) : nullptr;
}

std::vector<qorvLine_C*> GraphTrackChoice_C::ListedTracks() const
{
  const std::vector<qorvLine_C*> tracks = i_ProjectTracks();
  std::vector<qorvLine_C*> out;
  for (uint32_t id : m_listedIds)
    if (qorvLine_C* line = i_FindTrack(tracks, id))
      out.push_back(line);
  return out;
}

void GraphTrackChoice_C::Show(qorvLine_C* line, bool refill)
{
  if (refill)
    i_List();
  m_shownId = line ? line->GetId() : 0;
  if (line)
    m_lastShownId = line->GetId();
  m_hasShown = true;
  i_Tell({GraphChoiceChange_E::kShown, refill, line});
}

bool GraphTrackChoice_C::Pick(uint32_t id)
{
  qorvLine_C* line = i_FindTrack(i_ProjectTracks(), id);
  if (!line)
    return false;
  TrackSelectedMsg_S msg{line, 1};
  m_hub->Broadcast(m_listener, kNotifyTrackSelected, &msg);
  Show(line, false);
  return true;
}

int GraphTrackChoice_C::AddObserver(Observer observer)
{
  m_observers.emplace_back(++m_nextObserver, std::move(observer));
  return m_nextObserver;
}

void GraphTrackChoice_C::RemoveObserver(int id)
{
  std::erase_if(m_observers, [id](const auto& o) { return o.first == id; });
}

void GraphTrackChoice_C::i_List()
{
  m_listedIds.clear();
  for (qorvLine_C* line : i_ProjectTracks())
    m_listedIds.push_back(line->GetId());
}

// Each observer in turn, by id: one removed by an earlier one is not called.
void GraphTrackChoice_C::i_Tell(const GraphChoiceEvent_S& event)
{
  std::vector<int> ids;
  for (const auto& o : m_observers)
    ids.push_back(o.first);
  for (int id : ids) {
    const auto it = std::find_if(m_observers.begin(), m_observers.end(), [id](const auto& o) { return o.first == id; });
    if (it != m_observers.end()) {
      const Observer observer = it->second;
      observer(event);
    }
  }
}

int32_t GraphTrackChoice_C::i_OnNotify(int32_t, int32_t code, void* data, void* user)
{
  static_cast<GraphTrackChoice_C*>(user)->i_Notify(code, data);
  return 0;
}

void GraphTrackChoice_C::i_Notify(int32_t code, void* data)
{
  switch (code) {
  case kNotifyProjectChanged:
  case kNotifyContentImported: {
    if (!PrjMgr_C::GetInstance()->GetPrjDB())
      return;
    const std::vector<qorvLine_C*> tracks = i_ProjectTracks();
    Show(tracks.empty() ? nullptr : tracks.front(), true);
    break;
  }
  case kNotifyPhotoListChanged: i_Tell({GraphChoiceChange_E::kPhotosChanged}); break;
  case kNotifyTrackSelected:
    if (data)
      Show(static_cast<TrackSelectedMsg_S*>(data)->m_track, true);
    break;
  case kNotifyObjectChanged: {
    const auto* msg = static_cast<const ObjChangedMsg_S*>(data);
    if (msg && msg->m_subCode == kObjLineRemoved)
      i_OnRemoved(uint32_t(msg->m_id));
    else
      i_Tell({GraphChoiceChange_E::kObjectsChanged});
    break;
  }
  case kNotifyDistanceUnit:
    if (data) {
      m_units = *static_cast<int*>(data);
      UnitConv_C::GetInstance().SetUnitSystem(*m_units);
      i_Tell({GraphChoiceChange_E::kUnits});
    }
    break;
  default: break;
  }
}

// A removed track is no longer shown (its pointer dies with it): the graph moves on to
// the track that followed it in the list, as if that one had been selected. With none
// shown, the last shown one comes back when it is still there. A removed track that was
// not shown leaves the list.
void GraphTrackChoice_C::i_OnRemoved(uint32_t removedId)
{
  if (m_shownId == 0 || m_shownId == removedId) {
    std::vector<qorvLine_C*> remaining = i_ProjectTracks();
    std::erase_if(remaining, [removedId](qorvLine_C* l) { return l->GetId() == removedId; });
    Show(PickTrackAfterRemoval(m_listedIds, m_lastShownId, remaining), true);
    return;
  }
  const auto listed = std::find(m_listedIds.begin(), m_listedIds.end(), removedId);
  if (listed != m_listedIds.end()) {
    m_listedIds.erase(listed);
    i_Tell({GraphChoiceChange_E::kListed, true});
  }
  i_Tell({GraphChoiceChange_E::kObjectsChanged});
}
