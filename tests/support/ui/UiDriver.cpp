// UiDriver.cpp: the window-test driver (UiDriver.h).
#include "tests/support/ui/UiDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/debug.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/shell/LocalizedString.h"
#include "platform/ui/UiPump.h"
#include "platform/ui/ZvApp_C.h"
#include "platform/ui/ZvUiText.h"
#include "tests/support/ZvTest.h"

namespace zvtest
{

namespace
{

// A window closed with Destroy() stays listed (hidden) until the next idle time.
bool i_IsLive(wxWindow* w)
{
  return w->IsShown() && !w->IsBeingDeleted() && !wxPendingDelete.Member(w);
}

constexpr int kStepMs = 50;
// Ticks a step's settling waits for the queue of pending events to run dry: some windows
// post to themselves again and again (a progress display), so after this the step is
// taken as settled once its own events were handled.
constexpr int kMaxSettleTicks = 20;
constexpr int kEndAgainMs = 2000;

// The events steps posted that were not handled yet; an entry whose handler is gone
// was dropped with it.
struct i_Posted_S {
  wxWeakRef<wxEvtHandler> target;
  std::shared_ptr<bool> handled;
};
std::vector<i_Posted_S>& i_PostedEvents()
{
  static std::vector<i_Posted_S> s_posted;
  return s_posted;
}

bool i_AllPostedHandled()
{
  auto& posted = i_PostedEvents();
  posted.erase(std::remove_if(posted.begin(), posted.end(),
                              [](const i_Posted_S& p) { return *p.handled || !p.target; }),
               posted.end());
  return posted.empty();
}

// The drivers alive, so that one whose steps ran out leaves alone a dialog another one
// (started later in the same test) is still driving.
std::vector<const UiDriver_C*>& i_Drivers()
{
  static std::vector<const UiDriver_C*> s_drivers;
  return s_drivers;
}

class i_TestApp_C : public ZvApp_C
{
protected:
  // Tests set environment variables (homes, PATH) once the toolkit is up.
  bool OnStart() override
  {
    WaitForFontConfig();
    return true;
  }
};

// A wx assertion fails the test instead of opening a dialog nobody answers.
void i_OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
  ADD_FAILURE_AT(file.ToStdString(wxConvUTF8).c_str(), line)
    << "wx assertion " << cond.ToStdString(wxConvUTF8) << " in " << func.ToStdString(wxConvUTF8) << ": "
    << msg.ToStdString(wxConvUTF8);
}

std::u16string i_Lookup(uint32_t id)
{
  return LoadLocalizedString(id).Std();
}

bool i_IsShownModal(wxWindow* w)
{
  auto* dlg = dynamic_cast<wxDialog*>(w);
  return dlg && dlg->IsShown() && dlg->IsModal();
}

wxDialog* i_ShownModal()
{
  for (wxWindow* w : wxTopLevelWindows) {
    if (i_IsShownModal(w))
      return static_cast<wxDialog*>(w);
  }
  return nullptr;
}

void i_EndEveryModal()
{
  for (wxWindow* w : wxTopLevelWindows) {
    if (i_IsShownModal(w))
      static_cast<wxDialog*>(w)->EndModal(wxID_CANCEL);
  }
}

void i_PrintShownWindows()
{
  for (wxWindow* w : wxTopLevelWindows) {
    if (w->IsShown())
      std::fprintf(stderr, "  \"%s\" (%s)%s\n", w->GetLabel().ToStdString(wxConvUTF8).c_str(), typeid(*w).name(),
                   i_IsShownModal(w) ? " modal" : "");
  }
}

} // namespace

void PostStepEvent(wxEvtHandler* handler, const wxEvent& event)
{
  auto handled = std::make_shared<bool>(false);
  i_PostedEvents().push_back(i_Posted_S{wxWeakRef<wxEvtHandler>(handler), handled});
  std::shared_ptr<wxEvent> copy(event.Clone());
  // Queued on the handler itself: when it is destroyed first, the call goes with it.
  handler->CallAfter([handler, copy, handled] {
    *handled = true; // before: the handler may run a modal loop the next step acts in
    handler->ProcessEvent(*copy);
  });
}

