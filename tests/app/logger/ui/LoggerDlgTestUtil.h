// LoggerDlgTestUtil.h: what the logger dialog tests share: a fresh home with the
// headless start-up run in it (journal, options), the simulator and the local HTTP
// server of the logger tests, acting on radios, sliders and choices, the message boxes
// seen, a "window ready" match that waits out the progress window, EPO files dated
// from now.  Test-only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../LocalHttpServer.h"
#include "../LoggerSimHarness.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace loggerui
{

// Checks the radio and runs its wxEVT_RADIOBUTTON handlers at once (none opens a window).
void SetRadio(wxWindow* top, int id);
// Moves a slider and runs its wxEVT_SLIDER handlers at once.
void SetSlider(wxWindow* top, int id, int value);
// Selects a choice entry and runs its wxEVT_CHOICE handlers at once.
void SetChoice(wxWindow* top, int id, int index);
bool IsChecked(wxWindow* top, int id);
bool IsShownCtrl(wxWindow* top, int id);
bool IsEnabledCtrl(wxWindow* top, int id);
std::string Label(wxWindow* top, int id);

// A shown, enabled top-level window whose title starts with prefix, with no progress
// window (the device action behind it has ended), no message box up and no posted
// event waiting (the last step's click has been handled).
zvtest::UiDriver_C::Match Ready(const std::string& prefix);
// The shown message box, if any.
bool IsMessageBox(wxWindow* w);
std::string BoxText(wxWindow* box);

// A 7-day EPO file (28 sets of 32 records) whose first set starts at the 6-hour GPS
// boundary before now; returns its first hour (hours since the GPS epoch).
int64_t WriteEpoFile(const std::filesystem::path& file);

// The simulator on the logger fixture image, fast paced, plus extras.
std::vector<std::string> SimArgs(std::vector<std::string> extra = {});
// key=value lines of a state file.
std::string StateValue(const std::filesystem::path& state, const std::string& key);
std::string ReadText(const std::filesystem::path& p);
// A UTF-16LE journal narrowed to ASCII.
std::string JournalText(const std::filesystem::path& p);
int CountOf(const std::string& text, const std::string& what);

// Each test: its own home, the headless start-up run (journal open), the test window
// form installed, and the manual port 5 stored.
class LoggerUiTest : public testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Home() const { return m_home.Path(); }
  std::filesystem::path Journal() const;
  // Starts the simulator bound to port (ZELVORAN_PORTS).
  std::unique_ptr<zvtest::LoggerSim> StartSim(std::vector<std::string> extra, int port = 5);

  zvtest::TempDir m_home;
  std::string m_oldHome;
  std::unique_ptr<zvtest::TestShellUiScope_C> m_ui;
  std::vector<std::string> m_boxes; // texts of the message boxes answered
};

} // namespace loggerui
