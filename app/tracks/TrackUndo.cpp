// TrackUndo.cpp: the undo records of the track commands (TrackUndo.h). Headless tracks
// layer. Each step looks its objects up through the id map; an object that is no longer
// live (deleted by a later edit that was not undone) makes that step do nothing.
#include "app/tracks/TrackUndo.h"

#include "app/shell/NotifyHub_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "base/zqSys/zqPtrList_C.h"

// ---- Point edits ----

WayPointEditUndo_C::WayPointEditUndo_C(qorvWayPoint_C* point)
{
  m_point.Take(point);
  qorvLine_C* line = point ? point->GetLine() : nullptr;
  m_trackHadStart = line && GetTimeProperties(line, m_trackStart);
}

void WayPointEditUndo_C::SetPrev(qorvWayPoint_C* point)
{
  m_prev.Take(point);
}

void WayPointEditUndo_C::AddBefore(qorvWayPoint_C* point)
{
  m_before.emplace_back();
  m_before.back().Take(point);
}

void WayPointEditUndo_C::AddAfter(qorvWayPoint_C* point)
{
  m_after.emplace_back();
  m_after.back().Take(point);
}

qorvWayPoint_C* WayPointEditUndo_C::i_RecreateAround(bool withPoint)
{
  qorvWayPoint_C* pred = RecreatePointRun(m_before, m_prev.GetLive());
  qorvWayPoint_C* point = withPoint ? m_point.Recreate(pred) : m_point.GetLive();
  RecreatePointRun(m_after, point);
  return point;
}

void WayPointEditUndo_C::i_DeleteLists()
{
  // Each list is a run of the track again (rows written in runs); a point gone since
  // is passed over as its own deletion would pass over it.
  for (const std::vector<WayPointSnapshot_S>* list : {&m_before, &m_after}) {
    std::vector<qorvWayPoint_C*> live;
    for (const WayPointSnapshot_S& s : *list)
      if (qorvWayPoint_C* p = s.GetLive())
        live.push_back(p);
    qorvLine_C::DeleteWayPointRun(live.data(), live.size());
  }
}

void WayPointEditUndo_C::i_RestoreStart()
{
  if (qorvLine_C* line = m_point.GetLiveTrack(); line && m_trackHadStart)
    line->SetStartTime(m_trackStart);
}

MoveWayPointUndo_C::MoveWayPointUndo_C(qorvWayPoint_C* point) : WayPointEditUndo_C(point) {}

void MoveWayPointUndo_C::SetCarried(qorvPOI_C* poi)
{
  m_carried.Take(poi);
}

void MoveWayPointUndo_C::Undo()
{
  m_point.UndoMove();
  if (m_point.GetLive())
    i_RecreateAround(false);
  m_carried.UndoMove();
  i_RestoreStart();
  BroadcastObjChanged(kObjWaypointMoved, m_point.GetLiveTrack());
}

void MoveWayPointUndo_C::Redo()
{
  m_point.RedoMove();
  if (m_point.GetLive())
    i_DeleteLists();
  m_carried.RedoMove();
  BroadcastObjChanged(kObjWaypointMoved, m_point.GetLiveTrack());
}

void RemoveWayPointUndo_C::Undo()
{
  i_RecreateAround(true);
  i_RestoreStart();
  BroadcastObjChanged(kObjChangedMany, nullptr);
}

void RemoveWayPointUndo_C::Redo()
{
  i_DeleteLists();
  m_point.DeleteLive();
  BroadcastObjChanged(kObjLinePointsRemoved, m_point.GetLiveTrack());
}

// ---- Placemarks ----

void MovePlaceMarkUndo_C::Undo()
{
  m_poi.UndoMove();
  BroadcastObjChanged(kObjChangedMany, nullptr);
}

void MovePlaceMarkUndo_C::Redo()
{
  m_poi.RedoMove();
  BroadcastObjChanged(kObjChangedMany, nullptr);
}

void RemovePlaceMarkUndo_C::Undo()
{
  BroadcastObjChanged(kObjPlacemarkAdded, m_poi.Recreate());
}

void RemovePlaceMarkUndo_C::Redo()
{
  qorvPOI_C* poi = m_poi.GetLive();
  if (!poi)
    return;
  const auto id = static_cast<int32_t>(poi->GetId());
  if (m_poi.DeleteLive()) {
    int32_t removed = 1;
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyPhotoListChanged, &removed);
  }
  BroadcastObjChanged(kObjPlacemarkRemoved, nullptr, id);
}

// ---- Tracks ----

void RemoveTrackUndo_C::Undo()
{
  BroadcastObjChanged(kObjLineAddedBack, m_track.Recreate());
}

void RemoveTrackUndo_C::Redo()
{
  qorvLine_C* line = IdMapFindAs<qorvLine_C>(m_track.m_track);
  if (!line)
    return;
  const auto id = static_cast<int32_t>(line->GetId());
  DeleteLineTree(line, false);
  BroadcastObjChanged(kObjLineRemoved, nullptr, id);
}

SplitTrackUndo_C::SplitTrackUndo_C(qorvLine_C* newTrack, qorvLine_C* oldTrack, const WayPointSnapshot_S& point)
  : m_old(IdMapRegister(oldTrack)), m_new(IdMapRegister(newTrack)), m_point(point)
{
}

void SplitTrackUndo_C::Undo()
{
  qorvLine_C* oldTrack = IdMapFindAs<qorvLine_C>(m_old);
  qorvLine_C* newTrack = IdMapFindAs<qorvLine_C>(m_new);
  if (oldTrack && newTrack) {
    // In recorded order: sorting by start time would put a part that starts earlier
    // first and leave the joined track with that part's name.
    zqPtrList_C list;
    list.AddTail(oldTrack);
    list.AddTail(newTrack);
    IdMapReplace(m_old, JoinLinesInOrder(list));
  }
  BroadcastObjChanged(kObjChangedMany, nullptr);
}

void SplitTrackUndo_C::Redo()
{
  qorvLine_C* added = nullptr;
  if (SplitLineAtWayPoint(m_point.GetLive(), &added))
    IdMapReplace(m_new, added);
  BroadcastObjChanged(kObjChangedMany, nullptr);
}
