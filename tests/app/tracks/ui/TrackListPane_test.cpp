// TrackListPane_test.cpp: the "Track List" page in a frame under Xvfb, over a project
// opened through the project manager: grid rows with their drift states, a correction
// through the drift cell (sqlite3: the drift points gone, "Drift Corrected" after), a
// rename, width and colour reaching the database, No to the delete question changing
// nothing, a refresh on a hidden page waiting until the page shows, playback announcing
// rising points until the end stops it, and the slide show over the photo collection
// holding the slider at a photo's time when it is switched on.
#include <ctime>

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include "app/main/PhotoSlideShow.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/trackCmdObj_C.h"
#include "app/tracks/ui/CTrackListDlg.h"
#include "platform/ui/ZvUiText.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;

qorvLine_C* Walk(const char16_t* name, bool spike)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvLine_C* line = CreateLineObject(prj, name, GetRouteType(prj), nullptr, nullptr);
  CreateObjectVStyle(prj, line)->SetWidth(3);
  qorvWayPoint_C* pred = nullptr;
  for (int i = 0; i < 120; ++i) {
    GeoPoint_S at(8.5 + i * 0.00002, 47.0, 400);
    if (spike && i == 60)
      at = GeoPoint_S(8.53, 47.01, 400);
    pred = CreateWayPointInLineWithLog(prj, line, IntPoint_S(), at, nullptr, pred,
                                       zqTime_S(kT0 + uint64_t(i) * 10000000), 5);
  }
  line->SetStartTime(zqTime_S(kT0));
  line->ComputeWayPointLevels();
  return line;
}

std::string Sql(const std::filesystem::path& db, const std::string& query)
{
  PrjMgr_C::GetInstance()->GetPrjDB()->Commit();
  const RunResult_S r = RunCaptured({"sqlite3", db.string(), query});
  return r.exitCode == 0 ? r.out : "failed: " + r.err;
}

class TrackListWindow : public testing::Test, public uitest::LoggerUiFixture
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    SetUpHome();
    ASSERT_TRUE(OpenProject());
    frame = new wxFrame(nullptr, wxID_ANY, "Tracks", wxDefaultPosition, wxSize(520, 640));
    book = new wxAuiNotebook(frame, wxID_ANY);
    page = static_cast<CTrackListDlg*>(CreateTrackListPane(book));
    book->AddPage(page, "Track List");
    other = new wxPanel(book);
    book->AddPage(other, "Other");
    frame->Show();
    PumpFor(100);
  }
  void TearDown() override
  {
    frame->Destroy();
    PumpFor(50);
    TearDownHome();
  }
  const TrackGridRow_S& Row(qorvLine_C* line)
  {
    return rows()[size_t(rowOf(line))];
  }
  const std::vector<TrackGridRow_S>& rows();
  int rowOf(qorvLine_C* line);

  wxFrame* frame = nullptr;
  wxAuiNotebook* book = nullptr;
  CTrackListDlg* page = nullptr;
  wxPanel* other = nullptr;
};

} // namespace

// The grid's cell texts stand for the model's rows.
const std::vector<TrackGridRow_S>& TrackListWindow::rows()
{
  static std::vector<TrackGridRow_S> copy;
  copy.clear();
  wxGrid* g = page->Grid();
  for (int r = 0; r < g->GetNumberRows(); ++r) {
    TrackGridRow_S row;
    row.m_name = U16FromWx(g->GetCellValue(r, CTrackObjGridListWnd::kColName));
    const wxString drift = g->GetCellValue(r, CTrackObjGridListWnd::kColDrift);
    row.m_drift = drift == "Drift Detected" ? 1 : drift == "Drift Corrected" ? 2 : 0;
    copy.push_back(row);
  }
  return copy;
}

int TrackListWindow::rowOf(qorvLine_C* line)
{
  wxGrid* g = page->Grid();
  for (int r = 0; r < g->GetNumberRows(); ++r)
    if (g->GetCellValue(r, 0) == WxFromU16(line->GetName()))
      return r;
  return -1;
}

