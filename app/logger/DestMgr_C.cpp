// DestMgr_C.cpp: the destination manager: binding to the open project, the list of
// records, routes, categories and the tag dictionary (DestMgr_C.h). The preload import
// is in DestImport.cpp. Headless logger layer.
// The manager remembers which project its type and records belong to: when another
// project is open than the one it was bound to, the old records are dropped before
// anything else happens. Records and type are kept by id and looked up on each use.
#include "app/logger/DestMgr_C.h"

#include <algorithm>
#include <string_view>

#include "app/logger/DestText.h"
#include "app/shell/NotifyHub_C.h"
#include "base/util/GeoBounds_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqSys.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvTag_C.h"
#include "projdb/qorvType_C.h"

namespace
{

// The records' POI type is found by this name under target type 9; i_Rebind only looks it up,
// while Init and AddDest make it when it is missing.
constexpr const char16_t* kDestTypeName = u"Dest";
// Registered in the project's icon pool by Init only while the pool has no file under this name.
constexpr const char16_t* kDestIconName = u"destination";

// The open project's tag objects, in database order.
std::vector<qorvTag_C*> i_ProjectTags()
{
  // Left empty when no project is open, so CountCategories gives 0 and the category lookups find
  // nothing.
  std::vector<qorvTag_C*> tags;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return tags;
  zqPtrList_C list;
  prj->ListTags(list);
  for (void* data : list) {
    // Objects of the list that are not tags are skipped.
    if (auto* tag = static_cast<qorvObject_C*>(data)->As<qorvTag_C>())
      tags.push_back(tag);
  }
  return tags;
}

} // namespace

DestMgr_C* DestMgr_C::GetInstance()
{
  // The bus must outlive the manager, whose destruction leaves it.
  NotifyHub_C::GetInstance();
  // A function-local static is destroyed in the reverse order of construction, so the hub, made by
  // the call above, is destroyed after this manager, and the destructor can still remove its
  // listener.
  static DestMgr_C s_mgr;
  return &s_mgr;
}

DestMgr_C::DestMgr_C()
{
  // The id is kept for RemoveListener in the destructor and is passed as the sender of Load's
  // broadcast.
  m_listenerId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, this);
}

DestMgr_C::~DestMgr_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_listenerId);
}

// ---- Binding -------------------------------------------------------------------------

PrjDB_C* DestMgr_C::GetBoundPrjDB() const
{
  // Null when the open project is not the one bound by the last i_Rebind, so every record and type
  // lookup made through it fails rather than reaching into another database.
  PrjMgr_C* prjMgr = PrjMgr_C::GetInstance();
  PrjDB_C* open = prjMgr->GetPrjDB();
  // A project opened after another may get the same address: its working copy tells.
  return open && open == m_prj && prjMgr->GetActiveProjectFolder() == m_prjFolder ? open : nullptr;
}

qorvType_C* DestMgr_C::GetDestType() const
{
  PrjDB_C* prj = GetBoundPrjDB();
  // The type is looked up by id on each call; id 0 (not found or not set) gives null without a
  // lookup.
  qorvObject_C* object = prj && m_destTypeId ? prj->FindObject(1, m_destTypeId) : nullptr;
  // A deleted object, or one that is not a type (type id other than 1), counts as missing.
  if (!object || object->IsDeleted() || object->GetTypeId() != 1)
    return nullptr;
  return object->As<qorvType_C>();
}

void DestMgr_C::i_SetDestType(const qorvType_C* type)
{
  // A null type stores id 0, which GetDestType turns back into null.
  m_destTypeId = type ? type->GetId() : 0;
}

void DestMgr_C::i_ClearRecords()
{
  m_routes.clear(); // routes point at records
  m_dests.clear();
}

