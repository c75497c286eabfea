// PhotoPanes_test.cpp: the "Photo View" and "Photo List" pages in a frame under Xvfb over
// generated photos (two camera models, landscape and portrait, one with a position):
// strip clicks, previous/next at the ends, turning a photo (exiftool reads the file),
// a title typed just before Next, removing one row (a removePhoto line) and several
// (question 308, no line, sqlite3 reads the project), a hidden page only marking its
// work, and the shift-photo-time dialog with its command.  With ZV_SCREENSHOTS set the
// pages and the dialog are saved as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/map/MapEvents.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/photos/ui/CImgViewer.h"
#include "app/photos/ui/CPhotoGridListWnd.h"
#include "app/photos/ui/CPhotoListDlg.h"
#include "app/photos/ui/CPhotoListWnd.h"
#include "app/photos/ui/CPhotoMgrDlg.h"
#include "app/photos/ui/PhotoPanes.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CPane_V.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/photos/PhotoTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace phototest;
using namespace zvtest;

namespace
{

// Checks a radio button and runs its event at once, as GTK does on a click (a posted
// event could still wait in the queue when the next step looks).
void ClickRadio(wxWindow* top, int id)
{
  auto* radio = dynamic_cast<wxRadioButton*>(FindCtrl(top, id));
  ASSERT_NE(radio, nullptr) << id;
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, id);
  event.SetEventObject(radio);
  event.SetInt(1);
  radio->HandleWindowEvent(event);
}

constexpr const char* kPhotoFilesQuery =
  "SELECT fDescription, fUserText FROM FileD WHERE fDescription LIKE '%.jpg' ORDER BY fDescription;";

// Appends one line to a UTF-16LE journal, ended as the program ends its lines.
void AppendJournalLine(const fs::path& journal, const std::string& line)
{
  const std::u16string text = zqStrW_C::FromUtf8(line + "\r\r\n").Std();
  std::ofstream out(journal, std::ios::binary | std::ios::app);
  for (char16_t c : text) {
    out.put(char(c & 0xFF));
    out.put(char(c >> 8));
  }
}

