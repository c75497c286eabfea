// qorvFile_C.cpp: file objects and their links to placemarks, link objects, and the
// named properties (time halves, Flickr identity, annotation). Project database layer.
// Walks that delete links collect them first and delete afterwards: a deleted record's
// id field holds the free chain, so nothing may follow it once it is gone.
#include "projdb/qorvFile_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvPOI_C.h"

using qorvmodel::FindNear;

namespace
{

// Each object in the list is deleted with the second argument false; the list still holds the
// deleted pointers afterwards, so callers must not use its entries again.
void i_DeleteAll(qorvDB_C* db, zqPtrList_C& list)
{
  for (void* o : list)
    db->DeleteObject(static_cast<qorvObject_C*>(o), false);
}

} // namespace

void qorvFile_C::LinkToObject(qorvObject_C* owner, bool exclusive)
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db || !owner || IsDeleted())
    return;
  zqPtrList_C links;
  // Collects the FTag links that end at this file; their start is the owning object, which is what
  // the comparison below checks.
  db->ListLinks(links, kTypeFTag, 0, 0, kTypeFile, GetId());
  // Exclusive mode deletes every existing link, including one from this same owner, and then adds
  // a fresh one, so the owner ends up as the file's only link.
  if (exclusive) {
    i_DeleteAll(db, links);
  } else {
    // Non-exclusive mode makes the call a no-op when a link from the owner already exists (matched
    // by start id), so repeated calls never add a second link.
    for (void* l : links) {
      if (static_cast<qorvLink_C*>(l)->GetStartId() == owner->GetId())
        return;
    }
  }
  // Shares the creation path with PrjDB_C::AddFile; a null result from it is not reported here.
  PrjDB_C::AddFileLink(ObjGetPrjDB(this), owner, this);
}

void qorvFile_C::UnlinkFromObject(const qorvObject_C* owner)
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return;
  zqPtrList_C links;
  db->ListLinks(links, kTypeFTag, 0, 0, kTypeFile, GetId());
  zqPtrList_C doomed;
  // A null owner matches every link, which is how DeleteAllLinks removes them all.
  for (void* l : links) {
    if (!owner || static_cast<qorvLink_C*>(l)->GetStartId() == owner->GetId())
      doomed.AddTail(l);
  }
  i_DeleteAll(db, doomed);
}

void qorvFile_C::DeleteAllLinks()
{
  UnlinkFromObject(nullptr);
}

void qorvFile_C::DeleteWithLinks()
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db || IsDeleted())
    return;
  // Links go first, so no link is left naming this file's id once the id can be reused.
  DeleteAllLinks();
  db->DeleteObject(this, false);
}

int32_t qorvFile_C::ListLinkedPOIs(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return 0;
  zqPtrList_C links;
  db->ListLinks(links, kTypeFTag, 0, 0, kTypeFile, GetId());
  int32_t count = 0;
  for (void* l : links) {
    const auto* link = static_cast<qorvLink_C*>(l);
    // A link whose start is 0, deleted, or not a placemark is skipped, because Find gives null for
    // those; the list is appended to, not cleared, and the count is only what this call added.
    qorvPOI_C* poi = link->GetStartId() != 0 ? qorvmodel::Find<qorvPOI_C>(db, kTypePOI, link->GetStartId()) : nullptr;
    if (poi) {
      list.AddTail(poi);
      ++count;
    }
  }
  return count;
}

void qorvFile_C::SetFlickrInfo(const char16_t* photoId, const char16_t* source)
{
  // Both properties are written even if the first fails; neither failure is reported.
  SetTextProperty(this, kPropFlickrId, photoId);
  SetTextProperty(this, kPropFlickrSrc, source);
}

qorvObject_C* qorvLink_C::GetStart() const
{
  // Looks the start up under its stored type, whatever kind that is; a deleted record gives null.
  return qorvmodel::FindAny(ObjGetOwnerDb(this), GetStartType(), GetStartId());
}

qorvObject_C* qorvLink_C::GetEnd() const
{
  return qorvmodel::FindAny(ObjGetOwnerDb(this), GetEndType(), GetEndId());
}

qorvFile_C* qorvLink_C::GetEndFile() const
{
  // Unlike GetEnd, this ignores the stored end type and always looks the id up as a file, so it
  // gives null unless that id is a live file.
  return FindNear<qorvFile_C>(this, kTypeFile, GetEndId());
}

