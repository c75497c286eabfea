// UploadWizard_test.cpp: both upload wizards under Xvfb over a project with five real
// JPEGs, against the loopback stand-in (the program's own key and secret, the addresses
// from the options): Next, Next, Finish with a title typed on page 2 and privacy and
// size chosen on page 3; what the service received (titles, privacy bytes, copies
// resized as exiftool reads them), the Flickr ids as sqlite3 reads them, the progress
// lines, the originals unchanged and no temporary folder left; a failing second photo
// with its message and no result; Cancel during the third photo; locr's Finish only
// with an account.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "app/export/UploadPhotoAdapter.h"
#include "app/export/ui/CThumbListCtrl.h"
#include "app/export/ui/CLocrAuthDlg.h"
#include "app/export/ui/CUploadGlobalSettingDlg.h"
#include "app/export/ui/CUploadPhotoSettingDlg.h"
#include "app/export/ui/CUploadWizards.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/Options.h"
#include "app/shell/ProgramData.h"
#include "app/shell/ui/CShellUi_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/app/export/PhotoServiceStandIn.h"
#include "tests/app/export/ui/UploadUiTestUtil.h"
#include "tests/app/photos/PhotoTestUtil.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;
using namespace uploadtest;

namespace fs = std::filesystem;

namespace
{

// Returns the hex digest alone: sha256sum prints the 64 hex characters first, followed by the file
// name, so cutting at 64 keeps only the digest.
std::string Sha(const fs::path& p)
{
  return RunCaptured({"sha256sum", p.string()}).out.substr(0, 64);
}

// Each test starts with five 1600×1200 JPEGs, P1.jpg to P5.jpg, added to the photo manager, and
// upload adapters over them. It also has a running photo service with the program's default Flickr
// key and secret, and m_ui, which records progress titles, lines, range and position.
class UploadWizard : public phototest::PhotoTest
{
protected:
  void SetUp() override
  {
    PhotoTest::SetUp();
    EnsureUiApp();
    InstallWindowShellUi();
    SetShellUi(&m_ui);
    // Temporary files go under Dir()/tmp through TMPDIR, so ExpectOriginalsAndNoTemporaryFolder
    // can list exactly what the upload left there. The received folder keeps each file the service
    // was sent.
    fs::create_directories(Dir() / "tmp");
    fs::create_directories(Dir() / "received");
    setenv("TMPDIR", (Dir() / "tmp").c_str(), 1);
    PhotoServiceStandIn::Options_S options;
    options.key = kDefaultFlickrApiKey;
    options.secret = kDefaultFlickrSharedSecret;
    options.keepFiles = (Dir() / "received").string();
    m_stand = std::make_unique<PhotoServiceStandIn>(options);
    // A fatal failure inside SetUp skips the test body, so no test runs against a service that did
    // not start.
    ASSERT_TRUE(m_stand->Running());
    m_stand->PointSettingsHere();
    // Photo i is stamped 06:3i:00, e.g. P3.jpg at 06:32:00. Each file's digest is taken before any
    // upload, so the originals can be compared afterwards.
    for (int i = 0; i < 5; ++i) {
      const fs::path p = phototest::MakePhoto(Dir() / ("P" + std::to_string(i + 1) + ".jpg"),
                                              "2008:05:01 06:3" + std::to_string(i) + ":00", {}, 1600, 1200);
      ASSERT_TRUE(CPhotoManager::GetInstance()->AddPhoto(zqStrW_C::FromUtf8(p.string())));
      m_sha.push_back(Sha(p));
    }
    // Photos() hands out raw pointers into this vector, so it has to stay filled for as long as a
    // wizard uses them.
    m_photos = MakeUploadPhotos(*CPhotoManager::GetInstance());
  }
  void TearDown() override
  {
    // The adapters are dropped before PhotoTest::TearDown. The shell UI pointer is cleared because
    // m_ui is destroyed with the fixture.
    m_photos.clear();
    SetShellUi(nullptr);
    unsetenv("TMPDIR");
    PhotoTest::TearDown();
  }
  std::vector<UploadPhoto_V*> Photos() const
  {
    std::vector<UploadPhoto_V*> out;
    for (const auto& p : m_photos)
      out.push_back(p.get());
    return out;
  }
  static WizardSheet_C* Sheet(wxWindow* w) { return dynamic_cast<WizardSheet_C*>(w); }
  // Waits for page index of the wizard, then acts.
  static UiDriver_C::Match OnPage(int index)
  {
    // Windows that are not wizard sheets fail the dynamic_cast and never match. A sheet matches
    // only while it shows that page index.
    return [index](wxWindow* w) { return Sheet(w) && Sheet(w)->GetCurrentPage() == index; };
  }
  std::vector<std::string> ProgressLines(int32_t line) const
  {
    std::vector<std::string> out;
    for (const auto& [n, text] : m_ui.progress.lines)
      if (n == line)
        out.push_back(text);
    return out;
  }
  void ExpectOriginalsAndNoTemporaryFolder()
  {
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Sha(Dir() / ("P" + std::to_string(i + 1) + ".jpg")), m_sha[static_cast<size_t>(i)]);
    // The run's copies folder is gone (the photo layer keeps its own thumbnail folder).
    for (const auto& e : fs::directory_iterator(Dir() / "tmp"))
      EXPECT_NE(e.path().filename().string().rfind("zvupload-", 0), 0u) << "left behind: " << e.path();
  }

