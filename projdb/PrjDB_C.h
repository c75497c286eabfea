// PrjDB_C.h: the open project's data as the rest of the program sees it: it owns the
// object database, keeps the project's GLOBAL map and the in-memory segment lists of every
// track (with the project's extent in the root record), and answers the object queries of
// the views, the commands and the exporters. Project database layer; the project file
// object creates it, everybody else reaches it through the project manager.
// Lists append object pointers to a caller's zqPtrList_C; the objects stay the database's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/util/GeoBounds_S.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqMemPool.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvSchema.h"

class qorvDB_C;
class qorvObject_C;
class qorvType_C;
class qorvValDef_C;
class qorvValue_C;
class qorvMap_C;
class qorvLine_C;
class qorvWayPoint_C;
class qorvVP_C;
class qorvPOI_C;
class qorvFile_C;
class qorvLink_C;
struct LineSegment_S;

// The type selection of PrjDB_C::ListObjectsInArea: one byte per type id (index = type id
// minus 1); a nonzero byte selects the type. Only control points (8), placemarks (9),
// waypoints (10) and lines (11) are looked at.
struct ObjTypeSet_S {
  uint8_t m_types[19] = {};

  ObjTypeSet_S() = default;
  explicit ObjTypeSet_S(uint8_t resetValue)
  {
    for (uint8_t& t : m_types)
      t = resetValue;
  }
  void Add(uint8_t typeId)
  {
    if (typeId >= 1 && typeId <= 19)
      m_types[typeId - 1] = 1;
  }
  bool Has(uint8_t typeId) const { return typeId >= 1 && typeId <= 19 && m_types[typeId - 1] != 0; }
};

// The number of zoom levels of the waypoint detail levels (0 coarsest ... 17 finest).
inline constexpr int kZoomLevelCount = 18;

class PrjDB_C {
public:
  enum : int { kNew = 0, kOpen = 1, kFailed = 2 };

  explicit PrjDB_C(const char16_t* logText = nullptr);
  ~PrjDB_C();
  PrjDB_C(const PrjDB_C&) = delete;
  PrjDB_C& operator=(const PrjDB_C&) = delete;

  // Opens the project database (created when missing), makes sure it has a GLOBAL map,
  // builds every track's segments and detail levels and computes the extent. False (state
  // kFailed) when there is no path, the database cannot be opened or no GLOBAL map made.
  bool Open(const char16_t* path);
  // Commits everything since the last commit and rewrites the summary table.
  bool Commit();
  // Commits what changed since the last commit, without the summary rewrite.
  bool CommitChanges();
  bool IsOpen() const { return m_state == kOpen; }
  int GetState() const { return m_state; }
  qorvDB_C* GetDB() const { return m_state == kOpen ? m_db.get() : nullptr; }
  qorvMap_C* GetGlobalMap() const { return m_state == kOpen ? m_globalMap : nullptr; }
  const char16_t* GetLogText() const { return m_logText; }

  // The object of (type id, id), live or deleted; null when not open or unknown.
  qorvObject_C* FindObject(uint8_t typeId, uint32_t id) const;
  static uint8_t GetObjectType(const qorvObject_C* object);

  // ---- Lists: the count appended; 0 when not open ----
  // Types whose parent is the given type (the top-level types without one), in user order.
  int32_t ListTypes(zqPtrList_C& list, const qorvType_C* parent) const;
  int32_t ListTags(zqPtrList_C& list) const;
  // File objects of the kind (5 photos, 7 media, 0 all), in id order.
  int32_t ListFiles(zqPtrList_C& list, uint8_t fileKind) const;
  int32_t ListVStyles(zqPtrList_C& list) const;
  // Maps in user order: the global map(s) only with globalOnly, else only raster maps;
  // with calibratedOnly only calibrated ones; with a parent only its children.
  int32_t ListMaps(zqPtrList_C& list, const qorvMap_C* parent, bool calibratedOnly, bool globalOnly) const;
  // Lines (only line groups unless all); with a filter, only names containing it
  // (ASCII letters without regard to case).
  int32_t ListLines(zqPtrList_C& list, const char16_t* nameFilter, bool all) const;
  // The placemarks of the map (all placemarks without one), in id order; an area that has
  // an area keeps only those whose coordinate lies inside it (bounds inclusive).
  int32_t ListPOIsInArea(zqPtrList_C& list, const qorvMap_C* map, const GeoBounds_S& area) const;
  // Lines, placemarks, control points and waypoints of the selected types on the map (all
  // maps without one) in the area, in that order. maxLevel 0-17 keeps the waypoints whose
  // detail level is known and at most maxLevel; other values keep all of them. Answered
  // from memory (the tracks' segment boxes index the waypoints), never by a table scan.
  int32_t ListObjectsInArea(zqPtrList_C& list, const qorvMap_C* map, const GeoBounds_S& area,
                            const ObjTypeSet_S& types, const char16_t* nameFilter, int maxLevel);

