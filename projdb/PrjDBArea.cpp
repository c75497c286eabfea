// PrjDBArea.cpp: the area queries of the project data: placemarks in an area and
// everything of chosen kinds on a map within an area. Project database layer; the map
// views call them on every repaint, so they answer from memory: lines, placemarks and
// control points from their records, waypoints through the tracks' segment boxes (only the
// segments that meet the area are walked). Intervals are closed; a box without area (a
// due-north run, a single fix) still counts.
#include "projdb/PrjDB_C.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

bool i_Inside(const GeoBounds_S& area, double lon, double lat)
{
  return lon >= area.m_min.m_lon && lon <= area.m_max.m_lon && lat >= area.m_min.m_lat && lat <= area.m_max.m_lat;
}

// Rebuilds the marked segment boxes of a track's list and the list's own box.
void i_RefreshListBox(LineSegment_S* list)
{
  if (!list->m_boxValid)
    list->RebuildListBox();
}

bool i_LevelKeeps(int level, int maxLevel)
{
  if (maxLevel < 0 || maxLevel > 17)
    return true;
  return level != -1 && level <= maxLevel;
}

} // namespace

int32_t PrjDB_C::ListPOIsInArea(zqPtrList_C& list, const qorvMap_C* map, const GeoBounds_S& area) const
{
  if (!IsOpen())
    return 0;
  return i_ListPOIs(list, map ? map->GetId() : 0, area, nullptr);
}

int32_t PrjDB_C::ListObjectsInArea(zqPtrList_C& list, const qorvMap_C* map, const GeoBounds_S& area,
                                   const ObjTypeSet_S& types, const char16_t* nameFilter, int maxLevel)
{
  if (!IsOpen())
    return 0;
  if (types.Has(kTypeLine) || types.Has(kTypeWayPoint))
    LoadPoints();
  const uint32_t mapId = map ? map->GetId() : 0;
  int32_t count = 0;
  if (types.Has(kTypeLine))
    count += i_ListLinesInArea(list, mapId, area, nameFilter);
  if (types.Has(kTypePOI))
    count += i_ListPOIs(list, mapId, area, nameFilter);
  if (types.Has(kTypeCtrlPoint))
    count += i_ListCtrlPoints(list, mapId, area, nameFilter);
  if (types.Has(kTypeWayPoint))
    count += i_ListWayPointsInArea(list, mapId, area, maxLevel);
  return count;
}

int32_t PrjDB_C::i_ListLinesInArea(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area,
                                   const char16_t* filter)
{
  const bool byArea = area.HasArea();
  int32_t count = 0;
  for (qorvObject_C* o = m_db->FirstLive(kTypeLine); o; o = m_db->NextLive(o)) {
    auto* line = o->As<qorvLine_C>();
    if (!line || (mapId != 0 && line->GetMapId() != mapId) || !NameMatchesFilter(line->GetName(), filter))
      continue;
    if (byArea) {
      LineSegment_S* segs = line->GetSegList();
      if (!segs)
        continue;
      i_RefreshListBox(segs);
      if (!segs->GeoBoxMeets(area.m_min.m_lon, area.m_min.m_lat, area.m_max.m_lon, area.m_max.m_lat))
        continue;
    }
    list.AddTail(line);
    ++count;
  }
  return count;
}

int32_t PrjDB_C::i_ListPOIs(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area, const char16_t* filter) const
{
  const bool byArea = area.HasArea();
  int32_t count = 0;
  for (qorvObject_C* o = m_db->FirstLive(kTypePOI); o; o = m_db->NextLive(o)) {
    const auto* poi = o->As<qorvPOI_C>();
    if (!poi || (mapId != 0 && poi->GetMapId() != mapId) || !NameMatchesFilter(poi->GetName(), filter))
      continue;
    if (byArea && !i_Inside(area, poi->GetLon(), poi->GetLat()))
      continue;
    list.AddTail(o);
    ++count;
  }
  return count;
}

int32_t PrjDB_C::i_ListCtrlPoints(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area,
                                  const char16_t* filter) const
{
  const bool byArea = area.HasArea();
  int32_t count = 0;
  for (qorvObject_C* o = m_db->FirstLive(kTypeCtrlPoint); o; o = m_db->NextLive(o)) {
    const auto* cp = o->As<qorvCtrlPoint_C>();
    if (!cp || (mapId != 0 && cp->GetMapId() != mapId) || !NameMatchesFilter(cp->GetName(), filter))
      continue;
    const GeoPoint_S pos = cp->GetGeoPos();
    if (byArea && !i_Inside(area, pos.m_lon, pos.m_lat))
      continue;
    list.AddTail(o);
    ++count;
  }
  return count;
}

bool PrjDB_C::i_WayPointsAllIndexed() const
{
  uint32_t indexed = 0;
  for (const LineSegment_S* l = m_root ? m_root->m_firstChild : nullptr; l; l = l->m_next) {
    uint32_t segments = 0;
    for (const LineSegment_S* s = l->m_firstChild; s; s = s->m_next) {
      indexed += static_cast<uint32_t>(s->m_pointCount);
      ++segments;
    }
    indexed -= segments > 1 ? segments - 1 : 0;
  }
  return indexed == m_db->CountObjects(kTypeWayPoint, true);
}

int32_t PrjDB_C::i_ListWayPointsInArea(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area, int maxLevel)
{
  if (!i_WayPointsAllIndexed()) {
    // Points outside every track's segments (a damaged chain): ask the table.
    zqPtrList_C found;
    m_db->QueryWayPoints(found, kTypeWayPoint, 0, mapId, IntRect_S(), area, IntPoint_S(0, -1));
    int32_t count = 0;
    for (void* p : found) {
      if (i_LevelKeeps(static_cast<qorvWayPoint_C*>(p)->GetLevel(), maxLevel)) {
        list.AddTail(p);
        ++count;
      }
    }
    return count;
  }
  const bool byArea = area.HasArea();
  const double minLon = area.m_min.m_lon, minLat = area.m_min.m_lat;
  const double maxLon = area.m_max.m_lon, maxLat = area.m_max.m_lat;
  std::vector<std::pair<int32_t, qorvWayPoint_C*>> hits;  // (order, point)
  for (LineSegment_S* l = m_root->m_firstChild; l; l = l->m_next) {
    if (byArea) {
      i_RefreshListBox(l);
      if (!l->GeoBoxMeets(minLon, minLat, maxLon, maxLat))
        continue;
    }
    for (LineSegment_S* s = l->m_firstChild; s; s = s->m_next) {
      if (byArea && !s->GeoBoxMeets(minLon, minLat, maxLon, maxLat))
        continue;
      qorvWayPoint_C* p = s->m_first;
      for (int32_t i = 0; p && i < s->m_pointCount; ++i) {
        if ((mapId == 0 || p->GetMapId() == mapId) && i_LevelKeeps(p->GetLevel(), maxLevel) &&
            (!byArea || i_Inside(area, p->GetLon(), p->GetLat())))
          hits.emplace_back(p->GetOrder(), p);
        if (p == s->m_last)
          break;
        p = trackwalk::Next(m_db.get(), p);
      }
    }
  }
  // The table lists points by their order field; ids break ties. Joints sit in two segments.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->GetId() < b.second->GetId();
  });
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  for (const auto& h : hits)
    list.AddTail(h.second);
  return static_cast<int32_t>(hits.size());
}
