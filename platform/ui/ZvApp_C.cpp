// ZvApp_C.cpp: the application base (ZvApp_C.h).  A signal handler may only set a
// flag; a 200 ms timer on the UI thread looks at it.
#include "platform/ui/ZvApp_C.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <optional>
#include <vector>
#include <clocale>
#include <csignal>

#include <dlfcn.h>

#include <fontconfig/fontconfig.h>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include "platform/ui/CWebBrowser2.h"

namespace
{

std::atomic<int> g_quitSignal{0};

extern "C" void i_OnQuitSignal(int sig)
{
  g_quitSignal = sig;
}

// Every dialog whose ShowModal runs, in the order they nest (told by the toolkit's
// hook around ShowModal, so a dialog stays here until its ShowModal has returned).
class ZvModalStack_C : public wxModalDialogHook
{
public:
  static ZvModalStack_C& Get()
  {
    static ZvModalStack_C s_stack;
    return s_stack;
  }
  wxDialog* Innermost() const { return m_dialogs.empty() ? nullptr : m_dialogs.back(); }

protected:
  int Enter(wxDialog* dialog) override
  {
    m_dialogs.push_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override
  {
    auto it = std::find(m_dialogs.rbegin(), m_dialogs.rend(), dialog);
    if (it != m_dialogs.rend())
      m_dialogs.erase(std::next(it).base());
  }

private:
  std::vector<wxDialog*> m_dialogs;
};

} // namespace

void ZvApp_C::ResetNumericLocale()
{
  std::setlocale(LC_NUMERIC, "C");
}

// GTK's own call is looked up at run time: nothing here includes GTK's headers.
bool ZvApp_C::WaitUntilOnScreen(wxWindow* window, int timeoutMs)
{
  using MappedFn = int (*)(void*);
  static const auto s_mapped = reinterpret_cast<MappedFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
  if (!s_mapped || !window || !window->GetHandle() || !window->IsShown())
    return true;
  // The start-up runs before the main loop: a loop of our own handles the events then.
  wxGUIEventLoop own;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::optional<wxEventLoopActivator> active;
  if (!loop) {
    active.emplace(&own);
    loop = &own;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!s_mapped(window->GetHandle())) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    loop->DispatchTimeout(50);
  }
  return true;
}

bool ZvApp_C::OnInit()
{
  ResetNumericLocale();
  // Fontconfig's load is thread-safe: should the UI thread need fonts first, it loads a
  // copy of its own and the later of the two is dropped.
  m_fontConfigLoad = std::thread([] { FcInit(); });
  m_bStarting = true;
  const bool started = OnStart();
  m_bStarting = false;
  return started;
}

ZvApp_C::~ZvApp_C()
{
  WaitForFontConfig();
}

void ZvApp_C::WaitForFontConfig()
{
  if (m_fontConfigLoad.joinable())
    m_fontConfigLoad.join();
}

int ZvApp_C::OnExit()
{
  WaitForFontConfig();
  m_signalTimer.Stop();
  CWebBrowser2::ReleaseParkedViews();
  return wxApp::OnExit();
}

void ZvApp_C::WatchQuitSignals()
{
  ZvModalStack_C::Get().Register();
  std::signal(SIGTERM, i_OnQuitSignal);
  std::signal(SIGINT, i_OnQuitSignal);
  m_signalTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { i_CheckQuitSignal(); });
  m_signalTimer.Start(200);
}

// Modal loops nest, and only the innermost may end now: ending an outer one first
// would quit the inner loop in its place (GTK ends the innermost main level) and leave
// the outer dialog hidden but still on its caller's stack.  One that was ended waits
// until its ShowModal has returned before the next one goes.  True while any modal
// dialog is still running.
bool ZvApp_C::i_EndModalDialogs()
{
  wxDialog* innermost = ZvModalStack_C::Get().Innermost();
  if (!innermost)
    return false;
  if (innermost->IsModal())
    innermost->EndModal(wxID_CANCEL);
  return true;
}

// A modal dialog lives on the stack of the code that showed it; closing the frame under
// it would destroy it there.  So the signal stays pending while modal dialogs run: each
// tick ends the innermost one (or waits for its ShowModal to return), and the close comes
// once none is left.  The start-up's own dialogs (the import wizard, the question about
// unsaved changes) end the same way, but the close waits until the start-up is over:
// its code still runs below them.  Nor does the close come while the event loop is
// yielding (a page script call waiting for its answer, a progress pump): the code that
// yields would return into windows already gone.
void ZvApp_C::i_CheckQuitSignal()
{
  const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (g_quitSignal == 0 || (loop && loop->IsYielding()) || i_EndModalDialogs() || m_bStarting)
    return;
  g_quitSignal = 0;
  OnQuitSignal();
}

void ZvApp_C::OnQuitSignal()
{
  if (wxWindow* top = GetTopWindow())
    top->Close(true);
  else
    ExitMainLoop();
}
