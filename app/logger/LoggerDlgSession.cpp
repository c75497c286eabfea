// LoggerDlgSession.cpp: the frame of a logger dialog's device action (LoggerDlgSession.h).
#include "app/logger/LoggerDlgSession.h"

#include "app/logger/GpsConfigTexts.h"
#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/ShellUi_V.h"

// m_progress is declared before m_session, so the display exists when the session is initialised
// and handed its raw pointer.
LoggerDlgSession_C::LoggerDlgSession_C(LogProgressFn callback)
  : m_progress(gpsCmdObj_C::BeginProgress(kStrConnecting))
{
  gpsCmdObj_C::InitSession(m_session, m_progress.get(), callback);
}

LoggerDlgSession_C::~LoggerDlgSession_C()
{
  // The session is closed before the display it reports to.
  m_session.Close();
  m_progress->Close();
}

void LoggerDlgSession_C::HideProgress()
{
  m_progress->Hide();
}
