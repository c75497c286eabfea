// UploadPages_test.cpp: the upload wizards' pages under Xvfb, each in a frame: the
// selection page (all checked, selection checks, Select All, Clear Selection, the count,
// the queue in list order, an empty project, Cancel of the fill), the per-photo page
// (defaults once per queue, shared fields of a selection, Enter and focus giving a text
// to every selected photo), and the account pages (stored accounts, privacy bytes per
// choice, sizes, locr's Delete and New Account).
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/export/ui/CThumbListCtrl.h"
#include "app/export/ui/CUploadGlobalSettingDlg.h"
#include "app/export/ui/CUploadPhotoSettingDlg.h"
#include "app/export/ui/CLocrAuthDlg.h"
#include "app/export/ui/CUploadSelPhotoDlg.h"
#include "app/shell/Options.h"
#include "app/shell/ui/CShellUi_C.h"
#include "tests/app/export/PhotoServiceStandIn.h"
#include "tests/app/export/ui/UploadUiTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;
using namespace uploadtest;

namespace
{

class UploadPages : public testing::Test
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    InstallWindowShellUi();
    SetShellUi(&m_ui);
    m_frame = new wxFrame(nullptr, wxID_ANY, "Pages", wxDefaultPosition, wxSize(900, 600));
  }
  void TearDown() override
  {
    m_frame->Destroy();
    PumpFor(20);
    SetShellUi(nullptr);
  }
  void MakePhotos(int n)
  {
    for (int i = 0; i < n; ++i)
      m_photos.push_back(std::make_unique<FakePhoto_C>("IMG_" + std::to_string(100 + i) + ".jpg",
                                                       i % 2 ? "" : "Lake " + std::to_string(i), 47.0 + i, 8.0));
  }
  std::vector<UploadPhoto_V*> Photos() const
  {
    std::vector<UploadPhoto_V*> out;
    for (const auto& p : m_photos)
      out.push_back(p.get());
    return out;
  }
  template <class Page_T>
  Page_T* Host(Page_T* page)
  {
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(page, 1, wxEXPAND);
    m_frame->SetSizer(box);
    m_frame->Show();
    m_frame->Layout();
    PumpFor(30);
    return page;
  }
  // The per-photo page over a queue of n new photos.
  CUploadPhotoSettingDlg* PerPhotoPage(int n)
  {
    MakePhotos(n);
    m_queue.Rebuild(Photos());
    return Host(new CUploadPhotoSettingDlg(m_frame, m_queue));
  }
  static wxString Label(wxWindow* top, int id) { return static_cast<wxStaticText*>(NeedCtrl(top, id))->GetLabel(); }

  RecordingUi_C m_ui;
  wxFrame* m_frame = nullptr;
  std::vector<std::unique_ptr<FakePhoto_C>> m_photos;
  UploadQueue_C m_queue;
};

} // namespace

// ---- Selection page --------------------------------------------------------------------

TEST_F(UploadPages, SelectionListsEveryPhotoCheckedUnderAProgressDisplay)
{
  MakePhotos(12);
  auto* page = Host(new CUploadSelPhotoDlg(m_frame, Photos()));
  CThumbListCtrl* list = page->GetList();
  ASSERT_EQ(list->GetItemCount(), 12);
  EXPECT_EQ(list->GetCheckedCount(), 12);
  EXPECT_EQ(list->GetItemText(3), "IMG_103.jpg");
  EXPECT_EQ(list->GetItemData(3), m_photos[3].get());
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdCount), "12 / 12 selected");
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdHeading), "Please select photos to upload them:");
  // The fill's progress: title, each photo's name, positions over the photo count.
  EXPECT_EQ(m_ui.titles, (std::vector<std::string>{"Preparing photo list..."}));
  EXPECT_EQ(m_ui.progress.range, std::make_pair(0, 12));
  EXPECT_EQ(m_ui.progress.lines.front(), std::make_pair(1, std::string("Preparing photo list...")));
  EXPECT_EQ(m_ui.progress.lines.back(), std::make_pair(2, std::string("IMG_111.jpg")));
  EXPECT_TRUE(ScreenshotAs("upload_select_page", m_frame));
}

