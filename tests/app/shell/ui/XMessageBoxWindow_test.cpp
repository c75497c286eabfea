// XMessageBoxWindow_test.cpp: the extended message box's window under Xvfb, driven by
// the window-test driver: the connect notice counts down from 10 and presses OK by
// itself (1 + kMbTimedOut), a click stops the countdown, a ticked "Don't show again"
// is remembered in the options file so the next call shows nothing, and Escape and
// the close box follow the set.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/timer.h>

#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/shell/ui/WxText.h"
#include "platform/RegStore_C.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

// Matches only top-level windows that are extended message boxes, so the driver and watch timers
// skip every other window.
bool IsBox(wxWindow* w)
{
  return dynamic_cast<CXMessageBox*>(w) != nullptr;
}

class XMessageBoxWindow : public ::testing::Test
{
protected:
  // Resets the shared countdown tick and the remembered "Don't show again" answers after each
  // test, so one test's ticked box or fast tick cannot change the next test.
  void TearDown() override
  {
    CXMessageBox::SetTickMsForTest(0);
    ForgetXMessageBoxAnswers();
  }
  TestShellUiScope_C m_scope;
};

TEST_F(XMessageBoxWindow, CountdownFromTenPressesTheDefaultButton)
{
  // Shortens each countdown step so the ten steps from 10 to 1 end quickly.
  CXMessageBox::SetTickMsForTest(60);
  std::vector<std::string> captions;
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      if (IsBox(w) && FindCtrl(w, kIdOk)) {
        const std::string c = FindCtrl(w, kIdOk)->GetLabel().ToStdString(wxConvUTF8);
        // The 5 ms watch sees the same caption many times, so only a change is recorded; the list
        // then reads "OK", "OK = 10" down to "OK = 1".
        if (captions.empty() || captions.back() != c)
          captions.push_back(c);
      }
    }
  });
  watch.Start(5);
  XMsgBoxParams_S p;
  p.timeoutSec = 10;
  const int32_t r = GetShellUi()->XMessageBox(u"Please connect to data logger.", u"Connecting", 
                                              kMbOk | kMbIconInfo | kMbCheckDontShow, p);
  watch.Stop();
  // The self-pressed result is the OK id 1 with the timed-out flag added, not a plain OK.
  EXPECT_EQ(uint32_t(r), 1u + 0x80000000u);
  std::vector<std::string> expected = {"OK"};
  for (int s = 10; s >= 1; --s)
    expected.push_back("OK = " + std::to_string(s));
  EXPECT_EQ(captions, expected);
}

TEST_F(XMessageBoxWindow, AClickStopsTheCountdownAndRestoresTheCaption)
{
  CXMessageBox::SetTickMsForTest(250);
  wxString during, after;
  UiDriver_C drv;
  drv.OnWindowWhere("the box counting down", [](wxWindow* w) {
       return IsBox(w) && FindCtrl(w, kIdOk) && FindCtrl(w, kIdOk)->GetLabel().StartsWith("OK = ");
     }, [&](wxWindow* w) {
       // A left-button press posted to the box itself is what stops the countdown; the label is
       // read first to prove it was counting.
       wxMouseEvent down(wxEVT_LEFT_DOWN);
       down.SetEventObject(w);
       during = FindCtrl(w, kIdOk)->GetLabel();
       PostStepEvent(w->GetEventHandler(), down);
     })
    .Wait(2000) // longer than the countdown would have lasted
    .OnWindowWhere("the box", IsBox, [&](wxWindow* w) {
      after = FindCtrl(w, kIdOk)->GetLabel();
      Click(w, kIdCancel);
    });
  drv.Start();
  XMsgBoxParams_S p;
  p.timeoutSec = 5;
  const int32_t r = GetShellUi()->XMessageBox(u"Countdown", u"Caption", kMbOkCancel, p);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(r, kIdCancel);
  EXPECT_TRUE(during.StartsWith("OK = ")) << during;
  EXPECT_EQ(after, "OK");
}

