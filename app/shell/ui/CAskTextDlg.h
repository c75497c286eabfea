// CAskTextDlg.h: a prompt with one line of text to edit, on the dialog base.  Window
// shell layer; the window form of AskText (CShellUi_C).
#pragma once

#include "base/zqSys/zqStrW_C.h"
#include "platform/ui/ZvDialog_C.h"

class wxTextCtrl;

class CAskTextDlg : public ZvDialog_C
{
public:
  enum : int { kIdPrompt = 1001, kIdEdit = 1002 };

  CAskTextDlg(wxWindow* parent, const zqStrW_C& prompt, const zqStrW_C& text);
  // The text as it stood when OK was pressed.
  zqStrW_C GetText() const;

private:
  wxTextCtrl* m_edit;
};
