// TrackIdMap.h: handles and id maps of the undo records. A handle names one object for
// as long as it lives: database slot, type, id and the id's reuse count, so a later
// object that takes over a deleted object's id never passes for it. The id map keeps,
// per recorded handle (the object a snapshot was taken of), the handle of the object
// that now stands for it (the object itself, or its re-creation). Headless tracks layer;
// the undo records and the track commands use it. Emptied when the project changes.
#pragma once

#include <cstdint>

#include "projdb/qorvObject_C.h"

struct ObjHandle_S {
  uint8_t m_slot = 0;
  uint8_t m_type = 0;
  uint32_t m_id = 0;
  uint32_t m_reuse = 0;

  static ObjHandle_S Of(const qorvObject_C* object);
  bool IsNone() const { return m_id == 0; }
  // The live object the handle names, or null (deleted, id taken over, database closed).
  qorvObject_C* Resolve() const;
  template <class T>
  T* ResolveAs() const;
  friend bool operator==(const ObjHandle_S&, const ObjHandle_S&) = default;
};

// Registers the object under its own handle (which becomes the recorded key) and returns
// the key; none for null.
ObjHandle_S IdMapRegister(const qorvObject_C* object);
// The recorded key now stands for the object (a re-creation).
void IdMapReplace(const ObjHandle_S& key, const qorvObject_C* object);
// The live object that stands for the recorded key, or null.
qorvObject_C* IdMapFind(const ObjHandle_S& key);
template <class T>
T* IdMapFindAs(const ObjHandle_S& key)
{
  qorvObject_C* o = IdMapFind(key);
  return o ? o->template As<T>() : nullptr;
}
void IdMapClear();
int32_t IdMapSize();

template <class T>
T* ObjHandle_S::ResolveAs() const
{
  qorvObject_C* o = Resolve();
  return o ? o->template As<T>() : nullptr;
}
