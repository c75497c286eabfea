// toolCmdObj_test.cpp: the toolOptions command: its journal form read back, what it
// stores and tells the photo manager, the Flickr account switch, the distance-unit
// event, the language switch, and a replay on a fresh home giving the same options.
#include "app/shell/toolCmdObj_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/cmdMgr_C.h"
#include "platform/ZvPaths.h"
#include "tests/app/shell/FrameTestUtil.h"

namespace fs = std::filesystem;

namespace
{

// Data of each distance-unit broadcast, in the order heard.
std::vector<int32_t> g_units;

// Reads the event data as an int32_t only for the distance-unit code; every other code is ignored.
int32_t OnUnit(int32_t, int32_t code, void* data, void*)
{
  if (code == kNotifyDistanceUnit)
    g_units.push_back(*static_cast<int32_t*>(data));
  return 0;
}

// Options that all differ from the defaults; the Tokyo zone appears in the hook calls as bias
// -540, its UTC+9 offset in minutes with the sign reversed.
ToolOptions_S Sample()
{
  ToolOptions_S o;
  o.distanceUnit = 1;
  o.latLongUnit = 1;
  o.separateTrackMinutes = 15;
  o.photoTimeZone = u"Tokyo Standard Time";
  o.maxPhotoDiffMinutes = 30;
  o.groupPhotoMetres = 75;
  o.chinaGoogleMap = true;
  o.displayLanguage = 1031;
  return o;
}

class ToolCmd : public shelltest::StartedShell
{
protected:
  void SetUp() override
  {
    StartedShell::SetUp();
    g_units.clear();
    m_listener = NotifyHub_C::GetInstance()->AddListener(OnUnit, nullptr);
    // Each photo-manager hook is replaced by a recorder, so the tests compare which hooks ran, in
    // what order, and with what values.
    ToolHooks_S& h = toolCmdObj_C::GetInstance()->Hooks();
    h.setPhotoTimeZone = [this](int32_t b) { m_calls.push_back("zone:" + std::to_string(b)); };
    h.rebindPhotos = [this] { m_calls.push_back("rebind"); };
    h.setMaxDiffPhotoTime = [this](int32_t v) { m_calls.push_back("maxDiff:" + std::to_string(v)); };
    h.setGroupPhotoDistance = [this](int32_t v) { m_calls.push_back("group:" + std::to_string(v)); };
    h.resetLocalizedResources = [this] { m_calls.push_back("relabel"); };
  }
  void TearDown() override
  {
    // The hooks go back to an empty set before the fixture dies, because the recorders capture
    // this; the UI language goes back to 1033 because the tests switch it to 1031.
    toolCmdObj_C::GetInstance()->Hooks() = ToolHooks_S{};
    NotifyHub_C::GetInstance()->RemoveListener(m_listener);
    SetUiLanguage(1033);
    StartedShell::TearDown();
  }

  int32_t m_listener = 0;
  std::vector<std::string> m_calls;
};

} // namespace

TEST(ToolOptionsArgs, JournalFormReadsBackAndOddTextsGiveTheDefaults)
{
  ToolOptions_S o = Sample();
  o.flickrAccount = u"alice";
  o.preloadDestFile = true;
  JsonValue_C args = toolCmdObj_C::ToArgs(o);
  // Keys come out in alphabetical order; flags are the texts "true", distance unit 1 is
  // "imperial", and latitude/longitude unit 1 is "deg".
  EXPECT_EQ(args.ToText(u"", true).ToUtf8(),
            " { \"chinaGoogleMap\" : \"true\" , \"displayLanguage\" : 1031 , \"flickrAccount\" : \"alice\" , "
            "\"groupPhotoDistance\" : 75 , \"latlng\" : \"deg\" , \"maxPhotoDiffTime\" : 30 , "
            "\"photoTimeZone\" : \"Tokyo Standard Time\" , \"preloadDestFile\" : \"true\" , "
            "\"separateTrackInterval\" : 15 , \"unit\" : \"imperial\" } ");
  const ToolOptions_S back = toolCmdObj_C::FromArgs(&args);
  EXPECT_EQ(back.distanceUnit, 1);
  EXPECT_EQ(back.latLongUnit, 1);
  EXPECT_EQ(back.separateTrackMinutes, 15);
  EXPECT_EQ(back.photoTimeZone.ToUtf8(), "Tokyo Standard Time");
  EXPECT_EQ(back.maxPhotoDiffMinutes, 30);
  EXPECT_EQ(back.groupPhotoMetres, 75);
  EXPECT_EQ(back.flickrAccount.ToUtf8(), "alice");
  EXPECT_TRUE(back.chinaGoogleMap);
  EXPECT_TRUE(back.preloadDestFile);
  EXPECT_EQ(back.displayLanguage, 1031);

  // Units other than 0 and 1 are left out; texts compare exactly.
  o.distanceUnit = 7;
  o.latLongUnit = -1;
  JsonValue_C odd = toolCmdObj_C::ToArgs(o);
  EXPECT_EQ(odd.ToText(u"", true).ToUtf8().find("unit"), std::string::npos);
  EXPECT_EQ(odd.ToText(u"", true).ToUtf8().find("latlng"), std::string::npos);
  // Texts in other capitalisation ("Imperial", "Deg", "TRUE") match nothing, so they read back as
  // unit 0 and false.
  JsonValue_C caps;
  caps.SetObject();
  CmdArgAddText(caps, u"unit", u"Imperial");
  CmdArgAddText(caps, u"latlng", u"Deg");
  CmdArgAddText(caps, u"chinaGoogleMap", u"TRUE");
  const ToolOptions_S c = toolCmdObj_C::FromArgs(&caps);
  EXPECT_EQ(c.distanceUnit, 0);
  EXPECT_EQ(c.latLongUnit, 0);
  EXPECT_FALSE(c.chinaGoogleMap);
  // A null argument object yields the defaults, language 0 included.
  EXPECT_EQ(toolCmdObj_C::FromArgs(nullptr).displayLanguage, 0);
}

