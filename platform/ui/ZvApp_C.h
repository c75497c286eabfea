// ZvApp_C.h: the application base of the window program.  Starts the toolkit, puts
// the numeric locale back to "C" once GTK has set the user's locale (files, journals
// and protocol sentences keep '.' decimals), and closes the top window on SIGTERM or
// SIGINT the way the user would, ending the modal dialogs first, innermost first (a signal during the
// start-up waits for the start-up to end, so the close path always runs).  Window
// layer over wxWidgets; zelvoran's application object and the window tests'
// application derive from it.
#pragma once

#include <thread>

#include <wx/app.h>
#include <wx/timer.h>

class ZvApp_C : public wxApp
{
public:
  // Runs the steps every window process needs, then OnStart.
  bool OnInit() final;
  int OnExit() override;
  ~ZvApp_C() override;

  // LC_NUMERIC back to "C" (GTK's start-up set every category from the environment).
  static void ResetNumericLocale();
  // Handles events until the top-level window, shown already, is on the screen (at most
  // timeoutMs); false when it is not by then.  On X11 "on the screen" is the server's
  // map state (viewable: the window manager has framed and mapped it), not GTK's mapped
  // flag, which is set as GTK asks for the map; GTK asks only once the manager has told
  // it the size of its frame, and the manager maps it later still.  A dialog whose
  // parent the manager has not mapped yet is stacked on its own, and the parent covers
  // it.  Without a manager the server maps a window at once.
  static bool WaitUntilOnScreen(wxWindow* window, int timeoutMs);

protected:
  // The program's own start-up; false ends the program (OnExit is not called).
  virtual bool OnStart() = 0;
  // Called on the UI thread after a SIGTERM or SIGINT, once every modal dialog has
  // ended; the default closes the top window (or ends the main loop when there is none).
  virtual void OnQuitSignal();
  // Installs the SIGTERM and SIGINT handlers and the timer that looks at them.  May be
  // called first thing in OnStart: a signal that comes while OnStart runs ends the
  // start-up's modal dialogs and is acted on once OnStart has returned true.
  void WatchQuitSignals();
  // Waits for the font configuration's load, which reads the environment: setenv while
  // it runs can pull the environment from under its getenv (a crash). A start-up that
  // changes the environment calls this first.
  void WaitForFontConfig();

private:
  void i_CheckQuitSignal();
  static bool i_EndModalDialogs();

  wxTimer m_signalTimer;
  bool m_bStarting = false;
  // Reads the font configuration while the start-up builds its first windows (the
  // first text measured would otherwise wait for it on the UI thread).
  std::thread m_fontConfigLoad;
};
