// ProgressWindow_test.cpp: the progress window of a long operation on the UI thread,
// under Xvfb: nothing shows for a short operation, the window appears at the first
// call 500 ms after the start (clock injected), the button, Escape and the close box
// all cancel, a range above 65535 fills the bar, Hide makes room for an error box,
// and a window nobody closed goes one second after the display ends.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/gauge.h>

#include "app/shell/PDlgCtrl_C.h"
#include "app/shell/ProgressPacer_C.h"
#include "app/shell/ui/CProgressUi_C.h"
#include "app/shell/ui/CXMessageBox.h"
#include "platform/ui/CPDlg.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;
using namespace std::chrono_literals;

CPDlg* FindProgressWindow()
{
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* dlg = dynamic_cast<CPDlg*>(w); dlg && !dlg->IsBeingDeleted())
      return dlg;
  }
  return nullptr;
}

// A clock the test moves by hand.
class ManualClock
{
public:
  ManualClock()
  {
    ProgressPacer_C::SetClockForTest([this] { return m_now; });
  }
  ~ManualClock() { ProgressPacer_C::SetClockForTest(nullptr); }
  void Advance(std::chrono::milliseconds ms) { m_now += ms; }

private:
  ProgressPacer_C::TimePoint m_now{std::chrono::seconds(1000)};
};

class ProgressWindow : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // Lingering windows go within a second.
    EXPECT_TRUE(PumpUntil([] { return FindProgressWindow() == nullptr; }, 3000));
  }
  TestShellUiScope_C m_scope;
};

// Runs an operation of about ms on the UI thread, reporting every 2 ms.
bool RunOperation(PDlgCtrl_C& ctrl, int ms)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
    if (!PDlgCtrl_C::ProgressCallback(i % 100, u"step", &ctrl))
      return false;
    wxMilliSleep(2);
  }
  return true;
}

TEST_F(ProgressWindow, AShortOperationShowsNothingAndNobodyWaits)
{
  auto ctrl = std::make_unique<PDlgCtrl_C>();
  ctrl->SetTitle(u"Generating KMZ file...");
  ctrl->Run();
  EXPECT_TRUE(RunOperation(*ctrl, 100));
  EXPECT_EQ(FindProgressWindow(), nullptr);
  const auto ending = std::chrono::steady_clock::now();
  ctrl.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - ending, 100ms);
  EXPECT_EQ(FindProgressWindow(), nullptr);
}

TEST_F(ProgressWindow, TheWindowAppearsAtTheFirstCall500msAfterRun)
{
  ManualClock clock;
  PDlgCtrl_C ctrl;
  ctrl.SetTitle(u"Reading log");
  ctrl.SetMessage(1, u"Reading log");
  ctrl.SetPosRange(0, 100);
  ctrl.Run();
  ctrl.SetPos(30); // dropped: no window yet
  clock.Advance(499ms);
  EXPECT_FALSE(ctrl.IsCancelled());
  EXPECT_EQ(FindProgressWindow(), nullptr);
  clock.Advance(1ms);
  EXPECT_FALSE(ctrl.IsCancelled());
  CPDlg* w = FindProgressWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsShown());
  EXPECT_EQ(w->GetTitle(), ""); // the title equals line 1
  EXPECT_EQ(w->GetBar()->GetValue(), 0);
  EXPECT_EQ(GetText(w, CPDlg::kIdLine1), "Reading log");
  ctrl.SetTitle(u"Reading log"); // set later, the same text shows
  EXPECT_EQ(w->GetTitle(), "Reading log");
  ctrl.SetMessage(3, u"nowhere");
  ctrl.SetMessage(2, u"block 1");
  ctrl.SetPos(40);
  clock.Advance(40ms); // the window takes new values at its next pump
  EXPECT_FALSE(ctrl.IsCancelled());
  EXPECT_EQ(w->GetBar()->GetValue(), 40);
  EXPECT_EQ(GetText(w, CPDlg::kIdLine2), "block 1");
  ctrl.Close(); // ends it at once
  PumpFor(20);
  EXPECT_EQ(FindProgressWindow(), nullptr);
}