size_t Count(const std::string& text, const std::string& what)
{
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

class PhotoPanes : public PhotoTest
{
protected:
  void SetUp() override
  {
    PhotoTest::SetUp();
    EnsureUiApp();
    m_scope = std::make_unique<TestShellUiScope_C>();
    RegisterPhotoPanes();
    InstallPhotoFrameServices();
    m_mark = Journal().size();
    m_frame = new wxFrame(nullptr, wxID_ANY, "Photos", wxDefaultPosition, wxSize(560, 720));
    m_book = new wxAuiNotebook(m_frame, wxID_ANY);
    m_mgr = static_cast<CPhotoMgrDlg*>(CreatePane(kPanePhotoMgr, m_book));
    m_list = static_cast<CPhotoListDlg*>(CreatePane(kPanePhotoList, m_book));
    m_other = new wxPanel(m_book);
    m_book->AddPage(m_mgr, "Photo View");
    m_book->AddPage(m_list, "Photo List");
    m_book->AddPage(m_other, "Other");
    m_frame->Show();
    PumpFor(100);
  }
  void TearDown() override
  {
    m_frame->Destroy();
    PumpFor(50);
    m_scope.reset();
    PhotoTest::TearDown();
  }

  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  std::string Journal() const
  {
    std::u16string text;
    cmdMgr_C::ReadJournalText(
      zqStrW_C::FromUtf8((m_home.Path() / "ZelvoranV4_Workspace" / "cmdLog.cmd").string()).GetText(), text);
    return zqStrW_C(std::u16string_view(text)).ToUtf8();
  }
  std::string NewLines() const { return Journal().substr(m_mark); }
  // Four photos through the command, as the frame adds them: a (Alpha, landscape),
  // b (Beta, portrait), c (Alpha, with a position), d (Beta).
  void AddFour()
  {
    MakeFour();
    std::vector<zqStrW_C> paths;
    for (const fs::path& p : m_paths)
      paths.push_back(zqStrW_C::FromUtf8(p.string()));
    photoCmdObj_C::GetInstance()->AddPhotoFromFiles(paths);
    ASSERT_EQ(Mgr()->GetPhotoCount(), 4);
    m_mark = Journal().size();
  }
  // The four files, with copies of them as made in pristine/.
  void MakeFour()
  {
    m_paths = {MakePhoto(Dir() / "a.jpg", "2009:06:01 10:00:00", {"-Make=Acme", "-Model=Alpha"}, 640, 480),
               MakePhoto(Dir() / "b.jpg", "2009:06:01 11:00:00", {"-Make=Bolt", "-Model=Beta"}, 480, 640),
               MakePhoto(Dir() / "c.jpg", "2009:06:01 12:00:00",
                         {"-Make=Acme", "-Model=Alpha", "-GPSLatitudeRef=N", "-GPSLatitude=48.5", "-GPSLongitudeRef=E",
                          "-GPSLongitude=2.25"},
                         640, 480),
               MakePhoto(Dir() / "d.jpg", "2009:06:01 13:00:00", {"-Make=Bolt", "-Model=Beta"}, 640, 480)};
    fs::create_directories(Dir() / "pristine");
    for (const fs::path& p : m_paths)
      fs::copy_file(p, Dir() / "pristine" / p.filename());
  }
  CPhoto* Photo(int i) { return Mgr()->FindPhotoByPath(zqStrW_C::FromUtf8(m_paths[size_t(i)].string())); }
  void ShowPage(wxWindow* page)
  {
    m_book->SetSelection(size_t(m_book->GetPageIndex(page)));
    PumpFor(50);
  }
  bool Enabled(int id) { return FindCtrl(m_mgr, id) && FindCtrl(m_mgr, id)->IsEnabled(); }
  // The strip's client x of the cell that many steps from the centre.
  int CellX(int offset)
  {
    const wxSize s = m_mgr->Strip()->GetClientSize();
    return s.x / 2 + offset * int(s.y / 0.75);
  }
  std::string Sql(const std::string& query)
  {
    PrjMgr_C::GetInstance()->GetPrjDB()->Commit();
    const std::string db = PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8() + "/qjuser.poi";
    const RunResult_S r = RunCaptured({"sqlite3", db, query});
    return r.exitCode == 0 ? r.out : "failed: " + r.err;
  }

  std::unique_ptr<TestShellUiScope_C> m_scope;
  wxFrame* m_frame = nullptr;
  wxAuiNotebook* m_book = nullptr;
  CPhotoMgrDlg* m_mgr = nullptr;
  CPhotoListDlg* m_list = nullptr;
  wxPanel* m_other = nullptr;
  std::vector<fs::path> m_paths;
  size_t m_mark = 0;
};

TEST_F(PhotoPanes, StripClickSelectsTheNeighbourAndTheButtonsStopAtTheEnds)
{
  AddFour();
  ShowPage(m_mgr);
  Mgr()->SetSelectedPhoto(nullptr);
  m_mgr->RefreshIfActive(true);
  ASSERT_EQ(Mgr()->GetSelectedPhoto(), Photo(0));
  EXPECT_FALSE(Enabled(CPhotoMgrDlg::kIdPrev));
  EXPECT_TRUE(Enabled(CPhotoMgrDlg::kIdNext));
  // The centre and its neighbours get their thumbnails off the UI thread.
  EXPECT_TRUE(PumpUntil([&] { return m_mgr->Strip()->Pool().CachedCount() >= 3; }, 10000));
  ScreenshotAs("photo_view", m_frame);

  m_mgr->Strip()->ClickAt(CellX(0));
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(0)); // the centre: nothing
  m_mgr->Strip()->ClickAt(CellX(1));
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(1));
  EXPECT_EQ(FindCtrl(m_mgr, CPhotoMgrDlg::kIdName)->GetLabel(), "b.jpg");
  // The hidden list pane heard event 4 and only noted it.
  EXPECT_TRUE(m_list->IsShowPending());
  m_mgr->Strip()->ClickAt(CellX(-1));
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(0));

  m_mgr->ShowPhoto(Photo(2), false);
  // One photo follows c: two cells to the right hold none.
  m_mgr->Strip()->ClickAt(CellX(2));
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(2));
  m_mgr->OnNextPhoto();
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(3));
  EXPECT_FALSE(Enabled(CPhotoMgrDlg::kIdNext));
  EXPECT_TRUE(Enabled(CPhotoMgrDlg::kIdPrev));
  m_mgr->OnNextPhoto(); // disabled: the handler changes nothing either
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(3));
  m_mgr->OnPrevPhoto();
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(2));
}

