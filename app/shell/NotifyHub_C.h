// NotifyHub_C.h: the process-wide notification bus.  Panes, views, the document and
// the command objects register a callback and get an id; a broadcast calls every other
// registered callback at once, on the calling thread, newest registration first.
// Headless shell layer; used by every subsystem that reports or hears changes.  The
// bus owns no event data (it lives on the sender's stack); sender ids 0 and -1 reach
// every listener.  UI thread only: no locks.
#pragma once

#include <cstdint>

// Event codes carried by the bus (the data each carries is noted beside it).
enum : int32_t {
  kNotifyProjectChanged = 0,   // created, opened, saved under a new name, exported; null
  kNotifyContentImported = 1,  // int32 0
  kNotifyPhotoListChanged = 3, // int32: 0 added, 1 removed, 2 changed in place, 3 geotagged
  kNotifyPhotoSelected = 4,    // CPhoto*
  kNotifyMediaChanged = 5,     // int32: 0 added, 1 removed
  kNotifyMediaSelected = 6,    // CMediaFile* or null
  kNotifyPlacemarkSelected = 7, // {placemark*, uint8 also on the map page}
  kNotifyTrackSelected = 8,     // {line* or null, uint8 also on the map page}
  kNotifyWaypointMoved = 9,     // waypoint*
  kNotifyObjectChanged = 11,    // {int32 sub-code, object pointer or id}
  kNotifyDistanceUnit = 12,     // int32: the distance unit just stored
  kNotifyCursorPos = 13,        // {waypoint*, double lon, double lat}
  kNotifyDispTimeZone = 16,     // int32: display bias in minutes
  kNotifyPhotoPopup = 17,       // {uint8 show, CPhoto* or null}
  kNotifyDestReloaded = 19,     // null
};

// Sub-codes of kNotifyObjectChanged.
enum : int32_t {
  kObjChangedMany = 0,       // the changed object, or null for many
  kObjLineAddedBack = 1,     // the line
  kObjLineRemoved = 2,       // the removed line's id
  kObjPlacemarkAdded = 3,    // the placemark
  kObjPlacemarkRemoved = 4,  // the removed placemark's id
  kObjLinePointsRemoved = 5, // the line
  kObjWaypointMoved = 6,     // the line
  kObjPhotoTimesShifted = 7, // not used
};

// A listener: (sender id, event code, event data, user data); the result is not used.
using NotifyCallback = int32_t (*)(int32_t sender, int32_t code, void* data, void* user);

// The callback of participants that register only to own a sender id.
int32_t EmptyHandler(int32_t sender, int32_t code, void* data, void* user);

struct NotifyListener_S {
  int32_t id = 0;
  void* userData = nullptr;
  NotifyCallback callback = nullptr; // null: a free node, waiting for reuse
  NotifyListener_S* next = nullptr;
};

class NotifyHub_C
{
public:
  // The process's bus, created empty on first use and destroyed at exit.
  static NotifyHub_C* GetInstance();
  // A bus of its own (tests); the program uses GetInstance only.
  NotifyHub_C() = default;

  // Reuses the first free node from the head (keeping its id and place), else links a
  // new node at the head with the next id (ids start at 1).  Returns the node's id.
  int32_t AddListener(NotifyCallback callback, void* userData);
  // Frees the node of that id for reuse; an unknown id does nothing.
  void RemoveListener(int32_t id);
  // Calls every live listener whose id differs from sender, from the head.  A callback
  // may add or remove listeners: a node linked at the head during the walk is not
  // called, a cleared node is skipped when the walk reaches it.
  void Broadcast(int32_t sender, int32_t code, void* data);

  NotifyHub_C(const NotifyHub_C&) = delete;
  NotifyHub_C& operator=(const NotifyHub_C&) = delete;
  ~NotifyHub_C();

private:
  NotifyListener_S* m_head = nullptr;
  int32_t m_counter = 0;
};
