// AdvancedDlg_test.cpp: "Advanced..." of the configuration dialog under Xvfb against
// loggersim: the log-format page shows the logger's format (forced fields checked and
// disabled, the satellite details following "SID"); OK writes the ticked fields and
// closes both dialogs, Cancel writes nothing and closes both too.
#include <gtest/gtest.h>

#include <fstream>

#include "LoggerDlgTestUtil.h"
#include "app/logger/ui/CAdvancedSettingDlg.h"
#include "app/logger/ui/DUZUConfigDlg.h"

namespace fs = std::filesystem;
using namespace loggerui;
using namespace zvtest;
using P = DuzuAdvSettingLogFormat;

namespace
{

const char* const kTitle = "Configure GPS module";
const char* const kAdvanced = "Advanced Setting...";

const int kForced[] = {P::kIdUtc, P::kIdValid, P::kIdLatitude, P::kIdLongitude, P::kIdHeight,
                       P::kIdSpeed, P::kIdRcr};

// The logger starts erased, so it reports its own format word 0x0002003F (the seven
// forced fields and nothing else).
class AdvancedDlgTest : public LoggerUiTest
{
protected:
  std::unique_ptr<LoggerSim> StartErasedSim(const fs::path& state)
  {
    const fs::path image = Home() / "erased.bin";
    std::ofstream(image, std::ios::binary) << std::string(0x10000, '\xFF');
    auto sim = std::make_unique<LoggerSim>(std::vector<std::string>{
      "--memory", image.string(), "--speedup", "64", "--nmea-ms", "200", "--state", state.string()});
    EXPECT_TRUE(sim->Started());
    if (sim->Started())
      sim->Bind(5);
    return sim;
  }
};

// Opens the configuration dialog, presses "Advanced..." and runs act on the page's
// dialog; returns the configuration dialog's result.
int RunAdvanced(const std::function<void(wxWindow*)>& act)
{
  DUZUConfigDlg dlg(nullptr);
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [](wxWindow* w) { Click(w, DUZUConfigDlg::kIdAdvanced); })
    .OnWindowWhere(kAdvanced, Ready(kAdvanced), act);
  drv.Start();
  const int rc = dlg.ShowModal();
  EXPECT_TRUE(drv.AllDone());
  return rc;
}

} // namespace

TEST_F(AdvancedDlgTest, PageShowsTheFormatAndOkWritesTheTickedFields)
{
  const fs::path state = Home() / "sim.state";
  auto sim = StartErasedSim(state);
  ASSERT_EQ(StateValue(state, "format"), "0002003F");
  const int rc = RunAdvanced([&](wxWindow* w) {
    for (int id : kForced) {
      EXPECT_TRUE(IsChecked(w, id)) << id;
      EXPECT_FALSE(IsEnabledCtrl(w, id)) << id;
    }
    for (int id : {P::kIdHeading, P::kIdHdop, P::kIdSid, P::kIdDistance}) {
      EXPECT_FALSE(IsChecked(w, id)) << id;
      EXPECT_TRUE(IsEnabledCtrl(w, id)) << id;
    }
    for (int id : {P::kIdElevation, P::kIdAzimuth, P::kIdSnr})
      EXPECT_FALSE(IsEnabledCtrl(w, id)) << id;
    SetCheck(w, P::kIdSid, true);
    PumpUntil([&] { return IsEnabledCtrl(w, P::kIdSnr); }, 2000);
    for (int id : {P::kIdElevation, P::kIdAzimuth, P::kIdSnr})
      EXPECT_TRUE(IsEnabledCtrl(w, id)) << id;
    SetCheck(w, P::kIdSid, false);
    SetCheck(w, P::kIdHdop, true);
    SetCheck(w, P::kIdDistance, true);
    PumpUntil([&] { return !IsEnabledCtrl(w, P::kIdSnr); }, 2000);
    EXPECT_TRUE(ScreenshotAs("advanced-format", w));
    Click(w, wxID_OK);
  });
  EXPECT_EQ(rc, wxID_OK);
  EXPECT_EQ(StateValue(state, "format"), "000A043F");
}

TEST_F(AdvancedDlgTest, SatelliteDetailsKeepTheirChecksWhileSidIsOff)
{
  const fs::path state = Home() / "sim.state";
  auto sim = StartErasedSim(state);
  RunAdvanced([&](wxWindow* w) {
    SetCheck(w, P::kIdSid, true);
    SetCheck(w, P::kIdSnr, true);
    SetCheck(w, P::kIdSid, false);
    PumpUntil([&] { return !IsEnabledCtrl(w, P::kIdSnr); }, 2000);
    EXPECT_TRUE(IsChecked(w, P::kIdSnr));
    Click(w, wxID_OK);
  });
  // SNR (bit 16) is written although SID is off.
  EXPECT_EQ(StateValue(state, "format"), "0003003F");
}

TEST_F(AdvancedDlgTest, CancelWritesNothingAndClosesBoth)
{
  const fs::path state = Home() / "sim.state";
  auto sim = StartErasedSim(state);
  const std::string before = ReadText(state);
  const int rc = RunAdvanced([&](wxWindow* w) {
    SetCheck(w, P::kIdHdop, true);
    Click(w, wxID_CANCEL);
  });
  EXPECT_EQ(rc, wxID_OK);
  EXPECT_EQ(ReadText(state), before);
  for (wxWindow* t : wxTopLevelWindows)
    EXPECT_FALSE(t->IsShown()) << t->GetLabel();
}
