// DestMgr_C.h: the destinations of the open project: the list of destination records
// (placemarks of the top-level POI type "Dest"), the dictionary of their tags, the routes
// read from the first destination's "RouteInfo" text, the project's categories (its tag
// objects "0", "1" ... with the shown name in "_CAShowName"), and the import of the
// destinations of a project package (the preload file "preload.dst").
// Headless logger layer; the document calls Init whenever it binds the views to a
// project, the map page and the destination dialog use the records, the track commands
// remove destinations. UI thread only. Every Load replaces all records: callers look a
// record up again (FindByPlacemark) instead of keeping it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/logger/DestRecord_C.h"
#include "base/zqSys/zqStrW_C.h"

class PrjDB_C;
class qorvObject_C;
class qorvPOI_C;
class qorvType_C;
class qorvValDef_C;

// One word of the tag dictionary. Entries live for the whole run; ids never repeat.
struct DestTagEntry_S {
  int32_t id = 0;
  int32_t useCount = 0; // destinations of the list that carry the tag
  zqStrW_C text;        // the spelling first seen
};

// One route: destinations in route order (the manager's records, not owned).
struct DestRoute_S {
  std::vector<DestRecord_C*> dests;
  zqStrW_C name;
};

class DestMgr_C
{
public:
  // The program's manager, made on first use (listener registered on the bus) and
  // destroyed at exit. Tests may make managers of their own.
  static DestMgr_C* GetInstance();
  DestMgr_C();
  ~DestMgr_C();
  DestMgr_C(const DestMgr_C&) = delete;
  DestMgr_C& operator=(const DestMgr_C&) = delete;

  // Binds the manager to the open project: the "Dest" type with its seven attributes, the
  // project icon "destination", the categories (when the project has no tag object at
  // all, one per name: "0", "1" ... showing the name), then a fresh Load. importPreload
  // copies the preload file's destinations into the project as well (a new project).
  void Init(const std::vector<zqStrW_C>& categoryNames, bool importPreload);
  // Builds the list when it is not built: every placemark of the "Dest" type in database
  // order, the routes of the first one's "RouteInfo"; then, when asked, the preload
  // import; then bus event 19. Nothing without an open project.
  void Load(bool importPreload);
  // The record of a destination placemark (the list is built first when needed); null for
  // any other object.
  DestRecord_C* FindByPlacemark(const qorvObject_C* object);
  // A new destination appended to the list (without placemark when no project is open).
  DestRecord_C* AddDest(const zqStrW_C& name, const zqStrW_C& categoryName, const zqStrW_C& tags,
                        int32_t rating, const zqStrW_C& brief, const zqStrW_C& description, double latitude,
                        double longitude);
  // Takes the record out of the routes (every occurrence; a route left empty goes),
  // releases its tags and deletes its placemark with all links; the record is freed.
  // A record that is not in the list only leaves the routes. Nothing is broadcast.
  void RemoveDest(DestRecord_C* record);

  // ---- Categories (the open project's tag objects) ----
  int32_t CountCategories() const;
  // The shown name of the category "%d" of id; "" for none, no name, or no project.
  zqStrW_C GetCategoryName(int32_t id) const;
  // The number of the first category whose shown name matches (case ignored); -1 for none.
  int32_t FindCategoryId(const zqStrW_C& name) const;
  // Gives a project without any tag object one category per name.
  void EnsureCategories(const std::vector<zqStrW_C>& categoryNames);

  // ---- Tag dictionary (texts compare without case) ----
  // Appends the text of every tag some destination carries, in dictionary order; returns
  // out's size.
  int32_t ListUsedTags(std::vector<zqStrW_C>& out) const;
  // Counts one more use of the word (a new entry when unknown); -1 for "".
  int32_t AddTagRef(const zqStrW_C& text);
  zqStrW_C GetTagText(int32_t id) const;
  // -1 for "" or an unknown word.
  int32_t FindTagId(const zqStrW_C& text) const;
  int32_t GetTagUseCount(int32_t id) const;
  void ReleaseTag(const zqStrW_C& text);
  void DecTagUse(int32_t id);

  // ---- Preload import ----
  // Copies the "Dest" placemarks of a project package into the open project. The package
  // is unpacked into a private temporary folder (removed again) through the safe
  // extraction and opened there on its own. True when it opened as a project (also with
  // no "Dest" type); false without an open project, or when it cannot be unpacked or
  // opened, which leaves the open project as it was.
  bool ImportFile(const char16_t* path);
  // The preload file: "preload.dst" in the per-user data folder when there is one there,
  // else the one shipped in the program's data folder.
  static zqStrW_C GetPreloadFilePath();

  // ---- State ----
  bool IsLoaded() const { return m_loaded; }
  // The open project's "Dest" type; null when not bound to the open project.
  qorvType_C* GetDestType() const;
  int32_t GetDestCount() const { return static_cast<int32_t>(m_dests.size()); }
  DestRecord_C* GetDest(int32_t index) const;
  const std::vector<std::unique_ptr<DestRoute_S>>& GetRoutes() const { return m_routes; }
  int32_t GetListenerId() const { return m_listenerId; }

  // The open project's data when the manager is bound to it; else null.
  PrjDB_C* GetBoundPrjDB() const;

private:
  void i_Rebind();
  void i_SetDestType(const qorvType_C* type);
  void i_ClearRecords();
  void i_ParseRoutes(const zqStrW_C& routeInfo);
  DestRecord_C* i_FindByName(const zqStrW_C& name) const;
  DestTagEntry_S* i_FindEntry(int32_t id);

  std::vector<std::unique_ptr<DestRecord_C>> m_dests;
  bool m_loaded = false;
  // The "Dest" type by id, and the project data it and the records belong to. Objects are
  // looked up by id on each use, so nothing here can reach into a database that closed.
  uint32_t m_destTypeId = 0;
  PrjDB_C* m_prj = nullptr;
  zqStrW_C m_prjFolder; // the working copy m_prj was opened from
  std::vector<DestTagEntry_S> m_tags;
  int32_t m_nextTagId = 1;
  std::vector<std::unique_ptr<DestRoute_S>> m_routes;
  int32_t m_listenerId = 0;
};

// ---- Copying destinations between two project databases ----

// The first top-level POI type named exactly "Dest", else a new one (as the project
// manager makes types).
qorvType_C* FindOrCreateDestType(PrjDB_C* prj);
// The attribute of the type's own chain with exactly that name and value type, else a new
// one at the chain's end (shown, flag byte 0).
qorvValDef_C* FindOrCreateDestAttr(PrjDB_C* prj, const char16_t* name, qorvType_C* destType,
                                   uint8_t valueType);
// Adds the value text to the placemark under FindOrCreateDestAttr of name and value type.
void CopyDestAttribute(PrjDB_C* target, qorvPOI_C* placemark, uint8_t valueType, const char16_t* name,
                       const char16_t* text);
// Copies one placemark into the target's "Dest" type: name, coordinate (no map position),
// every attribute value in the source's order, its own style with kDestIconFile. The new
// placemark, or null when it cannot be made.
qorvPOI_C* CopyDestPlacemark(PrjDB_C* source, PrjDB_C* target, const qorvPOI_C* placemark);
