// DestEditForm.h: the destination editing dialog's content without windows: the field
// values read from a destination, the checks of OK (name and brief, both made before
// anything is written), writing the changed fields back, the category chosen by
// prefix and the position texts.  Headless logger layer; used by the destination
// dialog (ui/CDestinationProgDlg) and its tests.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

class DestRecord_C;

// The longest name a logger destination takes (UTF-16 units).
inline constexpr int32_t kDestNameMaxLength = 15;

struct DestEditForm_S {
  zqStrW_C name;
  bool categoryEnabled = true;
  zqStrW_C category;   // the selected entry's text ("" for none)
  int32_t rating = -1; // the selected index (-1 for none)
  zqStrW_C brief;
  zqStrW_C description;
  zqStrW_C tags;
  bool scheduled = false;
  zqTime_S schedule;   // the wall-clock date and time entered
};

enum class DestFormCheck_E { kOk, kBadName, kBadBrief };

// The fields of a destination as the dialog opens on them (category: its name).
DestEditForm_S ReadDestForm(const DestRecord_C& record);
// The name must be 1 to 15 characters of codes 255 or below; a brief may be empty or
// such characters.  Nothing is written.
DestFormCheck_E CheckDestForm(const DestEditForm_S& form);
// Writes the fields that differ (name, category, rating, brief, description, tags) and
// the schedule (set or cleared, never counted as a change); true when a field changed.
// Call only after CheckDestForm gave kOk.
bool ApplyDestForm(DestRecord_C& record, const DestEditForm_S& form);

// The entry a list selects for text: the first whose text starts with text, case
// ignored (every entry starts with ""); -1 when none does.
int32_t FindEntryByPrefix(const std::vector<zqStrW_C>& entries, const zqStrW_C& text);

// A latitude (or longitude) as the dialog shows it: with unit 0 (degrees, minutes,
// seconds) whole degrees, '°', then minutes'seconds" and the hemisphere letter; with
// any other unit signed decimal degrees and '°'.
zqStrW_C DestLatitudeText(double latitude, int32_t latLongUnit);
zqStrW_C DestLongitudeText(double longitude, int32_t latLongUnit);
