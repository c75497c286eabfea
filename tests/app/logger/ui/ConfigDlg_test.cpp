// ConfigDlg_test.cpp: the logger configuration dialog under Xvfb against loggersim on
// a pseudo-terminal: it shows the logger's memory, settings and name with the mode and
// criteria of the options; OK writes the chosen mode (journalled, stored, replayable);
// edits stay with their mode, Apply keeps it open, bad names give message 372 and send
// nothing; without a logger it still stores the options; the automatic search finds
// port 7; a smart-log logger gets the sliders; "Reset Device" asks first.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "LoggerDlgTestUtil.h"
#include "app/logger/ui/DUZUConfigDlg.h"
#include "app/logger/ui/LoggerDialogs.h"
#include "app/shell/Options.h"

namespace fs = std::filesystem;
using namespace loggerui;
using namespace zvtest;
using D = DUZUConfigDlg;

namespace
{

// Ready matches any enabled window whose label begins with this text, so each step below waits for
// the configuration dialog itself and not for a box in front of it.
const char* const kTitle = "Configure GPS module";

// A state value in tenths as whole units ("50" -> "5").
std::string Tenths(const fs::path& state, const char* key)
{
  const std::string v = StateValue(state, key);
  EXPECT_FALSE(v.empty() || v == "(none)") << key << " in " << ReadText(state);
  // Integer division truncates, so "57" would show as "5"; a missing key has already failed the
  // check above, and atoi of "(none)" then gives "0".
  return std::to_string(std::atoi(v.c_str()) / 10);
}

// Options: mode "Car" with 4 s and 20 m, the other criteria off.
void StoreCarOptions()
{
  // Index 1 of the option array is the Car mode: after mode 1 is saved the dialog checks the Car
  // radio button, and choosing Car saves mode 1 in the OK test.
  DataLogOption_S* o = LoadGPSLogOptionsFromReg();
  o[1].periodChecked = true;
  o[1].period = 4;
  o[1].distanceChecked = true;
  o[1].distance = 20;
  o[1].speedChecked = false;
  SaveGPSLogOptionsToReg(o);
  SaveGPSLogModeToReg(1);
}

// Adds to the shared logger fixture a way to answer message boxes; the text of every answered box
// lands in m_boxes, which the tests count after the modal dialog has returned.
class ConfigDlgTest : public LoggerUiTest
{
protected:
  // Answers the next message box with id and keeps its text.
  UiDriver_C& Answer(UiDriver_C& drv, int id)
  {
    // The step matches any shown message box, records its text before clicking, and returns the
    // driver so that later steps queue after it in order.
    return drv.OnWindowWhere("a message box", IsMessageBox, [this, id](wxWindow* box) {
      m_boxes.push_back(BoxText(box));
      Click(box, id);
    });
  }
};

} // namespace

