// ZvApp_C.cpp: the application base (ZvApp_C.h).  A signal handler may only set a
// flag; a 200 ms timer on the UI thread looks at it.
#include "platform/ui/ZvApp_C.h"

#include <atomic>
#include <clocale>
#include <csignal>

#include <wx/dialog.h>
#include <wx/window.h>

namespace
{

std::atomic<int> g_quitSignal{0};

extern "C" void i_OnQuitSignal(int sig)
{
  g_quitSignal = sig;
}

} // namespace

void ZvApp_C::ResetNumericLocale()
{
  std::setlocale(LC_NUMERIC, "C");
}

bool ZvApp_C::OnInit()
{
  ResetNumericLocale();
  m_bStarting = true;
  const bool started = OnStart();
  m_bStarting = false;
  return started;
}

int ZvApp_C::OnExit()
{
  m_signalTimer.Stop();
  return wxApp::OnExit();
}

void ZvApp_C::WatchQuitSignals()
{
  std::signal(SIGTERM, i_OnQuitSignal);
  std::signal(SIGINT, i_OnQuitSignal);
  m_signalTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { i_CheckQuitSignal(); });
  m_signalTimer.Start(200);
}

// Modal loops nest: the newest modal dialog runs the innermost loop.  Only that loop
// may end now; ending an outer one first would quit the inner loop in its place (GTK
// ends the innermost main level) and leave the outer dialog hidden but still on its
// caller's stack.  The caller comes back for the next one once this loop has returned.
bool ZvApp_C::i_EndModalDialogs()
{
  wxDialog* innermost = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(w);
    if (dialog && dialog->IsModal())
      innermost = dialog;
  }
  if (!innermost)
    return false;
  innermost->EndModal(wxID_CANCEL);
  return true;
}

// During the start-up there is no window to close yet: the signal stays pending, and
// only a modal dialog of the start-up is ended so that the start-up can go on.
void ZvApp_C::i_CheckQuitSignal()
{
  if (g_quitSignal == 0)
    return;
  if (m_bStarting) {
    i_EndModalDialogs();
    return;
  }
  g_quitSignal = 0;
  OnQuitSignal();
}

void ZvApp_C::OnQuitSignal()
{
  // A modal dialog lives on the stack of the code that showed it; closing the frame under
  // it would destroy it there.  End the modal loops one by one, innermost first, and
  // close once the last has returned.
  if (i_EndModalDialogs()) {
    CallAfter([this] { OnQuitSignal(); });
    return;
  }
  if (wxWindow* top = GetTopWindow())
    top->Close(true);
  else
    ExitMainLoop();
}