  RecordingUi_C m_ui;
  std::unique_ptr<PhotoServiceStandIn> m_stand;
  std::vector<std::unique_ptr<CPhotoUpload_C>> m_photos;
  std::vector<std::string> m_sha;
};

} // namespace

TEST_F(UploadWizard, FlickrUploadsFivePhotosAsChosen)
{
  // The signed-in account is saved as the current one, so page 3 is expected to offer Back and
  // Finish without any sign-in step.
  const CFlickrAuth_C account = m_stand->SignIn();
  ASSERT_FALSE(account.token.IsEmpty());
  SaveFlickrAccountsToReg({account}, account.username.GetText());
  CUploadPhotoWizard wizard(nullptr, "Upload Photos to Flickr...", Photos());
  wizard.InitWizard();
  UiDriver_C drv;
  drv.OnWindowWhere("page 1", OnPage(0), [&](wxWindow* w) {
       EXPECT_EQ(Sheet(w)->GetButtons(), unsigned(kWizNext));
       Click(w, WizardSheet_C::kIdNext);
     })
      .OnWindowWhere("page 2", OnPage(1), [&](wxWindow* w) {
        EXPECT_EQ(Sheet(w)->GetButtons(), unsigned(kWizBack | kWizNext));
        // Item 0 is selected first so the typed title applies to P1 alone. The Enter event is
        // processed at once, so the title is taken before Next is pressed. Upload 0 carries it,
        // and the other uploads keep their file names.
        ClickItem(wizard.GetSettingPage()->GetList(), 0);
        auto* title = static_cast<wxTextCtrl*>(NeedCtrl(w, CUploadPhotoSettingDlg::kIdTitle));
        title->ChangeValue(wxString::FromUTF8("Hafen \xC3\xBC & Co"));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, CUploadPhotoSettingDlg::kIdTitle);
        enter.SetEventObject(title);
        title->ProcessWindowEvent(enter);
        Click(w, WizardSheet_C::kIdNext);
      })
      .OnWindowWhere("page 3", OnPage(2), [&](wxWindow* w) {
        EXPECT_EQ(Sheet(w)->GetButtons(), unsigned(kWizBack | kWizFinish));
        // Private with Friends cleared leaves Family checked, hence is_public 0, is_friend 0 and
        // is_family 1 for every upload below.
        PickRadioNow(w, CUploadAccountPage_C::kIdPrivate);
        SetCheckNow(w, CUploadAccountPage_C::kIdFriends, false);
        wizard.GetAccountPage()->GetSizeChoice()->SetSelection(0); // 500 pixels
        EXPECT_TRUE(ScreenshotAs("upload_wizard_flickr_page3", w));
        Click(w, WizardSheet_C::kIdFinish);
      });
  drv.Start();
  // ShowModal returns only after Finish, and the driver's handlers run from inside its loop.
  // AllDone then proves that every page handler fired.
  EXPECT_EQ(wizard.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();

  // ASSERT so the per-upload lookups below only index uploads that exist.
  ASSERT_EQ(m_stand->Uploads(), 5);
  EXPECT_EQ(m_stand->UploadField(0, "title"), "Hafen \xC3\xBC & Co");
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    if (n > 0)
      EXPECT_EQ(m_stand->UploadField(n, "title"), "P" + std::to_string(n + 1) + ".jpg");
    EXPECT_EQ(m_stand->UploadField(n, "is_public"), "0");
    EXPECT_EQ(m_stand->UploadField(n, "is_friend"), "0");
    EXPECT_EQ(m_stand->UploadField(n, "is_family"), "1");
    // The service stores each file as <upload number>-<name>; for n = 0 that is received/1-P1.jpg.
    // At size choice 0 the 1600×1200 original scales by 500/1600 = 0.3125, so 1200 becomes 375.
    const fs::path got = Dir() / "received" / (std::to_string(n + 1) + "-P" + std::to_string(n + 1) + ".jpg");
    EXPECT_EQ(phototest::ExifValue(got, "ImageSize"), "500 375");
  }
  // Progress: (1/5) to (5/5) over a range of five.
  const std::vector<std::string> line1 = ProgressLines(1);
  EXPECT_NE(std::find(line1.begin(), line1.end(), "Uploading photos to Flickr... (1/5)"), line1.end());
  // The last line shown is (5/5) and the range is 0 to 5: one step per photo.
  EXPECT_EQ(line1.back(), "Uploading photos to Flickr... (5/5)");
  EXPECT_EQ(m_ui.progress.range, std::make_pair(0, 5));
  // Every photo's Flickr id and address, as the saved project holds them.
  ASSERT_TRUE(Prj()->Commit());
  const std::string db = PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8() + "/qjuser.poi";
  const std::string rows =
      RunCaptured({"sqlite3", db, "SELECT COUNT(*) FROM PropText WHERE fName='flickrID';"
                                  "SELECT COUNT(*) FROM PropText WHERE fName='flickrSrc' AND fValue LIKE 'http%';"})
          .out;
  EXPECT_EQ(rows, "5\n5\n");
  ExpectOriginalsAndNoTemporaryFolder();
}