void EnsureUiApp()
{
  static bool s_started = false;
  if (s_started)
    return;
  s_started = true;
  std::setvbuf(stdout, nullptr, _IOLBF, 0); // a test ended by ctest keeps its lines
  // No accessibility bridge and no desktop settings daemon: a test needs neither, and
  // reaching them over D-Bus can stall a toolkit start while many tests start at once.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  static int s_argc = 1;
  static char s_arg0[] = "zvtest";
  static char* s_argv[] = {s_arg0, nullptr};
  wxApp::SetInstance(new i_TestApp_C);
  if (!wxEntryStart(s_argc, s_argv) || !wxTheApp->CallOnInit()) {
    ADD_FAILURE() << "the toolkit did not start (no display?)";
    return;
  }
  SetUiTextLookup(i_Lookup);
  wxSetAssertHandler(i_OnAssert);
  // An active loop lets a test body yield and run timers outside any modal loop.
  static wxGUIEventLoop s_loop;
  wxEventLoopBase::SetActive(&s_loop);
}

// ---- Driver ---------------------------------------------------------------------------

UiDriver_C::UiDriver_C()
{
  m_stepTimer.SetOwner(this, 1);
  m_watchdog.SetOwner(this, 2);
  Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
    // Inside a progress pump's yield, events posted now would wait until the operation
    // ends; the pump ticks the driver itself once its yield is over.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (e.GetId() == 1 && loop && loop->IsYielding())
      return;
    if (e.GetId() == 1)
      Tick();
    else
      i_Watchdog();
  });
  i_Drivers().push_back(this);
}

UiDriver_C::~UiDriver_C()
{
  auto& drivers = i_Drivers();
  drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
  m_stepTimer.Stop();
  m_watchdog.Stop();
  if (m_pumpHook)
    RemovePumpHook(m_pumpHook);
}

UiDriver_C& UiDriver_C::OnWindow(const wxString& title, Act act)
{
  return OnWindowWhere("window \"" + title.ToStdString(wxConvUTF8) + "\"",
                       [title](wxWindow* w) { return w->GetLabel() == title; }, std::move(act));
}

UiDriver_C& UiDriver_C::OnWindowWhere(const std::string& what, Match match, Act act)
{
  m_steps.push_back(i_Step_S{what, std::move(match), std::move(act), nullptr, 0, nullptr});
  return *this;
}

UiDriver_C& UiDriver_C::OnModal(Act act)
{
  return OnWindowWhere("a modal dialog", i_IsShownModal, std::move(act));
}

UiDriver_C& UiDriver_C::Then(std::function<void()> fn)
{
  m_steps.push_back(i_Step_S{"a step", nullptr, nullptr, std::move(fn), 0, nullptr});
  return *this;
}

UiDriver_C& UiDriver_C::WaitFor(const std::string& what, std::function<bool()> done)
{
  m_steps.push_back(i_Step_S{what, nullptr, nullptr, nullptr, 0, std::move(done)});
  return *this;
}

UiDriver_C& UiDriver_C::Wait(int ms)
{
  m_steps.push_back(i_Step_S{"a wait of " + std::to_string(ms) + " ms", nullptr, nullptr, nullptr, ms, nullptr});
  return *this;
}

void UiDriver_C::Start()
{
  m_bStarted = true;
  m_stepTimer.Start(kStepMs);
  m_watchdog.StartOnce(ScaledMs(m_watchdogMs));
  // The pump of a long operation handles native input only; the events the steps post
  // are wx's own, so they are handed over here (as a real click would be by GTK).
  m_pumpHook = AddPumpHook([this] {
    Tick();
    wxTheApp->ProcessPendingEvents();
  });
}

std::string UiDriver_C::Pending() const
{
  return AllDone() ? std::string() : m_steps[m_next].what;
}

