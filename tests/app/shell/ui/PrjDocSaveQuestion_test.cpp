// PrjDocSaveQuestion_test.cpp: New Project on a modified project asks "Save changes to
// %s?" in the window form's message box: Cancel keeps the project and its changes, and
// so does a question nobody answered (the box ended from outside, as a quit signal ends
// it) and a Yes whose file dialog was cancelled; Yes asks for the project file
// (answered by the test form) and saves the project there before the new one comes
// (the saved database read with sqlite3).
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/stattext.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CXMessageBox.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;
namespace fs = std::filesystem;

bool IsBox(wxWindow* w)
{
  return dynamic_cast<CXMessageBox*>(w) != nullptr;
}

class PrjDocSaveQuestion : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ShellApp_C::Get().ResetForTest();
    CCmdLineParser args;
    args.ParseArgs(std::vector<std::string>{});
    ASSERT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
    NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, nullptr);
    ASSERT_TRUE(PrjDoc_C::GetInstance()->IsModified());
  }
  void TearDown() override
  {
    PrjMgr_C::GetInstance()->CloseActiveProject();
    PrjDoc_C::GetInstance()->SetModifiedFlag(false);
    PrjDoc_C::GetInstance()->SetProjectFilePath(u"");
    ShellApp_C::Get().ResetForTest();
    cmdMgr_C::GetInstance()->CloseFiles();
    CloseDebugLog();
  }

  // Runs New Project, answering the question with button (0: the box is ended from
  // outside, as the quit signal ends every modal dialog); returns the question's text.
  wxString NewProjectAnswering(int32_t button)
  {
    wxString question;
    UiDriver_C drv;
    drv.OnWindowWhere("the save question", IsBox, [&](wxWindow* box) {
      question = dynamic_cast<wxStaticText*>(FindCtrl(box, CXMessageBox::kIdText))->GetLabelText();
      ScreenshotAs("save-question", box);
      if (button == 0)
        static_cast<wxDialog*>(box)->EndModal(wxID_CANCEL);
      else
        Click(box, button);
    });
    drv.Start();
    PrjDoc_C::GetInstance()->OnFileNew();
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    return question;
  }

  TestShellUiScope_C m_scope;
  TempDir m_dir;
};

// Cancel, a box nobody answered, and Yes with its file dialog cancelled: the project
// stays open with its changes, still marked as unsaved in its working copy.
TEST_F(PrjDocSaveQuestion, CancelAndEveryNonAnswerKeepTheChanges)
{
  const struct {
    const char* what;
    int32_t button;
    size_t fileDialogs;
  } cases[] = {{"Cancel", kIdCancel, 0}, {"ended from outside", 0, 0}, {"Yes, file dialog cancelled", kIdYes, 1}};
  for (const auto& c : cases) {
    const size_t before = m_scope.Ui().GetFileRequests().size();
    EXPECT_EQ(NewProjectAnswering(c.button), "Save changes to New Project?") << c.what;
    EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "New Project") << c.what;
    EXPECT_TRUE(PrjDoc_C::GetInstance()->IsModified()) << c.what;
    const fs::path work(PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8());
    EXPECT_TRUE(fs::exists(work / "qjuser.unsaved")) << c.what;
    EXPECT_EQ(m_scope.Ui().GetFileRequests().size() - before, c.fileDialogs) << c.what;
  }
}

TEST_F(PrjDocSaveQuestion, NoLetsTheChangesGo)
{
  EXPECT_EQ(NewProjectAnswering(kIdNo), "Save changes to New Project?");
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Untitled");
  EXPECT_FALSE(PrjDoc_C::GetInstance()->IsModified());
  EXPECT_TRUE(m_scope.Ui().GetFileRequests().empty());
}

TEST_F(PrjDocSaveQuestion, YesSavesTheProjectToTheChosenFileFirst)
{
  const fs::path file = m_dir / "Trip.qjm";
  m_scope.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(file.string())});
  EXPECT_EQ(NewProjectAnswering(kIdYes), "Save changes to New Project?");
  ASSERT_EQ(m_scope.Ui().GetFileRequests().size(), 1u);
  EXPECT_TRUE(m_scope.Ui().GetFileRequests()[0].save);
  EXPECT_TRUE(fs::exists(file));
  // The project took the file's name in the workspace, and a new one came after it.
  const fs::path db = fs::path(GetWorkspaceFolder().ToUtf8()) / "Trip" / "qjuser.poi";
  ASSERT_TRUE(fs::exists(db));
  const RunResult_S r = RunCaptured({"sqlite3", "-batch", db.string(), "SELECT count(*) > 0 FROM QJ_QORVLib;"});
  EXPECT_EQ(r.out, "1\n") << r.err;
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Untitled");
  EXPECT_FALSE(PrjDoc_C::GetInstance()->IsModified());
}

} // namespace
