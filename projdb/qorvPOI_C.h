// qorvPOI_C.h: a placemark (type 9, table POI): a named point with a category, a map
// position on its raster map and a geographic coordinate; its time is kept in the integer
// properties "t1" (low half) and "t2" (high half). Project database layer; the logger,
// the photo manager, the map views and the importers create them (CreatePOIObject), the
// writers read them. The map position columns are doubles that hold integers.
#pragma once

#include <cstdint>

#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/qorvObject_C.h"

class PrjDB_C;
class qorvMap_C;
class qorvType_C;
class zqPtrList_C;

class qorvPOI_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 7;
  enum : int { kWName = 0, kWType = 2, kWMap = 3, kWMapX = 4, kWMapY = 5, kWLon = 7, kWLat = 9, kWAlt = 11 };
  static constexpr uint8_t kMarkFlag = 0x80;

  uint32_t GetTypeObjectId() const { return static_cast<uint32_t>(GetWord(kWType)); }
  uint32_t GetMapId() const { return static_cast<uint32_t>(GetWord(kWMap)); }
  double GetLon() const { return GetDouble(kWLon); }
  double GetLat() const { return GetDouble(kWLat); }
  // The creator's mark (in memory only: the table has no column for it).
  bool IsMarked() const { return (GetFlagByte() & kMarkFlag) != 0; }

  // The values owned by the placemark; with a type, those of the type's own definitions
  // in chain order.
  int32_t ListValues(zqPtrList_C& list, const qorvType_C* type) const;
  // The line links that name this placemark, in id order.
  int32_t ListVPs(zqPtrList_C& list) const;
  // Linked file objects (only those of the kind unless 0), file links, tag links.
  int32_t ListFiles(zqPtrList_C& list, uint8_t fileKind) const;
  int32_t ListFileLinks(zqPtrList_C& list) const;
  int32_t ListTagLinks(zqPtrList_C& list) const;

  // Stores the time in "t1"/"t2", creating the properties that are missing.
  void SetTime(zqTime_S time);
  // "t1"/"t2" when both exist, else the GPS time of the waypoint of the first line link;
  // false (out untouched) when neither is there.
  bool GetTime(zqTime_S& out) const;
};

// Creates a placemark; the map is stored as given (0 without). Null without project data,
// name or type, or when the row is refused. Marks the project extent for recomputation.
qorvPOI_C* CreatePOIObject(PrjDB_C* prj, const char16_t* name, qorvType_C* type, const IntPoint_S& mapPos,
                           const GeoPoint_S& coord, qorvMap_C* map, bool mark);
// Deletes the placemark with its style link (the style when unused), its attribute values,
// its tag and file links (tags and files stay) and the line links that name it.
void DeletePOIWithLinks(qorvPOI_C* poi);
// Time order of placemarks; placemarks without time compare equal and go last.
int ComparePOIsByTime(const qorvPOI_C* a, const qorvPOI_C* b);
// Reorders the list (of qorvPOI_C*) by time; a stable sort.
void SortPOIsByTime(zqPtrList_C& pois);
