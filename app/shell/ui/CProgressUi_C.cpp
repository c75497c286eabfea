// CProgressUi_C.cpp: the window form of a progress display (CProgressUi_C.h).  The
// position is only shown by a window that exists (earlier positions are dropped);
// texts are kept for the window's start.
#include "app/shell/ui/CProgressUi_C.h"

#include <wx/timer.h>
#include <wx/utils.h>

#include "app/shell/ui/WxText.h"
#include "platform/ui/CPDlg.h"
#include "platform/ui/UiPump.h"

namespace
{

// Ends a finished display's window one second later; deletes itself.
class i_Linger_C : public wxTimer
{
public:
  explicit i_Linger_C(CPDlg* window) : m_window(window)
  {
    StartOnce(int(ProgressPacer_C::kLinger.count()));
  }
  void Notify() override
  {
    m_window->Destroy();
    delete this;
  }

private:
  CPDlg* m_window;
};

} // namespace

CProgressUi_C::CProgressUi_C(const char16_t* title, const char16_t* buttonText)
  : m_title(title), m_button(buttonText)
{
}

CProgressUi_C::~CProgressUi_C()
{
  m_bRequested = false;
  i_ReleaseWindow(true);
}

void CProgressUi_C::i_ReleaseWindow(bool linger)
{
  m_disabler.reset();
  if (!m_window)
    return;
  CPDlg* window = m_window;
  m_window = nullptr;
  if (linger)
    new i_Linger_C(window);
  else
    window->Destroy();
}

void CProgressUi_C::i_Show()
{
  // A title equal to line 1 would show the same text twice: the caption stays empty.
  const zqStrW_C caption = m_title.Std() == m_line1.Std() ? zqStrW_C() : m_title;
  m_window = new CPDlg(Wx(caption), Wx(m_button), Wx(m_line1), Wx(m_line2));
  if (m_bHideButton)
    m_window->HideButton();
  m_disabler = std::make_unique<wxWindowDisabler>(m_window);
  m_window->Show();
  m_window->Raise();
}

void CProgressUi_C::i_Call()
{
  if (!m_window) {
    if (!m_bRequested || !m_pacer.ShowDue())
      return;
    i_Show();
  }
  if (m_window->IsShown() && m_pacer.TakePump())
    ZvPumpUi();
}

void CProgressUi_C::SetLine(int32_t line, const char16_t* text)
{
  if (line != 1 && line != 2)
    return;
  zqStrW_C& stored = line == 1 ? m_line1 : m_line2;
  if (stored.Std() != (text ? std::u16string_view(text) : std::u16string_view())) {
    stored = text;
    if (m_window)
      m_window->SetLine(line, Wx(stored));
  }
  i_Call();
}

void CProgressUi_C::SetRange(int32_t low, int32_t high)
{
  m_low = low;
  m_high = high;
  i_Call();
}

void CProgressUi_C::SetPos(int32_t pos)
{
  if (m_window) {
    if (m_bHideButton)
      m_window->HideButton();
    m_window->SetBar(pos - m_low, m_high - m_low);
  }
  i_Call();
}

bool CProgressUi_C::IsCancelled()
{
  i_Call();
  if (m_window && m_window->IsCancelled())
    m_bCancelled = true;
  return m_bCancelled;
}

void CProgressUi_C::Hide()
{
  m_bRequested = false;
  m_disabler.reset();
  if (m_window)
    m_window->Hide();
}

void CProgressUi_C::SetTitle(const char16_t* text)
{
  m_title = text;
  if (m_window)
    m_window->SetTitle(Wx(m_title));
  i_Call();
}

void CProgressUi_C::HideCancelButton()
{
  m_bHideButton = true;
}

void CProgressUi_C::Close()
{
  m_bRequested = false;
  if (m_window && m_window->IsCancelled())
    m_bCancelled = true;
  i_ReleaseWindow(false);
}