TEST_F(UploadPages, SelectedPhotosAreAlwaysChecked)
{
  MakePhotos(12);
  auto* page = Host(new CLocrSelPhotoDlg(m_frame, Photos()));
  CThumbListCtrl* list = page->GetList();
  EXPECT_TRUE(m_ui.titles.empty()); // locr fills without a progress display
  PressNow(page, CUploadSelPhotoDlg::kIdClear);
  EXPECT_EQ(list->GetCheckedCount(), 0);
  ClickItem(list, 2);
  ClickItem(list, 4, false, true); // three photos selected with the mouse
  EXPECT_EQ(list->GetCheckedCount(), 3);
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdCount), "3 / 12 selected");
  // Clearing the box of a selected photo checks it again at once.
  ClickCheckBox(list, 3);
  EXPECT_TRUE(list->IsChecked(3));
  // An unselected photo can be checked and unchecked freely.
  ClickCheckBox(list, 9);
  ClickCheckBox(list, 10);
  ClickCheckBox(list, 10);
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdCount), "4 / 12 selected");
  // Clear Selection unchecks all but the selected photos.
  PressNow(page, CUploadSelPhotoDlg::kIdClear);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(list->IsChecked(i), i >= 2 && i <= 4) << i;
  PressNow(page, CUploadSelPhotoDlg::kIdSelectAll);
  EXPECT_EQ(list->GetCheckedCount(), 12);
  EXPECT_EQ(list->GetHotItem(), 11);
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdCount), "12 / 12 selected");
}

TEST_F(UploadPages, LeavingQueuesTheCheckedPhotosInListOrder)
{
  MakePhotos(12);
  auto* page = Host(new CLocrSelPhotoDlg(m_frame, Photos()));
  CThumbListCtrl* list = page->GetList();
  PressNow(page, CUploadSelPhotoDlg::kIdClear);
  for (int i : {9, 1, 5, 11, 0})
    ClickCheckBox(list, i);
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdCount), "5 / 12 selected");
  UploadQueue_C queue;
  queue.Rebuild({m_photos[7].get()}); // an older queue goes
  page->RebuildQueue(queue);
  ASSERT_EQ(queue.Items().size(), 5u);
  const int want[] = {0, 1, 5, 9, 11};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(queue.Items()[i].photo, m_photos[static_cast<size_t>(want[i])].get());
    EXPECT_TRUE(queue.Items()[i].param.title.IsEmpty());
    EXPECT_EQ(queue.Items()[i].param.is_public, 0);
    EXPECT_EQ(queue.Items()[i].param.latitude, 0.0);
  }
}

TEST_F(UploadPages, NoPhotosGiveAnEmptyListAndAnEmptyQueue)
{
  auto* page = Host(new CUploadSelPhotoDlg(m_frame, {}));
  EXPECT_EQ(page->GetList()->GetItemCount(), 0);
  EXPECT_EQ(Label(page, CUploadSelPhotoDlg::kIdCount), "0 / 0 selected");
  page->GetList()->Refresh();
  page->GetList()->Update(); // paints with no item
  UploadQueue_C queue;
  page->RebuildQueue(queue);
  EXPECT_TRUE(queue.Items().empty());
}

TEST_F(UploadPages, CancelOfTheFillStopsMakingThumbnailsButListsEveryPhoto)
{
  MakePhotos(40);
  m_ui.progress.cancelAt = 3; // pressed while the third photo is listed
  auto* page = Host(new CUploadSelPhotoDlg(m_frame, Photos()));
  CThumbListCtrl* list = page->GetList();
  ASSERT_EQ(list->GetItemCount(), 40);
  EXPECT_EQ(list->GetCheckedCount(), 40);
  // The cells are made a few photos ahead (at most eight): those not started by then
  // stay white and their photos are never read.
  int asked = 0;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    const int n = m_photos[static_cast<size_t>(i)]->thumbnailsAsked;
    asked += n;
    const wxImage cell = list->GetItemBitmap(i).ConvertToImage();
    const bool white = cell.GetRed(60, 45) == 255 && cell.GetGreen(60, 45) == 255;
    EXPECT_EQ(white, n == 0);
    if (i < 2)
      EXPECT_EQ(n, 1);
    if (i >= 10)
      EXPECT_EQ(n, 0);
  }
  EXPECT_GE(asked, 2);
  EXPECT_LE(asked, 10);
}

