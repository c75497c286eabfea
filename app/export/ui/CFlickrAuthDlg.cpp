// CFlickrAuthDlg.cpp: the Flickr sign-in dialog (CFlickrAuthDlg.h).  The verifier row
// shows only while the dialog waits for the code; the request token's secret and the
// account's token stay in the sign-in object and the secret store.
#include "app/export/ui/CFlickrAuthDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{

// Ids of the localized texts this dialog shows; each of the three steps swaps the two labels and
// the button caption among them through i_SetTexts.
enum : uint32_t {
  kStrComplete = 174,
  kStrCaption = 175,
  kStrRequires = 176,
  kStrProcess = 177,
  kStrAuthorize = 178,
  kStrReturn = 179,
  kStrOnceDone = 180,
  kStrCopyCode = 252, // copy the code the service shows into the field
  kStrContinue = 253,
};
// Filled into the kStrRequires format by the constructor to build the first step's bold intro
// label.
constexpr const char16_t* kProgramName = u"Zelvoran RA Vurazuz O5";
// Wrap width of both labels in DIPs; i_SetTexts scales it with FromDIP before wrapping.
constexpr int kTextWidth = 380;

} // namespace

// The dialog starts in the first step: intro and process texts, "Authorize" on the button,
// verifier row hidden; the service is moved into the sign-in object.
CFlickrAuthDlg::CFlickrAuthDlg(wxWindow* parent, FlickrService_S service)
  : ZvDialog_C(parent, "CFlickrAuthDlg", WxString(kStrCaption)), m_signIn(std::move(service))
{
  zqStrW_C intro;
  intro.Format(LoadLocalizedString(kStrRequires).GetText(), kProgramName);
  m_text1 = new wxStaticText(this, kIdText1, wxString());
  m_text1->SetFont(m_text1->GetFont().Bold());
  m_text2 = new wxStaticText(this, kIdText2, wxString());
  m_verifierLabel = new wxStaticText(this, kIdVerifierLabel, Wx(LoadLocalizedText("text:FlickrVerifier")));
  m_verifier = new wxTextCtrl(this, kIdVerifier, wxString(), wxDefaultPosition, wxSize(FromDIP(160), -1));
  m_ok = new wxButton(this, wxID_OK, WxString(kStrAuthorize));
  // As default button, Return presses OK in every step, so Return alone walks the user through the
  // dialog.
  m_ok->SetDefault();

  auto* verifierRow = new wxBoxSizer(wxHORIZONTAL);
  verifierRow->Add(m_verifierLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  verifierRow->Add(m_verifier, 1, wxEXPAND);
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(m_ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, ZvUiText(kUiStrCancel)));
  buttons->Realize();

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(m_text1, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
  col->Add(m_text2, 0, wxEXPAND | wxALL, 12);
  col->Add(verifierRow, 0, wxEXPAND | wxALL, 12);
  col->Add(new wxStaticLine(this, kIdLine), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  col->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizer(col);
  // i_SetTexts fits the dialog while the verifier row is still shown; i_OnInit fits again after
  // the row is hidden.
  i_SetTexts(Wx(intro), WxString(kStrProcess), WxString(kStrAuthorize));
  col->Show(verifierRow, false);

  // The one OK handler drives all three steps and does not Skip, so the dialog ends only through
  // the EndModal calls below.
  Bind(wxEVT_BUTTON, &CFlickrAuthDlg::i_OnOk, this, wxID_OK);
  Bind(wxEVT_INIT_DIALOG, &CFlickrAuthDlg::i_OnInit, this);
  m_verifier->Bind(wxEVT_TEXT, &CFlickrAuthDlg::i_OnVerifierText, this);
}

// An empty text2 hides the second label; Layout and Fit then resize the dialog to the new texts,
// since the two labels change length between steps.
void CFlickrAuthDlg::i_SetTexts(const wxString& text1, const wxString& text2, const wxString& button)
{
  m_text1->SetLabelText(text1);
  m_text1->Wrap(FromDIP(kTextWidth));
  m_text2->SetLabelText(text2);
  m_text2->Wrap(FromDIP(kTextWidth));
  m_text2->Show(!text2.empty());
  m_ok->SetLabel(button);
  Layout();
  Fit();
}

void CFlickrAuthDlg::i_OnInit(wxInitDialogEvent& event)
{
  // The bold label measures its lines right only once the window exists.
  m_text1->InvalidateBestSize();
  Layout();
  Fit();
  event.Skip();
  m_ok->SetFocus(); // Return starts the sign-in
}

void CFlickrAuthDlg::i_OnOk(wxCommandEvent&)
{
  // The flags only move forward: neither set runs i_Authorize, page opened runs i_Continue, both
  // set close with wxID_OK.
  if (!m_bPageOpened)
    i_Authorize();
  else if (!m_bTokenReceived)
    i_Continue();
  else
    EndModal(wxID_OK);
}

void CFlickrAuthDlg::i_OnVerifierText(wxCommandEvent&)
{
  // "Continue" trades a typed code; without one there is nothing to send.
  if (m_bPageOpened && !m_bTokenReceived)
    m_ok->Enable(!m_verifier->GetValue().Strip(wxString::both).empty());
}

void CFlickrAuthDlg::i_Authorize()
{
  std::string authUrl;
  const int32_t code = m_signIn.Begin(authUrl);
  // Any nonzero code shows its message and ends with kAuthFailed, so RunFlickrAuthDialog returns
  // false.
  if (code != 0) {
    ShowFlickrError(code);
    EndModal(kAuthFailed);
    return;
  }
  GetShellUi()->OpenWithDesktop(zqStrW_C::FromUtf8(authUrl).GetText());
  m_bPageOpened = true;
  // Shows the row holding the verifier field, the same row the constructor hid.
  GetSizer()->Show(m_verifier->GetContainingSizer(), true);
  i_SetTexts(WxString(kStrCopyCode), wxString(), WxString(kStrContinue));
  // Stays disabled until i_OnVerifierText sees a non-blank code.
  m_ok->Enable(false);
  m_verifier->SetFocus();
}

void CFlickrAuthDlg::i_Continue()
{
  std::string mapUrl;
  // Trimmed the same way as in i_OnVerifierText, so the code sent is exactly the one that enabled
  // the button.
  const std::string verifier = m_verifier->GetValue().Strip(wxString::both).utf8_string();
  const int32_t code = m_signIn.Complete(verifier, mapUrl);
  if (code != 0) {
    ShowFlickrError(code);
    EndModal(kAuthFailed);
    return;
  }
  // An empty map address opens no page, but the step still succeeds.
  if (!mapUrl.empty())
    GetShellUi()->OpenWithDesktop(zqStrW_C::FromUtf8(mapUrl).GetText());
  m_bTokenReceived = true;
  GetSizer()->Show(m_verifier->GetContainingSizer(), false);
  // Enabled again by hand, because i_OnVerifierText stops changing the button once the token is
  // received.
  m_ok->Enable(true);
  i_SetTexts(WxString(kStrReturn), WxString(kStrOnceDone), WxString(kStrComplete));
  m_ok->SetFocus();
}

bool RunFlickrAuthDialog()
{
  CFlickrAuthDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  // True only for the EndModal(wxID_OK) of the third step; Cancel and kAuthFailed both give false.
  return dlg.ShowModal() == wxID_OK;
}
