// OptionsDlgModel.h: what the options dialog shows and hands over, without its
// window: the values it starts with (from the options store), the language table,
// the immediate language switch, and the settings record its OK builds.
// Headless shell layer; ui/COptionsDlg binds its controls to this, tests drive it
// directly.  UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/TimeZoneList_C.h"
#include "app/shell/toolCmdObj_C.h"
#include "base/zqSys/zqStrW_C.h"

struct LanguageEntry_S {
  uint16_t id;          // Windows language id
  const char16_t* name; // shown as written
};

// The fourteen languages of the dialog's list, in order.
const std::vector<LanguageEntry_S>& GetLanguageTable();
// A locale name ("de_DE", "zh_TW", "pt_BR.UTF-8") as one of the program's language
// ids: zh_TW and zh_HK 1028, other Chinese 2052, Polish 1045, the table's others by
// their primary language; anything else 1033.
uint16_t LanguageIdFromLocaleName(const std::string& name);

class OptionsDlgModel_C
{
public:
  // Reads the options; systemLanguage stands in for a stored language of 0.
  explicit OptionsDlgModel_C(uint16_t systemLanguage);

  // ---- What the controls start with ----
  // 0 metric, 1 imperial; -1 (no selection) for any other stored unit.
  int32_t m_unitIndex = 0;
  int32_t m_latLongFormat = 0;
  zqStrW_C m_separateText;
  // Index into GetZones() of the stored camera zone; a zone the list lacks shows the
  // system's zone (-1 when that is missing too).
  int32_t m_zoneIndex = -1;
  zqStrW_C m_maxDiffText;
  zqStrW_C m_groupText;
  bool m_chinaMap = false;
  uint16_t m_language = 1033;
  // Index into GetLanguageTable() of m_language; 0 (English) when it is not listed.
  int32_t m_languageIndex = 0;

  const std::vector<TimeZoneEntry_S>& GetZones() const { return m_zones.GetEntries(); }

  // The radio buttons: format 0 or 1 is taken, anything else is ignored.
  void SetLatLongFormat(int32_t format);
  // The language picked in the list: applied and stored at once.  True when it
  // differs from the stored one (the map page then reloads).
  bool PickLanguage(int32_t index);

  // The record OK hands to toolOptions from the controls' current values: texts that
  // are not numbers give 0; the language is the stored one.
  ToolOptions_S MakeToolOptions(int32_t unitIndex, const zqStrW_C& separateText, int32_t zoneIndex,
                                const zqStrW_C& maxDiffText, const zqStrW_C& groupText,
                                bool chinaMap) const;

private:
  TimeZoneList_C m_zones;
};
