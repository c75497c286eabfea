// CFlickrAuthDlg.h: the Flickr sign-in dialog.  One button walks through three steps:
// "Authorize..." asks the service for a request token and opens its authorisation page
// in the browser; the user types the code the page shows, and "Continue" trades it for
// the account's token, stores the account (active) and opens the user's map page;
// "Complete" closes the dialog with OK.  A failed service call shows its message and
// ends the dialog with kAuthFailed.  Window export layer; opened by the Flickr upload
// command while no account is stored.
#pragma once

#include "app/export/ServiceSignIn.h"
#include "platform/ui/ZvDialog_C.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CFlickrAuthDlg : public ZvDialog_C
{
public:
  enum : int { kIdText1 = 1234, kIdText2 = 1235, kIdLine = 1079, kIdVerifierLabel = 1236, kIdVerifier = 1237 };
  // ShowModal's result when a service call failed.
  static constexpr int kAuthFailed = -1;

  // The service addresses and key; the settings' by default.
  explicit CFlickrAuthDlg(wxWindow* parent, FlickrService_S service = FlickrService_S::FromSettings());

  bool IsPageOpened() const { return m_bPageOpened; }
  bool IsTokenReceived() const { return m_bTokenReceived; }

private:
  void i_OnOk(wxCommandEvent& event);
  void i_OnInit(wxInitDialogEvent& event);
  void i_OnVerifierText(wxCommandEvent& event);
  void i_Authorize();
  void i_Continue();
  void i_SetTexts(const wxString& text1, const wxString& text2, const wxString& button);

  FlickrSignIn_C m_signIn;
  wxStaticText* m_text1;
  wxStaticText* m_text2;
  wxStaticText* m_verifierLabel;
  wxTextCtrl* m_verifier;
  wxButton* m_ok;
  bool m_bTokenReceived = false;
  bool m_bPageOpened = false;
};

// The dialog over the application's top window; true when an account was stored and
// the dialog closed with "Complete".
bool RunFlickrAuthDialog();
