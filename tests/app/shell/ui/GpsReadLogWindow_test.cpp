// GpsReadLogWindow_test.cpp: a log read with the window form under Xvfb, against
// tools/loggersim on a pseudo-terminal: the connect notice comes first, the progress
// window appears about 500 ms into the read, and Cancel or Escape in it ends the read
// with "false" and no new track in the saved project (read with sqlite3); a read left
// alone stores its track.
#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/Options.h"
#include "app/shell/ui/CXMessageBox.h"
#include "base/zqSys/zqPtrList_C.h"
#include "platform/ui/CPDlg.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPort = 5;

class StubDoc_C final : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return m_modified; }
  void SetModifiedFlag(bool modified) override { m_modified = modified; }

private:
  bool m_modified = false;
};

bool IsBox(wxWindow* w)
{
  return dynamic_cast<CXMessageBox*>(w) != nullptr;
}

bool IsProgress(wxWindow* w)
{
  return dynamic_cast<CPDlg*>(w) != nullptr;
}

class GpsReadLogWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_oldHome = std::getenv("ZELVORAN_HOME");
    setenv("ZELVORAN_HOME", m_home.Path().c_str(), 1);
    ReloadOptions();
    SaveGPSAutoScanToReg(false);
    SaveGPSComPortToReg(kPort);
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    mgr->SetActiveDoc(&m_doc);
    ASSERT_EQ(mgr->InitPrjMgr(nullptr), kPrjOk);
    zqStrW_C name(u"Trips");
    int32_t code = 0;
    mgr->CreateProject(name, code);
    ASSERT_NE(mgr->GetPrjDB(), nullptr);
  }
  void TearDown() override
  {
    if (m_sim > 0)
      StopChild(m_sim);
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    mgr->CloseActiveProject();
    mgr->SetActiveDoc(nullptr);
    unsetenv("ZELVORAN_PORTS");
    setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
    ReloadOptions();
  }

  // A simulator holding the fixture dump, paced by speedup.
  void StartSim(const std::string& speedup)
  {
    std::string pty;
    m_sim = SpawnReadingFirstLine({BuildPath("tools/loggersim").string(), "--memory",
                                   FixturePath("logger/mtk_logger.bin").string(), "--speedup", speedup,
                                   "--nmea-ms", "200"},
                                  pty, true);
    ASSERT_GT(m_sim, 0);
    setenv("ZELVORAN_PORTS", (std::to_string(kPort) + "=" + pty).c_str(), 1);
  }

  // Saves the project and counts its tracks in the saved database file.
  std::string SavedLineCount()
  {
    m_doc.SetModifiedFlag(true); // a save writes only a modified project
    EXPECT_EQ(PrjMgr_C::GetInstance()->SaveProject(), kPrjOk);
    const fs::path db = m_home / "ZelvoranV4_Workspace" / "Trips" / "qjuser.poi";
    return RunCaptured({"sqlite3", "-batch", db.string(), "SELECT count(*) FROM Line WHERE fZero=0;"}).out;
  }

  TempDir m_home;
  std::string m_oldHome;
  StubDoc_C m_doc;
  pid_t m_sim = -1;
  TestShellUiScope_C m_scope;
};

TEST_F(GpsReadLogWindow, CancelOrEscapeInTheProgressWindowEndsTheReadWithoutTrack)
{
  for (const bool escape : {true, false}) {
    StartSim("1");
    Clock::time_point noticeClosed{};
    Clock::time_point windowSeen{};
    UiDriver_C drv;
    drv.OnWindowWhere("the connect notice", IsBox, [&](wxWindow* w) {
         noticeClosed = Clock::now();
         Click(w, kIdOk);
       })
      .OnWindowWhere("the progress window", IsProgress, [&](wxWindow* w) {
        windowSeen = Clock::now();
        ScreenshotAs("readlog-progress", w);
        if (escape)
          PressKey(w, WXK_ESCAPE);
        else
          Click(w, CPDlg::kIdButton);
      });
    drv.Start();
    zqPtrList_C lines;
    const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    EXPECT_FALSE(r->IsTrue());
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_GE(windowSeen - noticeClosed, std::chrono::milliseconds(450));
    EXPECT_EQ(SavedLineCount(), "0\n");
    StopChild(m_sim);
    m_sim = -1;
    ASSERT_TRUE(PumpUntil([] {
      for (wxWindow* w : wxTopLevelWindows)
        if (IsProgress(w))
          return false;
      return true;
    }, 3000));
  }
}

TEST_F(GpsReadLogWindow, AReadLeftAloneStoresItsTrack)
{
  StartSim("64");
  m_scope.Ui().QueueBoxAnswer(kIdOk); // the connect notice, answered without a window
  zqPtrList_C lines;
  const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
  ASSERT_EQ(m_scope.Ui().GetAnsweredBoxes().size(), 1u);
  EXPECT_EQ(m_scope.Ui().GetAnsweredBoxes()[0].ToUtf8(),
            "Please connect to data logger and turn on the switch before read log data.");
  EXPECT_TRUE(r->IsTrue());
  EXPECT_EQ(lines.GetCount(), 1);
  EXPECT_EQ(SavedLineCount(), "1\n");
  PumpFor(1500); // the finished window goes a second later
}

} // namespace