TEST_F(PhotoPanes, OnePhotoDisablesBothStepsAndNoPhotoDisablesAll)
{
  ShowPage(m_mgr);
  m_mgr->RefreshIfActive(true);
  for (int id : {CPhotoMgrDlg::kIdPrev, CPhotoMgrDlg::kIdNext, CPhotoMgrDlg::kIdRotateLeft,
                 CPhotoMgrDlg::kIdRotateRight, CPhotoMgrDlg::kIdRemove})
    EXPECT_FALSE(Enabled(id)) << id;
  const fs::path one = MakePhoto(Dir() / "one.jpg", "2009:06:01 10:00:00");
  photoCmdObj_C::GetInstance()->AddPhotoFromFiles({zqStrW_C::FromUtf8(one.string())});
  PumpFor(50);
  EXPECT_FALSE(Enabled(CPhotoMgrDlg::kIdPrev));
  EXPECT_FALSE(Enabled(CPhotoMgrDlg::kIdNext));
  for (int id : {CPhotoMgrDlg::kIdRotateLeft, CPhotoMgrDlg::kIdRotateRight, CPhotoMgrDlg::kIdRemove})
    EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(PhotoPanes, RotateRightTurnsTheFileAndItsThumbnail)
{
  AddFour();
  ShowPage(m_mgr);
  m_mgr->ShowPhoto(Photo(0), true);
  CPhotoListWnd* strip = m_mgr->Strip();
  const std::string path = m_paths[0].string();
  ASSERT_TRUE(PumpUntil([&] { return strip->GetThumbnail(Photo(0)) != nullptr; }, 10000));
  const auto before = strip->GetThumbnail(Photo(0));
  ASSERT_GT(before->width, before->height);
  m_mgr->OnRotateRight();
  EXPECT_EQ(ExifValue(m_paths[0], "ImageWidth"), "480");
  EXPECT_EQ(ExifValue(m_paths[0], "ImageHeight"), "640");
  // The pixels turned, losslessly; a photo without an orientation tag gets none.
  EXPECT_EQ(ExifValue(m_paths[0], "Orientation"), "");
  // The strip made the thumbnail again, from the turned file.
  ASSERT_TRUE(PumpUntil([&] { return strip->GetThumbnail(Photo(0)) != nullptr; }, 10000));
  const auto after = strip->GetThumbnail(Photo(0));
  EXPECT_LT(after->width, after->height);
  EXPECT_EQ(after->height, strip->GetClientSize().y - 4);
  // Event 3 (sub-code 2) reached the hidden list pane, which only marked its refresh.
  EXPECT_TRUE(m_list->IsRefreshPending());
  PumpFor(50);
  ScreenshotAs("photo_view_rotated", m_frame);
}

TEST_F(PhotoPanes, TitleTypedJustBeforeNextIsStoredInThatPhoto)
{
  AddFour();
  ShowPage(m_mgr);
  m_mgr->ShowPhoto(Photo(0), true);
  int changes = 0;
  const int32_t listener = NotifyHub_C::GetInstance()->AddListener(
    [](int32_t, int32_t code, void*, void* user) -> int32_t {
      if (code == kNotifyObjectChanged)
        ++*static_cast<int*>(user);
      return 0;
    },
    &changes);
  m_mgr->TitleEdit()->SetValue("Harbour at dawn"); // as typing does: wxEVT_TEXT, the timer starts
  EXPECT_TRUE(m_mgr->IsTitleTimerRunning());
  m_mgr->OnNextPhoto(); // before the 2 s are over
  EXPECT_EQ(Photo(0)->GetName().ToUtf8(), "Harbour at dawn");
  EXPECT_EQ(Photo(1)->GetName().ToUtf8(), "");
  EXPECT_EQ(m_mgr->TitleEdit()->GetValue(), "");
  // The timer fires later and stores nothing into the photo shown now.
  PumpFor(CPhotoMgrDlg::kTitleDelayMs + 300);
  EXPECT_EQ(Photo(1)->GetName().ToUtf8(), "");
  EXPECT_EQ(Sql("SELECT fUserText FROM FileD WHERE fUserText <> '';"), "Harbour at dawn\n");

  // Typed and left alone: stored once after 2 s, with one event 11; the old title
  // typed back stores nothing.
  changes = 0;
  m_mgr->TitleEdit()->SetValue("Boats");
  PumpFor(CPhotoMgrDlg::kTitleDelayMs + 500);
  EXPECT_EQ(Photo(1)->GetName().ToUtf8(), "Boats");
  EXPECT_EQ(changes, 1);
  m_mgr->TitleEdit()->SetValue("Boats");
  PumpFor(CPhotoMgrDlg::kTitleDelayMs + 500);
  EXPECT_EQ(changes, 1);
  NotifyHub_C::GetInstance()->RemoveListener(listener);
}

TEST_F(PhotoPanes, RemovingOneRowJournalsAndSeveralRowsAskFirst)
{
  AddFour();
  ShowPage(m_list);
  CPhotoGridListWnd* grid = m_list->Grid();
  ASSERT_EQ(grid->GetItemCount(), 4);
  ScreenshotAs("photo_list", m_frame);

  // One row: the removal command, no question.
  grid->SelectPhotoRow(Photo(1));
  m_list->OnRemoveSelected();
  EXPECT_EQ(Mgr()->GetPhotoCount(), 3);
  EXPECT_EQ(Photo(1), nullptr);
  const std::string one = NewLines();
  EXPECT_EQ(Count(one, "removePhoto("), 1u) << one;
  EXPECT_NE(one.find("b.jpg"), std::string::npos) << one;
  EXPECT_TRUE(m_scope->Ui().GetAnsweredBoxes().empty());
  ASSERT_EQ(grid->GetItemCount(), 3);
  m_mark = Journal().size();

  // Two rows, No: nothing goes.
  grid->SelectPhotoRow(Photo(0));
  grid->Select(2);
  ASSERT_EQ(grid->GetSelectedItemCount(), 2);
  m_scope->Ui().QueueBoxAnswer(kIdNo);
  m_list->OnRemoveSelected();
  EXPECT_EQ(Mgr()->GetPhotoCount(), 3);
  // Two rows, Yes: both go, without a journal line.
  m_scope->Ui().QueueBoxAnswer(kIdYes);
  m_list->OnRemoveSelected();
  ASSERT_EQ(m_scope->Ui().GetAnsweredBoxes().size(), 2u);
  EXPECT_EQ(m_scope->Ui().GetAnsweredBoxes()[1].ToUtf8(), "Are you sure you want to delete selection(s)?");
  EXPECT_EQ(Mgr()->GetPhotoCount(), 1);
  EXPECT_EQ(Photo(0), nullptr);
  EXPECT_EQ(Photo(3), nullptr);
  EXPECT_EQ(NewLines(), "");
  EXPECT_EQ(grid->GetItemCount(), 1);
  EXPECT_EQ(Sql("SELECT fDescription FROM FileD WHERE fDescription LIKE '%.jpg';"), m_paths[2].string() + "\n");

  // The photo view's remove button: the last photo through the command, no question.
  m_mark = Journal().size();
  m_mgr->OnRemovePhoto();
  EXPECT_EQ(Mgr()->GetPhotoCount(), 0);
  EXPECT_EQ(Count(NewLines(), "removePhoto("), 1u);
  EXPECT_EQ(m_scope->Ui().GetAnsweredBoxes().size(), 2u);
}

TEST_F(PhotoPanes, AHiddenPageOnlyMarksItsWorkUntilItIsSelected)
{
  AddFour();
  ShowPage(m_list);
  ShowPage(m_other);
  ASSERT_EQ(m_list->Grid()->GetItemCount(), 4);
  const fs::path e = MakePhoto(Dir() / "e.jpg", "2009:06:01 14:00:00");
  photoCmdObj_C::GetInstance()->SetShowPageHook(nullptr); // stay on the other page
  photoCmdObj_C::GetInstance()->AddPhotoFromFiles({zqStrW_C::FromUtf8(e.string())});
  EXPECT_TRUE(m_list->IsRefreshPending());
  EXPECT_EQ(m_list->Grid()->GetItemCount(), 4);
  ShowPage(m_list);
  EXPECT_FALSE(m_list->IsRefreshPending());
  EXPECT_EQ(m_list->Grid()->GetItemCount(), 5);
}

TEST_F(PhotoPanes, ListRowsShowFactsAndAnnounceOnRelease)
{
  AddFour();
  ShowPage(m_list);
  CPhotoGridListWnd* grid = m_list->Grid();
  EXPECT_EQ(grid->GetItemText(2, 0), "c.jpg");
  EXPECT_EQ(grid->GetItemText(2, 5), "V");
  EXPECT_EQ(grid->GetItemText(0, 5), "-");
  // A row focused and released: event 4 under the grid's id selects it everywhere.
  grid->SelectPhotoRow(Photo(3));
  grid->AnnounceFocused();
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(3));
  EXPECT_EQ(m_list->Properties()->ValueAt(0), "d.jpg");
  EXPECT_EQ(m_list->Properties()->ValueAt(3), "Beta");
  EXPECT_TRUE(m_mgr->IsShowPending());
  ShowPage(m_mgr);
  EXPECT_FALSE(m_mgr->IsShowPending());
  EXPECT_EQ(FindCtrl(m_mgr, CPhotoMgrDlg::kIdName)->GetLabel(), "d.jpg");
}