TEST_F(UploadWizard, FlickrCancelDuringTheThirdPhotoSendsThree)
{
  const CFlickrAuth_C account = m_stand->SignIn();
  SaveFlickrAccountsToReg({account}, account.username.GetText());
  CUploadPhotoWizard wizard(nullptr, "Upload Photos to Flickr...", Photos());
  wizard.InitWizard();
  UiDriver_C drv;
  drv.OnWindowWhere("page 1", OnPage(0), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 2", OnPage(1), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 3", OnPage(2), [&](wxWindow* w) {
        // CancellingProgress_C reports cancelled once the loop sets position 3, which the test
        // expects while the third photo goes. Exactly three uploads arrive, and the dialog still
        // closes with wxID_OK.
        m_ui.progress.cancelAt = 3; // Cancel pressed while the third photo goes
        Click(w, WizardSheet_C::kIdFinish);
      });
  drv.Start();
  EXPECT_EQ(wizard.ShowModal(), wxID_OK);
  EXPECT_EQ(m_stand->Uploads(), 3);
  ExpectOriginalsAndNoTemporaryFolder();
}

TEST_F(UploadWizard, LocrSecondPhotoFailingShowsItsMessageAndTheRestStillGoes)
{
  CUploadLocrWizard wizard(nullptr, "Upload Photos to Locr...", Photos());
  wizard.InitWizard();
  // The service accepts the first post and drops the second, so photo 2 fails. The single message
  // box that failure raises is answered with OK from the queue.
  m_stand->Control("post=ok,drop");
  m_ui.QueueBoxAnswer(kIdOk);
  UiDriver_C drv;
  drv.OnWindowWhere("page 1", OnPage(0), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 2", OnPage(1), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 3", OnPage(2), [&](wxWindow* w) {
        // No account yet: Finish waits for one.
        EXPECT_EQ(Sheet(w)->GetButtons(), unsigned(kWizBack));
        // Without an account Finish is missing. kIdNew opens the account dialog handled next, and
        // the following handler waits until the sheet offers Finish.
        Click(w, CUploadAccountPage_C::kIdNew);
      })
      .OnWindow("Please input Locr account name and password", [](wxWindow* w) {
        SetText(w, CLocrAuthDlg::kIdName, wxString::FromUTF8(PhotoServiceStandIn::kLocrUser));
        SetText(w, CLocrAuthDlg::kIdPassword, wxString::FromUTF8(PhotoServiceStandIn::kLocrPassword));
        Click(w, wxID_OK);
      })
      .OnWindowWhere("Finish offered", [](wxWindow* w) { return Sheet(w) && Sheet(w)->GetButtons() & kWizFinish; },
                     [&](wxWindow* w) {
                       PickRadioNow(w, CUploadAccountPage_C::kIdFamily);
                       wizard.GetAccountPage()->GetSizeChoice()->SetSelection(5); // Full Size
                       Click(w, WizardSheet_C::kIdFinish);
                     });
  drv.Start();
  EXPECT_EQ(wizard.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  // One failed photo leaves no result, even though the wizard closes with OK.
  EXPECT_FALSE(wizard.GetResult()); // no "Complete"
  ASSERT_EQ(m_ui.GetAnsweredBoxes().size(), 1u);
  EXPECT_EQ(m_ui.GetAnsweredBoxes()[0].ToUtf8(), "SERVER NO RESPONSE");
  // Photo 2 is missing, so upload index 1 is photo 3. At Full Size its bytes hash to m_sha[2], the
  // digest of the unchanged original.
  EXPECT_EQ(m_stand->Uploads(), 4); // photos 1, 3, 4, 5
  EXPECT_EQ(m_stand->UploadField(0, "privacy"), "800");
  // Full size: the photo's own bytes.
  EXPECT_EQ(m_stand->UploadField(1, "_sha256"), m_sha[2]);
  ExpectOriginalsAndNoTemporaryFolder();
}
