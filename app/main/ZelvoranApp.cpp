// ZelvoranApp.cpp: the application object of `zelvoran`.
// Runs the shared window-free start-up (journal, crash marker, workspace, options,
// command tables, start project, replay), creates the main window and runs the event
// loop; the exit runs the journalled exit command.  The application base (platform/ui)
// closes the main window on SIGTERM or SIGINT the same way the user does, so a
// session logout (or a test harness) ends the program cleanly.
#include <wx/frame.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CShellUi_C.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "platform/ui/ZvApp_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace {

const char* const kAppTitle = "Vornix GPS Zelvoran RA Vurazuz O5";

class ZelvoranApp_C : public ZvApp_C {
public:
  bool OnStart() override
  {
    SetAppDisplayName(kAppTitle);
    CCmdLineParser args(false);
    args.ParseArgs(argc, static_cast<const char* const*>(argv));
    m_started = true;
    // Messages, questions and progress of the start-up already show as windows.
    InstallWindowShellUi();
    // The track selection after a log read shows its dialog (the shell cannot know it).
    InstallWindowTrackSelection();
    if (!ShellApp_C::Get().RunHeadlessStartUp(args))
      return false; // OnExit is not called: wx ends at once

    auto* frame = new wxFrame(nullptr, wxID_ANY, kAppTitle, wxDefaultPosition, wxSize(1024, 700));
    SetTopWindow(frame);
    frame->Show();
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
  // The exit work runs once, also when start-up failed.
  void i_ShutDown()
  {
    if (!m_started)
      return;
    m_started = false;
    ShellApp_C::Get().ExitInstance();
    PrjMgr_C::GetInstance()->CloseActiveProject();
    cmdMgr_C::GetInstance()->CloseFiles();
    CloseDebugLog();
  }

  bool m_started = false;
};

} // namespace

wxIMPLEMENT_APP(ZelvoranApp_C);
