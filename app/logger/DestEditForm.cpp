// DestEditForm.cpp: the destination dialog's content (DestEditForm.h).
#include "app/logger/DestEditForm.h"

#include "app/logger/DestRecord_C.h"
#include "app/logger/DestText.h"
#include "base/util/GeoCoord_C.h"

namespace
{

bool i_ValidName(const zqStrW_C& name)
{
  // A name must be non-empty, at most kDestNameMaxLength characters long and Latin-1 only.
  return !name.IsEmpty() && name.GetLength() <= kDestNameMaxLength && IsLatin1Text(name);
}

zqStrW_C i_Position(double value, int kind, int32_t unit)
{
  // The coordinate is formatted as UTF-8 text in the chosen unit, then converted to a wide string.
  return zqStrW_C::FromUtf8(FormatLatLongByUnit(value, kind, unit));
}

bool i_StartsWithNoCase(const zqStrW_C& text, const zqStrW_C& prefix)
{
  // A prefix longer than the text cannot match, and this check also keeps substr within the text.
  if (prefix.GetLength() > text.GetLength())
    return false;
  // Only the text's first prefix-length characters are compared, without regard to case.
  const zqStrW_C head(text.Std().substr(0, static_cast<std::size_t>(prefix.GetLength())).c_str());
  return DestTextEqualNoCase(head, prefix);
}

} // namespace

DestEditForm_S ReadDestForm(const DestRecord_C& record)
{
  DestEditForm_S form;
  form.name = record.GetName();
  form.category = record.GetCategoryName();
  form.rating = record.GetRating();
  form.brief = record.GetBrief();
  form.description = record.GetDescription();
  form.tags = record.GetTagText();
  // GetSchedule fills form.schedule, and its result tells whether the record has a schedule.
  form.scheduled = record.GetSchedule(form.schedule);
  return form;
}

DestFormCheck_E CheckDestForm(const DestEditForm_S& form)
{
  // Checks run in order, and the first failure is returned; an empty brief passes.
  if (!i_ValidName(form.name))
    return DestFormCheck_E::kBadName;
  if (!form.brief.IsEmpty() && !IsLatin1Text(form.brief))
    return DestFormCheck_E::kBadBrief;
  return DestFormCheck_E::kOk;
}

bool ApplyDestForm(DestRecord_C& record, const DestEditForm_S& form)
{
  bool changed = false;
  if (form.name != record.GetName()) {
    record.SetName(form.name);
    changed = true;
  }
  // The category is written only when the form enables it, whatever the form holds.
  if (form.categoryEnabled && form.category != record.GetCategoryName()) {
    record.SetCategoryByName(form.category);
    changed = true;
  }
  if (form.rating != record.GetRating()) {
    record.SetRating(form.rating);
    changed = true;
  }
  if (form.brief != record.GetBrief()) {
    record.SetBrief(form.brief);
    changed = true;
  }
  if (form.description != record.GetDescription()) {
    record.SetDescription(form.description);
    changed = true;
  }
  if (form.tags != record.GetTagText()) {
    record.SetTags(form.tags);
    changed = true;
  }
  // The schedule is always written or cleared but never counts toward the changed result.
  if (form.scheduled)
    record.SetSchedule(form.schedule);
  else
    record.ClearSchedule();
  return changed;
}

// Returns the index of the first match. For example, entries {"Museum", "Music"} with text "mus"
// give 0, and text "zoo" gives -1.
int32_t FindEntryByPrefix(const std::vector<zqStrW_C>& entries, const zqStrW_C& text)
{
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i_StartsWithNoCase(entries[i], text))
      return static_cast<int32_t>(i);
  }
  return -1;
}

zqStrW_C DestLatitudeText(double latitude, int32_t latLongUnit)
{
  // The unit decides the text format, and GeoCoord_C's kind tells the formatter that the value is
  // a latitude.
  return i_Position(latitude, GeoCoord_C::kLatitude, latLongUnit);
}

zqStrW_C DestLongitudeText(double longitude, int32_t latLongUnit)
{
  return i_Position(longitude, GeoCoord_C::kLongitude, latLongUnit);
}
