// DestRecord_C.cpp: one destination and its attribute accessors (DestRecord_C.h).
// Headless logger layer over the project's object model. Every accessor finds its
// definition under the manager's "Dest" type by exact name and value type (made when
// missing) and then the placemark's value for it.
#include "app/logger/DestRecord_C.h"

#include <algorithm>

#include "app/logger/DestMgr_C.h"
#include "app/logger/DestText.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"

namespace
{

// Numeric attributes are stored as decimal text: 5 becomes "5", -1 becomes "-1".
zqStrW_C i_Number(int32_t n)
{
  zqStrW_C text;
  text.Format(u"%d", n);
  return text;
}

} // namespace

DestRecord_C::DestRecord_C(DestMgr_C* mgr, qorvPOI_C* placemark)
    : m_mgr(mgr), m_placemarkId(placemark ? placemark->GetId() : 0)
{
  // Counts the tags the placemark already carries in the manager's dictionary; SetTags also writes
  // the same text back, and without a placemark the text is "" and nothing is counted.
  SetTags(GetTagText());
}

DestRecord_C::DestRecord_C(DestMgr_C* mgr, const zqStrW_C& name, const zqStrW_C& categoryName,
                           const zqStrW_C& tags, int32_t rating, const zqStrW_C& brief,
                           const zqStrW_C& description, double latitude, double longitude)
    : m_mgr(mgr)
{
  // Without a bound project or type the record has no placemark (id 0), and of the setters below
  // only SetTags has an effect: it counts the tags in the dictionary.
  PrjDB_C* prj = mgr->GetBoundPrjDB();
  qorvType_C* destType = mgr->GetDestType();
  if (prj && destType) {
    qorvPOI_C* poi = CreatePOIObject(prj, name.GetText(), destType, IntPoint_S(-1, -1),
                                     GeoPoint_S(longitude, latitude, kGeoUnset), nullptr, false);
    if (poi) {
      m_placemarkId = poi->GetId();
      if (qorvVStyle_C* style = CreateObjectVStyle(prj, poi))
        style->SetIconName(kDestIconFile);
    }
  }
  // An unmatched name leaves the category unset, read back as -1.
  SetCategoryByName(categoryName);
  SetTags(tags);
  SetRating(rating);
  SetBrief(brief);
  SetDescription(description);
}

qorvPOI_C* DestRecord_C::GetPlacemark() const
{
  PrjDB_C* prj = m_mgr->GetBoundPrjDB();
  // Looked up by id on each use, so after a project switch the record gives null.
  qorvObject_C* object = prj && m_placemarkId ? prj->FindObject(9, m_placemarkId) : nullptr;
  if (!object || object->IsDeleted() || object->GetTypeId() != 9)
    return nullptr;
  return object->As<qorvPOI_C>();
}

// ---- Attribute access ----------------------------------------------------------------

qorvValue_C* DestRecord_C::i_FindValue(const DestAttr_S& attr) const
{
  qorvPOI_C* poi = GetPlacemark();
  if (!poi)
    return nullptr;
  // The definition is made when missing, so even a read can add it to the type.
  qorvValDef_C* def =
      PrjMgr_C::GetInstance()->GetOrCreateValDef(m_mgr->GetDestType(), attr.name, attr.valueType, false);
  return def ? def->FindPOIValue(poi) : nullptr;
}

zqStrW_C DestRecord_C::i_GetText(const DestAttr_S& attr) const
{
  const qorvValue_C* value = i_FindValue(attr);
  return value ? zqStrW_C(value->GetText()) : zqStrW_C();
}

int32_t DestRecord_C::i_GetNumber(const DestAttr_S& attr) const
{
  const qorvValue_C* value = i_FindValue(attr);
  // A missing value gives -1, the same as a stored "-1".
  return value ? zqStrW_C(value->GetText()).ToInt() : -1;
}

void DestRecord_C::i_SetText(const DestAttr_S& attr, const zqStrW_C& text)
{
  qorvPOI_C* poi = GetPlacemark();
  if (!poi)
    return;
  qorvValDef_C* def =
      PrjMgr_C::GetInstance()->GetOrCreateValDef(m_mgr->GetDestType(), attr.name, attr.valueType, false);
  if (!def)
    return;
  // An existing value is overwritten; otherwise a new one is added for the placemark.
  if (qorvValue_C* value = def->FindPOIValue(poi))
    value->SetText(text.GetText());
  else
    PrjDB_C::AddValue(m_mgr->GetBoundPrjDB(), text.GetText(), poi, def);
}

