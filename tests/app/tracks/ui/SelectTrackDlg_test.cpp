// SelectTrackDlg_test.cpp: the track selection window after a log read from
// tools/loggersim holding five generated tracks: the rows' texts in the display zone
// and unit system, which tracks stay for OK, Cancel and the close box, the header box,
// Space on selected rows, and OK never enabled with no row checked.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/Options.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/DisplayTime.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "tests/app/tracks/ui/TrackUiFixture.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;
using uitest::ClickGridCell;
using uitest::ClickGridHeader;
using uitest::SelectGrid;

namespace
{

// The test shell's window form with the track selection's window form.
class SelectingUi_C : public TestShellUi_C
{
public:
  bool SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                    std::vector<bool>& keep) override
  {
    return SelectTracksInWindow(prompt, lines, keep);
  }
  // The connect notice before the read is not under test: answered at once.
  int32_t XMessageBox(const char16_t* text, const char16_t*, uint32_t, const XMsgBoxParams_S&) override
  {
    messages.push_back(zqStrW_C(text).ToUtf8());
    return kIdOk;
  }
  std::vector<std::string> messages;
};

bool OkEnabled(wxWindow* dlg)
{
  wxWindow* ok = FindCtrl(dlg, wxID_OK);
  return ok && ok->IsEnabled();
}

class SelectTrackWindow : public uitest::FiveTrackSimTest
{
protected:
  void SetUp() override { StartWith(m_ui); }

  // Reads the log with the window form, the driver running steps on "Select Track".
  bool ReadLog(UiDriver_C& drv, int& kept)
  {
    EXPECT_TRUE(OpenProject());
    drv.Start();
    zqPtrList_C lines;
    const bool ok = gpsCmdObj_C::GetInstance()->ReadLog(lines, true)->IsTrue();
    kept = lines.GetCount();
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    // Windows that ended (the progress window) go before the next read starts.
    PumpFor(300);
    return ok;
  }

  SelectingUi_C m_ui;
};

} // namespace

TEST_F(SelectTrackWindow, RowsShowNameTimesInTheDisplayZoneAndDistanceWithItsUnit)
{
  SavePresetDispTimeZoneToReg(u"Tokyo Standard Time"); // UTC+9, no daylight time
  SaveDistanceUnitToReg(UnitConv_C::kImperial);
  ShellApp_C::Get().LoadTimeOptionFromReg();
  ASSERT_EQ(GetDisplayZoneBias(), -540);
  std::vector<std::vector<wxString>> rows;
  std::vector<double> km;
  wxString prompt, title;
  UiDriver_C drv;
  drv.OnWindow("Select Track", [&](wxWindow* w) {
    title = w->GetLabel();
    prompt = dynamic_cast<wxStaticText*>(FindCtrl(w, CSelectTrackDlg::kIdPrompt))->GetLabel();
    CSelTrackGridListWnd* grid = SelectGrid(w);
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
      std::vector<wxString> cells;
      for (int c = 0; c < grid->GetNumberCols(); ++c)
        cells.push_back(grid->GetCellValue(r, c));
      rows.push_back(cells);
      km.push_back(grid->GetRowLine(r)->GetTotalDistance());
    }
    ScreenshotAs("select_track", w);
    Click(w, wxID_OK);
  });
  int kept = 0;
  EXPECT_TRUE(ReadLog(drv, kept));
  EXPECT_EQ(kept, 5);
  EXPECT_EQ(prompt, "Please select tracks to add to current project:");
  ASSERT_EQ(rows.size(), 5u);
  // 09:05:07 UTC is 18:05:07 in Tokyo; each track starts three hours after the one
  // before and lasts 145 s (C locale forms of the date and time).
  const char* starts[] = {"03/09/09 18:05:07", "03/09/09 21:05:07", "03/10/09 00:05:07",
                          "03/10/09 03:05:07", "03/10/09 06:05:07"};
  const char* ends[] = {"03/09/09 18:07:32", "03/09/09 21:07:32", "03/10/09 00:07:32",
                        "03/10/09 03:07:32", "03/10/09 06:07:32"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], "1") << i; // checked
    EXPECT_FALSE(rows[i][1].empty()) << i;
    EXPECT_EQ(rows[i][2], starts[i]) << i;
    EXPECT_EQ(rows[i][3], ends[i]) << i;
    // Below one mile: whole feet.
    ASSERT_LT(km[i], 1.609);
    EXPECT_EQ(rows[i][4], wxString::Format("%d ft", static_cast<int>(km[i] * 0.621504 * 5280))) << i;
  }
}

