// PhotoPlacemark.cpp: attribute values of placemarks through the placemark type's
// definitions (PhotoPlacemark.h).  Headless photo layer.
#include "app/photos/PhotoPlacemark.h"

#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvValue_C.h"

namespace
{

// One attribute's definition key: its name, its value type and whether it is hidden; autobind and
// manualbind are hidden yes/no attributes, while Description is a visible description-typed one.
struct i_Attr {
  const char16_t* name;
  uint8_t valueType;
  bool hidden;
};
const i_Attr kAutoBind{u"autobind", qorvValDef_C::kYesNo, true};
const i_Attr kManualBind{u"manualbind", qorvValDef_C::kYesNo, true};
const i_Attr kDescription{u"Description", qorvValDef_C::kDescription, false};

// Finds or creates the definition among the placemark type's definitions; with no project database
// open it returns null, so every write through i_Set is dropped rather than made.
qorvValDef_C* i_Def(const i_Attr& a)
{
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  if (!mgr->GetPrjDB())
    return nullptr;
  return mgr->GetOrCreateValDef(GetPlaceMarkType(), a.name, a.valueType, a.hidden);
}

// Reading never adds a definition: opening or inspecting a project leaves it unchanged.
zqStrW_C i_Get(const qorvPOI_C* poi, const i_Attr& a)
{
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  qorvValDef_C* def =
    poi && mgr->GetPrjDB() ? mgr->FindValDef(GetPlaceMarkType(), a.name, a.valueType) : nullptr;
  // A placemark with no stored value, a missing definition or a null text all give an empty
  // string, so the "1" checks below are false for them.
  qorvValue_C* value = def ? def->FindPOIValue(poi) : nullptr;
  return value && value->GetText() ? zqStrW_C(value->GetText()) : zqStrW_C();
}

// The definition is made only when there is a placemark to write to. An existing value is
// overwritten in place; otherwise a new value record links the text, the placemark and the
// definition.
void i_Set(qorvPOI_C* poi, const i_Attr& a, const char16_t* text)
{
  qorvValDef_C* def = poi ? i_Def(a) : nullptr;
  if (!def)
    return;
  if (qorvValue_C* value = def->FindPOIValue(poi))
    value->SetText(text);
  else
    PrjDB_C::AddValue(PrjMgr_C::GetInstance()->GetPrjDB(), text, poi, def);
}

} // namespace

bool IsAutoBindPlacemark(const qorvPOI_C* placemark)
{
  // Only the exact text "1" counts as marked; an empty or any other value does not.
  return i_Get(placemark, kAutoBind) == u"1";
}

bool IsManualBindPlacemark(const qorvPOI_C* placemark)
{
  return i_Get(placemark, kManualBind) == u"1";
}

void MarkPlacemarkAutoBind(qorvPOI_C* placemark)
{
  i_Set(placemark, kAutoBind, u"1");
}

void MarkPlacemarkManualBind(qorvPOI_C* placemark)
{
  i_Set(placemark, kManualBind, u"1");
}

zqStrW_C GetPlacemarkDescription(const qorvPOI_C* placemark)
{
  return i_Get(placemark, kDescription);
}

void SetPlacemarkDescriptionText(qorvPOI_C* placemark, const zqStrW_C& text)
{
  i_Set(placemark, kDescription, text.GetText());
}

void TieFileToPlacemark(qorvFile_C* record, qorvPOI_C* placemark)
{
  // A null record leaves everything unchanged, whatever the placemark.
  if (!record)
    return;
  if (placemark)
    record->LinkToObject(placemark, true);
  else
    record->UnlinkFromObject(nullptr);
}