// True once the events of the step before were handled.
bool UiDriver_C::i_Settled()
{
  if (!m_bSettling)
    return true;
  if (!i_AllPostedHandled())
    return false;
  if (wxTheApp->HasPendingEvents() && ++m_settleTicks < kMaxSettleTicks)
    return false;
  m_bSettling = false;
  return true;
}

// A step ran: the next one waits for its events, and has a deadline of its own.  After
// the last one the same time is left for the test's dialog to end.
void UiDriver_C::i_StepDone()
{
  ++m_next;
  m_bSettling = true;
  m_settleTicks = 0;
  if (m_bStarted && !m_bStuck)
    m_watchdog.StartOnce(ScaledMs(m_watchdogMs));
}

void UiDriver_C::Tick()
{
  // A step's action may run a modal loop whose timer ticks come back here.
  if (m_inTick || AllDone() || !i_Settled())
    return;
  m_inTick = true;
  i_Step_S& step = m_steps[m_next];
  bool done = false;
  if (step.waitMs > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (!m_waiting) {
      m_waiting = true;
      m_waitStart = now;
    }
    done = now - m_waitStart >= std::chrono::milliseconds(step.waitMs);
    if (done)
      m_waiting = false;
  } else if (step.until) {
    done = step.until();
  } else if (!step.match) {
    done = true;
  } else {
    for (wxWindow* w : wxTopLevelWindows) {
      if (i_IsLive(w) && step.match(w)) {
        i_StepDone(); // before acting: the action may open the next step's window
        m_inTick = false;
        step.act(w);
        return;
      }
    }
  }
  if (done) {
    i_StepDone();
    if (step.fn) {
      m_inTick = false;
      step.fn();
      return;
    }
  }
  m_inTick = false;
}

bool UiDriver_C::i_OtherDriverBusy() const
{
  for (const UiDriver_C* d : i_Drivers()) {
    if (d != this && d->m_bStarted && !d->AllDone() && !d->m_bStuck)
      return true;
  }
  return false;
}

void UiDriver_C::i_FailStuck(const std::string& why)
{
  m_bStuck = true;
  ADD_FAILURE() << "window test " << why;
  // On standard error at once: a test that stays stuck is ended by ctest, and what it
  // buffered on standard output is lost.
  std::fprintf(stderr, "window test %s; windows shown:\n", why.c_str());
  i_PrintShownWindows();
  m_next = m_steps.size();
}

void UiDriver_C::i_Watchdog()
{
  char deadline[32];
  std::snprintf(deadline, sizeof deadline, "%.1f s", ScaledMs(m_watchdogMs) / 1000.0);
  if (!m_bStuck && !AllDone()) {
    i_FailStuck(std::string("stuck for ") + deadline + " waiting for " + Pending());
  } else if (!m_bStuck) {
    // The steps ran out: a modal dialog still open would hold the test in ShowModal.
    wxDialog* open = i_ShownModal();
    if (!open)
      return;
    // The last step's events not handled yet (a loaded machine), or another driver at
    // work on the dialog: its time starts again.
    if (!i_Settled() || i_OtherDriverBusy()) {
      m_watchdog.StartOnce(ScaledMs(m_watchdogMs));
      return;
    }
    const std::string last = m_steps.empty() ? std::string("no step") : m_steps.back().what;
    i_FailStuck("ran out of steps after " + last + " while dialog \"" +
                open->GetLabel().ToStdString(wxConvUTF8) + "\" stayed open for " + deadline);
  }
  // Every modal dialog ends, again every 2 s: one that refuses to end (it validates its
  // input) is ended once more.
  i_EndEveryModal();
  m_watchdog.StartOnce(kEndAgainMs);
}

// ---- Acting on windows ------------------------------------------------------------------

wxWindow* FindCtrl(wxWindow* top, int id)
{
  return top ? top->FindWindow(id) : nullptr;
}

wxWindow* NeedCtrl(wxWindow* top, int id)
{
  wxWindow* c = FindCtrl(top, id);
  if (!c)
    ADD_FAILURE() << "no control " << id << " in \"" << (top ? top->GetLabel().ToStdString(wxConvUTF8) : "") << "\"";
  return c;
}