// ---- Per-photo page ---------------------------------------------------------------------

TEST_F(UploadPages, PerPhotoPageWritesDefaultsOncePerQueue)
{
  auto* page = PerPhotoPage(3);
  UploadQueue_C& queue = m_queue;
  CThumbListCtrl* list = page->GetList();
  EXPECT_FALSE(list->HasCheckBoxes());
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemData(1), &queue.Items()[1]);
  EXPECT_EQ(queue.Items()[0].param.title.ToUtf8(), "IMG_100.jpg");
  EXPECT_EQ(queue.Items()[0].param.description.ToUtf8(), "Lake 0");
  EXPECT_EQ(queue.Items()[2].param.latitude, 49.0);
  EXPECT_EQ(Label(page, CUploadPhotoSettingDlg::kIdCount), "0 / 3 selected");
  // An edit survives leaving and coming back (Back from the account page).
  queue.Items()[0].param.title = u"Edited";
  page->OnKillActive();
  page->OnSetActive();
  EXPECT_EQ(queue.Items()[0].param.title.ToUtf8(), "Edited");
  // A new queue (the selection page was left again) gets its defaults again.
  queue.Rebuild({m_photos[1].get()});
  page->OnSetActive();
  EXPECT_EQ(queue.Items()[0].param.title.ToUtf8(), "IMG_101.jpg");
  EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(UploadPages, PerPhotoEditsShowAndSetWhatTheSelectionShares)
{
  auto* page = PerPhotoPage(4);
  UploadQueue_C& queue = m_queue;
  CThumbListCtrl* list = page->GetList();
  auto* title = static_cast<wxTextCtrl*>(NeedCtrl(page, CUploadPhotoSettingDlg::kIdTitle));
  auto* titleCheck = static_cast<wxCheckBox*>(NeedCtrl(page, CUploadPhotoSettingDlg::kIdTitleCheck));
  auto* tags = static_cast<wxTextCtrl*>(NeedCtrl(page, CUploadPhotoSettingDlg::kIdTags));
  queue.Items()[1].param.title = u"IMG_100.jpg"; // the same title as the first

  // One photo: its values, no check boxes, every edit enabled.
  ClickItem(list, 2);
  EXPECT_EQ(title->GetValue(), "IMG_102.jpg");
  EXPECT_FALSE(titleCheck->IsShown());
  EXPECT_TRUE(title->IsEnabled());
  EXPECT_EQ(Label(page, CUploadPhotoSettingDlg::kIdCount), "1 / 4 selected");
  // Two with the same title: shown, checked, enabled; the differing descriptions give
  // an empty, disabled edit.
  ClickItem(list, 0);
  ClickItem(list, 1, true);
  EXPECT_EQ(title->GetValue(), "IMG_100.jpg");
  EXPECT_TRUE(titleCheck->IsShown());
  EXPECT_TRUE(titleCheck->GetValue());
  EXPECT_TRUE(title->IsEnabled());
  auto* description = static_cast<wxTextCtrl*>(NeedCtrl(page, CUploadPhotoSettingDlg::kIdDescription));
  EXPECT_EQ(description->GetValue(), "Lake 0"); // "Lake 0" and empty agree
  // Three differing titles: empty and disabled until the box is checked.
  ClickItem(list, 2, true);
  EXPECT_EQ(title->GetValue(), "");
  EXPECT_FALSE(title->IsEnabled());
  EXPECT_FALSE(titleCheck->GetValue());
  SetCheckNow(page, CUploadPhotoSettingDlg::kIdTitleCheck, true);
  EXPECT_TRUE(title->IsEnabled());
  // Enter in the title gives all three selected photos the text.
  title->ChangeValue("Harbour");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, CUploadPhotoSettingDlg::kIdTitle);
  enter.SetEventObject(title);
  title->ProcessWindowEvent(enter);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(queue.Items()[i].param.title.ToUtf8(), "Harbour") << i;
  EXPECT_EQ(queue.Items()[3].param.title.ToUtf8(), "IMG_103.jpg");
  // Leaving the tags edit gives its text the same way.
  tags->ChangeValue("boats\nsea");
  wxFocusEvent leave(wxEVT_KILL_FOCUS, CUploadPhotoSettingDlg::kIdTags);
  leave.SetEventObject(tags);
  tags->ProcessWindowEvent(leave);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(queue.Items()[i].param.tags.ToUtf8(), "boats\nsea") << i;
  EXPECT_TRUE(ScreenshotAs("upload_per_photo_page", m_frame));
}

