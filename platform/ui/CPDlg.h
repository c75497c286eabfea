// CPDlg.h: the progress window: caption, two message lines, a bar and a Cancel
// button.  It is not modal: a long operation on the UI thread drives it and pumps
// events from its progress calls (ZvPumpUi), while a wxWindowDisabler keeps the other
// windows from taking input.  The button, Enter, Escape and the close box all set the
// cancel flag; the window stays until its owner ends it.  Window layer; the shell's
// window form of the progress display (app/shell/ui/CProgressUi_C) owns it.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

class CPDlg : public wxDialog
{
public:
  // Control ids.
  enum : int { kIdButton = 1, kIdBar = 1001, kIdLine1 = 1002, kIdLine2 = 1003 };

  CPDlg(const wxString& caption, const wxString& buttonText, const wxString& line1,
        const wxString& line2);

  void SetLine(int line, const wxString& text);
  // The bar covers 0..range (any positive int); pos is kept inside it.
  void SetBar(int pos, int range);
  void HideButton();
  bool IsCancelled() const { return m_bCancelled; }
  wxGauge* GetBar() const { return m_bar; }

private:
  void i_Cancel();

  wxStaticText* m_line1;
  wxStaticText* m_line2;
  wxGauge* m_bar;
  wxButton* m_button;
  wxString m_buttonText;
  bool m_bCancelled = false;
};