  // The project's extent (recomputed first when a change marked it); false when not open.
  bool GetExtent(GeoBounds_S& out);
  // Marks the cached extent for recomputation (placemark and map changes).
  void InvalidateExtent();

  // ---- Segment records of the tracks ----
  LineSegment_S* AllocSegment();
  void FreeSegment(LineSegment_S* segment);
  // The root of every track's segment list (the points are read first when their load
  // was deferred).
  LineSegment_S* GetRootSegment();
  // Links a new track's segment list in after the others.
  void AppendLineList(LineSegment_S* list);
  // Reads the tracks' points and builds their segment lists now, when the open deferred
  // them; every reader of a track's points or segments arrives here first (a lookup of
  // one of the points, a segment list asked for, the root, the extent, an area query).
  void LoadPoints();

  // ---- Creators (null project data, missing arguments or a refused row give null) ----
  static qorvType_C* AddType(PrjDB_C* prj, const char16_t* name, const char16_t* iconName, qorvType_C* parent,
                             qorvType_C* insertAfter, uint8_t targetType, bool userFlag);
  static qorvValDef_C* AddValDef(PrjDB_C* prj, const char16_t* name, qorvType_C* ownerType, uint8_t valueType,
                                 bool hidden);
  static qorvValue_C* AddValue(PrjDB_C* prj, const char16_t* text, qorvObject_C* owner, qorvValDef_C* def);
  static qorvMap_C* AddMap(PrjDB_C* prj, const char16_t* name, const char16_t* fileName, qorvMap_C* parent,
                           qorvMap_C* insertAfter);
  static qorvFile_C* AddFile(PrjDB_C* prj, const char16_t* name, const char16_t* path, uint8_t fileKind,
                             const char16_t* userText, qorvObject_C* owner);
  static qorvLink_C* AddFileLink(PrjDB_C* prj, qorvObject_C* owner, qorvFile_C* file);
  // Line links: after a link (the line's last without one), at the chain's head, or at
  // the place of the waypoint in the chain.
  static qorvVP_C* InsertVPAfter(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvLine_C* line,
                                 qorvPOI_C* poi, qorvWayPoint_C* wayPoint, qorvVP_C* after);
  static qorvVP_C* InsertVPAtHead(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvLine_C* line,
                                  qorvPOI_C* poi, qorvWayPoint_C* wayPoint);
  static qorvVP_C* AddVPAtWayPoint(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvLine_C* line,
                                   qorvPOI_C* poi, qorvWayPoint_C* wayPoint);

private:
  bool i_FindOrMakeGlobalMap();
  void i_BuildAllSegments();
  void i_BuildLineSegments(qorvLine_C* line, LineSegment_S* after);
  void i_NoteDeferredLines();
  void i_BuildDeferredSegments();
  void i_ComputeExtent();
  bool i_WayPointsAllIndexed() const;
  int32_t i_ListLinesInArea(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area, const char16_t* filter);
  int32_t i_ListPOIs(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area, const char16_t* filter) const;
  int32_t i_ListCtrlPoints(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area,
                           const char16_t* filter) const;
  int32_t i_ListWayPointsInArea(zqPtrList_C& list, uint32_t mapId, const GeoBounds_S& area, int maxLevel);

  const char16_t* m_logText = nullptr;  // the project file object's log; not owned
  int m_state = kNew;
  std::unique_ptr<qorvDB_C> m_db;
  qorvMap_C* m_globalMap = nullptr;
  LineSegment_S* m_root = nullptr;
  std::unique_ptr<zqFixedPool_C> m_segPool;
  // Tracks live at open (with their reuse counts) whose segment lists wait for the points.
  std::vector<std::pair<qorvLine_C*, uint32_t>> m_deferredLines;
  PrjTypeSpec_S m_types[20] = {};  // the project's type table, waypoints with their segment link
};

// The project data that owns the object's database, or null.
PrjDB_C* ObjGetPrjDB(const qorvObject_C* object);

// The 18 zoom tolerances in degrees: tolerance[i] = 0.00004 x 2^(17 - i), 5.24288 down to
// 0.00004. The table is the same for every project; the argument may be null.
const double* GetZoomLevelTolerances(const PrjDB_C* prj);

// ASCII-case-insensitive "contains", as SQL LIKE '%filter%' matches names: a null filter
// matches everything, a null name nothing else.
bool NameMatchesFilter(const char16_t* name, const char16_t* filter);
