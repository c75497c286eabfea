// WizardSheet_test.cpp: the wizard window under Xvfb, driven through its buttons:
// Next and Back walk the pages and run their hooks in order, a page added by a leave
// hook is the one Next shows, a refusing hook keeps its page, disabled buttons do
// nothing, Finish and Cancel (also Escape and the close box) end the wizard and run
// their own hook only.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "platform/ui/WizardSheet_C.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

constexpr const char* kCaption = "Wizard test";

// A wizard whose pages note their enters and leaves in one log.
class LoggedWizard_C
{
public:
  LoggedWizard_C() : sheet(nullptr, "", kCaption) {}

  int Add(const std::string& name, unsigned buttons, bool* allowLeave = nullptr)
  {
    auto* page = new wxPanel(sheet.GetPageParent());
    new wxTextCtrl(page, wxID_ANY, name);
    WizardPageHooks_S hooks;
    hooks.onEnter = [this, name, buttons] {
      log.push_back("enter " + name);
      sheet.SetButtons(buttons);
    };
    hooks.onLeave = [this, name, allowLeave](WizardMove move) {
      static const char* kMoves[] = {"back", "next", "finish", "cancel"};
      log.push_back("leave " + name + " " + kMoves[static_cast<int>(move)]);
      return allowLeave == nullptr || *allowLeave;
    };
    return sheet.AddPage(page, name, hooks);
  }

  WizardSheet_C sheet;
  std::vector<std::string> log;
};

class WizardSheetTest : public ::testing::Test
{
protected:
  void SetUp() override { EnsureUiApp(); }
};