TEST_F(ProgressWindow, TheButtonEscapeAndTheCloseBoxAllCancel)
{
  enum How { kButton, kEnter, kEscape, kCloseBox };
  for (How how : {kButton, kEnter, kEscape, kCloseBox}) {
    PDlgCtrl_C ctrl;
    ctrl.SetButtonText(u"Cancel");
    ctrl.Run();
    UiDriver_C drv;
    drv.OnWindowWhere("the progress window", [](wxWindow* w) { return dynamic_cast<CPDlg*>(w); },
                      [how](wxWindow* w) {
                        if (how == kButton)
                          Click(w, CPDlg::kIdButton);
                        else if (how == kEnter)
                          PressKey(w, WXK_RETURN);
                        else if (how == kEscape)
                          PressKey(w, WXK_ESCAPE);
                        else
                          CloseBox(w);
                      });
    drv.Start();
    EXPECT_FALSE(RunOperation(ctrl, 5000)) << how;
    EXPECT_TRUE(drv.AllDone());
    // The window stays until its owner ends it, its button caption intact.
    CPDlg* w = FindProgressWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsShown());
    EXPECT_EQ(FindCtrl(w, CPDlg::kIdButton)->GetLabel(), "Cancel");
    ctrl.Close();
    ASSERT_TRUE(PumpUntil([] { return FindProgressWindow() == nullptr; }, 3000));
  }
}

TEST_F(ProgressWindow, ARangeAbove65535FillsTheBar)
{
  ManualClock clock;
  PDlgCtrl_C ctrl;
  ctrl.HideCancelButton();
  ctrl.Run();
  clock.Advance(600ms);
  ctrl.SetPosRange(0, 100000);
  CPDlg* w = FindProgressWindow();
  ASSERT_NE(w, nullptr);
  const auto report = [&](int32_t pos) {
    ctrl.SetPos(pos);
    clock.Advance(40ms);
    ctrl.SetPos(pos);
  };
  report(50000);
  EXPECT_FALSE(FindCtrl(w, CPDlg::kIdButton)->IsShown());
  EXPECT_EQ(w->GetBar()->GetRange(), 100000);
  EXPECT_EQ(w->GetBar()->GetValue(), 50000);
  report(100000);
  EXPECT_EQ(w->GetBar()->GetValue(), w->GetBar()->GetRange());
  report(150000); // beyond the range: kept full, no assertion
  EXPECT_EQ(w->GetBar()->GetValue(), 100000);
}

TEST_F(ProgressWindow, HideMakesRoomForAnErrorBoxAndTheWindowGoesASecondLater)
{
  ManualClock clock;
  std::unique_ptr<PDlgCtrl_C> ctrl = std::make_unique<PDlgCtrl_C>();
  ctrl->Run();
  clock.Advance(600ms);
  ctrl->SetPos(10);
  CPDlg* w = FindProgressWindow();
  ASSERT_NE(w, nullptr);
  ctrl->Hide();
  EXPECT_FALSE(w->IsShown());
  UiDriver_C drv;
  drv.OnWindowWhere("the error box", [](wxWindow* b) { return dynamic_cast<CXMessageBox*>(b); },
                    [](wxWindow* b) { Click(b, kIdOk); });
  drv.Start();
  EXPECT_EQ(ShellMessageBox(u"Failed to connect to the data logger.", kMbOk | kMbIconError), kIdOk);
  EXPECT_TRUE(drv.AllDone());
  const auto ended = std::chrono::steady_clock::now();
  ctrl.reset();
  EXPECT_NE(FindProgressWindow(), nullptr); // alive, out of sight
  ASSERT_TRUE(PumpUntil([] { return FindProgressWindow() == nullptr; }, 3000));
  EXPECT_GE(std::chrono::steady_clock::now() - ended, 900ms);
}

TEST_F(ProgressWindow, ScreenshotOfTheProgressWindow)
{
  ManualClock clock;
  PDlgCtrl_C ctrl;
  ctrl.SetTitle(u"Reading log");
  ctrl.SetButtonText(u"Cancel");
  ctrl.SetMessage(1, u"Reading log");
  ctrl.Run();
  clock.Advance(600ms);
  PDlgCtrl_C::ProgressCallback(42, u"Retrieve log data (42%)", &ctrl);
  EXPECT_TRUE(ScreenshotAs("progress", FindProgressWindow()));
}

} // namespace