// Follows the open project. The type is only looked up here; Init is what makes it.
void DestMgr_C::i_Rebind()
{
  // Both address and working-copy folder must match for the binding to stand; a match keeps the
  // records and m_loaded as they are.
  PrjDB_C* open = PrjMgr_C::GetInstance()->GetPrjDB();
  const zqStrW_C folder = PrjMgr_C::GetInstance()->GetActiveProjectFolder();
  if (open == m_prj && folder == m_prjFolder)
    return;
  // The old project's records go before anything else; the tag dictionary stays, and Load resets
  // its use counts.
  i_ClearRecords();
  m_loaded = false;
  m_prj = open;
  m_prjFolder = folder;
  // Until a type is found below or made by Init or AddDest, GetDestType gives null.
  m_destTypeId = 0;
  if (!open)
    return;
  zqPtrList_C types;
  open->ListTypes(types, nullptr);
  for (void* data : types) {
    auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    // Takes the first matching type, while the import copies from the last one of its package.
    if (type && type->GetTargetType() == 9 && SysWcsEqual(type->GetName(), kDestTypeName, false)) {
      i_SetDestType(type);
      break;
    }
  }
}

void DestMgr_C::Init(const std::vector<zqStrW_C>& categoryNames, bool importPreload)
{
  PrjMgr_C* prjMgr = PrjMgr_C::GetInstance();
  // Rebinding first means a project switch drops the old records before the type is made in the
  // new project.
  i_Rebind();
  qorvType_C* destType = prjMgr->GetOrCreateType(9, kDestTypeName);
  i_SetDestType(destType);
  if (destType) {
    // Every attribute of kDestInitAttrs gets its definition now, before Load builds any record.
    for (const DestAttr_S& attr : kDestInitAttrs)
      prjMgr->GetOrCreateValDef(destType, attr.name, attr.valueType, false);
  }
  if (prjMgr->GetPrjDB()) {
    ProjectIconMgr* icons = GetProjectIconMgr();
    if (icons->GetIconFilePath(kDestIconName).IsEmpty())
      icons->AddPoolIcon(kDestIconName);
  }
  // Only a project with no tag object at all gets categories here.
  EnsureCategories(categoryNames);
  // Cleared so that the Load below rebuilds the list even when i_Rebind found the same project and
  // kept m_loaded true.
  m_loaded = false;
  Load(importPreload);
}

void DestMgr_C::Load(bool importPreload)
{
  i_Rebind();
  PrjDB_C* prj = GetBoundPrjDB();
  // Nothing is rebuilt or broadcast when the list is already built or no project is bound.
  if (!prj || m_loaded)
    return;
  // Records appended by AddDest while the list was not built are dropped too and rebuilt from the
  // placemarks.
  i_ClearRecords();
  // Counts are zeroed, not entries removed, so tag ids stay stable; each new record's constructor
  // counts its own tags again.
  for (DestTagEntry_S& entry : m_tags)
    entry.useCount = 0;
  if (const qorvType_C* destType = GetDestType()) {
    zqPtrList_C pois;
    // Placemarks of other types are skipped by comparing type objects.
    prj->ListPOIsInArea(pois, nullptr, GeoBounds_S());
    for (void* data : pois) {
      auto* poi = static_cast<qorvObject_C*>(data)->As<qorvPOI_C>();
      if (poi && poi->GetTypeObject() == destType)
        m_dests.push_back(std::make_unique<DestRecord_C>(this, poi));
    }
  }
  // Routes come only from the first record's RouteInfo and are parsed after all records exist,
  // because route entries are resolved by record name.
  if (!m_dests.empty())
    i_ParseRoutes(m_dests.front()->GetRouteInfo());
  // Set before the import: the imported copies are not in the list now, and ImportFile clears
  // m_loaded when its package had a Dest type, so the next Load lists them.
  m_loaded = true;
  if (importPreload)
    ImportFile(GetPreloadFilePath().GetText());
  NotifyHub_C::GetInstance()->Broadcast(m_listenerId, kNotifyDestReloaded, nullptr);
}

// ---- Records -------------------------------------------------------------------------

DestRecord_C* DestMgr_C::GetDest(int32_t index) const
{
  // A negative or past-the-end index gives null.
  if (index < 0 || index >= GetDestCount())
    return nullptr;
  return m_dests[static_cast<std::size_t>(index)].get();
}

