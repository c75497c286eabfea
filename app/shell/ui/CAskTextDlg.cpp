// CAskTextDlg.cpp: the text prompt (CAskTextDlg.h).
#include "app/shell/ui/CAskTextDlg.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/ui/WxText.h"

// Titled with the program's display name; the starting text is selected and focused, so typing
// replaces it at once.
CAskTextDlg::CAskTextDlg(wxWindow* parent, const zqStrW_C& prompt, const zqStrW_C& text)
  : ZvDialog_C(parent, "CAskTextDlg", wxTheApp->GetAppDisplayName())
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* label = new wxStaticText(this, kIdPrompt, wxString());
  label->SetLabelText(Wx(prompt));
  m_edit = new wxTextCtrl(this, kIdEdit, Wx(text), wxDefaultPosition, wxSize(FromDIP(320), -1));
  col->Add(label, 0, wxALL, 10);
  col->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(col);
  m_edit->SelectAll();
  m_edit->SetFocus();
}

zqStrW_C CAskTextDlg::GetText() const
{
  // Read from the edit control at call time, converted from the toolkit's string.
  return Zq(m_edit->GetValue());
}
