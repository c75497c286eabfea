// ZvDialog_test.cpp: the dialog base and the application base under Xvfb, driven by
// the window-test driver: a dialog's OK and Escape reach the real handlers, a moved
// dialog reopens where it was left (until a crash start deletes the window profile),
// the opening hook runs once per opening, before the dialog shows, and after the
// toolkit starts the numeric locale is "C" again.
#include <clocale>
#include <cstdio>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/RegStore_C.h"
#include "platform/ui/ZvApp_C.h"
#include "platform/ui/ZvDialog_C.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

constexpr int kEditId = 1226;

class NameDlg_C : public ZvDialog_C
{
public:
  NameDlg_C() : ZvDialog_C(nullptr, "CNameTestDlg", "Name test")
  {
    auto* col = new wxBoxSizer(wxVERTICAL);
    m_edit = new wxTextCtrl(this, kEditId, "start");
    col->Add(m_edit, 0, wxEXPAND | wxALL, 8);
    col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(col);
  }
  wxTextCtrl* m_edit;
};

// Opens the dialog, notes where it appeared and cancels it.
wxRect OpenAndNotePlace()
{
  wxRect place;
  NameDlg_C dlg;
  UiDriver_C drv;
  drv.OnWindow("Name test", [&](wxWindow* w) {
    place = w->GetScreenRect();
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  dlg.ShowModal();
  return place;
}

class ZvDialogTest : public ::testing::Test
{
protected:
  void SetUp() override { EnsureUiApp(); }
};

TEST_F(ZvDialogTest, OkAndEscapeReachTheDialogsOwnHandlers)
{
  {
    NameDlg_C dlg;
    UiDriver_C drv;
    drv.OnWindow("Name test", [](wxWindow* w) {
      SetText(w, kEditId, "Track1");
      Click(w, wxID_OK);
    });
    drv.Start();
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(drv.AllDone());
    EXPECT_EQ(dlg.m_edit->GetValue(), "Track1");
  }
  NameDlg_C dlg;
  UiDriver_C drv;
  drv.OnWindow("Name test", [](wxWindow* w) { PressKey(w, WXK_ESCAPE); });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
}

TEST_F(ZvDialogTest, MovedDialogReopensInPlaceUntilTheProfileIsDeleted)
{
  const wxRect moved(321, 234, 400, 180);
  {
    NameDlg_C dlg;
    UiDriver_C drv;
    drv.OnWindow("Name test", [&](wxWindow* w) {
      w->SetSize(moved);
      Click(w, wxID_OK);
    });
    drv.Start();
    dlg.ShowModal();
  }
  RegValue_S value;
  ASSERT_EQ(RegStore_C::ForRoot(RegRoot::kCurrentUser)
              .GetValue(ZvDialog_C::PlaceKeyPath(), "CNameTestDlg-Saved-Position", value),
            RegStatus::kOk);
  EXPECT_EQ(value.text, "321 234 400 180");

  const wxRect reopened = OpenAndNotePlace();
  EXPECT_EQ(reopened.GetTopLeft(), moved.GetTopLeft());
  EXPECT_EQ(reopened.GetSize(), moved.GetSize());

  // A start after a crash deletes the window profile: the dialog takes its own place.
  RegStore_C::ForRoot(RegRoot::kCurrentUser).DeleteKeyTree("Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4");
  EXPECT_NE(OpenAndNotePlace().GetTopLeft(), moved.GetTopLeft());
}

TEST_F(ZvDialogTest, TheWatchdogFailsAStuckTestAndEndsItsDialog)
{
  NameDlg_C dlg;
  UiDriver_C drv;
  drv.SetWatchdogMs(300);
  drv.OnWindow("A window that never comes", [](wxWindow*) {});
  int result = 0;
  EXPECT_NONFATAL_FAILURE(
    {
      drv.Start();
      result = dlg.ShowModal();
    },
    "stuck");
  EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(ZvDialogTest, TheOpeningHookRunsOncePerOpeningBeforeTheDialogShows)
{
  std::vector<bool> shownAtHook;
  NameDlg_C* current = nullptr;
  ZvDialog_C::SetOpeningHook([&] { shownAtHook.push_back(current && current->IsShown()); });
  {
    NameDlg_C dlg;
    current = &dlg;
    for (int i = 0; i < 2; ++i) { // modal, twice
      UiDriver_C drv;
      drv.OnWindow("Name test", [](wxWindow* w) { Click(w, wxID_CANCEL); });
      drv.Start();
      dlg.ShowModal();
    }
    dlg.Show(); // modeless: once, however often it is shown
    dlg.Show();
    dlg.Raise();
    dlg.Hide();
    current = nullptr;
  }
  ZvDialog_C::SetOpeningHook(nullptr);
  EXPECT_EQ(shownAtHook, (std::vector<bool>{false, false, false}));
  NameDlg_C quiet; // with no hook, nothing runs
  quiet.Show();
  quiet.Hide();
  EXPECT_EQ(shownAtHook.size(), 3u);
}

// Each test runs in its own process, so the toolkit starts here under a German locale
// built into a test folder.
TEST(ZvAppLocale, NumbersKeepTheirDotAfterTheToolkitStartsUnderAGermanLocale)
{
  TempDir dir;
  const RunResult_S made =
    RunCaptured({"localedef", "-i", "de_DE", "-f", "UTF-8", (dir.Path() / "de_DE.UTF-8").string()});
  if (made.exitCode != 0 && made.exitCode != 1) // 1: warnings only
    GTEST_SKIP() << "localedef failed: " << made.err;
  setenv("LOCPATH", dir.Path().c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  ASSERT_STREQ(buf, "1,5"); // the locale is really German

  EnsureUiApp();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STRNE(std::setlocale(LC_MESSAGES, nullptr), "C"); // the rest stays the user's
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5");
  unsetenv("LC_ALL");
}

} // namespace