DestRecord_C* DestMgr_C::FindByPlacemark(const qorvObject_C* object)
{
  // Rebinding first makes the type check below compare against the open project's type.
  i_Rebind();
  const qorvType_C* destType = GetDestType();
  // Only a POI (type id 9) of the bound Dest type qualifies; for any other object the list is not
  // built.
  if (!object || object->GetTypeId() != 9 || !destType || object->GetTypeObject() != destType)
    return nullptr;
  // A list already built is not rebuilt here, so a placemark made after the last build and not
  // added through AddDest gives null.
  Load(false);
  for (const auto& record : m_dests) {
    if (record->GetPlacemarkId() == object->GetId())
      return record.get();
  }
  return nullptr;
}

DestRecord_C* DestMgr_C::AddDest(const zqStrW_C& name, const zqStrW_C& categoryName, const zqStrW_C& tags,
                                 int32_t rating, const zqStrW_C& brief, const zqStrW_C& description,
                                 double latitude, double longitude)
{
  i_Rebind();
  // Without a bound project the type stays unset and the record below gets no placemark.
  if (GetBoundPrjDB() && !GetDestType())
    i_SetDestType(PrjMgr_C::GetInstance()->GetOrCreateType(9, kDestTypeName));
  // The record's constructor makes the placemark and counts its tags; m_loaded is left as it was.
  m_dests.push_back(std::make_unique<DestRecord_C>(this, name, categoryName, tags, rating, brief, description,
                                                   latitude, longitude));
  return m_dests.back().get();
}

void DestMgr_C::RemoveDest(DestRecord_C* record)
{
  i_Rebind();
  // Every occurrence goes: a route keeping one would point at the freed record.
  for (auto route = m_routes.begin(); route != m_routes.end();) {
    auto& dests = (*route)->dests;
    dests.erase(std::remove(dests.begin(), dests.end(), record), dests.end());
    // erase returns the route after the removed one; a kept route is stepped past by hand.
    route = dests.empty() ? m_routes.erase(route) : route + 1;
  }
  const auto node =
      std::find_if(m_dests.begin(), m_dests.end(),
                   [record](const std::unique_ptr<DestRecord_C>& r) { return r.get() == record; });
  // A record not in the list stops here after leaving the routes; its tags, placemark and memory
  // stay untouched.
  if (node == m_dests.end())
    return;
  std::vector<zqStrW_C> tags;
  // The record's tag texts are released one by one, each lowering its entry's use count by one.
  record->GetTagList(tags);
  for (const zqStrW_C& tag : tags)
    ReleaseTag(tag);
  if (qorvPOI_C* poi = record->GetPlacemark())
    DeletePOIWithLinks(poi);
  // Erasing the owning pointer frees the record, so it must come after its tags and placemark are
  // read.
  m_dests.erase(node);
}

// ---- Routes --------------------------------------------------------------------------

DestRecord_C* DestMgr_C::i_FindByName(const zqStrW_C& name) const
{
  // Names compare exactly; with duplicate names the first record wins.
  for (const auto& record : m_dests) {
    if (record->GetName() == name)
      return record.get();
  }
  return nullptr;
}

// "((Day 1)(Hotel)(Museum))((Day 2)(Museum)(Station))": groups of groups, each a route's
// name followed by the names of its destinations. Reading stops at the first empty group.
void DestMgr_C::i_ParseRoutes(const zqStrW_C& routeInfo)
{
  std::u16string_view text = routeInfo.View();
  // TakeParenGroup consumes from the view, so each call yields the next group.
  for (zqStrW_C group = TakeParenGroup(text); !group.IsEmpty(); group = TakeParenGroup(text)) {
    std::u16string_view inner = group.View();
    auto route = std::make_unique<DestRoute_S>();
    // The first inner group is the route's name; the groups after it name its destinations.
    route->name = TakeParenGroup(inner);
    for (zqStrW_C name = TakeParenGroup(inner); !name.IsEmpty(); name = TakeParenGroup(inner)) {
      // A name without a record is skipped, so a route may end with fewer destinations or none,
      // and it is still kept.
      if (DestRecord_C* record = i_FindByName(name))
        route->dests.push_back(record);
    }
    m_routes.push_back(std::move(route));
  }
}

// ---- Categories ----------------------------------------------------------------------