TEST_F(ConfigDlgTest, ShowsTheLoggersStatusWithTheModeAndCriteriaOfTheOptions)
{
  const fs::path state = Home() / "sim.state";
  // 1048576 bytes is 1 MiB, the used figure the gauge and percentage below are computed from; ALPS
  // is the name the name field must show.
  auto sim = StartSim({"--state", state.string(), "--log-name", "ALPS", "--used", "1048576"});
  StoreCarOptions();
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    // (1 MiB - 512 per sector begun) * 100 / usable bytes
    EXPECT_EQ(static_cast<wxGauge*>(NeedCtrl(w, D::kIdMemoryBar))->GetValue(), 25);
    EXPECT_EQ(Label(w, D::kIdMemoryText), "25 % Memory Used");
    // The logger keeps tenths.
    EXPECT_EQ(Label(w, D::kIdStatusPeriod), Tenths(state, "period"));
    EXPECT_EQ(Label(w, D::kIdStatusDistance), Tenths(state, "distance"));
    EXPECT_EQ(Label(w, D::kIdStatusSpeed), Tenths(state, "speed"));
    EXPECT_TRUE(IsShownCtrl(w, D::kIdName));
    EXPECT_EQ(GetText(w, D::kIdName), "ALPS");
    // The simulator was not told to overwrite, so the log-full choice shows Stop.
    EXPECT_TRUE(IsChecked(w, D::kIdStop));
    EXPECT_FALSE(IsChecked(w, D::kIdOverwrite));
    EXPECT_TRUE(IsChecked(w, D::kIdModeCar));
    EXPECT_TRUE(IsChecked(w, D::kIdPeriodOn));
    EXPECT_EQ(GetText(w, D::kIdPeriod), "4");
    EXPECT_TRUE(IsChecked(w, D::kIdDistanceOn));
    EXPECT_EQ(GetText(w, D::kIdDistance), "20");
    EXPECT_FALSE(IsChecked(w, D::kIdSpeedOn));
    // A logger without smart log keeps the sliders hidden.
    EXPECT_FALSE(IsShownCtrl(w, D::kIdLowSlider));
    EXPECT_TRUE(IsEnabledCtrl(w, D::kIdAdvanced));
    // SetUp stores port 5 and the port choice is zero-based, so port 5 is entry 4; its text holds
    // a /dev/pts/ path, the kind of device the simulator runs on.
    EXPECT_EQ(static_cast<wxChoice*>(NeedCtrl(w, D::kIdPort))->GetSelection(), 4);
    EXPECT_NE(static_cast<wxChoice*>(NeedCtrl(w, D::kIdPort))->GetString(4).Find("/dev/pts/"), wxNOT_FOUND);
    EXPECT_TRUE(ScreenshotAs("config-status", w));
    Click(w, wxID_CANCEL);
  });
  // Start comes before the modal call so the queued steps can run while ShowLoggerConfigDialog
  // blocks; the Cancel in the last step ends it.
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  EXPECT_TRUE(drv.AllDone());
  // No message box appeared, so the logger answered when the dialog opened.
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ConfigDlgTest, OkWritesTheChosenModeJournalsStoresAndReplaysTheSame)
{
  const fs::path state = Home() / "sim.state";
  auto sim = StartSim({"--state", state.string()});
  UiDriver_C drv;
  // Choosing the mode is a step of its own; the next step matches only once Ready sees no pending
  // events, so the mode switch is handled before the criteria are typed.
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    SetRadio(w, D::kIdModeCar);
  }).OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    SetCheck(w, D::kIdPeriodOn, true);
    SetText(w, D::kIdPeriod, "3");
    SetCheck(w, D::kIdDistanceOn, true);
    SetText(w, D::kIdDistance, "10");
    SetCheck(w, D::kIdSpeedOn, true);
    SetText(w, D::kIdSpeed, "5");
    SetRadio(w, D::kIdOverwrite);
    // The space in this name comes back as an underscore in the logger's state and in the journal.
    SetText(w, D::kIdName, "Bike 2");
    Click(w, wxID_OK);
  });
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());
  EXPECT_TRUE(m_boxes.empty());

  const std::string written = ReadText(state);
  EXPECT_EQ(StateValue(state, "logName"), "Bike_2") << written;
  EXPECT_EQ(StateValue(state, "period"), "30") << written;   // tenths of a second
  EXPECT_EQ(StateValue(state, "distance"), "100") << written; // tenths of a metre
  EXPECT_EQ(StateValue(state, "speed"), "50") << written;     // tenths of km/h
  EXPECT_EQ(StateValue(state, "overwrite"), "1") << written;

  const std::string journal = JournalText(Journal());
  // Exactly one configuration command is journalled for the OK, with the criteria in whole units
  // (3, 10, 5) while the logger stores 30, 100 and 50.
  EXPECT_EQ(CountOf(journal, "gpsConfigGPS("), 1) << journal;
  for (const char* part : {"\"logMode\" : \"Car\"", "\"minTime\" : \"3\"", "\"minDist\" : \"10\"",
                           "\"minSpeed\" : \"5\"", "\"logFullMode\" : \"overwrite\"", "Bike_2"})
    EXPECT_NE(journal.find(part), std::string::npos) << part << " in " << journal;

  // The options are reloaded before reading so the checks see what OK saved: mode 1 and the three
  // criteria of the Car entry.
  ReloadOptions();
  EXPECT_EQ(LoadGPSLogModeFromReg(), 1);
  const DataLogOption_S car = LoadGPSLogOptionsFromReg()[1];
  EXPECT_TRUE(car.periodChecked && car.distanceChecked && car.speedChecked);
  EXPECT_EQ(car.period, 3);
  EXPECT_EQ(car.distance, 10);
  EXPECT_EQ(car.speed, 5);

  // Reopened, the device shows the new settings.
  UiDriver_C again;
  again.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    // The status labels divide the stored 30, 100 and 50 by ten.
    EXPECT_EQ(Label(w, D::kIdStatusPeriod), "3");
    EXPECT_EQ(Label(w, D::kIdStatusDistance), "10");
    EXPECT_EQ(Label(w, D::kIdStatusSpeed), "5");
    EXPECT_EQ(GetText(w, D::kIdName), "Bike_2");
    EXPECT_TRUE(IsChecked(w, D::kIdOverwrite));
    Click(w, wxID_CANCEL);
  });
  again.Start();
  ShowLoggerConfigDialog(nullptr);
  EXPECT_TRUE(again.AllDone());

  // The journal replayed against a fresh logger leaves it in the same state.
  TempDir other;
  const fs::path replayState = other.Path() / "state";
  LoggerSim fresh(loggerui::SimArgs({"--state", replayState.string()}));
  ASSERT_TRUE(fresh.Started());
  const fs::path copy = other.Path() / "j.cmd";
  fs::copy_file(Journal(), copy);
  // zvtool play runs the copied journal with its home in the temporary directory; ZELVORAN_PORTS
  // maps port 5, the port SetUp stored when the journal was recorded, to the fresh simulator's
  // pseudo-terminal.
  const int rc = RunProgram({BuildPath("tools/zvtool").string(), "play", copy.string()},
                            {"ZELVORAN_HOME=" + other.Path().string(), "ZELVORAN_PORTS=5=" + fresh.PtyPath()}, 60);
  EXPECT_EQ(rc, 0);
  // The replayed logger's state file must equal the original byte for byte, the logName Bike_2 and
  // the tenths values included.
  EXPECT_EQ(ReadText(replayState), written);
}