TEST_F(ToolCmd, StoresTheSettingsTellsThePhotoManagerAndSwitchesTheLanguage)
{
  EXPECT_TRUE(toolCmdObj_C::GetInstance()->ToolOptions(Sample())->IsTrue());
  EXPECT_EQ(LoadDistanceUnitFromReg(), 1);
  EXPECT_EQ(LoadLatLongUnitFromReg(), 1);
  EXPECT_EQ(LoadSeparateTrackMinuteFromReg(), 15);
  EXPECT_EQ(LoadPresetPhotoTimeZoneFromReg().ToUtf8(), "Tokyo Standard Time");
  EXPECT_EQ(LoadMaxDiffPhotoTimeFromReg(), 30);
  EXPECT_EQ(LoadGroupPhotoDistanceFromReg(), 75);
  EXPECT_TRUE(LoadUseChinaGoogleMapFromReg());
  EXPECT_EQ(LoadDisplayLanguageFromReg(), 1031);
  EXPECT_EQ(GetUiLanguage(), 1031);
  // The preload flag, left false in Sample, is not written to the options at all.
  EXPECT_FALSE(HasOptionValue(u"PreloadDestFile"));
  // Order of the hooks: zone bias, photo re-binding on the zone change, largest time difference,
  // grouping distance, then relabelling for the language change.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"zone:-540", "rebind", "maxDiff:30", "group:75", "relabel"}));
  EXPECT_EQ(g_units, (std::vector<int32_t>{1}));

  // The same settings again: the zone is unchanged (no re-binding), the language too.
  m_calls.clear();
  toolCmdObj_C::GetInstance()->ToolOptions(Sample());
  EXPECT_EQ(m_calls, (std::vector<std::string>{"maxDiff:30", "group:75"}));
  EXPECT_EQ(g_units, (std::vector<int32_t>{1, 1}));
}

TEST_F(ToolCmd, UnknownCameraZoneIsStoredWithBiasZero)
{
  // A zone name missing from the time-zone list is sent with bias 0, but its text is still stored
  // as given.
  ToolOptions_S o = Sample();
  o.photoTimeZone = u"Atlantis Standard Time";
  toolCmdObj_C::GetInstance()->ToolOptions(o);
  EXPECT_EQ(m_calls.front(), "zone:0");
  EXPECT_EQ(LoadOptionText(u"PresetPhotoTimeZone", u"").ToUtf8(), "Atlantis Standard Time");
}

TEST_F(ToolCmd, FlickrAccountSwitchesOnlyToAStoredUser)
{
  FlickrAccount_S a, b;
  a.username = u"alice";
  b.username = u"bob";
  SaveFlickrAccountsToReg({a, b}, u"alice");
  ToolOptions_S o = Sample();
  // "carol" is not among the stored accounts, so the active account stays "alice".
  o.flickrAccount = u"carol";
  toolCmdObj_C::GetInstance()->ToolOptions(o);
  zqStrW_C active;
  LoadFlickrAccountsFromReg(active);
  EXPECT_EQ(active.ToUtf8(), "alice");
  o.flickrAccount = u"bob";
  toolCmdObj_C::GetInstance()->ToolOptions(o);
  // Switching to the stored "bob" changes only the active account; the list still holds both
  // users.
  EXPECT_EQ(LoadFlickrAccountsFromReg(active)->size(), 2u);
  EXPECT_EQ(active.ToUtf8(), "bob");
}

TEST_F(ToolCmd, ReplayOnAFreshHomeGivesTheSameOptionsFile)
{
  toolCmdObj_C::GetInstance()->ToolOptions(Sample());
  const std::u16string journal = shelltest::ReadUtf16File(Workspace() / "cmdLog.cmd");
  const std::string first = zvtest::ReadFileBytes(ZvPaths::ConfigDir() / "user.reg");
  EXPECT_NE(first.find("Tokyo Standard Time"), std::string::npos);
  std::string second;
  {
    // A second, empty home for the replay; the first home's journal was read before it was made.
    shelltest::FreshHome fresh;
    // The workspace location differs between the homes; store the first one's.
    SaveWorkspaceLocationToReg(zqStrW_C::FromUtf8(Workspace().string()).GetText());
    // Replaying the one journalled toolOptions line must leave user.reg byte for byte equal to the
    // first home's.
    const PlayReport_S r = cmdMgr_C::GetInstance()->PlayText(journal);
    EXPECT_EQ(r.dispatched, 1);
    second = zvtest::ReadFileBytes(ZvPaths::ConfigDir() / "user.reg");
  }
  EXPECT_EQ(second, first);
}
