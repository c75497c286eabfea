// qorvVStyle_C.cpp: visual styles, their links and colours. Project database layer.
// An object has at most one style of its own: giving it a new one first removes its old
// link (and the old style when nothing else uses it). Styles are found from their object
// by scanning the live style links in memory; there is no cache to go stale.
#include "projdb/qorvVStyle_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvModelFind.h"

using qorvmodel::FindNear;

// Red sits in the low byte and alpha in the top byte, each masked to 8 bits. For example, (255,
// 128, 0, 255) gives 0xFF0080FF, and a component of 256 would be stored as 0.
uint32_t PackRGBA(int r, int g, int b, int a)
{
  return (static_cast<uint32_t>(r) & 0xFF) | (static_cast<uint32_t>(g) & 0xFF) << 8 |
         (static_cast<uint32_t>(b) & 0xFF) << 16 | (static_cast<uint32_t>(a) & 0xFF) << 24;
}

namespace
{

// Reads red, green and blue back from the bytes in which PackRGBA placed them.
void i_Unpack(uint32_t packed, int& r, int& g, int& b, int& a)
{
  r = static_cast<int>(packed & 0xFF);
  g = static_cast<int>(packed >> 8 & 0xFF);
  b = static_cast<int>(packed >> 16 & 0xFF);
  a = 255;
}

} // namespace

bool qorvVStyle_C::SetFColor(int r, int g, int b, int a)
{
  return SetWord(kWFColor, static_cast<int32_t>(PackRGBA(r, g, b, a)), true);
}

bool qorvVStyle_C::SetBColor(int r, int g, int b, int a)
{
  return SetWord(kWBColor, static_cast<int32_t>(PackRGBA(r, g, b, a)), true);
}

void qorvVStyle_C::GetFColor(int& r, int& g, int& b, int& a) const
{
  i_Unpack(GetFColorPacked(), r, g, b, a);
}

void qorvVStyle_C::GetBColor(int& r, int& g, int& b, int& a) const
{
  i_Unpack(GetBColorPacked(), r, g, b, a);
}

qorvLink_C* qorvVStyle_C::LinkTo(const qorvObject_C* object)
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  // No database, a null object or a deleted style gives null; otherwise a new VSTag link runs from
  // the object to this style.
  if (!db || !object || IsDeleted())
    return nullptr;
  qorvObject_C* rec = db->NewLink(kTypeVSTag, object, this);
  return rec ? rec->As<qorvLink_C>() : nullptr;
}

int32_t qorvVStyle_C::ListLinks(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  // Lists every VSTag link that ends at this style, whichever object it starts from.
  return db ? db->ListLinks(list, kTypeVSTag, 0, 0, kTypeVStyle, GetId()) : 0;
}

void qorvVStyle_C::RemoveLinksTo(const qorvObject_C* object)
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return;
  zqPtrList_C links;
  // left starts at the number of links and drops with each one deleted; a null object deletes them
  // all. When none remain, the style itself is deleted: with three links of which one is the
  // object's, two stay and the style is kept.
  int32_t left = ListLinks(links);
  for (void* l : links) {
    auto* link = static_cast<qorvLink_C*>(l);
    if (!object || (link->GetStartType() == object->GetTypeId() && link->GetStartId() == object->GetId())) {
      db->DeleteObject(link, false);
      --left;
    }
  }
  if (left <= 0 && !IsDeleted())
    db->DeleteObject(this, false);
}

qorvLink_C* FindObjectVSTag(const qorvObject_C* object)
{
  qorvDB_C* db = object ? ObjGetOwnerDb(object) : nullptr;
  if (!db)
    return nullptr;
  zqPtrList_C links;
  db->ListLinks(links, kTypeVSTag, object->GetTypeId(), object->GetId(), 0, 0);
  // Gives the first style link listed for the object, found by the object's type and id.
  return static_cast<qorvLink_C*>(links.GetHeadData());
}

qorvVStyle_C* FindObjectVStyle(PrjDB_C* prj, const qorvObject_C* object)
{
  // The project's database is preferred; the object's own database is used only when the project
  // has none.
  qorvDB_C* db = prj && prj->GetDB() ? prj->GetDB() : ObjGetOwnerDb(object);
  if (!db || !object)
    return nullptr;
  const qorvLink_C* link = FindObjectVSTag(object);
  // A link that does not end at a style is ignored, so the lookup never searches styles by some
  // other object's id.
  if (!link || link->GetEndType() != kTypeVStyle)
    return nullptr;
  return qorvmodel::Find<qorvVStyle_C>(db, kTypeVStyle, link->GetEndId());
}

qorvVStyle_C* CreateObjectVStyle(PrjDB_C* prj, const qorvObject_C* object)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db)
    return nullptr;
  if (object) {
    // A link to a style that is already gone is dropped with the style's other links.
    if (const qorvLink_C* link = FindObjectVSTag(object); link && link->GetEndType() == kTypeVStyle) {
      qorvObject_C* old = db->FindObject(kTypeVStyle, link->GetEndId());
      if (auto* style = old ? old->As<qorvVStyle_C>() : nullptr; style && !style->IsDeleted()) {
        style->RemoveLinksTo(object);
      } else {
        zqPtrList_C stale;
        db->ListLinks(stale, kTypeVSTag, 0, 0, kTypeVStyle, link->GetEndId());
        for (void* l : stale)
          db->DeleteObject(static_cast<qorvObject_C*>(l), false);
      }
    }
  }
  zqStrW_C name(u"system");
  if (object) {
    const char16_t* table = db->TableName(object->GetTypeId());
    // Without an object the style is named system; otherwise it is named from the object's table
    // and id. An object in table TagD with id 12 gives TagD_12, and a missing table name leaves
    // just _12.
    name.Format(u"%s_%d", table ? table : u"", static_cast<int>(object->GetId()));
  }
  const uint8_t defineType = object ? object->GetTypeId() : 0;
  qorvObject_C* rec =
      db->NewVStyle(kTypeVStyle, name.GetText(), defineType, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr);
  qorvVStyle_C* style = rec ? rec->As<qorvVStyle_C>() : nullptr;
  // The link is made only after the style exists, so a failed style creation returns null and
  // leaves the object without any style.
  if (style && object)
    style->LinkTo(object);
  return style;
}