TEST_F(TrackListWindow, DriftCellCorrectsTheTrack)
{
  qorvLine_C* clean = Walk(u"Clean", false);
  qorvLine_C* drifted = Walk(u"Drifted", true);
  page->RefreshTrackList(true);
  EXPECT_EQ(Row(clean).m_drift, 0);
  EXPECT_EQ(Row(drifted).m_drift, 1);
  EXPECT_EQ(page->Grid()->GetCellTextColour(rowOf(drifted), 1), wxColour(255, 0, 0));
  ScreenshotAs("track_list", frame);
  const std::string query = "SELECT count(*) FROM WP WHERE fZero=0 AND fParentID=" + std::to_string(drifted->GetId());
  const int before = std::stoi(Sql(ProjectDb(), query));
  TestShellUiScope_C ui;
  ui.Ui().QueueBoxAnswer(kIdOk);
  page->Grid()->CorrectRow(rowOf(drifted));
  ASSERT_EQ(ui.Ui().GetAnsweredBoxes().size(), 1u);
  const std::string text = ui.Ui().GetAnsweredBoxes()[0].ToUtf8();
  const int corrected = std::stoi(text);
  EXPECT_EQ(text, std::to_string(corrected) + " drift points corrected");
  EXPECT_EQ(std::stoi(Sql(ProjectDb(), query)), before - corrected);
  EXPECT_EQ(Row(drifted).m_drift, 2);
}

TEST_F(TrackListWindow, EditsReachTheDatabaseAndNoKeepsTheTracks)
{
  qorvLine_C* line = Walk(u"Road", false);
  page->RefreshTrackList(true);
  const int row = rowOf(line);
  const std::string colourBefore = Sql(ProjectDb(), "SELECT fVSFColor FROM VStyle WHERE fZero=0");
  page->Grid()->GetTable()->SetValue(row, CTrackObjGridListWnd::kColWidth, "7");
  trackCmdObj_C::GetInstance()->SetTrackColour(line, 10, 20, 30, -1);
  trackCmdObj_C::GetInstance()->RenameTrack(line, u"Ridge", -1);
  EXPECT_EQ(Sql(ProjectDb(), "SELECT fVSWidth FROM VStyle WHERE fZero=0"), "7\n");
  EXPECT_NE(Sql(ProjectDb(), "SELECT fVSFColor FROM VStyle WHERE fZero=0"), colourBefore);
  EXPECT_EQ(Sql(ProjectDb(), "SELECT fName FROM Line WHERE fZero=0"), "Ridge\n");
  EXPECT_EQ(page->Grid()->GetCellValue(rowOf(line), 0), "Ridge");  // the 11 {0} refilled it

  page->Grid()->SelectRow(rowOf(line));
  TestShellUiScope_C ui;
  ui.Ui().QueueBoxAnswer(kIdNo);
  page->DeleteSelected();
  EXPECT_EQ(ui.Ui().GetAnsweredBoxes().size(), 1u);
  EXPECT_EQ(Sql(ProjectDb(), "SELECT count(*) FROM Line WHERE fZero=0"), "1\n");
}

TEST_F(TrackListWindow, HiddenPageRefreshWaitsAndPlaybackRunsToTheEnd)
{
  qorvLine_C* first = Walk(u"First", false);
  page->RefreshTrackList(true);
  book->SetSelection(1);
  PumpFor(50);
  Walk(u"Second", false);
  ObjChangedMsg_S changed{0, nullptr, 0};
  NotifyHub_C::GetInstance()->Broadcast(-1, 11, &changed);
  EXPECT_TRUE(page->IsRefreshPending());
  EXPECT_EQ(page->Grid()->GetNumberRows(), 1);
  book->SetSelection(0);
  page->RefreshIfActive();
  EXPECT_FALSE(page->IsRefreshPending());
  EXPECT_EQ(page->Grid()->GetNumberRows(), 2);

  // Playback on the first track: ticks until it stops by itself at the end.
  TrackSelectedMsg_S sel{first, 1};
  NotifyHub_C::GetInstance()->Broadcast(-1, 8, &sel);
  page->Slider().SetPos(900);
  page->TogglePlay();
  EXPECT_EQ(static_cast<wxButton*>(page->FindWindow(CTrackListDlg::kIdPlay))->GetLabel(), "Stop");
  for (int i = 0; i < 40; ++i)
    page->PlaybackTick();
  EXPECT_EQ(page->Slider().GetPos(), 0);
  EXPECT_EQ(static_cast<wxButton*>(page->FindWindow(CTrackListDlg::kIdPlay))->GetLabel(), "Play");
  ScreenshotAs("track_list_playback", frame);
}

