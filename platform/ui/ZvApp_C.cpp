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

// Last: Xlib's macros (None, Status, Bool) must not meet the headers above.  Only its
// types and constants are used; its calls, like GTK's, are looked up at run time.
#include <X11/Xlib.h>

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

namespace
{

template <typename Fn>
Fn i_Lookup(const char* name)
{
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

// The X server's own word on a top-level window: viewable once the window manager has
// framed and mapped it (without a manager, once the server has mapped it, at once).
// GTK's mapped flag is set as GTK asks for the map, before any manager has acted on
// it; a dialog mapped by the manager before its parent is stacked on its own (the
// manager knows no parent to keep it above), and the parent, mapped after it, covers it.
// Empty when the display is not X11 or GTK's X11 calls are not there.
std::optional<bool> i_ViewableOnServer(void* widget)
{
  using TypeFn = unsigned long (*)(); // GType
  static const auto s_windowOf = i_Lookup<void* (*)(void*)>("gtk_widget_get_window");
  static const auto s_x11Window = i_Lookup<TypeFn>("gdk_x11_window_get_type");
  static const auto s_isA = i_Lookup<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  static const auto s_displayOf = i_Lookup<void* (*)(void*)>("gdk_window_get_display");
  static const auto s_xDisplay = i_Lookup<Display* (*)(void*)>("gdk_x11_display_get_xdisplay");
  static const auto s_xid = i_Lookup<::Window (*)(void*)>("gdk_x11_window_get_xid");
  static const auto s_attributes = i_Lookup<decltype(&XGetWindowAttributes)>("XGetWindowAttributes");
  if (!s_windowOf || !s_x11Window || !s_isA || !s_displayOf || !s_xDisplay || !s_xid || !s_attributes)
    return std::nullopt;
  void* gdkWindow = s_windowOf(widget);
  if (!gdkWindow) // not realized yet
    return false;
  if (!s_isA(gdkWindow, s_x11Window()))
    return std::nullopt;
  XWindowAttributes attributes{};
  if (s_attributes(s_xDisplay(s_displayOf(gdkWindow)), s_xid(gdkWindow), &attributes) == 0)
    return false;
  return attributes.map_state == IsViewable;
}

// On the screen as far as the display can tell: the server's map state on X11, GTK's
// own flag elsewhere (a Wayland compositor maps a surface as it is committed).
bool i_OnScreen(void* widget)
{
  static const auto s_mapped = i_Lookup<int (*)(void*)>("gtk_widget_get_mapped");
  if (const std::optional<bool> viewable = i_ViewableOnServer(widget))
    return *viewable;
  return !s_mapped || s_mapped(widget) != 0;
}

} // namespace

// GTK's own calls are looked up at run time: nothing here includes GTK's headers.
bool ZvApp_C::WaitUntilOnScreen(wxWindow* window, int timeoutMs)
{
  if (!window || !window->GetHandle() || !window->IsShown())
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
  while (!i_OnScreen(window->GetHandle())) {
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
