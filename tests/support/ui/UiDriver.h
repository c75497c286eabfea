// UiDriver.h: the in-process driver of the window tests.  A 50 ms wxTimer runs
// scripted steps in order; a step waits until its window (or the state it names) is
// there, then acts on it the way the user would: it sets a control found by id and posts
// that control's own event, so the real handlers (and EndModal) run.  The next step
// starts only once every event a step posted was handled (and the queue of pending
// events ran dry, or a second passed), as a user's next click comes after the last one
// was seen.  Timers fire inside modal loops, and the progress display's pump ticks the
// driver too.  Each step has a deadline (60 s times ZV_TEST_TIME_FACTOR): a test whose
// step is stuck fails naming that step and the shown windows on standard error, and every
// modal dialog ends (again every 2 s) so the test can finish.  A modal dialog still open
// that long after the last step ran fails the test the same way.
// Test-only; used by every test under a ui/ folder (see tests/README.md).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

class wxWindow;

namespace zvtest
{

// Starts the toolkit once per test program (an application derived from the program's
// application base, with the shell's text lookup installed) and keeps an event loop
// active, so dialogs, timers and yields work from a test body.
void EnsureUiApp();

class UiDriver_C : public wxEvtHandler
{
public:
  using Match = std::function<bool(wxWindow*)>;
  using Act = std::function<void(wxWindow*)>;

  UiDriver_C();
  ~UiDriver_C() override;
  UiDriver_C(const UiDriver_C&) = delete;
  UiDriver_C& operator=(const UiDriver_C&) = delete;

  // Waits for a shown top-level window with this title, then runs act on it.
  UiDriver_C& OnWindow(const wxString& title, Act act);
  // Waits for a shown top-level window that match accepts (what names it in failures).
  UiDriver_C& OnWindowWhere(const std::string& what, Match match, Act act);
  // Waits for a shown modal dialog (any), then runs act on it.
  UiDriver_C& OnModal(Act act);
  // Runs fn once the steps before it are done (no window needed).
  UiDriver_C& Then(std::function<void()> fn);
  // Waits until done() holds (what names it in failures); no window needed.
  UiDriver_C& WaitFor(const std::string& what, std::function<bool()> done);
  // Lets ms pass before the next step (only for checking that something does not happen
  // within a time: a state to wait for is a WaitFor).
  UiDriver_C& Wait(int ms);

  // Starts the step timer and the watchdog.
  void Start();
  // A step's deadline before the time factor (60 s unless a test of the driver itself
  // shortens it).
  void SetWatchdogMs(int ms) { m_watchdogMs = ms; }
  // One attempt at the current step (the timer and the progress pump call it).
  void Tick();
  bool AllDone() const { return m_next >= m_steps.size(); }
  // What the step being waited for is ("" when done).
  std::string Pending() const;

private:
  struct i_Step_S {
    std::string what;
    Match match;             // null: no window needed
    Act act;
    std::function<void()> fn;
    int waitMs = 0;
    std::function<bool()> until; // null: nothing to wait for
  };

  void i_Watchdog();
  void i_FailStuck(const std::string& why);
  bool i_Settled();
  void i_StepDone();
  bool i_OtherDriverBusy() const;

  std::vector<i_Step_S> m_steps;
  std::size_t m_next = 0;
  std::chrono::steady_clock::time_point m_waitStart{};
  bool m_waiting = false;
  bool m_inTick = false;
  bool m_bStuck = false;
  bool m_bStarted = false;
  bool m_bSettling = false;  // the last step's events are not all handled yet
  int m_settleTicks = 0;
  int m_watchdogMs = 60000;
  int m_pumpHook = 0;
  wxTimer m_stepTimer;
  wxTimer m_watchdog;
};

// ---- Acting on windows -------------------------------------------------------------

// The control with id inside top (null when none).
wxWindow* FindCtrl(wxWindow* top, int id);
// Finds a control or fails the test (ADD_FAILURE) and returns null.
wxWindow* NeedCtrl(wxWindow* top, int id);
// Sets a text control's (or combo box's) text and posts its wxEVT_TEXT.
void SetText(wxWindow* top, int id, const wxString& text);
wxString GetText(wxWindow* top, int id);
// Posts wxEVT_BUTTON from the button with id (as a click does).
void Click(wxWindow* top, int id);
// Sets a check box and posts its wxEVT_CHECKBOX.
void SetCheck(wxWindow* top, int id, bool checked);
// Posts event to handler as wxPostEvent does; the driver's next step waits until it was
// handled (or the handler is gone).  For events of a test's own helpers.
void PostStepEvent(wxEvtHandler* handler, const wxEvent& event);
// Posts a key press (wxEVT_CHAR_HOOK) to top: WXK_ESCAPE, WXK_RETURN ...
void PressKey(wxWindow* top, int keyCode);
// Posts the close box's event to top.
void CloseBox(wxWindow* top);

// The shown top-level window with this title (null when none).
wxWindow* FindTopWindow(const wxString& title);
// Pumps events until pred holds or timeoutMs (times the time factor) passed; returns
// pred().
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs);
// Pumps events for ms (not scaled: a time to let pass, not a deadline), then until no
// posted event waits (at most a second, scaled).
void PumpFor(int ms);
// Saves the screen as a PNG (ImageMagick's import), cut to window's rectangle (with a
// small margin) when one is given: window tests share one X display, so the whole
// screen may show other tests' windows.  False when it failed.
bool Screenshot(const std::filesystem::path& png, wxWindow* window = nullptr);
// Screenshot into $ZV_SCREENSHOTS/<name>.png when that variable names a folder (run
// such tests one at a time: windows of tests running side by side would overlap);
// true without a picture otherwise.
bool ScreenshotAs(const std::string& name, wxWindow* window = nullptr);

} // namespace zvtest
