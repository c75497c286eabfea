// TrackEvents.h: the records the track commands and undo records send on the bus with
// event 11 (object changed) and event 8 (track selected). Headless tracks layer; the
// panes and map views read them during the broadcast only.
#pragma once

#include <cstdint>

class qorvLine_C;

// Event 11: the sub-code (NotifyHub_C.h) and the object, or the id of a removed one.
struct ObjChangedMsg_S {
  int32_t m_subCode = 0;
  void* m_object = nullptr;
  int32_t m_id = 0;
};

// Event 8: the track (or none) and the flag the panes set.
struct TrackSelectedMsg_S {
  qorvLine_C* m_track = nullptr;
  uint8_t m_flag = 0;
};

class qorvWayPoint_C;

// Event 9: a track point to show.
struct PointMsg_S {
  qorvWayPoint_C* m_point = nullptr;
};

// Event 13: the same point with its coordinate.
struct PointCoordMsg_S {
  qorvWayPoint_C* m_point = nullptr;
  double m_lon = 0.0;
  double m_lat = 0.0;
};

// Event 17: the slide show shows (1) or hides (0) a photo.
struct SlideShowMsg_S {
  uint8_t m_show = 0;
  void* m_photo = nullptr;
};
