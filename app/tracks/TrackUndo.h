// TrackUndo.h: the undo records of the track commands: a moved or removed track point
// (with the hidden points the edit deleted around it), a moved or removed placemark, a
// removed track, a split. Headless tracks layer; trackCmdObj_C makes and pushes them,
// the undo stacks (app/shell/UndoObj_V.h) run them. Records broadcast with sender 0.
#pragma once

#include <vector>

#include "app/shell/UndoObj_V.h"
#include "app/tracks/TrackSnapshots.h"

class qorvLine_C;
class qorvPOI_C;
class qorvWayPoint_C;

// A point edit at a zoom level: the point, the visible point before it and the hidden
// points deleted before and after it (in track order), the track's start time before the
// edit, and for a move the placemark the point carries.
class WayPointEditUndo_C : public UndoObj_V
{
public:
  explicit WayPointEditUndo_C(qorvWayPoint_C* point);
  void SetPrev(qorvWayPoint_C* point);
  void AddBefore(qorvWayPoint_C* point);
  void AddAfter(qorvWayPoint_C* point);
  qorvLine_C* GetLiveTrack() const { return m_point.GetLiveTrack(); }

protected:
  // Re-creates the points before after the previous visible point, then (for a removal)
  // the point itself, then the points after; returns the point.
  qorvWayPoint_C* i_RecreateAround(bool withPoint);
  void i_DeleteLists();
  void i_RestoreStart();

  WayPointSnapshot_S m_point;
  WayPointSnapshot_S m_prev;
  std::vector<WayPointSnapshot_S> m_before;
  std::vector<WayPointSnapshot_S> m_after;
  bool m_trackHadStart = false;
  zqTime_S m_trackStart;
};

class MoveWayPointUndo_C : public WayPointEditUndo_C
{
public:
  explicit MoveWayPointUndo_C(qorvWayPoint_C* point);
  // The placemark the point carries, before the move copies the point's place to it.
  void SetCarried(qorvPOI_C* poi);
  void Undo() override;
  void Redo() override;

private:
  PlaceMarkSnapshot_S m_carried;
};

class RemoveWayPointUndo_C : public WayPointEditUndo_C
{
public:
  explicit RemoveWayPointUndo_C(qorvWayPoint_C* point) : WayPointEditUndo_C(point) {}
  void Undo() override;
  void Redo() override;
};

class MovePlaceMarkUndo_C : public UndoObj_V
{
public:
  explicit MovePlaceMarkUndo_C(qorvPOI_C* poi) { m_poi.Take(poi); }
  void Undo() override;
  void Redo() override;

private:
  PlaceMarkSnapshot_S m_poi;
};

class RemovePlaceMarkUndo_C : public UndoObj_V
{
public:
  explicit RemovePlaceMarkUndo_C(qorvPOI_C* poi) { m_poi.Take(poi); }
  void Undo() override;
  void Redo() override;

private:
  PlaceMarkSnapshot_S m_poi;
};

class RemoveTrackUndo_C : public UndoObj_V
{
public:
  explicit RemoveTrackUndo_C(qorvLine_C* line) { m_track.Take(line); }
  void Undo() override;
  void Redo() override;

private:
  TrackSnapshot_S m_track;
};

// Made after the split: the new track, the old track and the split point's snapshot.
class SplitTrackUndo_C : public UndoObj_V
{
public:
  SplitTrackUndo_C(qorvLine_C* newTrack, qorvLine_C* oldTrack, const WayPointSnapshot_S& point);
  void Undo() override;
  void Redo() override;

private:
  ObjHandle_S m_old;
  ObjHandle_S m_new;
  WayPointSnapshot_S m_point;
};
