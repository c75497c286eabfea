// CUploadGlobalSettingDlg.cpp: the upload wizards' account pages
// (CUploadGlobalSettingDlg.h).  The privacy bytes come from UploadPageRules; accounts
// are read and written through the options (secrets in the secret store).
#include "app/export/ui/CUploadGlobalSettingDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/export/UploadPageRules.h"
#include "app/export/ui/CLocrAuthDlg.h"
#include "app/export/ui/UploadPageParts.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{

// String ids of the page texts, turned into text by WxString and LoadLocalizedString.
enum : uint32_t {
  kStrDelete = 190,
  kStrNew = 191,
  kStrAccountName = 202,
  kStrPrivacy = 203,
  kStrPublic = 204,
  kStrPrivate = 205,
  kStrFriends = 206,
  kStrFamily = 207,
  kStrSizes = 208,
  kStrRemoveAsk = 409,
};

// Collects the usernames of stored accounts in stored order for the account choice; duplicate
// names are kept, one entry each.
template <class Account_T>
std::vector<zqStrW_C> i_Names(const std::vector<Account_T>& accounts)
{
  std::vector<zqStrW_C> names;
  for (const Account_T& a : accounts)
    names.push_back(a.username);
  return names;
}

} // namespace

// ---- Both pages ----------------------------------------------------------------------

CUploadAccountPage_C::CUploadAccountPage_C(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
  // The account and size choices and both buttons exist before any derived constructor runs, so
  // each page only adds its own privacy controls and then calls i_LayOut.
  m_account = new wxChoice(this, kIdAccount, wxDefaultPosition, FromDIP(wxSize(220, -1)));
  m_delete = new wxButton(this, kIdDelete, WxString(kStrDelete));
  m_new = new wxButton(this, kIdNew, WxString(kStrNew));
  m_size = new wxChoice(this, kIdSize, wxDefaultPosition, FromDIP(wxSize(300, -1)));
  // The size list is filled once here; both ApplyToWizard methods read the chosen edge back
  // through ChosenMaxEdge.
  FillPhotoSizeChoice(*m_size);
}

