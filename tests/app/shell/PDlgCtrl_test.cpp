// PDlgCtrl_test.cpp: the progress controller without windows: what is set before Run
// reaches the display Run starts, positions before Run are dropped, line 3 stores
// nothing, the callback stops the operation once the user cancelled, and Finish ends
// the display once.
#include <gtest/gtest.h>

#include "app/shell/PDlgCtrl_C.h"

namespace
{

// Shared record the fake display writes into: cancelled is what IsCancelled reports, and ended
// counts destroyed displays, so the test can tell that Finish ends the display once.
struct Log_S {
  std::vector<std::string> calls;
  bool cancelled = false;
  int ended = 0;
};

// Fake display: each setter appends one text entry to the log, and only its destruction, not
// Close, increments ended.
class RecordingProgress_C : public UiProgress_V
{
public:
  explicit RecordingProgress_C(Log_S& log) : m_log(log) {}
  // Counting destruction separates Finish, which releases the display, from Close, which only logs
  // "close".
  ~RecordingProgress_C() override { ++m_log.ended; }
  void SetLine(int32_t line, const char16_t* text) override
  {
    m_log.calls.push_back("line" + std::to_string(line) + " " + zqStrW_C(text).ToUtf8());
  }
  void SetRange(int32_t low, int32_t high) override
  {
    m_log.calls.push_back("range " + std::to_string(low) + ".." + std::to_string(high));
  }
  void SetPos(int32_t pos) override { m_log.calls.push_back("pos " + std::to_string(pos)); }
  bool IsCancelled() override { return m_log.cancelled; }
  void HideCancelButton() override { m_log.calls.push_back("hide button"); }
  void Close() override { m_log.calls.push_back("close"); }

private:
  Log_S& m_log;
};

// UI whose BeginProgress logs the title and button text and hands out a recorder writing into this
// object's log, so the log outlives every display the controller destroys.
class RecordingUi_C : public HeadlessUi_C
{
public:
  std::unique_ptr<UiProgress_V> BeginProgress(const char16_t* title, const char16_t* cancel) override
  {
    log.calls.push_back("begin " + zqStrW_C(title).ToUtf8() + " / " + zqStrW_C(cancel).ToUtf8());
    return std::make_unique<RecordingProgress_C>(log);
  }
  Log_S log;
};

class PDlgCtrlTest : public ::testing::Test
{
protected:
  // Installing the recorder makes the controller's Run reach BeginProgress here; passing nullptr
  // restores the headless default.
  void SetUp() override { SetShellUi(&m_ui); }
  void TearDown() override { SetShellUi(nullptr); }
  RecordingUi_C m_ui;
};

TEST_F(PDlgCtrlTest, WhatIsSetBeforeRunReachesTheDisplay)
{
  PDlgCtrl_C ctrl;
  ctrl.SetTitle(u"Reading log");
  ctrl.SetButtonText(u"Stop");
  ctrl.SetMessage(1, u"Reading log");
  ctrl.SetMessage(3, u"nowhere");
  ctrl.SetPosRange(40, 70000); // the position is dropped, the range kept
  ctrl.HideCancelButton();
  // Nothing reaches the UI before Run, not even BeginProgress.
  EXPECT_TRUE(m_ui.log.calls.empty());
  EXPECT_FALSE(ctrl.IsCancelled());
  ctrl.Run();
  // The expected list holds one "begin", so the second Run starts no second display.
  ctrl.Run(); // once
  EXPECT_EQ(m_ui.log.calls, (std::vector<std::string>{"begin Reading log / Stop", "line1 Reading log",
                                                       "hide button", "range 0..70000"}));
  m_ui.log.calls.clear();
  ctrl.SetPos(70000);
  ctrl.SetMessage(2, u"block 7");
  // After Run, SetPos sends the range again before the position, then each message goes straight
  // through.
  EXPECT_EQ(m_ui.log.calls, (std::vector<std::string>{"range 0..70000", "pos 70000", "line2 block 7"}));
  EXPECT_EQ(ctrl.GetLine(1).ToUtf8(), "Reading log");
}

TEST_F(PDlgCtrlTest, CallbackStopsTheOperationOnceCancelled)
{
  PDlgCtrl_C ctrl;
  ctrl.Run();
  // While not cancelled, the callback returns true and forwards 30 as the position.
  EXPECT_TRUE(PDlgCtrl_C::ProgressCallback(30, u"step", &ctrl));
  EXPECT_EQ(m_ui.log.calls.back(), "pos 30");
  m_ui.log.cancelled = true;
  const std::size_t before = m_ui.log.calls.size();
  // Once IsCancelled reports true, the callback returns false and logs neither the position nor
  // the text.
  EXPECT_FALSE(PDlgCtrl_C::ProgressCallback(40, u"later", &ctrl));
  EXPECT_EQ(m_ui.log.calls.size(), before); // nothing shown after the cancel
}

TEST_F(PDlgCtrlTest, FinishEndsTheDisplayOnceAndCloseKeepsTheController)
{
  {
    PDlgCtrl_C ctrl;
    ctrl.Run();
    ctrl.Close();
    // Close logs "close" but ended stays 0 until Finish.
    EXPECT_EQ(m_ui.log.calls.back(), "close");
    ctrl.SetMessage(2, u"after close"); // stored, harmless
    ctrl.Finish();
    EXPECT_EQ(m_ui.log.ended, 1);
    ctrl.Finish();
  }
  // Neither the second Finish nor the end of scope ends the display again.
  EXPECT_EQ(m_ui.log.ended, 1);
  {
    // A controller never run never calls BeginProgress, so its destruction leaves ended at 1.
    PDlgCtrl_C never; // never run: no display at all
  }
  EXPECT_EQ(m_ui.log.ended, 1);
}

} // namespace