TEST_F(ConfigDlgTest, EditsStayWithTheirModeApplyKeepsItOpenAndBadNamesSendNothing)
{
  const fs::path state = Home() / "sim.state";
  auto sim = StartSim({"--state", state.string()});
  std::string beforeApply;
  std::string afterApply;
  std::string journalAfterApply;
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) { SetRadio(w, D::kIdModeCar); })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      // Period 7 is typed in Car mode and the mode is switched at once; the next step types 9 in
      // Hiking, and the two checks after it show that each mode kept its own value.
      SetCheck(w, D::kIdPeriodOn, true);
      SetText(w, D::kIdPeriod, "7");
      SetRadio(w, D::kIdModeHiking);
    })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      SetText(w, D::kIdPeriod, "9");
      SetRadio(w, D::kIdModeCar);
    })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      EXPECT_EQ(GetText(w, D::kIdPeriod), "7");
      EXPECT_TRUE(IsChecked(w, D::kIdPeriodOn));
      SetRadio(w, D::kIdModeHiking);
    })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      EXPECT_EQ(GetText(w, D::kIdPeriod), "9");
      SetRadio(w, D::kIdModeCar);
    })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      // Taken before Apply so that the comparison at the end proves Apply wrote to the logger.
      beforeApply = ReadText(state);
      // Apply leaves the dialog open, so the next step matches the same window.
      Click(w, D::kIdApply);
    })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      afterApply = ReadText(state);
      journalAfterApply = JournalText(Journal());
      // 33 characters, one above the 32 the refusal message names; OK is then refused and the
      // dialog stays open.
      SetText(w, D::kIdName, wxString(33, 'x'));
      Click(w, wxID_OK);
    });
  // This answer is queued between the OK above and the step below, which waits for the dialog
  // again.
  Answer(drv, kIdOk);
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    // The UTF-8 bytes spell Zürich; the non-ASCII letter draws the same refusal as the long name,
    // this time on Apply.
    SetText(w, D::kIdName, wxString::FromUTF8("Z\xC3\xBCrich"));
    Click(w, D::kIdApply);
  });
  Answer(drv, kIdOk);
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    // The refused name stays in the field for the user to correct.
    EXPECT_EQ(GetText(w, D::kIdName), wxString::FromUTF8("Z\xC3\xBCrich"));
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());

  EXPECT_NE(beforeApply, afterApply);
  // 70 is 7 s in tenths, the period of Car mode; Hiking's 9 was never sent.
  EXPECT_EQ(StateValue(state, "period"), "70");
  ASSERT_EQ(m_boxes.size(), 2u);
  for (const std::string& box : m_boxes)
    EXPECT_NE(box.find("or more then 32 characters"), std::string::npos) << box;
  // Neither refused name reached the logger or the journal: state and journal equal their
  // snapshots from just after Apply, which journalled the only configuration command.
  EXPECT_EQ(ReadText(state), afterApply);
  EXPECT_EQ(JournalText(Journal()), journalAfterApply);
  EXPECT_EQ(CountOf(journalAfterApply, "gpsConfigGPS("), 1);
}