TEST_F(PhotoPanes, CaptionsAndColumnsTakeTheWidthTheirTextNeeds)
{
  AddFour();
  ShowPage(m_list);
  CPhotoPropGridWnd* props = m_list->Properties();
  CPhotoGridListWnd* grid = m_list->Grid();
  for (int32_t language : {1033, 1031}) {
    ASSERT_EQ(SetUiLanguage(language), language);
    m_list->ResetLocalizedResources();
    m_list->RefreshIfActive(true);
    m_list->SelectPhoto(Photo(0), true);
    // A caption starts a few pixels into its column; it must end before the values do.
    const int splitter = props->GetSplitterPosition();
    EXPECT_GE(splitter, props->FromDIP(80));
    for (int row = 0; row < kPhotoPropRows; ++row)
      EXPECT_LT(props->GetTextExtent(props->CaptionAt(row)).x + props->FromDIP(8), splitter)
          << language << " " << props->CaptionAt(row);
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      grid->GetColumn(c, item);
      const int width = grid->GetColumnWidth(c);
      EXPECT_LT(grid->GetTextExtent(item.GetText()).x, width) << language << " " << item.GetText();
      for (long row = 0; row < grid->GetItemCount(); ++row)
        EXPECT_LT(grid->GetTextExtent(grid->GetItemText(row, c)).x, width) << grid->GetItemText(row, c);
    }
    PumpFor(50);
    ScreenshotAs(language == 1031 ? "photo_list_de" : "photo_list_en", m_frame);
  }
  SetUiLanguage(1033);
}

