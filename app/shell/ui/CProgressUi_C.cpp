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
  if (linger) {
    i_Apply(); // the second it stays up, it shows where the operation ended
    new i_Linger_C(window);
  } else {
    window->Destroy();
  }
  m_window = nullptr;
  m_bShown = false;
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
  m_bShown = true;
}

// Brings the window up to the stored texts and position (it compares before it
// touches GTK).
void CProgressUi_C::i_Apply()
{
  m_window->SetLine(1, Wx(m_line1));
  m_window->SetLine(2, Wx(m_line2));
  if (m_bHavePos) {
    if (m_bHideButton)
      m_window->HideButton();
    m_window->SetBar(m_pos - m_low, m_high - m_low);
  }
}

void CProgressUi_C::i_Call()
{
  if (!m_window) {
    if (!m_bRequested || !m_pacer.ShowDue())
      return;
    i_Show();
  }
  if (m_bShown && m_pacer.TakePump()) {
    i_Apply();
    ZvPumpUi();
  }
}

void CProgressUi_C::SetLine(int32_t line, const char16_t* text)
{
  if (line == 1)
    m_line1 = text;
  else if (line == 2)
    m_line2 = text;
}

void CProgressUi_C::SetRange(int32_t low, int32_t high)
{
  m_low = low;
  m_high = high;
}

void CProgressUi_C::SetPos(int32_t pos)
{
  // A position reported before the window exists is dropped: the bar starts at 0.
  if (m_window) {
    m_pos = pos;
    m_bHavePos = true;
  }
  // A report asks IsCancelled first, which paced already: one clock reading a report.
  if (m_bJustPaced)
    m_bJustPaced = false;
  else
    i_Call();
}

bool CProgressUi_C::IsCancelled()
{
  i_Call();
  m_bJustPaced = true;
  if (m_window && m_window->IsCancelled())
    m_bCancelled = true;
  return m_bCancelled;
}

void CProgressUi_C::Hide()
{
  m_bRequested = false;
  m_bShown = false;
  m_disabler.reset();
  if (m_window)
    m_window->Hide();
}

void CProgressUi_C::SetTitle(const char16_t* text)
{
  m_title = text;
  if (m_window)
    m_window->SetTitle(Wx(m_title));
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