TEST_F(ConfigDlgTest, WithoutLoggerShowsTheErrorAndOkOnlyStoresTheOptions)
{
  UiDriver_C drv;
  // With no simulator, the stored port 5 has nothing behind it, so a failure box shows before the
  // dialog; that is why this step comes first.
  drv.OnWindowWhere("a message box", IsMessageBox, [&](wxWindow* box) {
    m_boxes.push_back(BoxText(box));
    Click(box, kIdOk);
  }).OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    // Without a logger the percentage is unknown and the device-only controls are hidden or
    // disabled, while OK stays usable.
    EXPECT_EQ(Label(w, D::kIdMemoryText), "?? % Memory Used");
    EXPECT_FALSE(IsShownCtrl(w, D::kIdName));
    EXPECT_FALSE(IsShownCtrl(w, D::kIdNameLabel));
    EXPECT_FALSE(IsShownCtrl(w, D::kIdLowSlider));
    EXPECT_FALSE(IsShownCtrl(w, D::kIdHighSlider));
    EXPECT_FALSE(IsEnabledCtrl(w, D::kIdAdvanced));
    EXPECT_FALSE(IsEnabledCtrl(w, D::kIdReset));
    EXPECT_TRUE(IsEnabledCtrl(w, wxID_OK));
    EXPECT_TRUE(IsShownCtrl(w, D::kIdPeriod));
    EXPECT_TRUE(ScreenshotAs("config-no-logger", w));
    // Cycling is mode 2, as the stored mode checked at the end shows.
    SetRadio(w, D::kIdModeCycling);
  }).OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    SetCheck(w, D::kIdSpeedOn, true);
    SetText(w, D::kIdSpeed, "12");
    Click(w, wxID_OK);
  });
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "Failed to connect GPS module!");
  ReloadOptions();
  EXPECT_EQ(LoadGPSLogModeFromReg(), 2);
  EXPECT_TRUE(LoadGPSLogOptionsFromReg()[2].speedChecked);
  EXPECT_EQ(LoadGPSLogOptionsFromReg()[2].speed, 12);
  // Even without a logger, OK journals one configuration command.
  EXPECT_EQ(CountOf(JournalText(Journal()), "gpsConfigGPS("), 1);
}

TEST_F(ConfigDlgTest, AutomaticSearchSelectsAndStoresThePortThatAnswered)
{
  // The simulator answers on port 7 while the stored port is 3, so only the automatic search can
  // find it.
  auto sim = StartSim({}, 7);
  SaveGPSAutoScanToReg(true);
  SaveGPSComPortToReg(3);
  int selected = -1;
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    selected = static_cast<wxChoice*>(NeedCtrl(w, D::kIdPort))->GetSelection();
    EXPECT_TRUE(IsChecked(w, D::kIdAutoScan));
    // While automatic search is on, the port choice is disabled.
    EXPECT_FALSE(IsEnabledCtrl(w, D::kIdPort));
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());
  // Entry 6 of the zero-based choice is port 7.
  EXPECT_EQ(selected, 6);
  ReloadOptions();
  EXPECT_EQ(LoadGPSComPortFromReg(), 7);
  // The search also stores 115200 under GPSBaudRate.
  EXPECT_EQ(LoadOptionNumber(u"GPSBaudRate", 0), 115200);
}

