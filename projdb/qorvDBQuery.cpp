// qorvDBQuery.cpp: the object database's queries: SQL id selections passed on to the
// store, and the link lookups done in memory (through the link index when an end is
// given). Project database layer; the object model and the project data object build
// their lists with these. Each appends live records to the caller's list (which never
// owns them) and returns how many it appended; a closed database or a type of the wrong
// table kind appends nothing.
#include "projdb/qorvDB_C.h"

#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDBStore_C.h"

int32_t qorvDB_C::ListAll(zqPtrList_C& list, uint8_t typeId)
{
  return IsOpen() ? m_store->ListAll(list, typeId) : 0;
}

int32_t qorvDB_C::ListByRelation(zqPtrList_C& list, uint8_t typeId, uint8_t typeA, uint32_t idA, uint8_t typeB,
                                 uint32_t idB)
{
  return IsOpen() ? m_store->ListByRelation(list, typeId, typeA, idA, typeB, idB) : 0;
}

int32_t qorvDB_C::QueryMaps(zqPtrList_C& list, uint8_t typeId, int globalFilter, int calFilter,
                            const char16_t* name, uint32_t parentId)
{
  return IsOpen() ? m_store->QueryMaps(list, typeId, globalFilter, calFilter, name, parentId) : 0;
}

int32_t qorvDB_C::QueryPOIs(zqPtrList_C& list, uint8_t typeId, const IntRect_S& mapBox, const GeoBounds_S& area,
                            uint32_t mapId, const char16_t* name)
{
  return IsOpen() ? m_store->QueryPOIs(list, typeId, mapBox, area, mapId, name) : 0;
}

int32_t qorvDB_C::QueryCtrlPoints(zqPtrList_C& list, uint8_t typeId, const IntRect_S& pixelBox,
                                  const GeoBounds_S& area, uint32_t mapId, const char16_t* name)
{
  return IsOpen() ? m_store->QueryCtrlPoints(list, typeId, pixelBox, area, mapId, name) : 0;
}

int32_t qorvDB_C::QueryVPs(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                           const char16_t* name)
{
  return IsOpen() ? m_store->QueryVPs(list, typeId, lineId, poiId, wpId, name) : 0;
}

int32_t qorvDB_C::QueryWayPoints(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t mapId,
                                 const IntRect_S& pixelBox, const GeoBounds_S& area, const IntPoint_S& orderRange)
{
  return IsOpen() ? m_store->QueryWayPoints(list, typeId, lineId, mapId, pixelBox, area, orderRange) : 0;
}

int32_t qorvDB_C::QueryLines(zqPtrList_C& list, uint8_t typeId, uint32_t parentId, uint32_t vpId, bool groupsOnly,
                             uint32_t mapId, const char16_t* name)
{
  return IsOpen() ? m_store->QueryLines(list, typeId, parentId, vpId, groupsOnly, mapId, name) : 0;
}

int32_t qorvDB_C::ListLinks(zqPtrList_C& list, uint8_t linkTypeId, uint8_t startType, uint32_t startId,
                            uint8_t endType, uint32_t endId)
{
  if (!IsOpen())
    return 0;
  const uint8_t kind = m_store->KindOf(linkTypeId);
  if ((kind != 4 && kind != 5) || !m_store->AllocatorOf(linkTypeId))
    return 0;
  int32_t count = 0;
  if (startType != 0 || endType != 0) {
    // Through the index of the end given (the start when both are).
    std::vector<qorvObject_C*> found;
    const bool byStart = startType != 0;
    m_links.Find(*m_store->AllocatorOf(linkTypeId), byStart, byStart ? startType : endType,
                 byStart ? startId : endId, found);
    for (qorvObject_C* link : found) {
      const bool endOk = !byStart || endType == 0 ||
                         (link->GetByte(0, 1) == endType && static_cast<uint32_t>(link->GetWord(2)) == endId);
      if (endOk) {
        list.AddTail(link);
        ++count;
      }
    }
    return count;
  }
  for (qorvObject_C* link = FirstLive(linkTypeId); link; link = NextLive(link)) {
    const bool startOk = startType == 0 || (link->GetByte(0, 0) == startType &&
                                            static_cast<uint32_t>(link->GetWord(1)) == startId);
    const bool endOk =
        endType == 0 || (link->GetByte(0, 1) == endType && static_cast<uint32_t>(link->GetWord(2)) == endId);
    if (startOk && endOk) {
      list.AddTail(link);
      ++count;
    }
  }
  return count;
}