TEST_F(XMessageBoxWindow, ATickedOkIsRememberedAndTheNextCallShowsNothing)
{
  XMsgBoxParams_S p;
  // The message id keys the remembered answer; without it the tick has nothing to be stored under.
  p.messageId = 7001;
  UiDriver_C drv;
  drv.OnWindowWhere("the box", IsBox, [](wxWindow* w) {
    SetCheck(w, XMsgBoxModel_C::kCheckId, true);
    Click(w, kIdOk);
  });
  drv.Start();
  EXPECT_EQ(ShellXMessageBox(u"Notice", u"Caption", kMbOk | kMbCheckDontShow, p), kIdOk);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(GetRememberedXMessageBoxAnswer(7001), kIdOk);
  // The answer is written to the current user's options file, so the file must name XMessageBox.
  const std::string file = ReadFileBytes(RegStore_C::RootFile(RegRoot::kCurrentUser));
  EXPECT_NE(file.find("XMessageBox"), std::string::npos) << file;

  // Shown nowhere: a window here would wait forever (the watchdog would fail the test).
  bool sawBox = false;
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      sawBox = sawBox || IsBox(w);
  });
  watch.Start(5);
  EXPECT_EQ(ShellXMessageBox(u"Notice", u"Caption", kMbOk | kMbCheckDontShow, p), kIdOk);
  // Gives the 5 ms watch time to run at least once after the call returns.
  PumpFor(50);
  EXPECT_FALSE(sawBox);
}

TEST_F(XMessageBoxWindow, EscapeAndTheCloseBoxFollowTheSet)
{
  struct Case_S {
    uint32_t style;
    bool closeBox;
    // An expected value of 0 means Escape or the close box is ignored for that set, so a second
    // step must click the set's first button to end the box.
    int32_t expected; // 0: ignored (then Yes ends the box)
  } const cases[] = {
    {kMbOk, false, kIdOk},         {kMbOk, true, kIdOk},
    {kMbYesNo, false, 0},          {kMbYesNo, true, 0},
    {kMbYesNoCancel, false, kIdCancel}, {kMbAbortRetryIgnore, true, 0},
  };
  for (const Case_S& c : cases) {
    UiDriver_C drv;
    drv.OnWindowWhere("the box", IsBox, [&](wxWindow* w) {
      if (c.closeBox)
        CloseBox(w);
      else
        PressKey(w, WXK_ESCAPE);
    });
    if (c.expected == 0) {
      // Yes/No sets end on Yes; the Abort/Retry/Ignore set ends on Abort.
      const int32_t first = (c.style & kMbTypeMask) == kMbYesNo ? kIdYes : kIdAbort;
      drv.OnWindowWhere("the box still up", IsBox, [first](wxWindow* w) { Click(w, first); });
    }
    drv.Start();
    const int32_t r = GetShellUi()->MessageBox(u"Question?", u"Caption", c.style);
    EXPECT_TRUE(drv.AllDone());
    const int32_t want = c.expected ? c.expected : ((c.style & kMbTypeMask) == kMbYesNo ? kIdYes : kIdAbort);
    EXPECT_EQ(r, want) << c.style << (c.closeBox ? " close box" : " escape");
  }
}

TEST_F(XMessageBoxWindow, ChoicesBecomeCustomButtonsWithHelpAfterThem)
{
  UiDriver_C drv;
  std::vector<int> ids;
  drv.OnWindowWhere("the box", IsBox, [&](wxWindow* w) {
    // Four custom labels become ids 23 to 26 in order, and the help button follows as 300.
    for (int id : {23, 24, 25, 26, 300})
      if (FindCtrl(w, id))
        ids.push_back(id);
    Click(w, 25);
  });
  drv.Start();
  XMsgBoxParams_S p;
  p.customButtons = u"One\nTwo\nThree\nFour";
  EXPECT_EQ(GetShellUi()->XMessageBox(u"Pick one", u"Caption", kMbHelp, p), 25);
  EXPECT_EQ(ids, (std::vector<int>{23, 24, 25, 26, 300}));

  UiDriver_C drv2;
  // Id 24 is the second custom button, so AskChoice reports choice index 1, "Replace".
  drv2.OnWindowWhere("the box", IsBox, [](wxWindow* w) { Click(w, 24); });
  drv2.Start();
  const std::vector<zqStrW_C> choices = {zqStrW_C(u"Keep"), zqStrW_C(u"Replace"), zqStrW_C(u"Skip")};
  EXPECT_EQ(GetShellUi()->AskChoice(u"The file exists.", choices, 0), 1);
}

TEST_F(XMessageBoxWindow, ScreenshotOfTheConnectNotice)
{
  bool shot = false;
  UiDriver_C drv;
  drv.OnWindowWhere("the box", IsBox, [&](wxWindow* w) {
    // The screenshot is taken before the click, while the box and its countdown caption are still
    // on screen.
    shot = ScreenshotAs("xmessagebox", w);
    Click(w, kIdOk);
  });
  drv.Start();
  XMsgBoxParams_S p;
  p.timeoutSec = 10;
  GetShellUi()->XMessageBox(u"Please connect to data logger and turn on the switch before read log data.",
                            u"Connecting", kMbOk | kMbIconInfo | kMbCheckDontShow, p);
  EXPECT_TRUE(shot);
}

} // namespace
