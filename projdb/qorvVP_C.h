// qorvVP_C.h: a line link (type 16, table VP): it places a placemark and a waypoint on a
// line at one place of the line's ordered chain (fStartID along each link's fVPID to
// fEndID). Project database layer; the logger (button presses, destinations), the photo
// manager and the map views make them through PrjDB_C::InsertVPAfter / AddVPAtWayPoint.
// The chain follows the order of the points, the links of one point side by side.
#pragma once

#include <cstdint>

#include "projdb/qorvObject_C.h"

class qorvLine_C;
class qorvPOI_C;
class qorvType_C;
class qorvWayPoint_C;
class zqPtrList_C;

class qorvVP_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 20;
  enum : int { kWName = 0, kWType = 2, kWLine = 3, kWPOI = 4, kWWayPoint = 5, kWNext = 6, kWOrder = 7 };

  uint32_t GetTypeObjectId() const { return static_cast<uint32_t>(GetWord(kWType)); }
  uint32_t GetLineId() const { return static_cast<uint32_t>(GetWord(kWLine)); }
  uint32_t GetPOIId() const { return static_cast<uint32_t>(GetWord(kWPOI)); }
  uint32_t GetWayPointId() const { return static_cast<uint32_t>(GetWord(kWWayPoint)); }
  uint32_t GetNextId() const { return static_cast<uint32_t>(GetWord(kWNext)); }
  int32_t GetOrder() const { return GetWord(kWOrder); }

  qorvPOI_C* GetPOI() const;
  qorvWayPoint_C* GetWayPoint() const;
  qorvLine_C* GetLine() const;
  // The next link of the chain, or null at the end.
  qorvVP_C* GetNextVP() const;

  // The link's attribute values (owner type 16); with a type only its own definitions'.
  int32_t ListValues(zqPtrList_C& list, const qorvType_C* type) const;
  // The lines that hang on this link.
  int32_t ListSubLines(zqPtrList_C& list) const;

  // Deletes the link with its attribute values and the lines hanging on it, closing the
  // line's chain over it first (in memory and in the stored rows).
  void Delete();
};
