// TrackUiFixture.h: the set-up of the track window tests: a private home with the
// logger on port 5, loggersim serving five tracks there, and a window form of the
// user-interface requests installed for the length of the test.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/shell/ShellUi_V.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "tests/app/logger/LoggerSimHarness.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "tests/support/ui/UiDriver.h"

namespace uitest
{

// The grid of a "Select Track" window.
inline CSelTrackGridListWnd* SelectGrid(wxWindow* dlg)
{
  return dynamic_cast<CSelTrackGridListWnd*>(zvtest::FindCtrl(dlg, CSelectTrackDlg::kIdGrid));
}

class FiveTrackSimTest : public testing::Test, public LoggerUiFixture
{
protected:
  // Call from SetUp: starts the simulator and installs ui (TearDown goes back).
  void StartWith(ShellUi_V& ui)
  {
    zvtest::EnsureUiApp();
    SetUpHome();
    m_sim = std::make_unique<zvtest::LoggerSim>(zvtest::SimArgs(FiveTrackImage(m_home / "five.bin")));
    ASSERT_TRUE(m_sim->Started());
    m_sim->Bind(kPort);
    SetShellUi(&ui);
  }
  void TearDown() override
  {
    TearDownHome();
    m_sim.reset();
  }

  std::unique_ptr<zvtest::LoggerSim> m_sim;
};

} // namespace uitest
