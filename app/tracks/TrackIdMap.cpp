// TrackIdMap.cpp: object handles and the id map of the undo records (TrackIdMap.h).
// Headless tracks layer. The map listens on the bus and empties itself when the project
// changes, together with the undo stacks that are its only users.
#include "app/tracks/TrackIdMap.h"

#include <unordered_map>

#include "app/shell/NotifyHub_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvObject_C.h"

namespace
{

// Shifts the fields into separate bit ranges before hashing. Handles that hash alike are still
// told apart by operator==.
struct i_KeyHash {
  std::size_t operator()(const ObjHandle_S& h) const
  {
    const uint64_t a = (uint64_t{h.m_slot} << 56) ^ (uint64_t{h.m_type} << 48) ^ (uint64_t{h.m_reuse} << 32) ^ h.m_id;
    return std::hash<uint64_t>()(a);
  }
};

struct i_Map_S {
  // Maps each recorded handle to the handle that now stands for it.
  std::unordered_map<ObjHandle_S, ObjHandle_S, i_KeyHash> entries;
  int32_t listenerId = 0;
};

int32_t i_OnNotify(int32_t, int32_t code, void*, void*)
{
  if (code == kNotifyProjectChanged)
    IdMapClear();
  return 0;
}

// Registers the bus listener on the first use of the map; listenerId 0 means not registered yet.
i_Map_S& i_Map()
{
  static i_Map_S s_map;
  if (s_map.listenerId == 0)
    s_map.listenerId = NotifyHub_C::GetInstance()->AddListener(i_OnNotify, nullptr);
  return s_map;
}

} // namespace

// A null or deleted object gives the none handle (id 0).
ObjHandle_S ObjHandle_S::Of(const qorvObject_C* object)
{
  ObjHandle_S h;
  if (!object || object->IsDeleted())
    return h;
  h.m_slot = object->GetSlot();
  h.m_type = object->GetTypeId();
  h.m_id = object->GetId();
  h.m_reuse = object->GetReuseCount();
  return h;
}

qorvObject_C* ObjHandle_S::Resolve() const
{
  if (IsNone())
    return nullptr;
  const qorvDB_C* db = qorvDBRegistry_C::GetDB(m_slot);
  qorvObject_C* o = db && db->IsOpen() ? db->FindObject(m_type, m_id) : nullptr;
  // The reuse check makes a handle to a deleted object resolve to null, even after a new object
  // took over its id.
  if (!o || o->IsDeleted() || o->GetReuseCount() != m_reuse)
    return nullptr;
  return o;
}

ObjHandle_S IdMapRegister(const qorvObject_C* object)
{
  const ObjHandle_S key = ObjHandle_S::Of(object);
  if (!key.IsNone())
    i_Map().entries[key] = key;
  return key;
}

// A key not yet in the map is inserted. A null or deleted object stores none, so a later IdMapFind
// returns null.
void IdMapReplace(const ObjHandle_S& key, const qorvObject_C* object)
{
  if (!key.IsNone())
    i_Map().entries[key] = ObjHandle_S::Of(object);
}

qorvObject_C* IdMapFind(const ObjHandle_S& key)
{
  const auto& entries = i_Map().entries;
  const auto it = entries.find(key);
  return it == entries.end() ? nullptr : it->second.Resolve();
}

void IdMapClear()
{
  i_Map().entries.clear();
}

int32_t IdMapSize()
{
  return static_cast<int32_t>(i_Map().entries.size());
}
