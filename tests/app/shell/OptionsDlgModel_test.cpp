// OptionsDlgModel_test.cpp: the options dialog without its window: what it shows on
// an empty and on a filled store, the language list and the system language mapping,
// the immediate language switch, and the record its OK builds.
#include "app/shell/OptionsDlgModel.h"

#include <string>

#include <gtest/gtest.h>

#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "tests/app/shell/ShellTestUtil.h"

namespace
{

class OptionsModel : public shelltest::HomeTest
{
protected:
  // Puts the interface language back to English, since PickLanguage switches it for the whole
  // process.
  void TearDown() override { SetUiLanguage(1033); }
};

// The standard name of the zone the model has selected, or empty for a negative index.
std::string ZoneName(const OptionsDlgModel_C& m)
{
  if (m.m_zoneIndex < 0)
    return "";
  return shelltest::Utf16ToUtf8(m.GetZones()[static_cast<size_t>(m.m_zoneIndex)].standardName);
}

} // namespace

TEST_F(OptionsModel, EmptyStoreShowsTheDefaults)
{
  // The argument is the system language; with an empty store every field shows its default, and
  // the texts show their numbers in decimal.
  OptionsDlgModel_C m(1031);
  EXPECT_EQ(m.m_unitIndex, 0);
  EXPECT_EQ(m.m_latLongFormat, 0);
  EXPECT_EQ(m.m_separateText.ToUtf8(), "60");
  EXPECT_EQ(ZoneName(m), shelltest::Utf16ToUtf8(GetSystemTimeZoneStdName()));
  EXPECT_EQ(m.m_maxDiffText.ToUtf8(), "120");
  EXPECT_EQ(m.m_groupText.ToUtf8(), "50");
  EXPECT_FALSE(m.m_chinaMap);
  EXPECT_EQ(m.m_language, 1031); // the system's language when none is stored
  // The index points into GetLanguageTable, where entry 7 is German (1031).
  EXPECT_EQ(GetLanguageTable()[static_cast<size_t>(m.m_languageIndex)].id, 1031);
}

TEST_F(OptionsModel, StoredValuesAreShownAndOddOnesFallBack)
{
  SaveOptionNumber(u"DistanceUnit", 3);
  SaveLatLongUnitToReg(1);
  SavePresetPhotoTimeZoneToReg(u"Tokyo Standard Time");
  SaveUseChinaGoogleMapToReg(true);
  SaveDisplayLanguageToReg(1045);
  OptionsDlgModel_C m(1033);
  // Stored unit 3 matches no entry of the unit list, so the index is -1, and MakeToolOptions
  // stores 0 for it.
  EXPECT_EQ(m.m_unitIndex, -1);
  EXPECT_EQ(m.m_latLongFormat, 1);
  EXPECT_EQ(ZoneName(m), "Tokyo Standard Time");
  EXPECT_TRUE(m.m_chinaMap);
  EXPECT_EQ(m.m_languageIndex, 0); // Polish is not listed: English shows
  // The texts are given as a user might type them: "abc" gives 0, "12x" its leading 12, and empty
  // gives 0.
  const ToolOptions_S o = m.MakeToolOptions(m.m_unitIndex, u"abc", m.m_zoneIndex, u"12x", u"", true);
  EXPECT_EQ(o.distanceUnit, 0);
  EXPECT_EQ(o.latLongUnit, 1);
  EXPECT_EQ(o.separateTrackMinutes, 0); // letters store 0
  EXPECT_EQ(o.maxPhotoDiffMinutes, 12);
  EXPECT_EQ(o.groupPhotoMetres, 0);
  EXPECT_EQ(o.photoTimeZone.ToUtf8(), "Tokyo Standard Time");
  EXPECT_EQ(o.displayLanguage, 1045); // passed on unchanged
  EXPECT_FALSE(o.preloadDestFile);
  // A negative zone index gives an empty photo time zone, not the system zone.
  EXPECT_TRUE(m.MakeToolOptions(0, u"1", -1, u"1", u"1", false).photoTimeZone.IsEmpty());

  // A fresh model selects the system zone when the stored zone name is not in the zone list.
  SavePresetPhotoTimeZoneToReg(u"Atlantis Standard Time");
  EXPECT_EQ(ZoneName(OptionsDlgModel_C(1033)), shelltest::Utf16ToUtf8(GetSystemTimeZoneStdName()));
}

TEST_F(OptionsModel, FormatTakesOnlyItsTwoValues)
{
  OptionsDlgModel_C m(1033);
  // Only 0 and 1 are taken; 5 is ignored, so the earlier 1 stays.
  m.SetLatLongFormat(1);
  m.SetLatLongFormat(5);
  EXPECT_EQ(m.m_latLongFormat, 1);
}

TEST_F(OptionsModel, PickingALanguageStoresAndAppliesItAtOnce)
{
  SaveDisplayLanguageToReg(1033);
  OptionsDlgModel_C m(1033);
  // Index 7 is German: the pick stores 1031 and switches the interface at once, while the same
  // index again, or one past the table, returns false.
  EXPECT_TRUE(m.PickLanguage(7));
  EXPECT_EQ(LoadDisplayLanguageFromReg(), 1031);
  EXPECT_EQ(GetUiLanguage(), 1031);
  EXPECT_FALSE(m.PickLanguage(7));
  EXPECT_FALSE(m.PickLanguage(99));
  EXPECT_EQ(m.MakeToolOptions(0, u"", 0, u"", u"", false).displayLanguage, 1031);
}

TEST(LanguageTable, FourteenLanguagesAndTheSystemLocaleMapping)
{
  // pl_PL maps to 1045 below, yet Polish has no entry in this list.
  ASSERT_EQ(GetLanguageTable().size(), 14u);
  EXPECT_EQ(GetLanguageTable()[7].id, 1031);
  // The encoding suffix is ignored, Chinese is split by region (zh_TW and zh_HK give 1028, zh_CN
  // and bare zh give 2052), and unmapped languages, "C" and "" give 1033.
  struct Case {
    const char* locale;
    uint16_t id;
  } cases[] = {
    {"de_DE", 1031}, {"de_AT.UTF-8", 1031}, {"zh_TW", 1028}, {"zh_HK", 1028}, {"zh_CN", 2052},
    {"zh", 2052},    {"pl_PL", 1045},       {"pt_BR", 1046}, {"th_TH", 1054}, {"es_MX", 3082},
    {"en_GB", 1033}, {"sv_SE", 1033},       {"C", 1033},     {"", 1033},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LanguageIdFromLocaleName(c.locale), c.id) << c.locale;
}
