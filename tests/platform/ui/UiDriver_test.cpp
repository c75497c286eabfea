// UiDriver_test.cpp: the window-test driver itself, on a small dialog of its own: a step
// waits until the click of the step before was handled, however late the event loop
// gets to it; a dialog left open after the last step fails the test with that step's
// name and ends; a state waited for with WaitFor lets the next step act on it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

constexpr int kCountId = 1301;

// "Count" adds one to the count; OK and Cancel end the dialog.
class CountDlg_C : public wxDialog
{
public:
  CountDlg_C() : wxDialog(nullptr, wxID_ANY, "Driver test")
  {
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(new wxButton(this, kCountId, "Count"), 0, wxALL, 8);
    col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL, 8);
    SetSizerAndFit(col);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_count; }, kCountId);
  }
  int m_count = 0;
};

class UiDriverTest : public ::testing::Test
{
protected:
  void SetUp() override { EnsureUiApp(); }
};

} // namespace

// The event loop hands out no posted event for half a second after the click (as on a
// loaded machine): the next step still sees the click done.
TEST_F(UiDriverTest, TheNextStepWaitsUntilThePostedClickWasHandled)
{
  CountDlg_C dlg;
  wxTimer resume;
  resume.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxTheApp->ResumeProcessingOfPendingEvents(); });
  int seen = -1;
  UiDriver_C drv;
  drv.OnWindow("Driver test", [&](wxWindow* w) {
       wxTheApp->SuspendProcessingOfPendingEvents();
       Click(w, kCountId);
       resume.StartOnce(500);
     })
    .OnWindow("Driver test", [&](wxWindow* w) {
      seen = dlg.m_count;
      Click(w, wxID_OK);
    });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(seen, 1);
}

TEST_F(UiDriverTest, ADialogStillOpenAfterTheLastStepFailsNamingItAndEnds)
{
  CountDlg_C dlg;
  UiDriver_C drv;
  drv.SetWatchdogMs(300);
  drv.OnWindowWhere("the count dialog", [](wxWindow* w) { return w->GetLabel() == "Driver test"; },
                    [](wxWindow* w) { Click(w, kCountId); }); // no OK: the dialog stays
  int result = 0;
  EXPECT_NONFATAL_FAILURE(
    {
      drv.Start();
      result = dlg.ShowModal();
    },
    "ran out of steps after the count dialog while dialog \"Driver test\" stayed open");
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dlg.m_count, 1);
}

TEST_F(UiDriverTest, WaitForHoldsTheNextStepUntilTheStateIsThere)
{
  CountDlg_C dlg;
  bool ready = false;
  wxTimer later;
  later.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ready = true; });
  bool seenReady = false;
  UiDriver_C drv;
  drv.OnWindow("Driver test", [&](wxWindow*) { later.StartOnce(300); })
    .WaitFor("the state", [&] { return ready; })
    .OnWindow("Driver test", [&](wxWindow* w) {
      seenReady = ready;
      Click(w, wxID_CANCEL);
    });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(seenReady);
}
