// CLocrAuthDlg.cpp: the locr sign-in dialog (CLocrAuthDlg.h).  The password field
// hides what is typed; the password goes only to the service and the secret store.
#include "app/export/ui/CLocrAuthDlg.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/export/ServiceSignIn.h"
#include "app/export/UploadLoop.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{
// Ids of the field labels, the caption and the empty-field message.
enum : uint32_t { kStrName = 57, kStrPassword = 187, kStrCaption = 410, kStrEmpty = 411 };
} // namespace

CLocrAuthDlg::CLocrAuthDlg(wxWindow* parent, LocrService_S service)
  : ZvDialog_C(parent, "CLocrAuthDlg", WxString(kStrCaption)), m_service(std::move(service))
{
  // Two columns with 6 px vertical and 8 px horizontal gaps; column 1 grows, so the fields take
  // any extra width.
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, kIdNameLabel, WxString(kStrName)), 0, wxALIGN_CENTER_VERTICAL);
  m_name = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(FromDIP(220), -1));
  grid->Add(m_name, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, kIdPasswordLabel, WxString(kStrPassword)), 0, wxALIGN_CENTER_VERTICAL);
  m_password = new wxTextCtrl(this, kIdPassword, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
  grid->Add(m_password, 1, wxEXPAND);

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxEXPAND | wxALL, 10);
  col->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(col);
  m_name->SetFocus();
}

// Called on OK; returning false keeps the dialog open with both texts as typed.
bool CLocrAuthDlg::TransferDataFromWindow()
{
  const zqStrW_C name = Zq(m_name->GetValue());
  const zqStrW_C password = Zq(m_password->GetValue());
  // Either field empty stops here, before any service call.
  if (name.IsEmpty() || password.IsEmpty()) {
    ShellMessageBox(LoadLocalizedString(kStrEmpty).GetText(), kMbOk);
    return false;
  }
  // Any nonzero code shows the locr error message and keeps the dialog open.
  const int32_t code = LocrSignIn(m_service, name, password);
  if (code != 0) {
    ShowLocrUploadError(code);
    return false;
  }
  return true;
}

bool RunLocrAuthDialog(wxWindow* parent)
{
  // A null parent falls back to the top window, or to none when there is no application object.
  CLocrAuthDlg dlg(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr));
  return dlg.ShowModal() == wxID_OK;
}
