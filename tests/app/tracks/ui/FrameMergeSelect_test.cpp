// The main frame's "Merge Tracks..." (FrameCmds_C) asks for its tracks through the
// shell's SelectTracks, which the window form installed by InstallWindowTrackSelection
// answers with the "Select Track" window: the merge prompt is shown over the project's
// tracks, and only the checked ones go to the merge; Cancel merges nothing.
#include <gtest/gtest.h>

#include <wx/stattext.h>

#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/FrameCmds.h"
#include "app/shell/FrameServices.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CShellUi_C.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "tests/app/tracks/ui/TrackUiFixture.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;
using uitest::ClickGridCell;
using uitest::SelectGrid;

namespace
{

std::string Names(const std::vector<qorvLine_C*>& lines)
{
  std::string out;
  for (qorvLine_C* l : lines)
    out += (out.empty() ? "" : "|") + zqStrW_C(l->GetName()).ToUtf8();
  return out;
}

class FrameMergeSelect : public uitest::FiveTrackSimTest
{
protected:
  void SetUp() override
  {
    // The window form of the requests, as the program installs it at start-up.
    StartWith(m_ui);
    InstallWindowTrackSelection();
    m_oldMerge = GetFrameServices().mergeTracks;
    GetFrameServices().mergeTracks = [this](const std::vector<qorvLine_C*>& lines) {
      m_merged.push_back(Names(lines));
      return true;
    };
  }
  void TearDown() override
  {
    GetFrameServices().mergeTracks = m_oldMerge;
    CShellUi_C::SetTrackSelectionForm(nullptr);
    FiveTrackSimTest::TearDown();
  }

  // Reads the five tracks into a new project, all kept (OK in "Select Track").
  void ReadFiveTracks()
  {
    ASSERT_TRUE(OpenProject());
    m_ui.QueueBoxAnswer(kIdOk); // the connect notice before the read
    UiDriver_C drv;
    drv.OnWindow("Select Track", [](wxWindow* w) { Click(w, wxID_OK); });
    drv.Start();
    zqPtrList_C lines;
    ASSERT_TRUE(gpsCmdObj_C::GetInstance()->ReadLog(lines, true)->IsTrue());
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    ASSERT_EQ(lines.GetCount(), 5);
    PumpFor(300);
    ASSERT_EQ(FrameCmds_C::ListTracks().size(), 5u);
    m_boxesAfterRead = m_ui.GetAnsweredBoxes().size();
  }

  TestShellUi_C m_ui;
  std::function<bool(const std::vector<qorvLine_C*>&)> m_oldMerge;
  std::vector<std::string> m_merged;
  std::size_t m_boxesAfterRead = 0;
};

} // namespace

TEST_F(FrameMergeSelect, MergeShowsItsPromptOverTheTracksAndMergesTheCheckedOnes)
{
  ReadFiveTracks();
  if (HasFatalFailure())
    return;
  const std::string all = Names(FrameCmds_C::ListTracks());
  ASSERT_TRUE(FrameCmds_C::IsEnabled(kIdMergeTracks, FrameCmds_C::GatherState()));
  wxString prompt;
  std::string rows, checked;
  UiDriver_C drv;
  drv.OnWindow("Select Track", [&](wxWindow* w) {
    prompt = dynamic_cast<wxStaticText*>(FindCtrl(w, CSelectTrackDlg::kIdPrompt))->GetLabel();
    CSelTrackGridListWnd* grid = SelectGrid(w);
    for (int r = 0; r < grid->GetRowCount(); ++r)
      rows += (rows.empty() ? "" : "|") + Zq(grid->GetCellValue(r, 1)).ToUtf8();
    // Keeps the first and the last.
    for (int r : {1, 2, 3})
      ClickGridCell(grid, r, 0);
    for (int r = 0; r < grid->GetRowCount(); ++r)
      if (grid->IsRowChecked(r))
        checked += (checked.empty() ? "" : "|") + Zq(grid->GetCellValue(r, 1)).ToUtf8();
    ScreenshotAs("frame_merge_select", w);
    Click(w, wxID_OK);
  });
  drv.Start();
  EXPECT_TRUE(FrameCmds_C::Run(kIdMergeTracks));
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  EXPECT_EQ(prompt, "Please select two or more tracks to merge into one track:");
  EXPECT_EQ(rows, all);
  ASSERT_EQ(m_merged.size(), 1u);
  EXPECT_EQ(m_merged[0], checked);
  const std::vector<qorvLine_C*> tracks = FrameCmds_C::ListTracks();
  EXPECT_EQ(m_merged[0], Names({tracks.front(), tracks.back()}));
  // No failure box.
  EXPECT_EQ(m_ui.GetAnsweredBoxes().size(), m_boxesAfterRead);
}

TEST_F(FrameMergeSelect, CancelOrEscapeInTheSelectionMergesNothing)
{
  ReadFiveTracks();
  if (HasFatalFailure())
    return;
  for (const bool escape : {false, true}) {
    UiDriver_C drv;
    drv.OnWindow("Select Track", [&](wxWindow* w) {
      if (escape)
        PressKey(w, WXK_ESCAPE);
      else
        Click(w, wxID_CANCEL);
    });
    drv.Start();
    EXPECT_TRUE(FrameCmds_C::Run(kIdMergeTracks)) << escape;
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    EXPECT_TRUE(m_merged.empty()) << escape;
    PumpFor(200);
  }
  EXPECT_EQ(m_ui.GetAnsweredBoxes().size(), m_boxesAfterRead);
}
