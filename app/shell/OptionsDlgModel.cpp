// OptionsDlgModel.cpp: the options dialog without its window (OptionsDlgModel.h).
// Headless shell layer.
#include "app/shell/OptionsDlgModel.h"

#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"

namespace
{

// The dialog's language list in display order; an index into this vector is the dialog's language
// index, with English at 0 as the fallback.
const std::vector<LanguageEntry_S> kLanguages = {
  {1033, u"English"},
  {2052, u"简体中文 / Simplified Chinese (P.R.C.)"},
  {1028, u"正體中文 / Traditional Chinese"},
  {1054, u"ภาษาไทย / Thailand"},
  {1029, u"Česky / Czech"},
  {1043, u"Nederlands / Dutch (Netherlands)"},
  {1036, u"Français / French (France)"},
  {1031, u"Deutsch / German (Germany)"},
  {1040, u"Italiano / Italian (Italy)"},
  {1041, u"日本語 / Japanese"},
  {1042, u"한국어 / Korean"},
  {1046, u"Portuguese / Portuguese"},
  {1049, u"Русский язык / Russian"},
  {3082, u"español / Spanish"},
};

struct i_Primary_S {
  const char* code;
  uint16_t id;
};

// Primary codes mapped to language ids; Chinese is handled apart. 1045 has no row in kLanguages,
// so that id leaves the dialog on index 0.
const i_Primary_S kPrimary[] = {
  {"cs", 1029}, {"de", 1031}, {"es", 3082}, {"fr", 1036}, {"it", 1040}, {"ja", 1041},
  {"ko", 1042}, {"nl", 1043}, {"pl", 1045}, {"pt", 1046}, {"ru", 1049}, {"th", 1054},
};

zqStrW_C i_Num(int32_t v)
{
  zqStrW_C s;
  s.Format(u"%d", v);
  return s;
}

} // namespace

const std::vector<LanguageEntry_S>& GetLanguageTable()
{
  return kLanguages;
}

uint16_t LanguageIdFromLocaleName(const std::string& name)
{
  // The part before the first '_', '-', '.' or '@': "de_DE.UTF-8" gives "de" and 1031, while an
  // unknown code such as "C" gives 1033.
  const std::string lang = name.substr(0, name.find_first_of("_-.@"));
  if (lang == "zh") {
    // The region is read from positions 3 and 4: "zh_TW" and "zh-HK" give 1028, while "zh_CN" and
    // plain "zh" give 2052.
    const std::string region = name.size() > 3 ? name.substr(3, 2) : "";
    return (region == "TW" || region == "HK") ? 1028 : 2052;
  }
  for (const i_Primary_S& p : kPrimary)
    if (lang == p.code)
      return p.id;
  return 1033;
}

OptionsDlgModel_C::OptionsDlgModel_C(uint16_t systemLanguage)
{
  const int32_t unit = LoadDistanceUnitFromReg();
  // A stored value other than 0 or 1 gives -1, no unit chosen.
  m_unitIndex = (unit == 0 || unit == 1) ? unit : -1;
  // A stored format other than 0 or 1 is ignored and the member keeps its value.
  SetLatLongFormat(LoadLatLongUnitFromReg());
  m_separateText = i_Num(LoadSeparateTrackMinuteFromReg());
  const zqStrW_C stored = LoadPresetPhotoTimeZoneFromReg();
  const std::u16string system = GetSystemTimeZoneStdName();
  const std::vector<TimeZoneEntry_S>& zones = m_zones.GetEntries();
  // The stored zone name is tried first and the system zone only when it matches no entry; both
  // loops stop at the first match.
  for (size_t i = 0; i < zones.size() && m_zoneIndex < 0; ++i)
    if (stored == zones[i].standardName)
      m_zoneIndex = static_cast<int32_t>(i);
  for (size_t i = 0; i < zones.size() && m_zoneIndex < 0; ++i)
    if (zones[i].standardName == system)
      m_zoneIndex = static_cast<int32_t>(i);
  m_maxDiffText = i_Num(LoadMaxDiffPhotoTimeFromReg());
  m_groupText = i_Num(LoadGroupPhotoDistanceFromReg());
  m_chinaMap = LoadUseChinaGoogleMapFromReg();
  m_language = LoadDisplayLanguageFromReg();
  // A stored 0 means none chosen; the system language is used for the list only and is not saved.
  if (m_language == 0)
    m_language = systemLanguage;
  m_languageIndex = 0;
  // The last matching row is taken; an id not in the list leaves index 0, English.
  for (size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].id == m_language)
      m_languageIndex = static_cast<int32_t>(i);
}

void OptionsDlgModel_C::SetLatLongFormat(int32_t format)
{
  if (format == 0 || format == 1)
    m_latLongFormat = format;
}

bool OptionsDlgModel_C::PickLanguage(int32_t index)
{
  // Read before the index check so that the result compares the id with what was stored.
  const uint16_t before = LoadDisplayLanguageFromReg();
  if (index < 0 || index >= static_cast<int32_t>(kLanguages.size()))
    return false;
  m_languageIndex = index;
  m_language = kLanguages[static_cast<size_t>(index)].id;
  // Applied and saved at once rather than in MakeToolOptions; a stored 0 followed by a pick of
  // English returns true.
  SetUiLanguage(m_language);
  SaveDisplayLanguageToReg(m_language);
  return m_language != before;
}

ToolOptions_S OptionsDlgModel_C::MakeToolOptions(int32_t unitIndex, const zqStrW_C& separateText,
                                                 int32_t zoneIndex, const zqStrW_C& maxDiffText,
                                                 const zqStrW_C& groupText, bool chinaMap) const
{
  ToolOptions_S o;
  // Anything but 1, including -1 for no selection, becomes 0.
  o.distanceUnit = unitIndex == 1 ? 1 : 0;
  o.latLongUnit = m_latLongFormat;
  o.separateTrackMinutes = separateText.ToInt();
  const std::vector<TimeZoneEntry_S>& zones = m_zones.GetEntries();
  // An out-of-range zone index leaves photoTimeZone as ToolOptions_S sets it.
  if (zoneIndex >= 0 && zoneIndex < static_cast<int32_t>(zones.size()))
    o.photoTimeZone = zqStrW_C(zones[static_cast<size_t>(zoneIndex)].standardName);
  o.maxPhotoDiffMinutes = maxDiffText.ToInt();
  o.groupPhotoMetres = groupText.ToInt();
  o.chinaGoogleMap = chinaMap;
  o.preloadDestFile = false;
  // Read back from the store, where PickLanguage has already saved the choice.
  o.displayLanguage = LoadDisplayLanguageFromReg();
  return o;
}
