// qorvMap_C.h: raster-map objects (type 12, table Map) and their control points (type 8,
// table CP). A map is a user's raster image, geo-referenced when its four corners are
// calibrated, or the project's one "GLOBAL" map (the plain longitude/latitude plane, whose
// rectangle is the project extent). Project database layer; the area map view inserts
// and reads maps (PrjDB_C::AddMap). Corners run left-bottom, left-upper, right-upper, right-bottom.
#pragma once

#include <cstdint>

#include "base/util/GeoBounds_S.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "projdb/qorvObject_C.h"

class zqPtrList_C;

class qorvMap_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 16;
  enum : int { kWName = 0, kWFile = 2, kWParent = 3, kWFlags = 4, kWOrder = 5, kWLevel = 6, kWWidth = 7,
               kWHeight = 8, kWCorners = 9 };

  const char16_t* GetFile() const { return GetText(kWFile); }
  uint32_t GetParentId() const { return static_cast<uint32_t>(GetWord(kWParent)); }
  qorvMap_C* GetParent() const;
  int32_t GetOrder() const { return GetWord(kWOrder); }
  bool IsGlobal() const { return GetByte(kWFlags, 1) == 1; }
  bool IsCalibrated() const { return GetByte(kWFlags, 0) == 1; }
  bool IsGeoReferenced() const { return IsGlobal() || IsCalibrated(); }
  // Stores fBeCal; with writeBack the row is written when it changed.
  bool SetCalibrated(bool calibrated, bool writeBack);

  void SetImageSize(int32_t width, int32_t height);
  void GetImageSize(int32_t& width, int32_t& height) const;
  // Stores the four corners (left-bottom, left-upper, right-upper, right-bottom), one write.
  void SetCorners(const GeoBounds_S& corners);
  // The global map's rectangle is the project extent; a calibrated map's the quadrilateral
  // of its corners; any other map's is empty.
  GeoBounds_S GetGeoRect() const;
  GeoBounds_S GetCornerRect() const;
  // Calibrated raster maps (other than this one), in user order, that overlap the area, or
  // this map's corners when the area has no area.
  int32_t ListOverlappingMaps(zqPtrList_C& list, const GeoBounds_S& area) const;
};

class qorvCtrlPoint_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 6;
  enum : int { kWName = 0, kWMap = 2, kWPosX = 3, kWPosY = 4, kWLon = 5, kWLat = 7 };

  uint32_t GetMapId() const { return static_cast<uint32_t>(GetWord(kWMap)); }
  IntPoint_S GetPixelPos() const { return IntPoint_S(GetWord(kWPosX), GetWord(kWPosY)); }
  // Longitude and latitude; altitude unset.
  GeoPoint_S GetGeoPos() const { return GeoPoint_S(GetDouble(kWLon), GetDouble(kWLat), kGeoUnset); }
};