TEST_F(PhotoPanes, PlacemarkSelectionsFollowTheirPhotos)
{
  AddFour();
  ShowPage(m_mgr);
  m_mgr->ShowPhoto(Photo(0), true);
  qorvPOI_C* placemark = Photo(2)->GetPlacemark();
  ASSERT_NE(placemark, nullptr); // c.jpg holds a position: its own placemark
  // A placemark with a photo: both panes select that photo.
  PlacemarkSelectedMsg_S msg{placemark, 0};
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyPlacemarkSelected, &msg);
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(2));
  EXPECT_EQ(FindCtrl(m_mgr, CPhotoMgrDlg::kIdName)->GetLabel(), "c.jpg");
  // No placemark: the selected photo is shown again, nothing else changes.
  PlacemarkSelectedMsg_S none{nullptr, 0};
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyPlacemarkSelected, &none);
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Photo(2));
  // The viewer painted the photo fitted into its box with the 5-pixel frame.
  m_mgr->Preview()->Update();
  PumpFor(50);
  const wxSize client = m_mgr->Preview()->GetClientSize();
  const PhotoViewBox_S box = m_mgr->Preview()->LastBox();
  EXPECT_TRUE(box.draw);
  EXPECT_EQ(box.frame, 5);
  EXPECT_EQ(box.picture, ComputePhotoViewBox(client.x, client.y, 640, 480).picture);
}

