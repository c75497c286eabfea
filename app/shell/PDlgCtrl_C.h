// PDlgCtrl_C.h: the controller a long operation keeps on its stack to drive a progress
// display: caption, button text, two message lines, bar position and range, Cancel.
// Texts and the range set before Run are stored and handed to the display Run starts
// (GetShellUi()->BeginProgress); the window form shows its window only at the first
// call 500 ms after Run, so a short operation shows nothing.  Headless shell layer;
// used by the command bodies of every subsystem.  UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"

class PDlgCtrl_C
{
public:
  PDlgCtrl_C();
  // Finish.
  ~PDlgCtrl_C();
  PDlgCtrl_C(const PDlgCtrl_C&) = delete;
  PDlgCtrl_C& operator=(const PDlgCtrl_C&) = delete;

  void SetTitle(const char16_t* text);
  // Stored for the display's start (applied again each time the button is pressed).
  void SetButtonText(const char16_t* text);
  // Line 1 or 2; any other line number stores nothing.
  void SetMessage(int32_t line, const char16_t* text);
  // Stores the range; the position reaches only a display that exists.
  void SetPosRange(int32_t pos, int32_t range);
  void SetPos(int32_t pos);
  void HideCancelButton();
  // Starts the display (once; later calls do nothing).
  void Run();
  bool IsCancelled();
  // Moves the display out of sight (before an error message).
  void Hide();
  // Ends the display at once (another dialog follows).
  void Close();
  // Ends and disposes of the display; idempotent.  A window still shown lingers one
  // more second on its own.
  void Finish();

  // The progress callback of long operations, user being the controller: false when
  // the user cancelled; else line 2 := text, bar := percent, true.
  static bool ProgressCallback(int32_t percent, const char16_t* text, void* user);

  const zqStrW_C& GetTitle() const { return m_title; }
  const zqStrW_C& GetLine(int32_t line) const { return line == 2 ? m_line2 : m_line1; }
  int32_t GetRange() const { return m_nRange; }

private:
  std::unique_ptr<UiProgress_V> m_display;
  zqStrW_C m_title;
  zqStrW_C m_button;
  zqStrW_C m_line1;
  zqStrW_C m_line2;
  int32_t m_nRange = 100;
  bool m_bHideCancel = false;
  bool m_bRun = false;
};
