// PlacemarkProp.cpp: the placemark properties dialog's texts and thumbnail fit
// (PlacemarkProp.h).
#include "app/map/PlacemarkProp.h"

#include <algorithm>
#include <cmath>

#include "app/photos/CPhotoManager.h"
#include "app/shell/Options.h"
#include "app/tracks/DisplayTime.h"
#include "base/util/GeoCoord_C.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// A function-local static, so the opener is built on first use and the installer and the caller
// share the one instance.
PlacemarkPropOpener& i_Opener()
{
  static PlacemarkPropOpener opener;
  return opener;
}

std::u16string i_Position(double value, int kind, int32_t unit)
{
  // A nonzero unit picks signed decimal degrees; 0 picks degrees, minutes, seconds and hemisphere.
  // "\xC2\xB0" is the degree sign in UTF-8, which matches the FromUtf8 conversion below.
  GeoCoord_C coord(value, kind, unit != 0 ? "%c\xC2\xB0" : "%D\xC2\xB0%M'%S\"%H");
  return zqStrW_C::FromUtf8(coord.GetText().GetText()).Std();
}

// Position and time: the first track-point link's point, else the placemark's own.
bool i_Where(const qorvPOI_C* poi, GeoPoint_S& where, zqTime_S& when)
{
  // Only the head of the link list is used, so a placemark with several track-point links takes
  // its position and time from the first one.
  zqPtrList_C links;
  if (poi->ListVPs(links) > 0) {
    const auto* link = static_cast<const qorvVP_C*>(links.GetHeadData());
    // A link whose track point is gone falls through to the placemark's own point and time.
    if (const qorvWayPoint_C* point = link ? link->GetWayPoint() : nullptr) {
      where = point->GetCoord();
      // Speed is required by GetGPSLogData but is not used here.
      double speed = 0;
      return point->GetGPSLogData(when, speed);
    }
  }
  where = poi->GetGeoPoint();
  return poi->GetTime(when);
}

std::u16string i_DateTime(bool hasTime, zqTime_S when, int32_t bias)
{
  if (!hasTime)
    return u"-";
  // Local date and display-zone time share the same bias, so the two halves of the text agree.
  return FormatLocalDateText(when, bias).Std() + u" " + FormatTimeInDisplayZone(when, bias).Std();
}

std::u16string i_Altitude(double metres, int32_t distanceUnit)
{
  // Written as a negated comparison so that a NaN altitude also gives "-", as an unset one does.
  if (!(metres > kGeoUnset))
    return u"-";
  UnitConv_C& conv = UnitConv_C::GetInstance();
  // This sets the unit system on the shared converter, and it stays set after the call returns.
  conv.SetUnitSystem(distanceUnit);
  zqStrW_C value, unit;
  conv.FormatAltitude(metres, value, unit);
  return value.Std() + u" " + unit.Std();
}

} // namespace

PlacemarkPropUnits_S CurrentPlacemarkPropUnits()
{
  PlacemarkPropUnits_S units;
  units.displayBias = CPhotoManager::GetInstance()->GetDisplayTimeZone();
  units.latLongUnit = GetAppLatLongUnit();
  units.distanceUnit = GetAppDistanceUnit();
  return units;
}

std::u16string FormatLatitudeText(double latitude, int32_t latLongUnit)
{
  return i_Position(latitude, GeoCoord_C::kLatitude, latLongUnit);
}

std::u16string FormatLongitudeText(double longitude, int32_t latLongUnit)
{
  return i_Position(longitude, GeoCoord_C::kLongitude, latLongUnit);
}

PlacemarkPropTexts_S ReadPlacemarkProp(const qorvPOI_C* poi, const PlacemarkPropUnits_S& units)
{
  PlacemarkPropTexts_S texts;
  // With no placemark, every field stays empty rather than "-".
  if (!poi)
    return texts;
  texts.name = poi->GetName() ? poi->GetName() : u"";
  GeoPoint_S where;
  zqTime_S when;
  const bool hasTime = i_Where(poi, where, when);
  texts.dateTime = i_DateTime(hasTime, when, units.displayBias);
  texts.latitude = FormatLatitudeText(where.m_lat, units.latLongUnit);
  texts.longitude = FormatLongitudeText(where.m_lon, units.latLongUnit);
  texts.altitude = i_Altitude(where.m_alt, units.distanceUnit);
  texts.description = GetPlacemarkOwnDescription(poi);
  return texts;
}

std::u16string GetPlacemarkOwnDescription(const qorvPOI_C* poi)
{
  const qorvType_C* type = poi ? poi->GetTypeObject() : nullptr;
  if (!type)
    return std::u16string();
  zqPtrList_C defs;
  type->ListValDefs(defs, false);
  for (void* d : defs) {
    const auto* def = static_cast<const qorvValDef_C*>(d);
    // The match is exact and case-sensitive, and definitions without a name are skipped.
    if (!def->GetName() || std::u16string_view(def->GetName()) != u"Description")
      continue;
    const qorvValue_C* value = def->FindPOIValue(poi);
    // The first "Description" definition decides the result, even when the placemark has no value
    // for it.
    return value && value->GetText() ? std::u16string(value->GetText()) : std::u16string();
  }
  return std::u16string();
}

std::u16string GetPlacemarkStyleIconName(const qorvPOI_C* poi)
{
  const qorvVStyle_C* style = poi ? FindObjectVStyle(ObjGetPrjDB(poi), poi) : nullptr;
  return style && style->GetIconName() ? std::u16string(style->GetIconName()) : std::u16string();
}

ThumbFit_S FitThumbnail(int srcWidth, int srcHeight, int boxWidth, int boxHeight)
{
  ThumbFit_S fit;
  if (srcWidth <= 0 || srcHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
    return fit;
  // For example, 240x160 in a 120x90 cell gives scale min(0.5, 0.5625) = 0.5, so the photo is
  // drawn at 120x80 with offset (0, 5).
  fit.scale = std::min(static_cast<double>(boxWidth) / srcWidth, static_cast<double>(boxHeight) / srcHeight);
  // The lower bound of 1 keeps extreme shapes visible: 1000x1 scales by 0.12, and its height
  // rounds to 0, so it is raised to 1.
  fit.width = std::clamp(static_cast<int>(std::lround(srcWidth * fit.scale)), 1, boxWidth);
  fit.height = std::clamp(static_cast<int>(std::lround(srcHeight * fit.scale)), 1, boxHeight);
  fit.x = (boxWidth - fit.width) / 2;
  fit.y = (boxHeight - fit.height) / 2;
  return fit;
}

qorvPOI_C* FindOpenPlacemark(uint32_t id)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvObject_C* object = prj ? prj->FindObject(kTypePOI, id) : nullptr;
  // A deleted object counts as absent even though the project still finds it by id.
  return object && !object->IsDeleted() ? object->As<qorvPOI_C>() : nullptr;
}

void SetPlacemarkPropOpener(PlacemarkPropOpener opener)
{
  i_Opener() = std::move(opener);
}

void OpenPlacemarkProp(qorvPOI_C* poi)
{
  // The emptiness check matters because calling an empty std::function throws bad_function_call.
  if (poi && i_Opener())
    i_Opener()(poi);
}
