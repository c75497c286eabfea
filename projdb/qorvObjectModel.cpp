// qorvObjectModel.cpp: the object-model operations that qorvObject_C declares for several
// kinds at once: map position and coordinate (placemarks, waypoints), the type object and
// the map a record names, the next line link, the style, the annotation and the deletion
// of owned attribute values. Project database layer. Which data word holds a field
// depends on the kind; a kind without that field answers null or an unset value.
#include "projdb/qorvObject_C.h"

#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

constexpr uint8_t kKindCtrlPoint = 6, kKindPOI = 7, kKindWayPoint = 8, kKindLine = 9, kKindVP = 20;

// The data word that names the record's type object, or -1.
int i_TypeWord(uint8_t kind)
{
  return kind == kKindPOI || kind == kKindVP ? 2 : kind == kKindLine ? 3 : -1;
}

// The data word that names the record's map, or -1.
int i_MapWord(uint8_t kind)
{
  switch (kind) {
  case kKindCtrlPoint: return 2;
  case kKindPOI: case kKindWayPoint: return 3;
  case kKindLine: return 10;
  default: return -1;
  }
}

bool i_HasPosition(uint8_t kind)
{
  return kind == kKindPOI || kind == kKindWayPoint;
}

} // namespace

IntPoint_S qorvObject_C::GetMapPoint() const
{
  return i_HasPosition(GetKind()) ? IntPoint_S(GetWord(4), GetWord(5)) : IntPoint_S();
}

bool qorvObject_C::SetMapPoint(const IntPoint_S& p)
{
  if (GetKind() == kKindWayPoint)
    return static_cast<qorvWayPoint_C*>(this)->SetPosXY(p, true);
  return GetKind() == kKindPOI && SetWords4And5(p.m_x, p.m_y, true);
}

GeoPoint_S qorvObject_C::GetGeoPoint() const
{
  return i_HasPosition(GetKind()) ? GeoPoint_S(GetDouble(7), GetDouble(9), GetDouble(11)) : GeoPoint_S();
}

bool qorvObject_C::SetGeoPoint(const GeoPoint_S& p)
{
  if (GetKind() == kKindWayPoint)
    return static_cast<qorvWayPoint_C*>(this)->SetCoord(p, true);
  if (GetKind() != kKindPOI)
    return false;
  const bool changed = SetDouble(7, p.m_lon, false) | SetDouble(9, p.m_lat, false) | SetDouble(11, p.m_alt, false);
  if (changed) {
    ObjSaveToDb(this);
    if (PrjDB_C* prj = ObjGetPrjDB(this))
      prj->InvalidateExtent();
  }
  return changed;
}

qorvType_C* qorvObject_C::GetTypeObject() const
{
  const int word = i_TypeWord(GetKind());
  return word < 0 ? nullptr : qorvmodel::FindNear<qorvType_C>(this, kTypeType, static_cast<uint32_t>(GetWord(word)));
}

qorvMap_C* qorvObject_C::GetMap() const
{
  const int word = i_MapWord(GetKind());
  return word < 0 ? nullptr : qorvmodel::FindNear<qorvMap_C>(this, kTypeMap, static_cast<uint32_t>(GetWord(word)));
}

qorvMap_C* qorvObject_C::FindOwnerMap() const
{
  return GetMap();
}

qorvMap_C* qorvObject_C::GetMapOrGlobal() const
{
  if (qorvMap_C* map = GetMap())
    return map;
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return nullptr;
  zqPtrList_C globals;
  db->QueryMaps(globals, kTypeMap, 2, 0, nullptr, 0);
  return static_cast<qorvMap_C*>(globals.GetHeadData());
}

qorvVP_C* qorvObject_C::GetVP() const
{
  if (GetKind() == kKindVP)
    return static_cast<const qorvVP_C*>(this)->GetNextVP();
  if (GetKind() == kKindLine)
    return static_cast<const qorvLine_C*>(this)->GetFirstVP();
  return nullptr;
}

qorvVStyle_C* qorvObject_C::GetVStyle() const
{
  return FindObjectVStyle(ObjGetPrjDB(this), this);
}

const char16_t* qorvObject_C::GetAnnotation() const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  const qorvProp_C* prop = db ? qorvProp_C::From(db->FindTextProperty(kTypePropText, this, kPropAnnotation)) : nullptr;
  return prop ? prop->GetTextValue() : nullptr;
}

void qorvObject_C::DeleteRelatedObjects(qorvType_C* type)
{
  zqPtrList_C values;
  ListOwnedValues(values, this, type);
  for (void* v : values)
    static_cast<qorvValue_C*>(v)->Delete();
}