// ---- Account pages ----------------------------------------------------------------------

namespace
{
FlickrAccount_S i_Flickr(const char16_t* name, const char16_t* token)
{
  FlickrAccount_S a;
  a.username = name;
  a.nsid = u"1@N01";
  a.token = token;
  a.tokenSecret = u"ts";
  return a;
}
} // namespace

TEST_F(UploadPages, FlickrAccountPagePrivacyAndSizes)
{
  SaveFlickrAccountsToReg({i_Flickr(u"alice", u"t-alice"), i_Flickr(u"bob", u"t-bob")}, u"bob");
  auto* page = Host(new CUploadGlobalSettingDlg(m_frame));
  EXPECT_EQ(page->GetAccountChoice()->GetStringSelection(), "bob");
  EXPECT_FALSE(NeedCtrl(page, CUploadAccountPage_C::kIdDelete)->IsShown());
  EXPECT_FALSE(NeedCtrl(page, CUploadAccountPage_C::kIdNew)->IsShown());
  EXPECT_EQ(page->GetSizeChoice()->GetStringSelection(), "1280 pixels");
  auto* friends = static_cast<wxCheckBox*>(NeedCtrl(page, CUploadAccountPage_C::kIdFriends));
  EXPECT_TRUE(friends->GetValue());
  EXPECT_FALSE(friends->IsEnabled());
  EXPECT_TRUE(ScreenshotAs("upload_flickr_account_page", m_frame));

  MakePhotos(2);
  UploadQueue_C queue;
  queue.Rebuild(Photos());
  struct Case {
    int radio;
    bool friendsBox, familyBox;
    uint8_t pub, fri, fam;
  };
  const Case cases[] = {
      {CUploadAccountPage_C::kIdPrivate, true, true, 0, 1, 1},
      {CUploadAccountPage_C::kIdPrivate, false, true, 0, 0, 1},
      {CUploadAccountPage_C::kIdPublic, true, true, 1, 0, 0}, // boxes kept but not sent
  };
  for (const Case& c : cases) {
    PickRadioNow(page, c.radio);
    EXPECT_EQ(friends->IsEnabled(), c.radio == CUploadAccountPage_C::kIdPrivate);
    if (friends->IsEnabled()) {
      SetCheckNow(page, CUploadAccountPage_C::kIdFriends, c.friendsBox);
      SetCheckNow(page, CUploadAccountPage_C::kIdFamily, c.familyBox);
    }
    CFlickrAuth_C account;
    int32_t edge = 0;
    page->ApplyToWizard(account, queue, edge);
    for (const UploadItem_S& item : queue.Items()) {
      EXPECT_EQ(item.param.is_public, c.pub);
      EXPECT_EQ(item.param.is_friend, c.fri);
      EXPECT_EQ(item.param.is_family, c.fam);
    }
    EXPECT_EQ(account.token.ToUtf8(), "t-bob");
    EXPECT_EQ(edge, 1280);
  }
  page->GetSizeChoice()->SetSelection(5);
  page->GetAccountChoice()->SetSelection(0);
  CFlickrAuth_C account;
  int32_t edge = 0;
  page->ApplyToWizard(account, queue, edge);
  EXPECT_EQ(edge, -1); // "Full Size"
  EXPECT_EQ(account.username.ToUtf8(), "alice");
  EXPECT_EQ(account.tokenSecret.ToUtf8(), "ts");
}

