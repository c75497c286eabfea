// CRenameDlg.cpp: the rename dialog (CRenameDlg.h).  A new name equal to the old one
// is accepted.
#include "app/shell/ui/CRenameDlg.h"

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/ShellDialogText.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{
// String ids used for the dialog's texts and its warning.
enum : uint32_t { kStrMustGiveName = 21, kStrEnterName = 27, kStrRename = 248, kStrOldName = 249, kStrNewName = 250 };
} // namespace

CRenameDlg::CRenameDlg(wxWindow* parent, const zqStrW_C& oldName)
  : ZvDialog_C(parent, "CRenameDlg", WxString(kStrRename)), m_strOldName(oldName)
{
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, kIdOldLabel, WxString(kStrOldName)), 0, wxALIGN_CENTER_VERTICAL);
  auto* old = new wxStaticText(this, kIdOldName, wxString());
  old->SetLabelText(Wx(oldName));
  grid->Add(old, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(this, kIdNewLabel, WxString(kStrNewName)), 0, wxALIGN_CENTER_VERTICAL);
  // The edit starts with the kStrEnterName text; the constructor then selects it all and gives it
  // focus, so typing replaces it.
  m_edit = new wxTextCtrl(this, kIdEdit, WxString(kStrEnterName), wxDefaultPosition, wxSize(FromDIP(220), -1));
  grid->Add(m_edit, 1, wxEXPAND);

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxEXPAND | wxALL, 10);
  col->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(col);
  m_edit->SelectAll();
  m_edit->SetFocus();
}

// Returning false keeps the dialog open; m_strNewName is set only when the name is accepted.
bool CRenameDlg::TransferDataFromWindow()
{
  const zqStrW_C name = Zq(m_edit->GetValue());
  // The placeholder text is passed in so an untouched placeholder counts as no name.
  if (!IsAcceptableNewName(name, LoadLocalizedString(kStrEnterName))) {
    ShellMessageBox(LoadLocalizedString(kStrMustGiveName).GetText(), kMbOk | kMbIconWarning);
    m_edit->SetFocus();
    return false;
  }
  m_strNewName = name;
  return true;
}
