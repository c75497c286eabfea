// CUploadGlobalSettingDlg.h: page 3 of the upload wizards: the service account, the
// privacy of the uploaded photos and the largest edge of the uploaded copies.  The
// Flickr page (CUploadGlobalSettingDlg) has Public or Private with "Open for friends"
// and "Open for family" (enabled only under Private); the locr page
// (CLocrGlobalSettingDlg) has four exclusive choices and adds and deletes accounts.
// At Finish the wizard calls ApplyToWizard, which copies the chosen stored account, the
// privacy bytes (into every queued item) and the edge.
// Window export layer; the upload wizards hold one each.
#pragma once

#include <functional>

#include <wx/panel.h>

#include "app/export/FlickrClient_C.h"
#include "app/export/LocrClient_C.h"

class UploadQueue_C;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;

// What both account pages hold: the account list, the privacy label, the size list.
class CUploadAccountPage_C : public wxPanel
{
public:
  enum : int {
    kIdAccountLabel = 1244,
    kIdAccount = 1359,
    kIdDelete = 1273,
    kIdNew = 1338,
    kIdPrivacyLabel = 1245,
    kIdPublic = 1238,
    kIdPrivate = 1239,
    kIdFriends = 1240,
    kIdFamily = 1241,
    kIdSizeLabel = 1246,
    kIdSize = 1242,
  };

  wxChoice* GetAccountChoice() const { return m_account; }
  wxChoice* GetSizeChoice() const { return m_size; }

protected:
  explicit CUploadAccountPage_C(wxWindow* parent);
  // Lays the page out with the privacy controls in their order.
  void i_LayOut(const std::vector<wxWindow*>& privacy);

  wxChoice* m_account;
  wxButton* m_delete;
  wxButton* m_new;
  wxChoice* m_size;
};

class CUploadGlobalSettingDlg : public CUploadAccountPage_C
{
public:
  explicit CUploadGlobalSettingDlg(wxWindow* parent);

  // Finish: account (every stored account of the chosen name), privacy into every
  // queued item, largest edge.
  void ApplyToWizard(CFlickrAuth_C& account, UploadQueue_C& queue, int32_t& maxEdge) const;

private:
  void i_OnPrivacy(wxCommandEvent& event);

  wxRadioButton* m_public;
  wxRadioButton* m_private;
  wxCheckBox* m_friends;
  wxCheckBox* m_family;
};

class CLocrGlobalSettingDlg : public CUploadAccountPage_C
{
public:
  explicit CLocrGlobalSettingDlg(wxWindow* parent);

  // True while an account is chosen (Finish needs one).
  bool HasAccount() const;
  // Called after New Account or Delete Account changed the list.
  void SetAccountsChangedHook(std::function<void()> hook) { m_onChanged = std::move(hook); }
  void ApplyToWizard(CLocrAuth_C& account, UploadQueue_C& queue, int32_t& maxEdge) const;

private:
  void i_OnDeleteAccount(wxCommandEvent& event);
  void i_OnNewAccount(wxCommandEvent& event);
  void i_Changed();

  wxRadioButton* m_public;
  wxRadioButton* m_private;
  wxRadioButton* m_friends;
  wxRadioButton* m_family;
  std::function<void()> m_onChanged;
};