TEST_F(UploadPages, LocrAccountPageChoicesAndDeletingTheLastAccount)
{
  LocrAccount_S bob;
  bob.username = u"bob";
  bob.password = u"pw";
  SaveLocrAccountsToReg({bob}, u"bob");
  auto* page = Host(new CLocrGlobalSettingDlg(m_frame));
  int changes = 0;
  page->SetAccountsChangedHook([&] { ++changes; });
  EXPECT_TRUE(page->HasAccount());
  MakePhotos(1);
  UploadQueue_C queue;
  queue.Rebuild(Photos());
  const std::pair<int, std::array<uint8_t, 3>> cases[] = {
      {CUploadAccountPage_C::kIdFriends, {0, 1, 0}},
      {CUploadAccountPage_C::kIdFamily, {0, 0, 1}},
      {CUploadAccountPage_C::kIdPrivate, {0, 0, 0}},
      {CUploadAccountPage_C::kIdPublic, {1, 0, 0}},
  };
  for (const auto& [radio, bytes] : cases) {
    PickRadioNow(page, radio);
    CLocrAuth_C account;
    int32_t edge = 0;
    page->ApplyToWizard(account, queue, edge);
    const FlickrUploadParam_S& p = queue.Items()[0].param;
    EXPECT_EQ((std::array<uint8_t, 3>{p.is_public, p.is_friend, p.is_family}), bytes) << radio;
    EXPECT_EQ(account.password.ToUtf8(), "pw");
  }
  // No keeps the account; Yes deletes it, saved at once.
  m_ui.QueueBoxAnswer(kIdNo);
  m_ui.QueueBoxAnswer(kIdYes);
  PressNow(page, CUploadAccountPage_C::kIdDelete);
  EXPECT_TRUE(page->HasAccount());
  PressNow(page, CUploadAccountPage_C::kIdDelete);
  ASSERT_EQ(m_ui.GetAnsweredBoxes().size(), 2u);
  EXPECT_EQ(m_ui.GetAnsweredBoxes()[0].ToUtf8(), "Are you sure you want to remove Locr Account bob?");
  EXPECT_FALSE(page->HasAccount());
  EXPECT_EQ(page->GetAccountChoice()->GetCount(), 0u);
  EXPECT_FALSE(NeedCtrl(page, CUploadAccountPage_C::kIdDelete)->IsEnabled());
  EXPECT_EQ(changes, 1);
  zqStrW_C active;
  EXPECT_TRUE(LoadLocrAccountsFromReg(active)->empty());
}

TEST_F(UploadPages, LocrNewAccountSignsInAndRefillsTheList)
{
  PhotoServiceStandIn stand;
  ASSERT_TRUE(stand.Running());
  SaveOptionText(u"LocrSiteAddress", zqStrW_C::FromUtf8(stand.Url("")).GetText());
  auto* page = Host(new CLocrGlobalSettingDlg(m_frame));
  EXPECT_FALSE(page->HasAccount());
  EXPECT_FALSE(NeedCtrl(page, CUploadAccountPage_C::kIdDelete)->IsEnabled());
  UiDriver_C drv;
  drv.OnWindow("Please input Locr account name and password", [](wxWindow* w) {
    SetText(w, CLocrAuthDlg::kIdName, wxString::FromUTF8(PhotoServiceStandIn::kLocrUser));
    SetText(w, CLocrAuthDlg::kIdPassword, wxString::FromUTF8(PhotoServiceStandIn::kLocrPassword));
    Click(w, wxID_OK);
  });
  drv.Start();
  PressNow(page, CUploadAccountPage_C::kIdNew);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  EXPECT_TRUE(page->HasAccount());
  EXPECT_EQ(page->GetAccountChoice()->GetStringSelection(), wxString::FromUTF8(PhotoServiceStandIn::kLocrUser));
  EXPECT_TRUE(NeedCtrl(page, CUploadAccountPage_C::kIdDelete)->IsEnabled());
}
