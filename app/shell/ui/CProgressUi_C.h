// CProgressUi_C.h: the window form of a progress display (UiProgress_V).  The
// operation runs on the UI thread; at its first call 500 ms or more after the start
// the window (platform/ui/CPDlg) appears, and from then on its calls pump paint and
// input events at most about 30 times a second while the other windows are disabled,
// so nothing re-enters the model mid-operation.  Close ends the window at once; a
// window still up when the display is destroyed goes one second later by timer, and
// nobody waits for it.  Window shell layer; made by CShellUi_C::BeginProgress.
#pragma once

#include <memory>

#include "app/shell/ProgressPacer_C.h"
#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"

class CPDlg;
class wxWindowDisabler;

class CProgressUi_C : public UiProgress_V
{
public:
  CProgressUi_C(const char16_t* title, const char16_t* buttonText);
  ~CProgressUi_C() override;

  void SetLine(int32_t line, const char16_t* text) override;
  void SetRange(int32_t low, int32_t high) override;
  void SetPos(int32_t pos) override;
  bool IsCancelled() override;
  void Hide() override;
  void SetTitle(const char16_t* text) override;
  void HideCancelButton() override;
  void Close() override;

  // The window while it exists (tests look at it).
  CPDlg* GetWindow() const { return m_window; }

private:
  // Each call of the operation: shows the window when due, pumps events when due.
  void i_Call();
  void i_Show();
  void i_Apply();
  void i_ReleaseWindow(bool linger);

  ProgressPacer_C m_pacer;
  CPDlg* m_window = nullptr;
  std::unique_ptr<wxWindowDisabler> m_disabler;
  zqStrW_C m_title;
  zqStrW_C m_button;
  zqStrW_C m_line1;
  zqStrW_C m_line2;
  int32_t m_low = 0;
  int32_t m_high = 100;
  int32_t m_pos = 0;
  bool m_bHavePos = false; // a position came while the window existed
  bool m_bHideButton = false;
  bool m_bRequested = true; // the window may still appear
  bool m_bShown = false;    // the window is up (asking GTK costs more than a report)
  bool m_bJustPaced = false; // IsCancelled paced; the SetPos of the same report need not
  bool m_bCancelled = false;
};