void DestMgr_C::EnsureCategories(const std::vector<zqStrW_C>& categoryNames)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  // A project that already has any tag object keeps its own categories.
  if (!prj || !i_ProjectTags().empty())
    return;
  for (std::size_t i = 0; i < categoryNames.size(); ++i) {
    zqStrW_C name;
    // Tag names are the indexes that GetCategoryName and FindCategoryId map to and from: names
    // {Food, Sights} give tags "0" showing Food and "1" showing Sights.
    name.Format(u"%d", static_cast<int32_t>(i));
    CreateTag(prj->GetDB(), name.GetText(), categoryNames[i].GetText(), nullptr);
  }
}

int32_t DestMgr_C::CountCategories() const
{
  // The project's tags are listed anew on each call.
  return static_cast<int32_t>(i_ProjectTags().size());
}

zqStrW_C DestMgr_C::GetCategoryName(int32_t id) const
{
  // A negative id, such as the -1 of a record without category, gives "".
  if (id < 0)
    return zqStrW_C();
  zqStrW_C name;
  // Id 3 is looked for as the tag named "3".
  name.Format(u"%d", id);
  for (const qorvTag_C* tag : i_ProjectTags()) {
    if (name == tag->GetName())
      return tag->HasCAShowName() ? zqStrW_C(tag->GetCAShowName()) : zqStrW_C();
  }
  return zqStrW_C();
}

int32_t DestMgr_C::FindCategoryId(const zqStrW_C& name) const
{
  for (const qorvTag_C* tag : i_ProjectTags()) {
    // Case is ignored and the first matching tag wins.
    if (tag->HasCAShowName() && DestTextEqualNoCase(zqStrW_C(tag->GetCAShowName()), name))
      return zqStrW_C(tag->GetName()).ToInt();
  }
  return -1;
}

// ---- Tag dictionary ------------------------------------------------------------------

int32_t DestMgr_C::ListUsedTags(std::vector<zqStrW_C>& out) const
{
  // out is appended to, not cleared, so the returned size includes entries it held before.
  for (const DestTagEntry_S& entry : m_tags) {
    if (entry.useCount > 0)
      out.push_back(entry.text);
  }
  return static_cast<int32_t>(out.size());
}

int32_t DestMgr_C::FindTagId(const zqStrW_C& text) const
{
  // An empty text never matches, even though no entry can be empty.
  if (text.IsEmpty())
    return -1;
  for (const DestTagEntry_S& entry : m_tags) {
    if (DestTextEqualNoCase(entry.text, text))
      return entry.id;
  }
  return -1;
}

int32_t DestMgr_C::AddTagRef(const zqStrW_C& text)
{
  // An unknown text gives -1, which no entry has because ids start at 1, so the lookup below finds
  // nothing.
  const int32_t id = FindTagId(text);
  if (DestTagEntry_S* entry = i_FindEntry(id)) {
    ++entry->useCount;
    return id;
  }
  // An empty text is never added.
  if (text.IsEmpty())
    return -1;
  // A new entry starts at one use and keeps this spelling for later case-ignoring lookups.
  m_tags.push_back(DestTagEntry_S{m_nextTagId, 1, text});
  // Post-increment returns the id just used; ids are never reused.
  return m_nextTagId++;
}

DestTagEntry_S* DestMgr_C::i_FindEntry(int32_t id)
{
  for (DestTagEntry_S& entry : m_tags) {
    if (entry.id == id)
      return &entry;
  }
  return nullptr;
}

zqStrW_C DestMgr_C::GetTagText(int32_t id) const
{
  for (const DestTagEntry_S& entry : m_tags) {
    if (entry.id == id)
      return entry.text;
  }
  return zqStrW_C();
}

int32_t DestMgr_C::GetTagUseCount(int32_t id) const
{
  for (const DestTagEntry_S& entry : m_tags) {
    if (entry.id == id)
      return entry.useCount;
  }
  return 0;
}

void DestMgr_C::DecTagUse(int32_t id)
{
  // An unknown id is ignored and a count never goes below zero.
  if (DestTagEntry_S* entry = i_FindEntry(id); entry && entry->useCount > 0)
    --entry->useCount;
}

void DestMgr_C::ReleaseTag(const zqStrW_C& text)
{
  const int32_t id = FindTagId(text);
  // An unknown or empty text releases nothing.
  if (id >= 0)
    DecTagUse(id);
}
