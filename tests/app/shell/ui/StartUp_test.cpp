// StartUp_test.cpp: the program's start-up in process with its window steps: a
// project file on the command line that cannot be opened shows "Failed to open
// project - %s." (the driver presses OK on each box), start-up ends without a "New Project", and
// the exit still journals exitProg and removes the crash marker.
#include <fstream>

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <wx/stattext.h>

#include <gtest/gtest.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/shell/ui/CXMessageBox.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/app/shell/ShellTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace
{

class StartUp : public shelltest::StartedShellTest
{
protected:
  // StartedShellTest's start-up is not wanted here: each test runs its own.
  void SetUp() override
  {
    EnsureUiApp();
    ShellApp_C::Get().ResetForTest();
  }
};

} // namespace

TEST_F(StartUp, BrokenProjectFileShowsTheErrorEndsStartUpAndRemovesTheMarker)
{
  const fs::path broken = m_home.Path() / "Broken.qjm";
  std::ofstream(broken) << "this is not a project file";
  TestShellUiScope_C ui;
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{broken.string()});
  ShellApp_C& app = ShellApp_C::Get();
  app.RunStartUpBeforeFrame(args);
  ASSERT_TRUE(app.HoldsRunMarker());
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->ActivateFrame();
  frame->Reset();

  // Presses OK on every message box once its buttons take clicks, however many come.
  std::vector<std::string> shown;
  wxTimer presser;
  presser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* box = dynamic_cast<CXMessageBox*>(w);
      wxWindow* ok = box && box->IsShown() && box->IsModal() ? FindCtrl(box, kIdOk) : nullptr;
      if (!ok || !ok->IsEnabled() || box->GetName() == "pressed")
        continue;
      box->SetName("pressed"); // a later box may come at the same address
      if (auto* text = dynamic_cast<wxStaticText*>(FindCtrl(box, CXMessageBox::kIdText)))
        shown.push_back(std::string(text->GetLabel().utf8_str()));
      Click(box, kIdOk);
    }
  });
  presser.Start(50);
  EXPECT_FALSE(app.RunStartUpAfterFrame());
  presser.Stop();
  // The open command reports the failed import, then start-up reports it as it ends.
  ASSERT_FALSE(shown.empty());
  for (const std::string& text : shown)
    EXPECT_EQ(text, "Failed to open project - " + broken.string() + ".");
  EXPECT_TRUE(PrjMgr_C::GetInstance()->GetActiveProjectName().IsEmpty());

  delete frame;
  app.ExitInstance();
  EXPECT_FALSE(fs::exists(ShellApp_C::RunMarkerPath()));
  EXPECT_NE(shelltest::Utf16ToUtf8(shelltest::ReadUtf16File(Workspace() / "cmdLog.cmd")).find("exitProg("),
            std::string::npos);
}
