// CUploadWizards.cpp: the Flickr and locr upload wizards (CUploadWizards.h).  The
// loop itself (copies, clients, messages, cancel between photos) is RunUploadLoop.
#include "app/export/ui/CUploadWizards.h"

#include <wx/app.h>

#include "app/export/UploadPhotoAdapter.h"
#include "app/export/ui/CUploadGlobalSettingDlg.h"
#include "app/export/ui/CUploadPhotoSettingDlg.h"
#include "app/export/ui/CUploadSelPhotoDlg.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{

// String ids for the captions, the progress titles, the page titles and the progress display's
// second text.
enum : uint32_t {
  kStrFlickrCaption = 181,
  kStrUploadingFlickr = 186,
  kStrSelectPhotos = 192,
  kStrPhotoSetting = 196,
  kStrAccountSetting = 201,
  kStrUploadingLocr = 408,
  kStrLocrCaption = 33039,
  kStrCancel = 61196,
};

// Runs the loop under a progress display titled with the string.
UploadRun_S i_Upload(UploadService service, uint32_t titleId, UploadQueue_C& queue, int32_t maxEdge,
                     UploadClient_V& client)
{
  // The progress display is owned here and lives until RunUploadLoop returns, so it spans the
  // whole upload, and then it is destroyed.
  std::unique_ptr<UiProgress_V> progress = GetShellUi()->BeginProgress(
      LoadLocalizedString(titleId).GetText(), LoadLocalizedString(kStrCancel).GetText());
  return RunUploadLoop(service, queue, maxEdge, client, *progress);
}

wxWindow* i_TopWindow()
{
  // Without a running wxApp, the wizard is created with a null parent.
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Gives a non-owning view: the caller's vector of unique_ptr keeps the photos alive. Each opener
// keeps that vector in scope until ShowModal returns.
std::vector<UploadPhoto_V*> i_Pointers(const std::vector<std::unique_ptr<CPhotoUpload_C>>& photos)
{
  std::vector<UploadPhoto_V*> out;
  for (const auto& p : photos)
    out.push_back(p.get());
  return out;
}

} // namespace

// ---- Both wizards ----------------------------------------------------------------------

CUploadWizardBase_C::CUploadWizardBase_C(wxWindow* parent, const std::string& className, const wxString& caption,
                                         std::vector<UploadPhoto_V*> photos)
  : WizardSheet_C(parent, className, caption), m_photos(std::move(photos))
{
}

// Adds the pages in the order selection, settings, account, so the account page is index 2. Each
// onLeave resets the buttons to 0 before the next page's onEnter sets its own.
void CUploadWizardBase_C::i_InitWizard(bool withProgress, wxWindow* accountPage)
{
  // The queue starts empty and is filled only when the selection page is left. The settings page
  // holds a reference to it, so it sees the chosen photos.
  m_queue.Rebuild({});
  m_selPage = new CUploadSelPhotoDlg(GetPageParent(), m_photos, withProgress);
  m_settingPage = new CUploadPhotoSettingDlg(GetPageParent(), m_queue);

  WizardPageHooks_S select;
  select.onEnter = [this] { SetButtons(kWizNext); };
  select.onLeave = [this](WizardMove) {
    SetButtons(0);
    // The queue is rebuilt on every leave, whatever the move. Returning true never blocks the
    // move.
    m_selPage->RebuildQueue(m_queue);
    return true;
  };
  AddPage(m_selPage, WxString(kStrSelectPhotos), select);

  WizardPageHooks_S setting;
  setting.onEnter = [this] {
    SetButtons(kWizBack | kWizNext);
    m_settingPage->OnSetActive();
  };
  setting.onLeave = [this](WizardMove) {
    SetButtons(0);
    m_settingPage->OnKillActive();
    return true;
  };
  AddPage(m_settingPage, WxString(kStrPhotoSetting), setting);

  WizardPageHooks_S account;
  // The virtual call happens when the page is entered, long after construction, so locr's override
  // applies. Flickr keeps the base rule, Back|Finish.
  account.onEnter = [this] { SetButtons(i_AccountPageButtons()); };
  account.onLeave = [this](WizardMove) {
    SetButtons(0);
    return true;
  };
  AddPage(accountPage, WxString(kStrAccountSetting), account);
}