zqStrW_C DestRecord_C::GetName() const
{
  const qorvPOI_C* poi = GetPlacemark();
  return poi ? zqStrW_C(poi->GetName()) : zqStrW_C();
}

void DestRecord_C::SetName(const zqStrW_C& name)
{
  if (qorvPOI_C* poi = GetPlacemark())
    poi->SetName(name.GetText(), true);
}

zqStrW_C DestRecord_C::GetBrief() const
{
  return i_GetText(kDestBrief);
}
void DestRecord_C::SetBrief(const zqStrW_C& text)
{
  i_SetText(kDestBrief, text);
}
zqStrW_C DestRecord_C::GetDescription() const
{
  return i_GetText(kDestDescription);
}
void DestRecord_C::SetDescription(const zqStrW_C& text)
{
  i_SetText(kDestDescription, text);
}
int32_t DestRecord_C::GetRating() const
{
  return i_GetNumber(kDestRating);
}
void DestRecord_C::SetRating(int32_t rating)
{
  i_SetText(kDestRating, i_Number(rating));
}
zqStrW_C DestRecord_C::GetTagText() const
{
  return i_GetText(kDestTag);
}
int32_t DestRecord_C::GetCatId() const
{
  return i_GetNumber(kDestCatId);
}
void DestRecord_C::SetCatId(int32_t id)
{
  i_SetText(kDestCatId, i_Number(id));
}
zqStrW_C DestRecord_C::GetRouteInfo() const
{
  return i_GetText(kDestRouteInfo);
}

zqStrW_C DestRecord_C::GetCategoryName() const
{
  return m_mgr->GetCategoryName(GetCatId());
}

void DestRecord_C::SetCategoryByName(const zqStrW_C& name)
{
  const int32_t id = m_mgr->FindCategoryId(name);
  // An unknown name keeps the category the record had.
  if (id >= 0)
    SetCatId(id);
}

// ---- Tags ----------------------------------------------------------------------------

void DestRecord_C::i_CountTags(const zqStrW_C& text)
{
  std::vector<zqStrW_C> words;
  SplitTextToList(text, words);
  for (const zqStrW_C& word : words) {
    // A word the text repeats is one tag of this destination: it is counted once, so
    // that releasing the record's tags brings the count back to where it was.
    const int32_t known = m_mgr->FindTagId(word);
    if (known >= 0 && std::find(m_tagIds.begin(), m_tagIds.end(), known) != m_tagIds.end())
      continue;
    // AddTagRef makes an entry for a new word and gives -1 only for an empty word, which is then
    // not kept.
    const int32_t id = m_mgr->AddTagRef(word);
    if (id >= 0)
      m_tagIds.push_back(id);
  }
}

void DestRecord_C::SetTags(const zqStrW_C& text)
{
  // Old uses are released first, so replacing "a b" by "b c" lowers b to its former count and
  // raises it again, leaving it unchanged.
  for (int32_t id : m_tagIds)
    m_mgr->DecTagUse(id);
  m_tagIds.clear();
  i_CountTags(text);
  // Written after the counting; without a placemark only the counting happens.
  i_SetText(kDestTag, text);
}

int32_t DestRecord_C::GetTagList(std::vector<zqStrW_C>& out) const
{
  for (int32_t id : m_tagIds) {
    if (id >= 0)
      out.push_back(m_mgr->GetTagText(id));
  }
  return static_cast<int32_t>(out.size());
}

// ---- Schedule ------------------------------------------------------------------------

bool DestRecord_C::GetSchedule(zqTime_S& out) const
{
  // out is left untouched when no schedule is set.
  if (m_scheduleSet)
    out = m_schedule;
  return m_scheduleSet;
}

void DestRecord_C::SetSchedule(zqTime_S time)
{
  m_schedule = time;
  m_scheduleSet = true;
}

void DestRecord_C::ClearSchedule()
{
  // Only the flag is cleared; the stored time stays but is no longer returned.
  m_scheduleSet = false;
}
