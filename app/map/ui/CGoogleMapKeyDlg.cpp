// CGoogleMapKeyDlg.cpp: the map key dialog (CGoogleMapKeyDlg.h).
#include "app/map/ui/CGoogleMapKeyDlg.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

CGoogleMapKeyDlg::CGoogleMapKeyDlg(wxWindow* parent)
    : ZvDialog_C(parent, "CGoogleMapKeyDlg", WxString(kStrCaption))
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* label = new wxStaticText(this, kIdLabel, wxString());
  label->SetLabelText(WxString(kStrLabel));
  m_pEdit = new wxTextCtrl(this, kIdKey, wxString(), wxDefaultPosition, wxSize(FromDIP(360), -1));
  m_pLink = new wxHyperlinkCtrl(this, kIdLink, WxString(kStrLink), GetLinkTarget());
  // OK is the default button, so Enter in the key field presses it and takes the key as typed.
  auto* ok = new wxButton(this, wxID_OK, WxString(61195));
  ok->SetDefault();
  col->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  col->Add(m_pEdit, 0, wxEXPAND | wxALL, 10);
  col->Add(m_pLink, 0, wxLEFT | wxRIGHT, 10);
  col->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 10);
  col->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(col);
  // No Cancel button: Escape and the close box cancel.
  SetEscapeId(wxID_NONE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnOk(); }, wxID_OK);
  Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { i_OnLink(); }, kIdLink);
  // Escape ends the dialog with wxID_CANCEL here; every other key is skipped on to the dialog and
  // its controls.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      EndModal(wxID_CANCEL);
    else
      e.Skip();
  });
  // The close box cancels as well; m_key stays empty, because only i_OnOk sets it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  m_pEdit->SetFocus();
}

wxString CGoogleMapKeyDlg::GetLinkTarget() const
{
  // The definition's default text is handed to LoadOptionText, or an empty one when the option has
  // no definition.
  const OptionDef_S* def = FindOptionDef(kOptMapKeySignupURL);
  return Wx(LoadOptionText(kOptMapKeySignupURL, def ? def->defText : u""));
}

void CGoogleMapKeyDlg::i_OnOk()
{
  m_key = Zq(m_pEdit->GetValue());
  EndModal(wxID_OK);
}

// The modal result is not looked at: a cancelled dialog gives an empty key, because only OK fills
// m_key.
zqStrW_C AskMapKey(wxWindow* parent)
{
  CGoogleMapKeyDlg dlg(parent);
  dlg.ShowModal();
  return dlg.GetMapKey();
}

void CGoogleMapKeyDlg::i_OnLink()
{
  // An empty target opens nothing.
  const zqStrW_C target = Zq(GetLinkTarget());
  if (!target.IsEmpty())
    GetShellUi()->OpenWithDesktop(target.GetText());
}
