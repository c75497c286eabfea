// trackCmdObj_C.h: the track command object: the named commands splitTrack, mergeTrack,
// moveObject, removeObject, objectProperty, undo and redo that edit tracks and placemarks
// on the maps, and the unjournalled edits of the track panes (deleting tracks,
// correcting drift, renaming and restyling). Headless tracks layer; the main frame's
// track service, the area map and the placemark dialog call the bodies, journal replay
// the entries. Bodies journal themselves, push undo records, broadcast what changed and
// report "true" or "false"; a refused call (status 0) writes no journal line.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/cmdObj_V.h"
#include "base/util/GeoPoint_S.h"

class qorvLine_C;
class qorvObject_C;
class qorvPOI_C;
class qorvWayPoint_C;
class zqPtrList_C;

// The texts objectProperty sets on a placemark (empty name or icon: unchanged).
struct ObjectInfo_S {
  std::u16string m_name;
  std::u16string m_description;
  std::u16string m_iconName;
};

// The level argument of moveObject and removeObject: the area map's current level.
inline constexpr int kCurrentZoomLevel = -1;

class trackCmdObj_C : public cmdObj_V
{
public:
  // The process's object, made on first use; it owns a sender id on the bus.
  static trackCmdObj_C* GetInstance();
  void RegisterCmds() override;
  int32_t GetSenderId() const { return m_notifyId; }

  // Splits the point's track after it; "false" (journalled, events sent) when it cannot.
  CmdResult_S* SplitTrack(qorvWayPoint_C* wayPoint);
  // Merges the tracks into the earliest; empties both undo stacks. "false" for none.
  CmdResult_S* MergeTrack(zqPtrList_C& tracks);
  // Moves a placemark or a track point; a point move deletes the points hidden at the
  // zoom level between its visible neighbours. A track is journalled and not moved.
  // Refused for no object and for a coordinate that is not finite or out of range.
  CmdResult_S* MoveObject(qorvObject_C* object, const GeoPoint_S& coord, int zoomLevel = kCurrentZoomLevel);
  // Removes placemarks, track points (with the points hidden around them; a track left
  // with at most one visible point goes) and tracks, as one undo step. The list is
  // emptied. Refused for an empty list.
  CmdResult_S* RemoveObject(zqPtrList_C& objects, int zoomLevel = kCurrentZoomLevel);
  // Name, description and icon of a placemark; no undo. Refused unless a placemark, and
  // for an icon name that is not a bare file name.
  CmdResult_S* ObjectProperty(const ObjectInfo_S& info, qorvObject_C* object);

  // ---- The track panes' edits: not journalled, not undoable; the undo stacks are
  // emptied after a deletion or a correction (their records may name what went) ----
  // Deletes the tracks (their placemarks stay); event 11 {2, id} per track.
  void DeleteTracks(zqPtrList_C& tracks, int32_t senderId);
  // Corrects the track's drift; event 11 {5, track} and {3, placemark} per stop
  // placemark, sent with -1. The number of drift points.
  int32_t CorrectDrift(qorvLine_C* track);
  // Renaming and restyling from the grid; each sends event 11 {0, track}.
  void RenameTrack(qorvLine_C* track, const char16_t* name, int32_t senderId);
  void SetTrackColour(qorvLine_C* track, int r, int g, int b, int32_t senderId);
  void SetTrackWidth(qorvLine_C* track, int32_t width, int32_t senderId);

  trackCmdObj_C(const trackCmdObj_C&) = delete;
  trackCmdObj_C& operator=(const trackCmdObj_C&) = delete;

private:
  trackCmdObj_C();
  ~trackCmdObj_C() override;

  void i_Broadcast(int32_t code, void* data);
  void i_ObjChanged(int32_t subCode, void* object, int32_t id = 0);
  bool i_MovePoint(qorvWayPoint_C* point, const GeoPoint_S& coord, int level);
  void i_MovePlacemark(qorvPOI_C* poi, const GeoPoint_S& coord);
  void i_RemovePlacemark(qorvPOI_C* poi);
  // False when the whole track went with the point.
  bool i_RemovePoint(qorvWayPoint_C* point, int level);
  void i_RemoveTrack(qorvLine_C* track);

  int32_t m_notifyId = 0;
  bool m_bRegistered = false;
};

// A name that may become a file name: not empty, not "." or "..", no '/', '\', NUL or
// control character.
bool IsBareFileName(const std::u16string& name);
