// qorvModelFind.h: the object model's typed lookups. Project database layer, internal to
// projdb/. A reference names an object by (type id, id); since ids are reused, a lookup
// that finds a deleted record or a record of another type gives null.
#pragma once

#include <cstdint>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvObject_C.h"

namespace qorvmodel {

// The live object of the type and id, seen as T (whose kind must match), or null.
template <class T>
T* Find(const qorvDB_C* db, uint8_t typeId, uint32_t id)
{
  qorvObject_C* o = db && id != 0 ? db->FindObject(typeId, id) : nullptr;
  if (!o || o->IsDeleted() || o->GetTypeId() != typeId)
    return nullptr;
  return o->As<T>();
}

// The same through the database of another object.
template <class T>
T* FindNear(const qorvObject_C* from, uint8_t typeId, uint32_t id)
{
  return Find<T>(ObjGetOwnerDb(from), typeId, id);
}

// Any live object of (type id, id), or null.
inline qorvObject_C* FindAny(const qorvDB_C* db, uint8_t typeId, uint32_t id)
{
  qorvObject_C* o = db && id != 0 ? db->FindObject(typeId, id) : nullptr;
  return o && !o->IsDeleted() ? o : nullptr;
}

// The object seen as T when it is a live record of the type.
template <class T>
T* AsType(qorvObject_C* o, uint8_t typeId)
{
  return o && !o->IsDeleted() && o->GetTypeId() == typeId ? o->As<T>() : nullptr;
}

} // namespace qorvmodel
