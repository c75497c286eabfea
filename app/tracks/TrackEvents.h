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