qorvFile_C* PrjDB_C::AddFile(PrjDB_C* prj, const char16_t* name, const char16_t* path, uint8_t fileKind,
                             const char16_t* userText, qorvObject_C* owner)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  // Only the name is required; path and user text are passed on even when null.
  if (!db || !name)
    return nullptr;
  qorvObject_C* rec = db->NewTagOrFile(kTypeFile, name, path, fileKind, userText);
  qorvFile_C* file = rec ? rec->As<qorvFile_C>() : nullptr;
  // The link is added only when an owner is given; if it fails, the new file is kept.
  if (file && owner)
    AddFileLink(prj, owner, file);
  return file;
}

qorvLink_C* PrjDB_C::AddFileLink(PrjDB_C* prj, qorvObject_C* owner, qorvFile_C* file)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !owner || !file)
    return nullptr;
  qorvObject_C* rec = db->NewLink(kTypeFTag, owner, file);
  return rec ? rec->As<qorvLink_C>() : nullptr;
}

qorvProp_C* FindIntProperty(const qorvObject_C* owner, const char16_t* name)
{
  qorvDB_C* db = owner ? ObjGetOwnerDb(owner) : nullptr;
  // Only integer properties are searched, so a text property with the same name is not found.
  return db ? qorvProp_C::From(db->FindPropertyByName(kTypePropInt, owner, name)) : nullptr;
}

bool SetIntProperty(qorvObject_C* owner, const char16_t* name, int32_t value)
{
  qorvDB_C* db = owner ? ObjGetOwnerDb(owner) : nullptr;
  if (!db)
    return false;
  // An existing property is updated in place; SetIntValue's own result is ignored and true is
  // returned.
  if (qorvProp_C* prop = qorvProp_C::From(db->FindPropertyByName(kTypePropInt, owner, name))) {
    prop->SetIntValue(value);
    return true;
  }
  return db->NewLinkedObject(kTypePropInt, owner, name, value, 0) != nullptr;
}

bool SetTextProperty(qorvObject_C* owner, const char16_t* name, const char16_t* text)
{
  qorvDB_C* db = owner ? ObjGetOwnerDb(owner) : nullptr;
  if (!db)
    return false;
  if (qorvProp_C* prop = qorvProp_C::From(db->FindTextProperty(kTypePropText, owner, name))) {
    prop->SetTextValue(text);
    return true;
  }
  return db->NewLinkedText(kTypePropText, owner, name, text, 0) != nullptr;
}

bool GetTimeProperties(const qorvObject_C* owner, zqTime_S& out)
{
  const qorvProp_C* low = FindIntProperty(owner, kPropTimeLow);
  const qorvProp_C* high = FindIntProperty(owner, kPropTimeHigh);
  if (!low || !high)
    return false;
  // "t2" is passed as the high half and "t1" as the low half; the signed words are cast back to
  // uint32_t so the bit patterns survive, e.g. a stored -1 becomes 0xFFFFFFFF.
  out = zqTime_S(static_cast<uint32_t>(high->GetIntValue()), static_cast<uint32_t>(low->GetIntValue()));
  return true;
}

bool SetTimeProperties(qorvObject_C* owner, zqTime_S time)
{
  // Both halves are attempted even if the low one fails, so a failed call can leave one half
  // updated.
  const bool low = SetIntProperty(owner, kPropTimeLow, static_cast<int32_t>(time.GetLow()));
  const bool high = SetIntProperty(owner, kPropTimeHigh, static_cast<int32_t>(time.GetHigh()));
  return low && high;
}

void DeleteOwnedProperties(const qorvObject_C* owner)
{
  qorvDB_C* db = owner ? ObjGetOwnerDb(owner) : nullptr;
  if (!db)
    return;
  // Each property type is scanned in full, so the cost grows with all properties in the database,
  // not only this owner's.
  for (const uint8_t propType : {kTypePropInt, kTypePropDouble, kTypePropText}) {
    zqPtrList_C props;
    for (qorvObject_C* o = db->FirstLive(propType); o; o = db->NextLive(o)) {
      const qorvProp_C* p = qorvProp_C::From(o);
      // The owner is matched by both type id and id, since an id alone can name objects of several
      // types.
      if (p && p->GetOwnerTypeId() == owner->GetTypeId() && p->GetOwnerId() == owner->GetId())
        props.AddTail(o);
    }
    i_DeleteAll(db, props);
  }
}