TEST_F(PhotoPanes, ShiftDialogStartsPlainAndItsOkRunsTheCommand)
{
  AddFour();
  const std::string beforeA = ExifValue(m_paths[0], "DateTimeOriginal");
  UiDriver_C drv;
  drv.OnWindow("Shifting photo/media time...", [&](wxWindow* w) {
       EXPECT_TRUE(static_cast<wxRadioButton*>(FindCtrl(w, CShiftPhotoTimeDlg::kIdPlus))->GetValue());
       EXPECT_TRUE(static_cast<wxRadioButton*>(FindCtrl(w, CShiftPhotoTimeDlg::kIdAll))->GetValue());
       for (int id = CShiftPhotoTimeDlg::kIdDays; id <= CShiftPhotoTimeDlg::kIdSeconds; ++id)
         EXPECT_EQ(GetText(w, id), "0");
       auto* camera = static_cast<wxChoice*>(FindCtrl(w, CShiftPhotoTimeDlg::kIdCamera));
       EXPECT_FALSE(camera->IsEnabled());
       ASSERT_EQ(camera->GetCount(), 2u);
       EXPECT_EQ(camera->GetString(0), "Alpha");
       EXPECT_EQ(camera->GetSelection(), 0);
     })
    .OnWindow("Shifting photo/media time...", [](wxWindow* w) { ScreenshotAs("shift_photo_time", w); })
    .OnWindow("Shifting photo/media time...", [](wxWindow* w) { ClickRadio(w, CShiftPhotoTimeDlg::kIdByCamera); })
    .OnWindow("Shifting photo/media time...", [](wxWindow* w) {
      EXPECT_TRUE(FindCtrl(w, CShiftPhotoTimeDlg::kIdCamera)->IsEnabled());
      ClickRadio(w, CShiftPhotoTimeDlg::kIdAll);
    })
    .OnWindow("Shifting photo/media time...", [](wxWindow* w) {
      EXPECT_FALSE(FindCtrl(w, CShiftPhotoTimeDlg::kIdCamera)->IsEnabled());
      ClickRadio(w, CShiftPhotoTimeDlg::kIdByCamera);
      SetText(w, CShiftPhotoTimeDlg::kIdMinutes, "90");
      Click(w, wxID_OK);
    });
  drv.Start();
  EXPECT_TRUE(RunShiftPhotoTimeDialog(m_frame));
  EXPECT_TRUE(drv.AllDone());
  const std::string line = NewLines();
  EXPECT_NE(line.find("shiftPhotoTime"), std::string::npos) << line;
  EXPECT_NE(line.find("+:0:0:90:0"), std::string::npos) << line;
  EXPECT_NE(line.find("Alpha"), std::string::npos) << line;
  EXPECT_EQ(beforeA, "2009:06:01 10:00:00");
  EXPECT_EQ(ExifValue(m_paths[0], "DateTimeOriginal"), "2009:06:01 11:30:00");
  EXPECT_EQ(ExifValue(m_paths[2], "DateTimeOriginal"), "2009:06:01 13:30:00");
  EXPECT_EQ(ExifValue(m_paths[1], "DateTimeOriginal"), "2009:06:01 11:00:00");

  // zvtool plays the same journal over the photos as they were and builds the same
  // photos and project.
  const std::string guiFiles = Sql(kPhotoFilesQuery);
  const std::string guiPlacemarks = Sql("SELECT fName FROM POI ORDER BY fName;");
  ASSERT_EQ(std::count(guiFiles.begin(), guiFiles.end(), '\n'), 4) << guiFiles;
  fs::create_directories(Dir() / "gui");
  for (const fs::path& p : m_paths) {
    fs::rename(p, Dir() / "gui" / p.filename());
    fs::copy_file(Dir() / "pristine" / p.filename(), p);
  }
  const fs::path journal = Dir() / "replay.cmd";
  fs::copy_file(m_home.Path() / "ZelvoranV4_Workspace" / "cmdLog.cmd", journal);
  AppendJournalLine(journal, "saveProjectAs( { \"projectName\" : \"Replayed\" } );");
  const fs::path home = Dir() / "replay_home";
  fs::create_directories(home);
  const RunResult_S r = RunCaptured({BuildPath("tools/zvtool").string(), "play", journal.string()},
                                    {"ZELVORAN_HOME=" + home.string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const fs::path& p : m_paths)
    EXPECT_EQ(ExifValue(p, "DateTimeOriginal"), ExifValue(Dir() / "gui" / p.filename(), "DateTimeOriginal")) << p;
  const std::string db = (home / "ZelvoranV4_Workspace" / "Replayed" / "qjuser.poi").string();
  EXPECT_EQ(RunCaptured({"sqlite3", db, kPhotoFilesQuery}).out, guiFiles);
  EXPECT_EQ(RunCaptured({"sqlite3", db, "SELECT fName FROM POI ORDER BY fName;"}).out, guiPlacemarks);
  EXPECT_NE(guiPlacemarks.find("c.jpg"), std::string::npos) << guiPlacemarks;
}

TEST_F(PhotoPanes, ShiftDialogCancelRunsNothing)
{
  AddFour();
  UiDriver_C drv;
  drv.OnWindow("Shifting photo/media time...", [](wxWindow* w) {
    SetText(w, CShiftPhotoTimeDlg::kIdDays, "3");
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  EXPECT_FALSE(RunShiftPhotoTimeDialog(m_frame));
  EXPECT_EQ(NewLines(), "");
  EXPECT_EQ(ExifValue(m_paths[0], "DateTimeOriginal"), "2009:06:01 10:00:00");
}

} // namespace
