// ZelvoranApp.cpp: the application object of `zelvoran`.
// Runs the shared window-free start-up up to the command tables, makes, shows and
// resets the main window, then opens the start project (or a new one) and replays a
// journal when asked; the exit runs the journalled exit command.  The application
// base (platform/ui) closes the main window on SIGTERM or SIGINT without asking, so a
// session logout (or a test harness) ends the program cleanly; unsaved changes then stay
// for the next start to offer.  A second start on the
// same home ends at once, handing its project file to this one, which opens it once
// no dialog is up.
#include <memory>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "app/main/FrameServiceWiring.h"
#include "app/main/PhotoSlideShow.h"
#include "app/shell/CCmdLineParser.h"
#include "app/photos/ui/CMediaListDlg.h"
#include "app/shell/DebugLog.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/TimeZoneList_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CIconImageList.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/shell/ui/CFrameShellUi_C.h"
#include "app/photos/ui/PhotoPanes.h"
#include "app/tracks/GraphTrackChoice_C.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "app/tracks/ui/CTrackListDlg.h"
#include "platform/ui/ZvApp_C.h"
#include "projdb/project/IconPoolListHdl_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvSqlConn_C.h"

namespace {

const char* const kAppTitle = "Vornix GPS Zelvoran RA Vurazuz O5";
// How long the start-up waits for the window manager to put the main window on the screen.
constexpr int kOnScreenWaitMs = 10000;

class ZelvoranApp_C : public ZvApp_C {
public:
  bool OnStart() override
  {
    SetAppDisplayName(kAppTitle);
    // The main window's zone box needs the zone list: read while the rest starts.
    PreloadTimeZoneList();
    // The start project's database needs SQLite set up: done meanwhile.
    qorvSqlConn_C::PrepareSqliteSoon();
    // A quit signal from here on closes the program through its close path.
    WatchQuitSignals();
    wxInitAllImageHandlers();
    CCmdLineParser args(false);
    args.ParseArgs(argc, static_cast<const char* const*>(argv));
    m_started = true;
    // Messages, questions and progress of the start-up already show as windows.
    InstallFrameShellUi();
    // The track selection after a log read shows its dialog (the shell cannot know it).
    InstallWindowTrackSelection();
    // The frame's commands reach the logger, photo and track subsystems.
    InstallFrameServices();
    // The track list and speed/altitude pages of the right tabs; the slide show walks
    // the photo collection. The graph's track choice follows the bus from now on, so
    // the speed/altitude page can be made when first shown.
    m_graphChoice = std::make_unique<GraphTrackChoice_C>(NotifyHub_C::GetInstance());
    RegisterTrackPanes(&m_slideShowPhotos, *m_graphChoice);
    // The photo view and photo list pages, and the frame's photo services.
    RegisterPhotoPanes();
    InstallPhotoFrameServices();
    // The media list page of the right tabs.
    RegisterMediaPanes();
    ShellApp_C& app = ShellApp_C::Get();
    if (!app.RunStartUpBeforeFrame(args)) {
      // Another program runs on this home and has been told: this one ends at once, with
      // nothing to undo (OnRun does not enter the main loop).
      m_started = false;
      m_secondStart = true;
      return true;
    }

    WriteDebugLog(u">>ProcessShellCommand\n");
    auto* frame = new CMainFrame;
    if (!frame->CreateFrame())
      return i_FailStart(frame);
    SetTopWindow(frame);
    WriteDebugLog(u">>CMainFrame::ActivateFrame\n");
    frame->ActivateFrame();
    WriteDebugLog(u">>CMainFrame::Reset\n");
    frame->Reset();
    WriteDebugLog(u">>m_iconPoolListHdl.UpdateListFromIconMgr\n");
    GetAppIconPoolList().SetImageList(&m_iconImages);
    GetAppIconPoolList().UpdateListFromIconMgr();
    WriteDebugLog(u">>CMainFrame::DragAcceptFiles\n");
    frame->AcceptDroppedFiles();
    // The start-up's questions (unsaved changes to recover, the import wizard) are the
    // main window's children: it is on the screen first, so that they come above it.
    if (!WaitUntilOnScreen(frame, kOnScreenWaitMs))
      WriteDebugLog(u">>main window not on the screen yet\n");
    if (!app.RunStartUpAfterFrame())
      return i_FailStart(frame);

    // A replayed exitProg asks for the exit once the replay is over.
    if (cmdMgr_C::GetInstance()->IsExitRequested())
      frame->Close(true);
    m_secondStarts.Bind(wxEVT_TIMER, [](wxTimerEvent&) { i_TakeSecondStart(); });
    m_secondStarts.Start(300);
    return true;
  }

  int OnRun() override { return m_secondStart ? 0 : ZvApp_C::OnRun(); }

  // The signal's close asks nothing (a session that ends cannot wait for an answer): the
  // project's unsaved changes stay in its working copy for the next start to offer.
  void OnQuitSignal() override
  {
    PrjMgr_C::GetInstance()->KeepUnsavedAtClose();
    ZvApp_C::OnQuitSignal();
  }

  int OnExit() override
  {
    m_secondStarts.Stop();
    i_ShutDown();
    return ZvApp_C::OnExit();
  }

  ~ZelvoranApp_C() override { i_ShutDown(); }

private:
  // Start-up ends the program: the frame goes without saving its layout, and the exit
  // work runs here, as OnExit is not called when OnStart fails.
  bool i_FailStart(CMainFrame* frame)
  {
    delete frame;
    i_ShutDown();
    return false;
  }

  // The exit work runs once, also when start-up failed.
  void i_ShutDown()
  {
    if (!m_started)
      return;
    m_started = false;
    GetAppIconPoolList().SetImageList(nullptr);
    ShellApp_C::Get().ExitInstance();
    PrjMgr_C::GetInstance()->CloseActiveProject();
    cmdMgr_C::GetInstance()->CloseFiles();
    CloseDebugLog();
  }

  // A second start's request, taken only when the user could act the same way: in the
  // main loop with no dialog up.
  static void i_TakeSecondStart()
  {
    CMainFrame* frame = CMainFrame::Get();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!frame || !loop || loop != wxTheApp->GetMainLoop() || loop->IsYielding() || i_AnyModalDialog())
      return;
    const std::optional<std::string> request = ShellApp_C::Get().TakeSecondStartRequest();
    if (!request)
      return;
    frame->ComeForward();
    if (!request->empty())
      frame->OpenProjectFile(zqStrW_C::FromUtf8(*request));
  }

  static bool i_AnyModalDialog()
  {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal())
        return true;
    return false;
  }

  bool m_started = false;
  bool m_secondStart = false;
  wxTimer m_secondStarts;
  CIconImageList m_iconImages;
  PhotoSlideShow_C m_slideShowPhotos;
  // What the speed/altitude page shows, whether it is made yet or not; outlives the frame.
  std::unique_ptr<GraphTrackChoice_C> m_graphChoice;
};

} // namespace

wxIMPLEMENT_APP(ZelvoranApp_C);