void SetText(wxWindow* top, int id, const wxString& text)
{
  wxWindow* c = NeedCtrl(top, id);
  auto* entry = dynamic_cast<wxTextEntry*>(c);
  if (!entry) {
    ADD_FAILURE() << "control " << id << " takes no text";
    return;
  }
  entry->ChangeValue(text);
  wxCommandEvent ev(wxEVT_TEXT, id);
  ev.SetEventObject(c);
  ev.SetString(text);
  PostStepEvent(c->GetEventHandler(), ev);
}

wxString GetText(wxWindow* top, int id)
{
  wxWindow* c = NeedCtrl(top, id);
  if (auto* entry = dynamic_cast<wxTextEntry*>(c))
    return entry->GetValue();
  return c ? c->GetLabel() : wxString();
}

void Click(wxWindow* top, int id)
{
  wxWindow* c = NeedCtrl(top, id);
  if (!c)
    return;
  wxCommandEvent ev(wxEVT_BUTTON, id);
  ev.SetEventObject(c);
  PostStepEvent(c->GetEventHandler(), ev);
}

void SetCheck(wxWindow* top, int id, bool checked)
{
  auto* box = wxDynamicCast(NeedCtrl(top, id), wxCheckBox);
  if (!box)
    return;
  box->SetValue(checked);
  wxCommandEvent ev(wxEVT_CHECKBOX, id);
  ev.SetEventObject(box);
  ev.SetInt(checked ? 1 : 0);
  // A real click runs the handler before the next event is read; a posted event could
  // still be queued when the driver's next step looks at what the handler changed.
  box->GetEventHandler()->ProcessEvent(ev);
}

void PressKey(wxWindow* top, int keyCode)
{
  wxKeyEvent ev(wxEVT_CHAR_HOOK);
  ev.m_keyCode = keyCode;
  ev.SetEventObject(top);
  PostStepEvent(top->GetEventHandler(), ev);
}

void CloseBox(wxWindow* top)
{
  wxCloseEvent ev(wxEVT_CLOSE_WINDOW, top->GetId());
  ev.SetEventObject(top);
  ev.SetCanVeto(true);
  PostStepEvent(top->GetEventHandler(), ev);
}

wxWindow* FindTopWindow(const wxString& title)
{
  for (wxWindow* w : wxTopLevelWindows) {
    if (i_IsLive(w) && w->GetLabel() == title)
      return w;
  }
  return nullptr;
}

namespace
{

bool i_PumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end)
      return pred();
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle(); // windows closed with Destroy() go here
    wxMilliSleep(5);
  }
  return true;
}

} // namespace

bool PumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
  return i_PumpUntil(pred, ScaledMs(timeoutMs));
}

void PumpFor(int ms)
{
  i_PumpUntil([] { return false; }, ms);
  // What was posted meanwhile is handled before the caller looks (a loaded machine may
  // not have got to it within ms).
  i_PumpUntil([] { return !wxTheApp->HasPendingEvents(); }, ScaledMs(1000));
}

bool Screenshot(const std::filesystem::path& png, wxWindow* window)
{
  std::vector<std::string> argv = {"import", "-window", "root"};
  if (window) {
    window->Raise();
    const wxRect r = window->GetScreenRect().Inflate(8);
    argv.push_back("-crop");
    argv.push_back(std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                   std::to_string(std::max(r.x, 0)) + "+" + std::to_string(std::max(r.y, 0)));
  }
  PumpFor(200); // let the windows paint
  argv.push_back(png.string());
  const RunResult_S r = RunCaptured(argv);
  return r.exitCode == 0 && std::filesystem::exists(png);
}

bool ScreenshotAs(const std::string& name, wxWindow* window)
{
  const char* folder = std::getenv("ZV_SCREENSHOTS");
  if (!folder || !*folder)
    return true;
  const std::filesystem::path dir(folder);
  std::filesystem::create_directories(dir);
  return Screenshot(dir / (name + ".png"), window);
}

} // namespace zvtest
