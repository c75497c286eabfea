// qorvValue_C.cpp: attribute definitions with their per-type chain, and attribute values.
// Project database layer. A definition is appended at the end of its type's chain and
// unlinked from both neighbours when deleted; every changed definition and type is
// written back at once. Values are found by scanning the live values in memory.
#include "projdb/qorvValue_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"

using qorvmodel::FindNear;

namespace
{

// The first value from the owner to the definition, or null.
qorvValue_C* i_FindValue(const qorvValDef_C* def, const qorvObject_C* owner)
{
  qorvDB_C* db = ObjGetOwnerDb(def);
  if (!db || !owner)
    return nullptr;
  zqPtrList_C list;
  // The filter asks for values owned by this owner type and id that point at this definition id;
  // the head of the list is the first match, and null when nothing matched.
  db->ListLinks(list, kTypeValue, owner->GetTypeId(), owner->GetId(), kTypeValDef, def->GetId());
  return static_cast<qorvValue_C*>(list.GetHeadData());
}

} // namespace

qorvType_C* qorvValDef_C::GetOwnerType() const
{
  return FindNear<qorvType_C>(this, kTypeType, GetOwnerTypeId());
}

qorvValDef_C* qorvValDef_C::GetNext() const
{
  return FindNear<qorvValDef_C>(this, kTypeValDef, GetNextId());
}

bool qorvValDef_C::IsSameAs(const qorvValDef_C* other) const
{
  if (!other)
    return false;
  // Two distinct records count as the same definition when both the value type and the name agree,
  // so a copy of a definition made elsewhere matches the original.
  return other == this || (other->GetValueType() == GetValueType() && other->GetName() == GetName());
}

qorvValue_C* qorvValDef_C::FindPOIValue(const qorvPOI_C* poi) const
{
  return i_FindValue(this, poi);
}

qorvValue_C* qorvValDef_C::FindLineValue(const qorvLine_C* line) const
{
  return i_FindValue(this, line);
}

int32_t qorvValDef_C::ListValues(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  // Owner type and id are passed as 0, so values of every owner are listed and only the definition
  // id filters them.
  return db ? db->ListLinks(list, kTypeValue, 0, 0, kTypeValDef, GetId()) : 0;
}

void qorvValDef_C::Delete()
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  // A definition already marked deleted is left alone, so a second Delete does nothing.
  if (!db || IsDeleted())
    return;
  zqPtrList_C values;
  // The values go first, so no value is left pointing at the id of a deleted definition.
  ListValues(values);
  for (void* v : values)
    static_cast<qorvValue_C*>(v)->Delete();
  if (qorvType_C* type = GetOwnerType()) {
    // The neighbours and this record's next id are read before anything is rewritten, because the
    // rewrites below use this record's own links.
    qorvValDef_C* prev = FindNear<qorvValDef_C>(this, kTypeValDef, GetPrevId());
    qorvValDef_C* next = GetNext();
    const auto nextId = static_cast<int32_t>(GetNextId());
    // For a chain A→B→C, deleting B sets A's next to C and C's prev to A; deleting A, the head,
    // moves the type's first id to B instead.
    if (type->GetFirstValDefId() == GetId())
      type->SetWord(qorvType_C::kWFirstValDef, nextId, true);
    else if (prev && prev->GetNextId() == GetId())
      prev->SetWord(kWNext, nextId, true);
    if (next && next->GetPrevId() == GetId())
      next->SetWord(kWPrev, static_cast<int32_t>(GetPrevId()), true);
  }
  // The record goes only after the type and both neighbours were written back.
  db->DeleteObject(this, false);
}

qorvObject_C* qorvValue_C::GetOwner() const
{
  // The owner is looked up by its stored type and id, whatever type that is.
  return qorvmodel::FindAny(ObjGetOwnerDb(this), GetOwnerTypeId(), GetOwnerId());
}

qorvValDef_C* qorvValue_C::GetValDef() const
{
  return FindNear<qorvValDef_C>(this, kTypeValDef, GetValDefId());
}

bool qorvValue_C::SetValDef(const qorvValDef_C* def)
{
  // The && stops a null definition before anything is written, and the call returns false.
  return def && SetWord(kWDefId, static_cast<int32_t>(def->GetId()), true);
}

void qorvValue_C::Delete()
{
  if (qorvDB_C* db = ObjGetOwnerDb(this); db && !IsDeleted())
    db->DeleteObject(this, false);
}

int32_t ListOwnedValues(zqPtrList_C& list, const qorvObject_C* owner, const qorvType_C* type)
{
  qorvDB_C* db = owner ? ObjGetOwnerDb(owner) : nullptr;
  if (!db)
    return 0;
  if (!type)
    return db->ListLinks(list, kTypeValue, owner->GetTypeId(), owner->GetId(), 0, 0);
  // Definition by definition along the type's own chain.
  int32_t count = 0;
  // The count of definitions caps the walk, so a chain whose next ids loop stops after at most
  // limit + 1 steps.
  const uint32_t limit = db->CountObjects(kTypeValDef, true);
  qorvValDef_C* def = FindNear<qorvValDef_C>(type, kTypeValDef, type->GetFirstValDefId());
  for (uint32_t i = 0; def && i <= limit; ++i) {
    count += db->ListLinks(list, kTypeValue, owner->GetTypeId(), owner->GetId(), kTypeValDef, def->GetId());
    def = def->GetNext();
  }
  return count;
}

qorvValDef_C* PrjDB_C::AddValDef(PrjDB_C* prj, const char16_t* name, qorvType_C* ownerType, uint8_t valueType,
                                 bool hidden)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !ownerType || ownerType->IsDeleted())
    return nullptr;
  // The last definition of the chain; a chain that loops is cut where it comes back.
  const uint32_t limit = db->CountObjects(kTypeValDef, true);
  // The walk starts at the type's first definition; an empty chain leaves last null.
  qorvValDef_C* last = FindNear<qorvValDef_C>(ownerType, kTypeValDef, ownerType->GetFirstValDefId());
  for (uint32_t i = 0; last && i <= limit; ++i) {
    qorvValDef_C* next = last->GetNext();
    if (!next)
      break;
    last = next;
  }
  // The last definition found becomes the new record's predecessor, so the new one is appended at
  // the chain's tail; the 0x80 flag byte is what IsHidden tests.
  qorvObject_C* rec = db->NewValDef(kTypeValDef, name, ownerType, valueType, last, hidden ? 0x80 : 0);
  return rec ? rec->As<qorvValDef_C>() : nullptr;
}

qorvValue_C* PrjDB_C::AddValue(PrjDB_C* prj, const char16_t* text, qorvObject_C* owner, qorvValDef_C* def)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  // A null text is refused like a null owner or definition, and no record is made.
  if (!db || !text || !owner || !def)
    return nullptr;
  qorvObject_C* rec = db->NewValue(kTypeValue, owner, def, text);
  return rec ? rec->As<qorvValue_C>() : nullptr;
}