// ---- Flickr ----------------------------------------------------------------------------

CUploadPhotoWizard::CUploadPhotoWizard(wxWindow* parent, const wxString& caption, std::vector<UploadPhoto_V*> photos)
  : CUploadWizardBase_C(parent, "CUploadPhotoWizard", caption, std::move(photos))
{
}

void CUploadPhotoWizard::InitWizard()
{
  // The page must exist before i_InitWizard, which adds it as the third page. For the selection
  // page, Flickr passes true here and locr passes false.
  m_accountPage = new CUploadGlobalSettingDlg(GetPageParent());
  i_InitWizard(true, m_accountPage);
  SetFinishHook([this] { return i_OnFinish(); });
}

bool CUploadPhotoWizard::i_OnFinish()
{
  // The page's choices go into m_account, m_queue and m_maxEdge before the client is built from
  // m_account.
  m_accountPage->ApplyToWizard(m_account, m_queue, m_maxEdge);
  FlickrClient_C client(FlickrService_S::FromSettings(), m_account);
  FlickrUploadClient_C adapter(client);
  // The loop's result is not kept, so Finish always reports true.
  i_Upload(UploadService::kFlickr, kStrUploadingFlickr, m_queue, m_maxEdge, adapter);
  return true;
}

// ---- locr ------------------------------------------------------------------------------

CUploadLocrWizard::CUploadLocrWizard(wxWindow* parent, const wxString& caption, std::vector<UploadPhoto_V*> photos)
  : CUploadWizardBase_C(parent, "CUploadLocrWizard", caption, std::move(photos))
{
}

void CUploadLocrWizard::InitWizard()
{
  m_accountPage = new CLocrGlobalSettingDlg(GetPageParent());
  i_InitWizard(false, m_accountPage);
  // Accounts added or deleted on the page decide whether Finish can run.
  m_accountPage->SetAccountsChangedHook([this] {
    // Buttons are refreshed only while the account page is shown. On any other page, entering the
    // account page recomputes them anyway.
    if (GetCurrentPage() == 2)
      SetButtons(i_AccountPageButtons());
  });
  SetFinishHook([this] { return i_OnFinish(); });
}

unsigned CUploadLocrWizard::i_AccountPageButtons() const
{
  // With no account the result is Back only; with one or more accounts it is Back|Finish. The null
  // check covers a call before InitWizard has made the page.
  return m_accountPage && m_accountPage->HasAccount() ? kWizBack | kWizFinish : kWizBack;
}

bool CUploadLocrWizard::i_OnFinish()
{
  // Without an account, Finish returns false and nothing is copied or uploaded.
  if (!m_accountPage->HasAccount())
    return false;
  m_accountPage->ApplyToWizard(m_account, m_queue, m_maxEdge);
  LocrClient_C client(LocrService_S::FromSettings(), &m_account);
  LocrUploadClient_C adapter(client);
  // This is the only place m_bResult is set, so it stays false when the wizard closes without
  // Finish.
  m_bResult = i_Upload(UploadService::kLocr, kStrUploadingLocr, m_queue, m_maxEdge, adapter).AllOk();
  return true;
}

// ---- Openers ---------------------------------------------------------------------------

void RunFlickrUploadWizard()
{
  // The photos are owned here and outlive the wizard, which only holds pointers into them.
  const auto photos = MakeUploadPhotos(*CPhotoManager::GetInstance());
  CUploadPhotoWizard wizard(i_TopWindow(), WxString(kStrFlickrCaption), i_Pointers(photos));
  // InitWizard must run before ShowModal, since it adds the pages and the hooks.
  wizard.InitWizard();
  wizard.ShowModal();
}

bool RunLocrUploadWizard()
{
  const auto photos = MakeUploadPhotos(*CPhotoManager::GetInstance());
  CUploadLocrWizard wizard(i_TopWindow(), WxString(kStrLocrCaption), i_Pointers(photos));
  wizard.InitWizard();
  wizard.ShowModal();
  // The result is false when the wizard closed without Finish or when any photo failed.
  return wizard.GetResult();
}
