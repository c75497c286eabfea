// PhotoEvents.h: the record the photo layer sends with bus event 11 (object changed):
// the sub-code and the object pointer, or for removals the removed object's id in the
// pointer's place.  Headless photo layer; read by the panes and views that listen.
#pragma once

#include <cstdint>

struct PhotoObjChange_S {
  int32_t subCode = 0;
  void* object = nullptr;

  static PhotoObjChange_S WithId(int32_t subCode, uint32_t id)
  {
    return PhotoObjChange_S{subCode, reinterpret_cast<void*>(static_cast<uintptr_t>(id))};
  }
};
