// LoggerDlgSession.h: the frame of one device action of a logger dialog: a progress
// display titled "Connecting to GPS module..." and a logger session on the stored port
// options reporting to it; the session is closed and the display finished when the
// frame ends.  Headless logger layer; used by the configuration, log-format and AGPS
// dialogs' actions (LoggerConfigForm, AgpsForm).
#pragma once

#include <memory>

#include "app/logger/LogProgress_S.h"
#include "app/logger/LoggerSession_C.h"

class UiProgress_V;

class LoggerDlgSession_C
{
public:
  explicit LoggerDlgSession_C(LogProgressFn callback);
  ~LoggerDlgSession_C();
  LoggerDlgSession_C(const LoggerDlgSession_C&) = delete;
  LoggerDlgSession_C& operator=(const LoggerDlgSession_C&) = delete;

  LoggerSession_C& Session() { return m_session; }
  // Hides the progress display (before a message box); it is closed with the frame.
  // (Closing it here would leave its window pending deletion, and a message box
  // owned by that window would go with it.)
  void HideProgress();

private:
  std::unique_ptr<UiProgress_V> m_progress;
  LoggerSession_C m_session;
};
