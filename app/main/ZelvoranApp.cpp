// ZelvoranApp.cpp: the application object of `zelvoran`.
// Runs the shared window-free start-up up to the command tables, makes, shows and
// resets the main window, then opens the start project (or a new one) and replays a
// journal when asked; the exit runs the journalled exit command.  The application
// base (platform/ui) closes the main window on SIGTERM or SIGINT without asking, so a
// session logout (or a test harness) ends the program cleanly.
#include <wx/frame.h>
#include <wx/image.h>

#include "app/main/FrameServiceWiring.h"
#include "app/main/PhotoSlideShow.h"
#include "app/shell/CCmdLineParser.h"
#include "app/photos/ui/CMediaListDlg.h"
#include "app/shell/DebugLog.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CIconImageList.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/shell/ui/CFrameShellUi_C.h"
#include "app/photos/ui/PhotoPanes.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "app/tracks/ui/CTrackListDlg.h"
#include "platform/ui/ZvApp_C.h"
#include "projdb/project/IconPoolListHdl_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace {

const char* const kAppTitle = "Vornix GPS Zelvoran RA Vurazuz O5";

class ZelvoranApp_C : public ZvApp_C {
public:
  bool OnStart() override
  {
    SetAppDisplayName(kAppTitle);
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
    // the photo collection.
    RegisterTrackPanes(&m_slideShowPhotos);
    // The photo view and photo list pages, and the frame's photo services.
    RegisterPhotoPanes();
    InstallPhotoFrameServices();
    // The media list page of the right tabs.
    RegisterMediaPanes();
    ShellApp_C& app = ShellApp_C::Get();
    app.RunStartUpBeforeFrame(args);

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
    if (!app.RunStartUpAfterFrame())
      return i_FailStart(frame);

    WatchQuitSignals();
    // A replayed exitProg asks for the exit once the replay is over.
    if (cmdMgr_C::GetInstance()->IsExitRequested())
      frame->Close(true);
    return true;
  }

  int OnExit() override
  {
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

  bool m_started = false;
  CIconImageList m_iconImages;
  PhotoSlideShow_C m_slideShowPhotos;
};

} // namespace

wxIMPLEMENT_APP(ZelvoranApp_C);
