// qorvMap_C.cpp: raster-map objects (calibration flag, image size, corners, rectangles,
// overlapping maps) and control points, and PrjDB_C::AddMap. Project database layer.
// The GLOBAL map's rectangle is the project extent, computed by the project data.
#include "projdb/qorvMap_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvModelFind.h"

using qorvmodel::FindNear;

qorvMap_C* qorvMap_C::GetParent() const
{
  // A parent id of 0 (a top-level map) gives null through Find.
  return FindNear<qorvMap_C>(this, kTypeMap, GetParentId());
}

bool qorvMap_C::SetCalibrated(bool calibrated, bool writeBack)
{
  // When SetByte reports false, the call returns at once and the extent is left alone.
  if (!SetByte(kWFlags, 0, calibrated ? 1 : 0, writeBack))
    return false;
  // A raster map's rectangle counts in the extent only while it is calibrated. (The
  // GLOBAL map is marked calibrated by the extent computation itself.)
  if (PrjDB_C* prj = ObjGetPrjDB(this); prj && !IsGlobal())
    prj->InvalidateExtent();
  return true;
}

void qorvMap_C::SetImageSize(int32_t width, int32_t height)
{
  // Bitwise | rather than || makes both words always get set; with writeBack false on each, the
  // row is saved once.
  const bool changed = SetWord(kWWidth, width, false) | SetWord(kWHeight, height, false);
  if (changed)
    ObjSaveToDb(this);
}

void qorvMap_C::GetImageSize(int32_t& width, int32_t& height) const
{
  width = GetWord(kWWidth);
  height = GetWord(kWHeight);
}

void qorvMap_C::SetCorners(const GeoBounds_S& corners)
{
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    // Each corner takes four words, longitude first and latitude two words on; e.g. corner 2's
    // longitude is at word 17 and its latitude at word 19. Putting the call before || changed
    // makes every word get written.
    changed = SetDouble(kWCorners + 4 * i, corners.m_corners[i].m_lon, false) || changed;
    changed = SetDouble(kWCorners + 4 * i + 2, corners.m_corners[i].m_lat, false) || changed;
  }
  if (changed) {
    ObjSaveToDb(this);
    if (PrjDB_C* prj = ObjGetPrjDB(this))
      prj->InvalidateExtent();
  }
}

GeoBounds_S qorvMap_C::GetCornerRect() const
{
  GeoPoint_S c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = GeoPoint_S(GetDouble(kWCorners + 4 * i), GetDouble(kWCorners + 4 * i + 2), kGeoUnset);
  return GeoBounds_S(c[0], c[1], c[2], c[3]);
}

GeoBounds_S qorvMap_C::GetGeoRect() const
{
  GeoBounds_S rect;
  // With no database the map reports an empty rectangle.
  if (!ObjGetOwnerDb(this))
    return rect;
  // The global check comes first, so the global map never uses its own corner words.
  if (IsGlobal()) {
    if (PrjDB_C* prj = ObjGetPrjDB(this))
      prj->GetExtent(rect);
    return rect;
  }
  return IsCalibrated() ? GetCornerRect() : rect;
}

int32_t qorvMap_C::ListOverlappingMaps(zqPtrList_C& list, const GeoBounds_S& area) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return 0;
  // With no area given, the reference is this map's own corners, and a global map then takes every
  // other map without testing any rectangle.
  const bool hasArea = area.HasArea();
  const GeoBounds_S reference = hasArea ? area : GetCornerRect();
  zqPtrList_C maps;
  db->QueryMaps(maps, kTypeMap, 1, 2, nullptr, 0);
  int32_t count = 0;
  for (void* m : maps) {
    auto* map = static_cast<qorvMap_C*>(m);
    if (map == this)
      continue;
    if ((!hasArea && IsGlobal()) || map->GetGeoRect().Intersects(reference)) {
      list.AddTail(map);
      ++count;
    }
  }
  return count;
}

qorvMap_C* PrjDB_C::AddMap(PrjDB_C* prj, const char16_t* name, const char16_t* fileName, qorvMap_C* parent,
                           qorvMap_C* insertAfter)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !name || !fileName)
    return nullptr;
  const uint32_t parentId = parent ? parent->GetId() : 0;
  zqPtrList_C siblings;
  // Siblings are listed before the new map exists, so their count does not include it.
  db->ListByRelation(siblings, kTypeMap, kTypeMap, parentId, 0, 0);
  qorvObject_C* rec = db->NewMap(kTypeMap, name, fileName, parent, 0);
  qorvMap_C* map = rec ? rec->As<qorvMap_C>() : nullptr;
  if (!map)
    return nullptr;
  // By default the map is appended: with 3 siblings its order is 4.
  int32_t order = siblings.GetCount() + 1;
  // insertAfter is honoured only when it is a live map under the same parent; otherwise the map is
  // appended.
  if (insertAfter && insertAfter->GetParentId() == parentId && !insertAfter->IsDeleted()) {
    // E.g. insertAfter at order 2 gives the new map 3; siblings at 3 and 4 move to 4 and 5 and are
    // written back at once.
    order = insertAfter->GetOrder() + 1;
    for (void* s : siblings) {
      auto* sib = static_cast<qorvMap_C*>(s);
      if (sib->GetOrder() >= order)
        sib->SetWord(qorvMap_C::kWOrder, sib->GetOrder() + 1, true);
    }
  }
  map->SetWord(qorvMap_C::kWOrder, order, true);
  return map;
}