namespace {

// "YYYY:MM:DD HH:MM:SS" of a UTC time, as EXIF writes it.
std::string ExifTimeText(uint64_t utc)
{
  const time_t t = time_t(utc / 10000000 - 11644473600LL);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &tm);
  return text;
}

// Events 4 (a photo reached) and 17 (shown or hidden) with the slider position then.
struct SlideShowLog_S {
  std::vector<std::string> m_events;
  const TrackSlider_C* m_slider = nullptr;
};

int32_t LogSlideShow(int32_t, int32_t code, void* data, void* user)
{
  auto* log = static_cast<SlideShowLog_S*>(user);
  if (code == 4)
    log->m_events.push_back("4@" + std::to_string(log->m_slider->GetPos()));
  else if (code == 17)
    log->m_events.push_back(static_cast<SlideShowMsg_S*>(data)->m_show ? "show" : "hide");
  return 0;
}

} // namespace

TEST_F(TrackListWindow, SlideShowPausesAtACollectionPhotoOnlyWhenAsked)
{
  qorvLine_C* walk = Walk(u"Walk", false);
  TempDir dir;
  const std::filesystem::path jpeg = dir.Path() / "stop.jpg";
  ASSERT_EQ(RunCaptured({"convert", "-size", "32x24", "xc:orange", jpeg.string()}).exitCode, 0);
  ASSERT_EQ(RunCaptured({"exiftool", "-q", "-overwrite_original",
                         "-DateTimeOriginal=" + ExifTimeText(kT0 + 60ULL * 10000000), jpeg.string()})
              .exitCode,
            0);
  CPhotoManager* photos = CPhotoManager::GetInstance();
  photos->SetPhotoTimeZone(0);
  CPhoto* photo = photos->AddPhoto(zqStrW_C::FromUtf8(jpeg.string()));
  ASSERT_NE(photo, nullptr);
  PhotoSlideShow_C slideShow;
  page->SetSlideShowPhotos(&slideShow);
  SlideShowLog_S log;
  log.m_slider = &page->Slider();
  const int32_t listener = NotifyHub_C::GetInstance()->AddListener(&LogSlideShow, &log);
  TrackSelectedMsg_S sel{walk, 1};
  NotifyHub_C::GetInstance()->Broadcast(-1, 8, &sel);
  const int at = page->Slider().PositionOfTime(zqTime_S(photo->GetUTCTime()));
  ASSERT_GT(at, 0);
  ASSERT_LT(at, 1000);
  auto* box = static_cast<wxCheckBox*>(page->FindWindow(CTrackListDlg::kIdSlideShow));

  // On: the slider stops exactly at the photo and holds for 36 ticks, the photo shown
  // from the 6th to the 30th of them; then playback runs on to the end.
  box->SetValue(true);
  page->Slider().SetPos(0);
  page->TogglePlay();
  int ticks = 0;
  while (log.m_events.empty() && ticks++ < 2000)
    page->PlaybackTick();
  ASSERT_EQ(log.m_events, std::vector<std::string>{"4@" + std::to_string(at)});
  for (int i = 0; i < 35; ++i)
    page->PlaybackTick();
  EXPECT_EQ(page->Slider().GetPos(), at);
  EXPECT_EQ(log.m_events, (std::vector<std::string>{"4@" + std::to_string(at), "show", "hide"}));
  while (page->IsPlaying() && ticks++ < 4000)
    page->PlaybackTick();
  EXPECT_EQ(log.m_events.size(), 3u);

  // Off: the same run passes the photo without a pause.
  log.m_events.clear();
  box->SetValue(false);
  page->Slider().SetPos(0);
  page->TogglePlay();
  while (page->IsPlaying() && ticks++ < 8000)
    page->PlaybackTick();
  EXPECT_TRUE(log.m_events.empty());
  NotifyHub_C::GetInstance()->RemoveListener(listener);
  photos->ClearPhotos();
}
