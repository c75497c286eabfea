// qorvDB_C.h: a project's object database: opens the project's SQLite file through the
// object store, keeps every object in memory as a record while open, and offers lookup,
// creation, write-back, deletion and the id queries every other part builds on.
// Project database layer; owned by the project data object (PrjDB_C). Records and
// interned texts belong to the database and live until it closes; ids are dense per type
// and a deleted object's id is reused by the next object of that type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/util/GeoBounds_S.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqMemPool.h"
#include "base/zqSys/zqStrPool_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/qorvLinkIndex_C.h"
#include "projdb/qorvObject_C.h"
#include "projdb/qorvSchema.h"

class PrjDB_C;
class qorvDBStore_C;
class zqPtrList_C;

class qorvDB_C {
public:
  enum : uint8_t { kClosed = 0, kOpen = 1, kOpenFailed = 2 };

  qorvDB_C();
  ~qorvDB_C();
  qorvDB_C(const qorvDB_C&) = delete;
  qorvDB_C& operator=(const qorvDB_C&) = delete;

  // ---- Opening and closing ----
  // Opens (creating when missing) the database file with the type table; the owner is
  // only kept. False, with the state kOpenFailed, when the file cannot be opened, created,
  // read or upgraded, or 254 databases are open already; the file is then left as it was.
  bool Open(const PrjTypeSpec_S* types, const char16_t* path, PrjDB_C* owner);
  // Commits and closes the file; every record and interned text is gone afterwards.
  void Close();
  // Commits everything since the last flush and rewrites the summary table.
  bool Flush();
  // Commits what changed since the last commit, nothing more (qorvDBStore_C::CommitChanges).
  bool CommitChanges();
  bool IsOpen() const { return m_state == kOpen; }
  uint8_t GetState() const { return m_state; }
  // The last message of the store (failed summary writes); empty after close.
  const char16_t* GetErrorText() const { return m_errorText.GetText(); }
  const char16_t* GetPath() const { return m_path; }
  PrjDB_C* GetOwner() const { return m_owner; }
  uint8_t GetSlot() const { return m_slot; }
  const char16_t* TableName(uint8_t typeId) const;
  // The pool's copy of a text (null for null); equal texts give the same pointer.
  const char16_t* InternString(const char16_t* text);
  const char16_t* InternView(std::u16string_view text);
  // Storage that lives until the close, rounded to 8 bytes; null when the 4096-byte
  // block is used up.
  void* Alloc(uint32_t bytes);
  qorvDBStore_C* GetStore() const { return m_store.get(); }

  // ---- Lookup ----
  // The record of an id, live or deleted (zeroed, IsDeleted); null for 0 or unknown ids.
  qorvObject_C* FindObject(uint8_t typeId, uint32_t id) const;
  // Live records of a type in id order.
  qorvObject_C* FirstLive(uint8_t typeId) const;
  qorvObject_C* NextLive(const qorvObject_C* record) const;
  // Ids issued for the type (live and deleted), or only live ones.
  uint32_t CountObjects(uint8_t typeId, bool liveOnly) const;
  // The rows of a type are read at open, or (track points, GPS log records) when one of
  // them is first looked up; these read them now. HasDeferred: some are still unread.
  bool HasDeferred(uint8_t typeId) const;
  bool LoadDeferred(uint8_t typeId) const;
  // Told the type id after its deferred rows were read (the owner's in-memory indexes of
  // them are built then).
  void SetDeferredLoadListener(std::function<void(uint8_t)> listener) { m_loadListener = std::move(listener); }

  // ---- Writing ----
  qorvObject_C* NewRecord(uint8_t typeId, bool& reused);
  bool SaveObject(qorvObject_C* record);
  bool InsertObject(qorvObject_C* record);
  // Zeroes the record's stored fields, marks it deleted and queues its id for reuse;
  // unless skipWrite, its row and the type's counters are written too.
  void DeleteObject(qorvObject_C* record, bool skipWrite);

