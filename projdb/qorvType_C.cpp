// qorvType_C.cpp: object types: the type tree, the sibling order, the objects of a type
// and its attribute definitions with the inherited ones. Project database layer. Parent
// chains and definition chains come from the file, so every walk is bounded by the number
// of objects there are: a loop in the stored ids cannot hang the program.
#include "projdb/qorvType_C.h"

#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvValue_C.h"

using qorvmodel::FindNear;

qorvType_C* qorvType_C::GetParent() const
{
  return FindNear<qorvType_C>(this, kTypeType, GetParentId());
}

bool qorvType_C::IsDescendantOf(const qorvType_C* other) const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db || !other)
    return false;
  // The walk is capped at one step more than the number of types, so a loop of parent ids in the
  // file ends with false instead of spinning, and a real chain is never longer. It starts at the
  // parent, so a type is never its own descendant.
  const uint32_t limit = db->CountObjects(kTypeType, true);
  const qorvType_C* t = GetParent();
  for (uint32_t i = 0; t && i <= limit; ++i) {
    if (t == other)
      return true;
    t = t->GetParent();
  }
  return false;
}

bool qorvType_C::IsAncestorOf(const qorvType_C* other) const
{
  return other && other->IsDescendantOf(this);
}

int32_t qorvType_C::ListPOIs(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  // Lists the POIs related to this type by its id, appending them to list; gives 0 without a
  // database.
  return db ? db->ListByRelation(list, kTypePOI, kTypeType, GetId(), 0, 0) : 0;
}

int32_t qorvType_C::ListLines(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  return db ? db->ListByRelation(list, kTypeLine, kTypeType, GetId(), 0, 0) : 0;
}

int32_t qorvType_C::ListVPs(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  return db ? db->ListByRelation(list, kTypeVP, kTypeType, GetId(), 0, 0) : 0;
}

int32_t qorvType_C::ListValDefs(zqPtrList_C& list, bool withAncestors) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return 0;
  int32_t count = 0;
  if (withAncestors) {
    std::vector<const qorvType_C*> ancestors;
    // Ancestors are collected child first, with the same cap as IsDescendantOf, and the walk also
    // stops if the chain comes back to this type. Iterating in reverse lists the root's
    // definitions first: for C under B under A, ancestors holds B then A, so the list gets A's
    // definitions, then B's, then C's own.
    const uint32_t limit = db->CountObjects(kTypeType, true);
    for (const qorvType_C* t = GetParent(); t && ancestors.size() <= limit && t != this; t = t->GetParent())
      ancestors.push_back(t);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
      count += db->ListByRelation(list, kTypeValDef, kTypeType, (*it)->GetId(), 0, 0);
  }
  const uint32_t limit = db->CountObjects(kTypeValDef, true);
  // This type's own definitions follow the next links from the first definition id. The walk is
  // capped at the number of definitions, so a looping chain stops.
  qorvValDef_C* def = FindNear<qorvValDef_C>(this, kTypeValDef, GetFirstValDefId());
  for (uint32_t i = 0; def && i <= limit; ++i) {
    list.AddTail(def);
    ++count;
    def = def->GetNext();
  }
  return count;
}

qorvType_C* PrjDB_C::AddType(PrjDB_C* prj, const char16_t* name, const char16_t* iconName, qorvType_C* parent,
                             qorvType_C* insertAfter, uint8_t targetType, bool userFlag)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !name || !iconName)
    return nullptr;
  // The low seven bits hold the target type; a target of 0 takes the parent's, and the top bit
  // marks a user type. For example, targetType 0 under a parent with target 9, with userFlag set,
  // gives 0x89.
  uint8_t flags = targetType & 0x7F;
  if (flags == 0 && parent)
    flags = parent->GetTargetType();
  if (userFlag)
    flags |= qorvType_C::kUserFlag;
  const uint32_t parentId = parent ? parent->GetId() : 0;
  zqPtrList_C siblings;
  // The siblings are listed before the new type exists, so the new type is not counted among them.
  db->ListByRelation(siblings, kTypeType, kTypeType, parentId, 0, 0);
  qorvObject_C* rec = db->NewType(kTypeType, name, iconName, parent, flags);
  qorvType_C* type = rec ? rec->As<qorvType_C>() : nullptr;
  if (!type)
    return nullptr;
  // By default the new type goes last, so three siblings give order 4. Placed behind an
  // insertAfter of order 2, it takes order 3, and every sibling at order 3 or above moves up by
  // one and is saved at once.
  int32_t order = siblings.GetCount() + 1;
  if (insertAfter && insertAfter->GetParentId() == parentId && !insertAfter->IsDeleted()) {
    // Behind the insertion point: the later siblings move up by one.
    order = insertAfter->GetOrder() + 1;
    for (void* s : siblings) {
      auto* sib = static_cast<qorvType_C*>(s);
      if (sib->GetOrder() >= order)
        sib->SetWord(qorvType_C::kWOrder, sib->GetOrder() + 1, true);
    }
  }
  type->SetWord(qorvType_C::kWOrder, order, true);
  return type;
}