TEST_F(ConfigDlgTest, SmartLogLoggerShowsTheSlidersInModeZero)
{
  // The simulator reports smart log with 8 and 50 km/h as its low and high speeds, which the value
  // labels below show.
  auto sim = StartSim({"--smart-log", "8,50"});
  // Mode 0 is the mode the dialog renames Smart Log and fills with sliders for such a logger.
  SaveGPSLogModeToReg(0);
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_EQ(Label(w, D::kIdModeGeneral), "Smart Log");
    EXPECT_TRUE(IsShownCtrl(w, D::kIdLowSlider));
    EXPECT_TRUE(IsShownCtrl(w, D::kIdHighSlider));
    EXPECT_FALSE(IsShownCtrl(w, D::kIdPeriodOn));
    EXPECT_FALSE(IsShownCtrl(w, D::kIdStatusLabel));
    EXPECT_EQ(Label(w, D::kIdLowValue), "8 km/h");
    EXPECT_EQ(Label(w, D::kIdHighValue), "50 km/h");
    SetSlider(w, D::kIdLowSlider, 5);
    SetSlider(w, D::kIdHighSlider, 60);
  }).OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_EQ(Label(w, D::kIdLowValue), "5 km/h");
    EXPECT_EQ(Label(w, D::kIdHighValue), "60 km/h");
    // The three lines follow the sliders' new 5 and 60, while their periods of 30, 15 and 5
    // seconds stay fixed.
    EXPECT_EQ(Label(w, D::kIdBelowText), "Log every 30 seconds when speed below 5 km/h");
    EXPECT_EQ(Label(w, D::kIdBetweenText), "Log every 15 seconds when speed between 5 and 60 km/h");
    EXPECT_EQ(Label(w, D::kIdAboveText), "Log every   5 seconds when speed above 60 km/h");
    EXPECT_TRUE(ScreenshotAs("config-smart-log", w));
    // Leaving mode 0 hides the sliders and brings back the criteria and status controls.
    SetRadio(w, D::kIdModeCar);
  }).OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_FALSE(IsShownCtrl(w, D::kIdLowSlider));
    EXPECT_TRUE(IsShownCtrl(w, D::kIdPeriodOn));
    EXPECT_TRUE(IsShownCtrl(w, D::kIdStatusPeriod));
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  EXPECT_TRUE(drv.AllDone());
}

TEST_F(ConfigDlgTest, ResetDeviceAsksFirst)
{
  const fs::path state = Home() / "sim.state";
  auto sim = StartSim({"--state", state.string()});
  // The memory fixture starts with data, so a reset has something to clear.
  ASSERT_NE(StateValue(state, "used"), "0");
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) { Click(w, D::kIdReset); });
  // No must leave memory and journal untouched, which the next step checks while the dialog is
  // still open.
  Answer(drv, kIdNo);
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_NE(StateValue(state, "used"), "0");
    EXPECT_EQ(CountOf(JournalText(Journal()), "gpsResetDevice("), 0);
    Click(w, D::kIdReset);
  });
  Answer(drv, kIdYes);
  drv.Start();
  ShowLoggerConfigDialog(nullptr); // Yes closes the dialog
  ASSERT_TRUE(drv.AllDone());
  // Reset asks the same question each time, so both recorded boxes hold it; the first is checked
  // word for word.
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0], "Reset device will also CLEAR all your log data in the device. Do you really want to do this?");
  EXPECT_EQ(StateValue(state, "used"), "0");
  EXPECT_EQ(CountOf(JournalText(Journal()), "gpsResetDevice("), 1);
}

TEST_F(ConfigDlgTest, ConnectStoresTheManualPortJournalsAndReadsAgain)
{
  UiDriver_C drv;
  // Nothing is bound to the stored port 5, so opening shows the connection failure first.
  drv.OnWindowWhere("a message box", IsMessageBox, [&](wxWindow* box) { Click(box, kIdOk); })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      EXPECT_EQ(Label(w, D::kIdMemoryText), "?? % Memory Used");
      SetChoice(w, D::kIdPort, 5); // COM6
    })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) { Click(w, D::kIdConnect); })
    .OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
      // After Connect the memory figure comes from the logger.
      EXPECT_NE(Label(w, D::kIdMemoryText), "?? % Memory Used");
      EXPECT_TRUE(IsEnabledCtrl(w, D::kIdAdvanced));
      Click(w, wxID_CANCEL);
    });
  // The simulator starts after the steps are queued but before Start; ZELVORAN_PORTS then maps
  // port 6 to its pseudo-terminal, and TearDown clears the variable again.
  auto sim = std::make_unique<LoggerSim>(loggerui::SimArgs());
  ASSERT_TRUE(sim->Started());
  setenv("ZELVORAN_PORTS", ("6=" + sim->PtyPath()).c_str(), 1);
  drv.Start();
  ShowLoggerConfigDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());
  ReloadOptions();
  // Connecting stores the manually chosen port and journals one reconnect.
  EXPECT_EQ(LoadGPSComPortFromReg(), 6);
  EXPECT_EQ(CountOf(JournalText(Journal()), "gpsReconnect("), 1);
}