TEST_F(WizardSheetTest, NextAndBackWalkPagesAndRunHooksInOrder)
{
  LoggedWizard_C wiz;
  wiz.Add("one", kWizNext);
  wiz.Add("two", kWizBack | kWizNext | kWizFinish);
  wiz.Add("three", kWizBack | kWizFinish);
  int finishes = 0, cancels = 0;
  wiz.sheet.SetFinishHook([&] { ++finishes; return true; });
  wiz.sheet.SetCancelHook([&] { ++cancels; });

  UiDriver_C drv;
  drv.OnWindow(kCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
    .OnWindow(kCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
    .OnWindow(kCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdBack); })
    .OnWindow(kCaption, [&](wxWindow* w) {
      // Finish sits beside Next on page two: both are enabled.
      EXPECT_EQ(wiz.sheet.GetCurrentPage(), 1);
      EXPECT_TRUE(NeedCtrl(w, WizardSheet_C::kIdNext)->IsEnabled());
      EXPECT_TRUE(NeedCtrl(w, WizardSheet_C::kIdFinish)->IsEnabled());
      Click(w, WizardSheet_C::kIdFinish);
    });
  drv.Start();
  EXPECT_EQ(wiz.sheet.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  const std::vector<std::string> expected = {"enter one",   "leave one next",   "enter two",
                                             "leave two next", "enter three", "leave three back",
                                             "enter two",   "leave two finish"};
  EXPECT_EQ(wiz.log, expected);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(cancels, 0);
}

TEST_F(WizardSheetTest, PageAddedByLeaveHookIsShownNext)
{
  WizardSheet_C sheet(nullptr, "", kCaption);
  auto* first = new wxPanel(sheet.GetPageParent());
  bool added = false;
  WizardPageHooks_S hooks;
  hooks.onEnter = [&] { sheet.SetButtons(kWizNext); };
  hooks.onLeave = [&](WizardMove) {
    auto* extra = new wxPanel(sheet.GetPageParent());
    new wxTextCtrl(extra, 4711, "added");
    sheet.AddPage(extra, "Added", {[&] { sheet.SetButtons(kWizFinish); }, {}});
    added = true;
    return true;
  };
  sheet.AddPage(first, "First", hooks);
  EXPECT_EQ(sheet.GetPageCount(), 1);

  UiDriver_C drv;
  drv.OnWindow(kCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
    .OnWindow(kCaption, [&](wxWindow* w) {
      EXPECT_EQ(sheet.GetCurrentPage(), 1);
      EXPECT_EQ(GetText(w, 4711), "added");
      EXPECT_FALSE(NeedCtrl(w, WizardSheet_C::kIdBack)->IsEnabled());
      EXPECT_FALSE(NeedCtrl(w, WizardSheet_C::kIdNext)->IsEnabled());
      Click(w, WizardSheet_C::kIdFinish);
    });
  drv.Start();
  EXPECT_EQ(sheet.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_TRUE(added);
}

TEST_F(WizardSheetTest, RefusedLeaveAndDisabledButtonsKeepThePage)
{
  LoggedWizard_C wiz;
  bool allow = false;
  wiz.Add("one", kWizNext, &allow);
  wiz.Add("two", kWizBack);
  bool finished = false;
  wiz.sheet.SetFinishHook([&] { finished = true; return true; });

  UiDriver_C drv;
  drv.OnWindow(kCaption, [&](wxWindow*) {
       // Buttons a page does not offer are refused also when driven from code.
       EXPECT_FALSE(wiz.sheet.MoveBack());
       EXPECT_FALSE(wiz.sheet.Finish());
       EXPECT_FALSE(wiz.sheet.MoveNext()); // the hook refuses
       EXPECT_EQ(wiz.sheet.GetCurrentPage(), 0);
       allow = true;
       EXPECT_TRUE(wiz.sheet.MoveNext());
       // The last page cannot go on even when a hook would let it.
       wiz.sheet.SetButtons(kWizBack | kWizNext);
       EXPECT_FALSE(wiz.sheet.MoveNext());
       EXPECT_EQ(wiz.sheet.GetCurrentPage(), 1);
     })
    .OnWindow(kCaption, [](wxWindow* w) { Click(w, wxID_CANCEL); });
  drv.Start();
  EXPECT_EQ(wiz.sheet.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_FALSE(finished);
  EXPECT_EQ(wiz.log.back(), "leave two cancel");
}

// Each way of cancelling ends the wizard once, through the cancel hook only; a hook
// that refuses the leave cannot keep a cancelled wizard open.
TEST_F(WizardSheetTest, EveryCancelWayRunsTheCancelHookOnce)
{
  const std::vector<std::pair<const char*, UiDriver_C::Act>> ways = {
    {"button", [](wxWindow* w) { Click(w, wxID_CANCEL); }},
    {"escape", [](wxWindow* w) { PressKey(w, WXK_ESCAPE); }},
    {"close box", [](wxWindow* w) { CloseBox(w); }},
  };
  for (const auto& [name, act] : ways)
  {
    SCOPED_TRACE(name);
    LoggedWizard_C wiz;
    bool allow = false;
    wiz.Add("one", kWizNext | kWizFinish, &allow);
    int finishes = 0, cancels = 0;
    wiz.sheet.SetFinishHook([&] { ++finishes; return true; });
    wiz.sheet.SetCancelHook([&] { ++cancels; });
    UiDriver_C drv;
    drv.OnWindow(kCaption, act);
    drv.Start();
    EXPECT_EQ(wiz.sheet.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(drv.AllDone());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(finishes, 0);
    // Once ended, the buttons do nothing more.
    EXPECT_FALSE(wiz.sheet.Finish());
    wiz.sheet.Cancel();
    EXPECT_EQ(cancels, 1);
  }
}

TEST_F(WizardSheetTest, FinishHookCanKeepTheWizardOpen)
{
  LoggedWizard_C wiz;
  wiz.Add("one", kWizFinish);
  int tries = 0, cancels = 0;
  wiz.sheet.SetFinishHook([&] { return ++tries > 1; });
  wiz.sheet.SetCancelHook([&] { ++cancels; });
  UiDriver_C drv;
  drv.OnWindow(kCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdFinish); })
    .OnWindow(kCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdFinish); });
  drv.Start();
  EXPECT_EQ(wiz.sheet.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(tries, 2);
  // Finish ended it: the cancel hook never ran.
  EXPECT_EQ(cancels, 0);
}

} // namespace
