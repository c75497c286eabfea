// PDlgCtrl_C.cpp: the progress controller (PDlgCtrl_C.h).
#include "app/shell/PDlgCtrl_C.h"

#include "app/shell/LocalizedString.h"

// Caption and button text start from localized strings, so a display started without setters still
// shows both.
PDlgCtrl_C::PDlgCtrl_C() : m_title(LoadLocalizedText("text:PleaseWait")), m_button(LoadLocalizedString(61196)) {}

PDlgCtrl_C::~PDlgCtrl_C()
{
  // Ending the display here ties it to the controller's lifetime on the operation's stack.
  Finish();
}

void PDlgCtrl_C::SetTitle(const char16_t* text)
{
  m_title = text;
  if (m_display)
    m_display->SetTitle(text);
}

void PDlgCtrl_C::SetButtonText(const char16_t* text)
{
  m_button = text;
}

void PDlgCtrl_C::SetMessage(int32_t line, const char16_t* text)
{
  if (line != 1 && line != 2)
    return;
  (line == 1 ? m_line1 : m_line2) = text;
  if (m_display)
    m_display->SetLine(line, text);
}

void PDlgCtrl_C::SetPosRange(int32_t pos, int32_t range)
{
  m_nRange = range;
  if (!m_display)
    return;
  m_display->SetRange(0, range);
  m_display->SetPos(pos);
}

void PDlgCtrl_C::SetPos(int32_t pos)
{
  // Reuses the stored range: after SetPosRange(0, 200), SetPos(50) sends range 0 to 200 and
  // position 50.
  SetPosRange(pos, m_nRange);
}

void PDlgCtrl_C::HideCancelButton()
{
  m_bHideCancel = true;
  if (m_display)
    m_display->HideCancelButton();
}

void PDlgCtrl_C::Run()
{
  // Without this guard a second Run would replace m_display and drop the display already shown.
  if (m_bRun)
    return;
  m_bRun = true;
  // Setters called earlier could only store their values, so the lines, hidden Cancel and range
  // are replayed here.
  m_display = GetShellUi()->BeginProgress(m_title.GetText(), m_button.GetText());
  if (!m_line1.IsEmpty())
    m_display->SetLine(1, m_line1.GetText());
  if (!m_line2.IsEmpty())
    m_display->SetLine(2, m_line2.GetText());
  if (m_bHideCancel)
    m_display->HideCancelButton();
  m_display->SetRange(0, m_nRange);
}

bool PDlgCtrl_C::IsCancelled()
{
  return m_display && m_display->IsCancelled();
}

void PDlgCtrl_C::Hide()
{
  if (m_display)
    m_display->Hide();
}

void PDlgCtrl_C::Close()
{
  if (m_display)
    m_display->Close();
}

void PDlgCtrl_C::Finish()
{
  m_display.reset();
}

bool PDlgCtrl_C::ProgressCallback(int32_t percent, const char16_t* text, void* user)
{
  auto* ctrl = static_cast<PDlgCtrl_C*>(user);
  if (ctrl->IsCancelled())
    return false;
  ctrl->SetMessage(2, text);
  ctrl->SetPos(percent);
  return true;
}