void CUploadAccountPage_C::i_LayOut(const std::vector<wxWindow*>& privacy)
{
  auto* accountRow = new wxBoxSizer(wxHORIZONTAL);
  accountRow->Add(new wxStaticText(this, kIdAccountLabel, WxString(kStrAccountName)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  accountRow->Add(m_account, 0, wxRIGHT, 8);
  accountRow->Add(m_delete, 0, wxRIGHT, 8);
  accountRow->Add(m_new, 0);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(accountRow, 0, wxALL, 10);
  col->Add(new wxStaticText(this, kIdPrivacyLabel, WxString(kStrPrivacy)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  // The indent is chosen by control type: check boxes go 40 DIPs in, radio buttons 20. On the
  // Flickr page Public and Private sit at 20 and Friends and Family at 40; on the locr page all
  // four radio buttons sit at 20.
  for (wxWindow* w : privacy) {
    // The Flickr page's two boxes sit under Private, indented.
    const int indent = FromDIP(dynamic_cast<wxCheckBox*>(w) ? 40 : 20);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->AddSpacer(indent);
    line->Add(w);
    col->Add(line, 0, wxTOP, FromDIP(6));
  }
  col->Add(new wxStaticText(this, kIdSizeLabel, WxString(kStrSizes)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  col->Add(m_size, 0, wxLEFT | wxTOP, 20);
  // The sizer is set only once every control exists, so a derived constructor must create its
  // privacy controls first and call i_LayOut exactly once.
  SetSizer(col);
}

// ---- Flickr ------------------------------------------------------------------------

CUploadGlobalSettingDlg::CUploadGlobalSettingDlg(wxWindow* parent) : CUploadAccountPage_C(parent)
{
  // The active name read with the accounts is passed to FillAccountChoice along with the names.
  zqStrW_C active;
  FillAccountChoice(*m_account, i_Names(*LoadFlickrAccountsFromReg(active)), active);
  // The page handles neither account button.
  m_delete->Hide();
  m_new->Hide();
  // wxRB_GROUP on Public starts the radio group, so Public and Private exclude each other.
  m_public = new wxRadioButton(this, kIdPublic, WxString(kStrPublic), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_private = new wxRadioButton(this, kIdPrivate, WxString(kStrPrivate));
  m_friends = new wxCheckBox(this, kIdFriends, WxString(kStrFriends));
  m_family = new wxCheckBox(this, kIdFamily, WxString(kStrFamily));
  // Public is the default, so the two boxes start checked but disabled; i_OnPrivacy enables them
  // only once Private is chosen.
  m_public->SetValue(true);
  m_friends->SetValue(true);
  m_family->SetValue(true);
  m_friends->Disable();
  m_family->Disable();
  i_LayOut({m_public, m_private, m_friends, m_family});
  // Both radio buttons are bound because a radio button sends its event only when it becomes
  // selected, never when it is cleared.
  m_public->Bind(wxEVT_RADIOBUTTON, &CUploadGlobalSettingDlg::i_OnPrivacy, this);
  m_private->Bind(wxEVT_RADIOBUTTON, &CUploadGlobalSettingDlg::i_OnPrivacy, this);
}

void CUploadGlobalSettingDlg::i_OnPrivacy(wxCommandEvent&)
{
  // The boxes keep their states while disabled; Public sends neither.
  const bool isPrivate = m_private->GetValue();
  m_friends->Enable(isPrivate);
  m_family->Enable(isPrivate);
}

void CUploadGlobalSettingDlg::ApplyToWizard(CFlickrAuth_C& account, UploadQueue_C& queue, int32_t& maxEdge) const
{
  // The chosen name is matched against the accounts read fresh from the store; each match is
  // assigned in turn, so with duplicate names the last one stays, and with no match the account is
  // left as it was.
  const zqStrW_C name = ChosenAccount(*m_account);
  zqStrW_C active;
  for (const FlickrAccount_S& stored : *LoadFlickrAccountsFromReg(active))
    if (stored.username == name)
      account = stored;
  // The Private button is not read: FlickrPagePrivacy gets Public's state and the two boxes'
  // values, which are kept even while the boxes are disabled.
  ApplyPrivacyToQueue(queue, FlickrPagePrivacy(m_public->GetValue(), m_friends->GetValue(), m_family->GetValue()));
  maxEdge = ChosenMaxEdge(*m_size);
}

// ---- locr --------------------------------------------------------------------------

CLocrGlobalSettingDlg::CLocrGlobalSettingDlg(wxWindow* parent) : CUploadAccountPage_C(parent)
{
  zqStrW_C active;
  FillAccountChoice(*m_account, i_Names(*LoadLocrAccountsFromReg(active)), active);
  // wxRB_GROUP on Public makes the four radio buttons one exclusive group.
  m_public = new wxRadioButton(this, kIdPublic, WxString(kStrPublic), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_friends = new wxRadioButton(this, kIdFriends, WxString(kStrFriends));
  m_family = new wxRadioButton(this, kIdFamily, WxString(kStrFamily));
  m_private = new wxRadioButton(this, kIdPrivate, WxString(kStrPrivate));
  m_public->SetValue(true);
  // Delete is enabled only while the choice has entries; i_Changed repeats this after every change
  // of the list.
  m_delete->Enable(!m_account->IsEmpty());
  i_LayOut({m_public, m_friends, m_family, m_private});
  m_delete->Bind(wxEVT_BUTTON, &CLocrGlobalSettingDlg::i_OnDeleteAccount, this);
  m_new->Bind(wxEVT_BUTTON, &CLocrGlobalSettingDlg::i_OnNewAccount, this);
  // Picking another account runs the hook too, so the wizard can check HasAccount again.
  m_account->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { i_Changed(); });
}

bool CLocrGlobalSettingDlg::HasAccount() const
{
  // Both an empty choice and one with nothing picked give false.
  return m_account->GetSelection() != wxNOT_FOUND;
}

void CLocrGlobalSettingDlg::i_Changed()
{
  m_delete->Enable(!m_account->IsEmpty());
  if (m_onChanged)
    m_onChanged();
}

void CLocrGlobalSettingDlg::i_OnDeleteAccount(wxCommandEvent&)
{
  zqStrW_C active;
  // The list is read fresh from the store, so the erase and save below rewrite what is stored.
  std::vector<LocrAccount_S> accounts = *LoadLocrAccountsFromReg(active);
  const int current = m_account->GetSelection();
  const zqStrW_C name = ChosenAccount(*m_account);
  zqStrW_C question;
  question.Format(LoadLocalizedString(kStrRemoveAsk).GetText(), name.GetText());
  // Any answer but Yes leaves the list and the store untouched.
  if (ShellMessageBox(question.GetText(), kMbYesNo) != kIdYes)
    return;
  // Only the first account with the chosen name is removed; returning right after the erase also
  // keeps the invalidated iterator from being advanced. If no stored name matches, nothing
  // changes.
  for (auto it = accounts.begin(); it != accounts.end(); ++it) {
    if (!(it->username == name))
      continue;
    accounts.erase(it);
    if (current != wxNOT_FOUND)
      m_account->Delete(static_cast<unsigned>(current));
    // The name the choice shows after the deletion is stored as the active account.
    SaveLocrAccountsToReg(accounts, ChosenAccount(*m_account).GetText());
    i_Changed();
    return;
  }
}

void CLocrGlobalSettingDlg::i_OnNewAccount(wxCommandEvent&)
{
  // A false result leaves the choice as it is.
  if (!RunLocrAuthDialog(this))
    return;
  zqStrW_C active;
  // The choice is rebuilt from the store with the stored active name, so an account added by the
  // dialog appears.
  FillAccountChoice(*m_account, i_Names(*LoadLocrAccountsFromReg(active)), active);
  i_Changed();
}

void CLocrGlobalSettingDlg::ApplyToWizard(CLocrAuth_C& account, UploadQueue_C& queue, int32_t& maxEdge) const
{
  const zqStrW_C name = ChosenAccount(*m_account);
  zqStrW_C active;
  for (const LocrAccount_S& stored : *LoadLocrAccountsFromReg(active)) {
    if (!(stored.username == name))
      continue;
    // Only name and password are copied; the account's other fields keep their values. Every match
    // is copied, so the last duplicate wins, and without a match the account is unchanged.
    account.username = stored.username;
    account.password = stored.password;
  }
  // kPrivate is the fallback: it stays when neither Public, Friends nor Family is on, which is the
  // case when the Private button is the chosen one.
  LocrPrivacyChoice choice = LocrPrivacyChoice::kPrivate;
  if (m_public->GetValue())
    choice = LocrPrivacyChoice::kPublic;
  else if (m_friends->GetValue())
    choice = LocrPrivacyChoice::kFriends;
  else if (m_family->GetValue())
    choice = LocrPrivacyChoice::kFamily;
  ApplyPrivacyToQueue(queue, LocrPagePrivacy(choice));
  maxEdge = ChosenMaxEdge(*m_size);
}