TEST_F(SelectTrackWindow, OnlyTheCheckedTracksStayAndCancelOrCloseLeavesNone)
{
  struct Case_S {
    const char* what;
    std::vector<int> uncheck;
    int action; // 0 OK, 1 Cancel, 2 Escape, 3 close box
    bool ok;
    int kept;
  };
  const Case_S cases[] = {
    {"two unchecked, OK", {1, 3}, 0, true, 3},
    {"Cancel", {}, 1, false, 0},
    {"Escape after unchecking one", {0}, 2, false, 0},
    {"close box", {}, 3, false, 0},
  };
  for (const Case_S& c : cases) {
    std::string names;
    UiDriver_C drv;
    drv.OnWindow("Select Track", [&](wxWindow* w) {
      CSelTrackGridListWnd* grid = SelectGrid(w);
      for (int r : c.uncheck)
        ClickGridCell(grid, r, 0);
      for (int r = 0; r < grid->GetRowCount(); ++r) {
        if (grid->IsRowChecked(r))
          names += (names.empty() ? "" : "|") + Zq(grid->GetCellValue(r, 1)).ToUtf8();
      }
      if (c.action == 0)
        Click(w, wxID_OK);
      else if (c.action == 1)
        Click(w, wxID_CANCEL);
      else if (c.action == 2)
        PressKey(w, WXK_ESCAPE);
      else
        CloseBox(w);
    });
    int kept = -1;
    EXPECT_EQ(ReadLog(drv, kept), c.ok) << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
    const std::string stored = LineNames();
    EXPECT_EQ(stored, c.ok ? names : "") << c.what;
  }
}

TEST_F(SelectTrackWindow, HeaderBoxAndSpaceSetTheRowsAndOkFollows)
{
  std::vector<std::string> steps;
  UiDriver_C drv;
  drv.OnWindow("Select Track", [&](wxWindow* w) {
    CSelTrackGridListWnd* grid = SelectGrid(w);
    auto state = [&](const char* what) {
      steps.push_back(std::string(what) + " " + std::to_string(grid->CountChecked()) +
                      (grid->IsHeaderChecked() ? " H" : " -") + (OkEnabled(w) ? " ok" : " no"));
    };
    state("open");
    // Its place and size are kept under the dialog's own name.
    EXPECT_EQ(static_cast<CSelectTrackDlg*>(w)->PlaceValueName(), "CSelectTrackDlg-Saved-Position");
    ClickGridHeader(grid, 0);
    state("header off");
    ClickGridHeader(grid, 1); // another header: rows unchanged
    state("other header");
    ClickGridCell(grid, 2, 0);
    state("row 2 on");
    ClickGridCell(grid, 2, 1); // a click beside the box
    state("name cell");
    ClickGridCell(grid, 2, 0);
    state("row 2 off");
    ClickGridHeader(grid, 0);
    state("header on");
    // Space on rows 0 and 1 selected unchecks both.
    grid->SelectRow(0);
    grid->SelectRow(1, true);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_SPACE;
    grid->GetEventHandler()->ProcessEvent(key);
    state("space");
    // OK disabled with none checked: Return does nothing, the window stays.
    grid->SetAllRows(false);
    state("none");
    Click(w, wxID_OK);
  });
  drv.OnWindow("Select Track", [&](wxWindow* w) {
    ClickGridCell(SelectGrid(w), 4, 0);
    Click(w, wxID_OK);
  });
  int kept = -1;
  EXPECT_TRUE(ReadLog(drv, kept));
  EXPECT_EQ(kept, 1);
  const std::vector<std::string> want = {
    "open 5 H ok", "header off 0 - no", "other header 0 - no", "row 2 on 1 - ok",
    "name cell 1 - ok", "row 2 off 0 - no", "header on 5 H ok", "space 3 H ok", "none 0 H no",
  };
  EXPECT_EQ(steps, want);
}