  // ---- Creators: null when closed, when the type is not of the creator's table kind,
  // or when the row cannot be written (nothing is left behind then). Object arguments
  // may be null (their id field stays 0). ----
  qorvObject_C* NewType(uint8_t typeId, const char16_t* name, const char16_t* icon, const qorvObject_C* parent,
                        uint8_t flags);
  qorvObject_C* NewTagOrFile(uint8_t typeId, const char16_t* name, const char16_t* description, uint8_t objType,
                             const char16_t* userText);
  qorvObject_C* NewValDef(uint8_t typeId, const char16_t* name, qorvObject_C* parentType, uint8_t valueType,
                          qorvObject_C* previous, uint8_t flags);
  qorvObject_C* NewLink(uint8_t typeId, const qorvObject_C* start, const qorvObject_C* end);
  qorvObject_C* NewValue(uint8_t typeId, const qorvObject_C* start, const qorvObject_C* end, const char16_t* text);
  qorvObject_C* NewCtrlPoint(uint8_t typeId, const char16_t* name, const qorvObject_C* map, const IntPoint_S& pixel,
                             const GeoPoint_S& coord);
  qorvObject_C* NewPOI(uint8_t typeId, const char16_t* name, const IntPoint_S& mapPos, const GeoPoint_S& coord,
                       const qorvObject_C* type, const qorvObject_C* map, uint8_t flags);
  qorvObject_C* NewWayPoint(uint8_t typeId, const qorvObject_C* line, const IntPoint_S& pixel,
                            const GeoPoint_S& coord, const qorvObject_C* map, const qorvObject_C* next,
                            const qorvObject_C* gpsLog, int32_t order);
  qorvObject_C* NewLine(uint8_t typeId, const char16_t* name, const qorvObject_C* type, const qorvObject_C* parent,
                        const qorvObject_C* vp, const qorvObject_C* map, uint8_t isGroup);
  qorvObject_C* NewMap(uint8_t typeId, const char16_t* name, const char16_t* file, const qorvObject_C* parent,
                       uint8_t isGlobal);
  qorvObject_C* NewLinkedObject(uint8_t typeId, const qorvObject_C* owner, const char16_t* name, int32_t value,
                                int32_t userFlag);
  qorvObject_C* NewLinkedText(uint8_t typeId, const qorvObject_C* owner, const char16_t* name, const char16_t* text,
                              int32_t userFlag);
  qorvObject_C* NewVP(uint8_t typeId, const char16_t* name, const qorvObject_C* type, const qorvObject_C* line,
                      const qorvObject_C* poi, const qorvObject_C* wayPoint, const qorvObject_C* next, int32_t order);
  // The fix time is one 64-bit value: its low half goes to fGPSTime1, its high half to fGPSTime2.
  qorvObject_C* NewGPSLog(uint8_t typeId, zqTime_S time, double speed);
  qorvObject_C* NewVStyle(uint8_t typeId, const char16_t* name, uint8_t defineType, uint16_t styleType,
                          int32_t pattern, int32_t width, int32_t height, int32_t fillColor, int32_t backColor,
                          int32_t outlineColor, int32_t fontSize, const char16_t* fontName,
                          const char16_t* patternName, const char16_t* iconName);

  // ---- Properties ----
  // The first property of the type (13, 14 or 15) owned by the object with that name.
  qorvObject_C* FindPropertyByName(uint8_t propTypeId, const qorvObject_C* owner, const char16_t* name);
  qorvObject_C* FindTextProperty(uint8_t propTypeId, const qorvObject_C* owner, const char16_t* name)
  {
    return FindPropertyByName(propTypeId, owner, name);
  }

  // ---- Queries (qorvDBQuery.cpp): live records appended to the list; the count added.
  // An id of 0, a null name filter, a box without area and a map filter other than
  // 1 or 2 add no condition. ----
  int32_t ListAll(zqPtrList_C& list, uint8_t typeId);
  int32_t ListByRelation(zqPtrList_C& list, uint8_t typeId, uint8_t typeA, uint32_t idA, uint8_t typeB,
                         uint32_t idB);
  // globalFilter / calFilter: 1 only those without the flag, 2 only those with it.
  int32_t QueryMaps(zqPtrList_C& list, uint8_t typeId, int globalFilter, int calFilter, const char16_t* name,
                    uint32_t parentId);
  int32_t QueryPOIs(zqPtrList_C& list, uint8_t typeId, const IntRect_S& mapBox, const GeoBounds_S& area,
                    uint32_t mapId, const char16_t* name);
  int32_t QueryCtrlPoints(zqPtrList_C& list, uint8_t typeId, const IntRect_S& pixelBox, const GeoBounds_S& area,
                          uint32_t mapId, const char16_t* name);
  int32_t QueryVPs(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                   const char16_t* name);
  // orderRange: x from, y to; applied when from is not 0 and to is not negative.
  int32_t QueryWayPoints(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t mapId,
                         const IntRect_S& pixelBox, const GeoBounds_S& area, const IntPoint_S& orderRange);
  int32_t QueryLines(zqPtrList_C& list, uint8_t typeId, uint32_t parentId, uint32_t vpId, bool groupsOnly,
                     uint32_t mapId, const char16_t* name);
  // Links (kinds 4 and 5) in id order whose start is (startType, startId) unless startType
  // is 0 and whose end is (endType, endId) unless endType is 0; done in memory.
  int32_t ListLinks(zqPtrList_C& list, uint8_t linkTypeId, uint8_t startType, uint32_t startId, uint8_t endType,
                    uint32_t endId);
  // A link's ends were set or changed (the record setters and the link creators say so).
  void NoteLinkEnds(qorvObject_C* link) { m_links.Note(link); }

private:
  friend class qorvDBStore_C;

  void i_SetErrorText(const std::u16string& text) { m_errorText = zqStrW_C(std::u16string_view(text)); }
  void i_NoteDeferredLoaded(uint8_t typeId) const
  {
    if (m_loadListener)
      m_loadListener(typeId);
  }
  bool i_IsOwn(const qorvObject_C* record) const;
  // Steps 1, 2 and 4-5 of every creator around the field setting in between.
  qorvObject_C* i_Begin(uint8_t typeId, uint8_t kind, bool& reused);
  qorvObject_C* i_Finish(qorvObject_C* record, bool reused);

  uint8_t m_state = kClosed;
  uint8_t m_slot = 0;
  const char16_t* m_path = nullptr;
  zqStrW_C m_errorText;
  PrjDB_C* m_owner = nullptr;
  std::unique_ptr<qorvDBStore_C> m_store;
  std::unique_ptr<zqMemBlock_S> m_block;
  std::unique_ptr<zqStrPool_C> m_pool;
  qorvLinkIndex_C m_links;
  std::function<void(uint8_t)> m_loadListener;
};
