// ZelvoranApp.cpp: the application object of `zelvoran`.
// Runs the shared window-free start-up (journal, crash marker, workspace, options,
// command tables, start project, replay), creates the main window and runs the event
// loop; the exit runs the journalled exit command.  A SIGTERM or SIGINT closes the
// main window the same way the user does, so a session logout (or a test harness)
// ends the program cleanly.
#include <atomic>
#include <csignal>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace {

const char* const kAppTitle = "Vornix GPS Zelvoran RA Vurazuz O5";

std::atomic<int> g_quitSignal{0};

extern "C" void OnQuitSignal(int sig) { g_quitSignal = sig; }

class ZelvoranApp_C : public wxApp {
public:
  bool OnInit() override
  {
    SetAppDisplayName(kAppTitle);
    CCmdLineParser args(false);
    args.ParseArgs(argc, static_cast<const char* const*>(argv));
    m_started = true;
    if (!ShellApp_C::Get().RunHeadlessStartUp(args))
      return false; // OnExit is not called: wx ends at once

    auto* frame = new wxFrame(nullptr, wxID_ANY, kAppTitle, wxDefaultPosition, wxSize(1024, 700));
    SetTopWindow(frame);
    frame->Show();
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    // A signal handler may only set a flag; the event loop looks at it.
    m_signalTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { i_CheckQuitSignal(); });
    m_signalTimer.Start(200);
    // A replayed exitProg asks for the exit once the replay is over.
    if (cmdMgr_C::GetInstance()->IsExitRequested())
      frame->Close(true);
    return true;
  }

  int OnExit() override
  {
    m_signalTimer.Stop();
    i_ShutDown();
    return wxApp::OnExit();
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

  void i_CheckQuitSignal()
  {
    if (g_quitSignal.exchange(0) == 0)
      return;
    if (wxWindow* top = GetTopWindow())
      top->Close(true);
    else
      ExitMainLoop();
  }

  wxTimer m_signalTimer;
  bool m_started = false;
};

} // namespace

wxIMPLEMENT_APP(ZelvoranApp_C);
