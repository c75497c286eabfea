// CLocrAuthDlg.h: the locr sign-in dialog: user name and password, checked with the
// service on OK; an account that passes is stored (active) and the dialog closes.  An
// empty field, or a check that fails, shows its message and keeps the dialog open with
// the typed texts.  Window export layer; opened by the locr upload command while no
// account is stored and by the locr account page's "New Account...".
#pragma once

#include "app/export/LocrClient_C.h"
#include "platform/ui/ZvDialog_C.h"

class wxTextCtrl;

class CLocrAuthDlg : public ZvDialog_C
{
public:
  enum : int { kIdName = 1226, kIdPassword = 1358, kIdNameLabel = 1244, kIdPasswordLabel = 1339 };

  explicit CLocrAuthDlg(wxWindow* parent, LocrService_S service = LocrService_S::FromSettings());

  bool TransferDataFromWindow() override;

private:
  LocrService_S m_service;
  wxTextCtrl* m_name;
  wxTextCtrl* m_password;
};

// The dialog over parent (null: the application's top window); true when an account
// was stored.
bool RunLocrAuthDialog(wxWindow* parent = nullptr);
