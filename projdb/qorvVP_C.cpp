// qorvVP_C.cpp: line links: reading them, inserting them into a line's chain and deleting
// them with the chain closed over the gap. Project database layer. Every changed link and
// line is written back at once, so the chain reads the same after the project reopens.
#include "projdb/qorvVP_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

using qorvmodel::FindNear;

qorvPOI_C* qorvVP_C::GetPOI() const
{
  return FindNear<qorvPOI_C>(this, kTypePOI, GetPOIId());
}

qorvWayPoint_C* qorvVP_C::GetWayPoint() const
{
  return FindNear<qorvWayPoint_C>(this, kTypeWayPoint, GetWayPointId());
}

qorvLine_C* qorvVP_C::GetLine() const
{
  return FindNear<qorvLine_C>(this, kTypeLine, GetLineId());
}

qorvVP_C* qorvVP_C::GetNextVP() const
{
  return FindNear<qorvVP_C>(this, kTypeVP, GetNextId());
}

int32_t qorvVP_C::ListValues(zqPtrList_C& list, const qorvType_C* type) const
{
  return ListOwnedValues(list, this, type);
}

int32_t qorvVP_C::ListSubLines(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  return db ? db->QueryLines(list, kTypeLine, 0, GetId(), false, 0, nullptr) : 0;
}

void qorvVP_C::Delete()
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db || IsDeleted())
    return;
  // Dependents are removed before the link itself: first its related objects, then every line
  // hanging on it, each deleted as a whole tree.
  DeleteRelatedObjects(nullptr);
  zqPtrList_C subLines;
  ListSubLines(subLines);
  for (void* l : subLines)
    DeleteLineTree(static_cast<qorvLine_C*>(l), false);
  if (qorvLine_C* line = GetLine()) {
    // Find the predecessor in the chain; a chain that never reaches this link is left.
    const uint32_t limit = db->CountObjects(kTypeVP, true);
    qorvVP_C* pred = nullptr;
    qorvVP_C* cur = line->GetFirstVP();
    for (uint32_t i = 0; cur && cur != this && i <= limit; ++i) {
      pred = cur;
      cur = cur->GetNextVP();
    }
    if (cur == this) {
      // The chain is closed over the gap. For the chain A, B, C, losing B sets A's next to C;
      // losing C also moves the line's end to B; losing a lone A sets start and end to 0. A
      // predecessor is saved at once, while the line's words are set unsaved and written once by
      // ObjSaveToDb if either changed; SetWord comes first in each || so it always runs.
      bool changed = false;
      if (!pred)
        changed = line->SetWord(qorvLine_C::kWStartVP, static_cast<int32_t>(GetNextId()), false);
      else
        pred->SetWord(kWNext, static_cast<int32_t>(GetNextId()), true);
      if (line->GetEndVPId() == GetId())
        changed = line->SetWord(qorvLine_C::kWEndVP, pred ? static_cast<int32_t>(pred->GetId()) : 0, false) ||
                  changed;
      if (changed)
        ObjSaveToDb(line);
    }
  }
  db->DeleteObject(this, false);
}

qorvVP_C* PrjDB_C::InsertVPAfter(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvLine_C* line,
                                 qorvPOI_C* poi, qorvWayPoint_C* wayPoint, qorvVP_C* after)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !line || !wayPoint || line->IsDeleted() || (after && after->GetLineId() != line->GetId()))
    return nullptr;
  // Without after, the link is appended behind the line's last link and gets no next. With after,
  // it takes after's old next, so it is spliced into the chain at one place.
  qorvVP_C* anchor = after ? after : line->GetLastVP();
  const qorvObject_C* next = after ? after->GetNextVP() : nullptr;
  qorvObject_C* rec = db->NewVP(kTypeVP, name, type, line, poi, wayPoint, next, 0);
  qorvVP_C* vp = rec ? rec->As<qorvVP_C>() : nullptr;
  if (!vp)
    return nullptr;
  const auto id = static_cast<int32_t>(vp->GetId());
  if (anchor) {
    // When the anchor was the chain's end, the line's end moves to the new link. A line with no
    // links at all gets the new link as both start and end; the bitwise | makes both SetWord calls
    // run before the single save.
    const bool wasLast = anchor->GetNextId() == 0;
    anchor->SetWord(qorvVP_C::kWNext, id, true);
    if (wasLast)
      line->SetWord(qorvLine_C::kWEndVP, id, true);
  } else {
    const bool changed = line->SetWord(qorvLine_C::kWStartVP, id, false) |
                         line->SetWord(qorvLine_C::kWEndVP, id, false);
    if (changed)
      ObjSaveToDb(line);
  }
  return vp;
}

qorvVP_C* PrjDB_C::InsertVPAtHead(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvLine_C* line,
                                  qorvPOI_C* poi, qorvWayPoint_C* wayPoint)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !line || !wayPoint || line->IsDeleted())
    return nullptr;
  // An empty chain is handled as an append, which makes the new link both start and end.
  if (line->GetStartVPId() == 0)
    return InsertVPAfter(prj, name, type, line, poi, wayPoint, nullptr);
  qorvVP_C* first = line->GetFirstVP();
  // The new link points at the old first link and becomes the line's start. If the stored start id
  // found no link, the new link also becomes the end.
  qorvObject_C* rec = db->NewVP(kTypeVP, name, type, line, poi, wayPoint, first, 0);
  qorvVP_C* vp = rec ? rec->As<qorvVP_C>() : nullptr;
  if (!vp)
    return nullptr;
  const auto id = static_cast<int32_t>(vp->GetId());
  bool changed = line->SetWord(qorvLine_C::kWStartVP, id, false);
  if (!first)
    changed = line->SetWord(qorvLine_C::kWEndVP, id, false) || changed;
  if (changed)
    ObjSaveToDb(line);
  return vp;
}

qorvVP_C* PrjDB_C::AddVPAtWayPoint(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvLine_C* line,
                                   qorvPOI_C* poi, qorvWayPoint_C* wayPoint)
{
  if (!prj || !line || !wayPoint)
    return nullptr;
  // A link for any waypoint other than the line's first goes right behind the link that
  // FindVPBefore gives. When no such link is found, or for the first waypoint, the new link
  // becomes the head.
  if (wayPoint->GetId() != line->GetFirstWPId()) {
    if (qorvVP_C* before = line->FindVPBefore(wayPoint))
      return InsertVPAfter(prj, name, type, line, poi, wayPoint, before);
  }
  return InsertVPAtHead(prj, name, type, line, poi, wayPoint);
}
