// CUploadWizards.h: the Flickr and locr upload wizards: page 1 checks the photos (the
// queue is rebuilt when it is left), page 2 edits their titles, descriptions and tags,
// page 3 picks account, privacy and size; Finish copies page 3's choices into the
// queue and runs the upload loop under a progress display, then closes the wizard.
// Back, Next and Finish follow the page shown; locr's Finish needs an account.
// Window export layer; the main frame's upload commands open them through
// RunFlickrUploadWizard and RunLocrUploadWizard.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/export/UploadLoop.h"
#include "platform/ui/WizardSheet_C.h"

class CUploadSelPhotoDlg;
class CUploadPhotoSettingDlg;
class CUploadGlobalSettingDlg;
class CLocrGlobalSettingDlg;

// What both wizards share: the photos (not owned), the queue, the largest edge, pages
// 1 and 2 and the button rule.
class CUploadWizardBase_C : public WizardSheet_C
{
public:
  UploadQueue_C& GetQueue() { return m_queue; }
  int32_t GetMaxEdge() const { return m_maxEdge; }
  CUploadSelPhotoDlg* GetSelectPage() const { return m_selPage; }
  CUploadPhotoSettingDlg* GetSettingPage() const { return m_settingPage; }

protected:
  CUploadWizardBase_C(wxWindow* parent, const std::string& className, const wxString& caption,
                      std::vector<UploadPhoto_V*> photos);
  // Adds the three pages (the account page made by the derived wizard).
  void i_InitWizard(bool withProgress, wxWindow* accountPage);
  // The buttons of the account page while it is shown.
  virtual unsigned i_AccountPageButtons() const { return kWizBack | kWizFinish; }

  std::vector<UploadPhoto_V*> m_photos;
  UploadQueue_C m_queue;
  int32_t m_maxEdge = -1;
  CUploadSelPhotoDlg* m_selPage = nullptr;
  CUploadPhotoSettingDlg* m_settingPage = nullptr;
};

class CUploadPhotoWizard : public CUploadWizardBase_C
{
public:
  CUploadPhotoWizard(wxWindow* parent, const wxString& caption, std::vector<UploadPhoto_V*> photos);
  void InitWizard();
  const CFlickrAuth_C& GetAccount() const { return m_account; }
  CUploadGlobalSettingDlg* GetAccountPage() const { return m_accountPage; }

private:
  bool i_OnFinish();

  CFlickrAuth_C m_account;
  CUploadGlobalSettingDlg* m_accountPage = nullptr;
};

class CUploadLocrWizard : public CUploadWizardBase_C
{
public:
  CUploadLocrWizard(wxWindow* parent, const wxString& caption, std::vector<UploadPhoto_V*> photos);
  void InitWizard();
  // True after Finish when no photo failed.
  bool GetResult() const { return m_bResult; }
  CLocrGlobalSettingDlg* GetAccountPage() const { return m_accountPage; }

private:
  unsigned i_AccountPageButtons() const override;
  bool i_OnFinish();

  CLocrAuth_C m_account;
  CLocrGlobalSettingDlg* m_accountPage = nullptr;
  bool m_bResult = false;
};

// The wizards over the project's photos, captioned "Upload Photos to Flickr..." and
// "Upload Photos to Locr..."; locr: true when its upload ran with no failure.
void RunFlickrUploadWizard();
bool RunLocrUploadWizard();
