// ZelvoranApp.cpp: the application object of `zelvoran`.
// Creates the main window and runs the event loop.  A SIGTERM or SIGINT closes
// the main window the same way the user does, so a session logout (or a test
// harness) ends the program cleanly.
#include <atomic>
#include <csignal>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace {

const char* const kAppTitle = "Vornix GPS Zelvoran RA Vurazuz O5";

std::atomic<int> g_quitSignal{0};

extern "C" void OnQuitSignal(int sig) { g_quitSignal = sig; }

class ZelvoranApp_C : public wxApp {
public:
  bool OnInit() override
  {
    SetAppDisplayName(kAppTitle);
    auto* frame = new wxFrame(nullptr, wxID_ANY, kAppTitle, wxDefaultPosition, wxSize(1024, 700));
    SetTopWindow(frame);
    frame->Show();
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    // A signal handler may only set a flag; the event loop looks at it.
    m_signalTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { i_CheckQuitSignal(); });
    m_signalTimer.Start(200);
    return true;
  }

  int OnExit() override
  {
    m_signalTimer.Stop();
    return wxApp::OnExit();
  }

private:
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
};

} // namespace

wxIMPLEMENT_APP(ZelvoranApp_C);
