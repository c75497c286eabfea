// TrackListPane_test.cpp: the "Track List" page in a frame under Xvfb, over a project
// opened through the project manager: grid rows with their drift states, a correction
// through the drift cell (sqlite3: the drift points gone, "Drift Corrected" after), a
// rename, width and colour reaching the database, No to the delete question changing
// nothing, a refresh on a hidden page waiting until the page shows, playback announcing
// rising points until the end stops it, and the slide show over the photo collection
// holding the slider at a photo's time when it is switched on (and letting go of a
// photo removed while shown), and the colour swatch kept visible on a selected row.
#include <ctime>

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "app/main/PhotoSlideShow.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CPane_V.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/trackCmdObj_C.h"
#include "app/tracks/ui/CGraphWnd.h"
#include "app/tracks/ui/CSpeedAltitudeViewDlg.h"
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

qorvLine_C* Walk(const char16_t* name, bool spike, int points = 120, uint64_t t0 = kT0)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvLine_C* line = CreateLineObject(prj, name, GetRouteType(prj), nullptr, nullptr);
  CreateObjectVStyle(prj, line)->SetWidth(3);
  qorvWayPoint_C* pred = nullptr;
  for (int i = 0; i < points; ++i) {
    GeoPoint_S at(8.5 + i * 0.00002, 47.0, 400);
    if (spike && i == 60)
      at = GeoPoint_S(8.53, 47.01, 400);
    pred = CreateWayPointInLineWithLog(prj, line, IntPoint_S(), at, nullptr, pred,
                                       zqTime_S(t0 + uint64_t(i) * 10000000), 5);
  }
  line->SetStartTime(zqTime_S(t0));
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
  // Applied once the grid is done with its editor.
  ASSERT_TRUE(PumpUntil([&] { return page->Grid()->GetCellValue(row, CTrackObjGridListWnd::kColWidth) == "7"; }, 5000));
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

// The colour cell as the grid draws it, selected or not: the track's colour fills it
// (a selected row frames it in the selection colour).
TEST_F(TrackListWindow, ColourSwatchStaysVisibleOnASelectedRow)
{
  qorvLine_C* line = Walk(u"Road", false);
  trackCmdObj_C::GetInstance()->SetTrackColour(line, 10, 200, 30, -1);
  page->RefreshTrackList(true);
  wxGrid* g = page->Grid();
  const int row = rowOf(line);
  const int col = CTrackObjGridListWnd::kColColour;
  g->SelectRow(row);
  ASSERT_TRUE(g->IsInSelection(row, col));
  const wxColour swatch(10, 200, 30);
  const wxSize cell = g->CellToRect(row, col).GetSize();
  for (const bool selected : {false, true}) {
    wxBitmap bmp(cell, 24);
    {
      wxMemoryDC dc(bmp);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      g->Render(dc, wxPoint(0, 0), cell, wxGridCellCoords(row, col), wxGridCellCoords(row, col),
                selected ? wxGRID_DRAW_SELECTION : 0);
    }
    const wxImage img = bmp.ConvertToImage();
    int filled = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
      for (int x = 0; x < img.GetWidth(); ++x)
        filled += wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)) == swatch;
    // Unselected the colour fills the cell but its grid lines; selected, all inside the
    // selection's frame (the selection colour alone would leave nothing).
    const double share = double(filled) / (img.GetWidth() * img.GetHeight());
    if (selected) {
      EXPECT_GT(share, 0.5);
      EXPECT_LT(share, 0.8);
    } else {
      EXPECT_GT(share, 0.85);
    }
  }
  PumpFor(50);
  ScreenshotAs("track_list_selected_swatch", frame);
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

  // The photo removed from the collection while shown: it is hidden at once and
  // playback runs on to the end without touching it.
  log.m_events.clear();
  box->SetValue(true);
  page->Slider().SetPos(0);
  page->TogglePlay();
  while (log.m_events.size() < 2 && ticks++ < 12000)
    page->PlaybackTick();
  ASSERT_EQ(log.m_events, (std::vector<std::string>{"4@" + std::to_string(at), "show"}));
  photos->RemovePhoto(photo);
  page->PlaybackTick();
  EXPECT_EQ(log.m_events.back(), "hide");
  while (page->IsPlaying() && ticks++ < 16000)
    page->PlaybackTick();
  EXPECT_EQ(log.m_events.size(), 3u);
  NotifyHub_C::GetInstance()->RemoveListener(listener);
  photos->ClearPhotos();
}

namespace {

// A real click (through the X server and the grid's own mouse handling) in a grid cell,
// left of a "..." button.
void ClickCell(wxGrid* g, int row, int col)
{
  const wxRect r = g->CellToRect(row, col);
  const wxPoint at = g->CalcScrolledPosition(wxPoint(r.x + std::min(10, r.width / 2), r.y + r.height / 2));
  wxUIActionSimulator sim;
  sim.MouseMove(g->GetGridWindow()->ClientToScreen(at));
  sim.MouseClick();
}

// Clicks the cell until its editor shows (a click on the current cell starts it).
bool OpenEditor(wxGrid* g, int row, int col)
{
  for (int attempt = 0; attempt < 4 && !g->IsCellEditControlShown(); ++attempt) {
    ClickCell(g, row, col);
    PumpUntil([&] { return g->IsCellEditControlShown(); }, 2000);
  }
  return g->IsCellEditControlShown();
}

// The track points that events 9 announce.
struct Points_S {
  Points_S() { m_id = NotifyHub_C::GetInstance()->AddListener(&Points_S::On, this); }
  ~Points_S() { NotifyHub_C::GetInstance()->RemoveListener(m_id); }
  static int32_t On(int32_t, int32_t code, void* data, void* user)
  {
    if (code == 9 && data)
      static_cast<Points_S*>(user)->lines.push_back(static_cast<PointMsg_S*>(data)->m_point->GetLineId());
    return 0;
  }
  int32_t m_id;
  std::vector<uint32_t> lines;
};

} // namespace

// Clicks in every column but the colour's (which opens the colour chooser): a click on
// the width cell opens its list; the next click elsewhere closes it without a crash, and
// the width picked in it shows in the grid and reaches the database.
TEST_F(TrackListWindow, ClicksInTheGridAndTheWidthEditShows)
{
  Walk(u"First", false);
  Walk(u"Second", false);
  page->RefreshTrackList(true);
  wxGrid* g = page->Grid();
  ASSERT_TRUE(PumpUntil([&] { return g->IsShownOnScreen(); }, 5000));
  const int width = CTrackObjGridListWnd::kColWidth;
  for (int round = 0; round < 2; ++round)
    for (int col : {int(CTrackObjGridListWnd::kColName), int(CTrackObjGridListWnd::kColDrift), width}) {
      ASSERT_TRUE(OpenEditor(g, 0, width)) << "round " << round;
      ClickCell(g, 1, col);
      ASSERT_TRUE(PumpUntil([&] { return !g->IsCellEditControlShown() && g->GetGridCursorRow() == 1; }, 5000));
      ClickCell(g, 0, col);
      ASSERT_TRUE(PumpUntil([&] { return g->GetGridCursorRow() == 0; }, 5000));
    }

  ASSERT_TRUE(OpenEditor(g, 0, width));
  wxGridCellEditor* editor = g->GetCellEditor(0, width);
  auto* list = dynamic_cast<wxComboBox*>(editor->GetControl());
  editor->DecRef();
  ASSERT_NE(list, nullptr);
  list->SetSelection(6);  // "7"
  ClickCell(g, 1, CTrackObjGridListWnd::kColName);
  EXPECT_TRUE(PumpUntil([&] { return g->GetCellValue(0, width) == "7"; }, 5000)) << g->GetCellValue(0, width);
  const std::string widths = Sql(ProjectDb(), "SELECT fVSWidth FROM VStyle WHERE fZero=0 ORDER BY fID");
  EXPECT_NE(widths.find("7\n"), std::string::npos) << widths;
  ScreenshotAs("track_list_width_edit", frame);
}

// A click on the second row makes it the slider's track: the slider spans its time and
// playback announces its points only.
TEST_F(TrackListWindow, ClickedRowDrivesSliderAndPlayback)
{
  Walk(u"Short", false, 60);
  qorvLine_C* second = Walk(u"Longer", false, 200, kT0 + 3600ULL * 10000000);
  page->RefreshTrackList(true);
  wxGrid* g = page->Grid();
  ASSERT_TRUE(PumpUntil([&] { return g->IsShownOnScreen(); }, 5000));
  ASSERT_NE(page->Slider().GetTrack(), second);
  ClickCell(g, rowOf(second), CTrackObjGridListWnd::kColDrift);
  ASSERT_TRUE(PumpUntil([&] { return page->Slider().GetTrack() == second; }, 5000));
  EXPECT_EQ(page->Slider().GetDuration(), 199LL * 10000000);

  Points_S heard;
  page->Slider().SetPos(0);
  page->TogglePlay();
  for (int i = 0; i < 10; ++i)
    page->PlaybackTick();
  page->TogglePlay();
  ASSERT_FALSE(heard.lines.empty());
  for (uint32_t id : heard.lines)
    EXPECT_EQ(id, second->GetId());
}

// The graph page beside the list: deleting the track it shows moves it to the next one.
TEST_F(TrackListWindow, GraphShowsTheNextTrackAfterItsTrackIsDeleted)
{
  auto* graphPage = static_cast<CSpeedAltitudeViewDlg*>(CreateSpeedAltitudePane(book));
  book->AddPage(graphPage, "Speed/Altitude View");
  Walk(u"One", false);
  qorvLine_C* two = Walk(u"Two", false);
  Walk(u"Three", false);
  page->RefreshTrackList(true);
  TrackSelectedMsg_S sel{two, 1};
  NotifyHub_C::GetInstance()->Broadcast(page->Grid()->ListenerId(), 8, &sel);
  ASSERT_EQ(graphPage->Graph()->Model().GetLine(), two);

  page->Grid()->ClearSelection();
  page->Grid()->SelectRow(rowOf(two));
  TestShellUiScope_C ui;
  ui.Ui().QueueBoxAnswer(kIdYes);
  page->DeleteSelected();
  qorvLine_C* shown = graphPage->Graph()->Model().GetLine();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::u16string(shown->GetName()), u"Three");
  auto* choice = static_cast<wxChoice*>(graphPage->FindWindow(CSpeedAltitudeViewDlg::kIdTracks));
  EXPECT_EQ(choice->GetStringSelection(), "Three");
  EXPECT_EQ(choice->GetCount(), 2u);
}

// In English and German, every column and the property labels are as wide as their
// texts need in the fonts in use (a long name, the header "Line Wdith", "Total
// Distance"), never narrower than the layout's widths; the graph page's curve choice and
// radio buttons take the width their texts need; the delete button shows a picture.
TEST_F(TrackListWindow, ColumnsAndLabelsTakeTheWidthTheirTextsNeed)
{
  auto* graphPage = static_cast<CSpeedAltitudeViewDlg*>(CreateSpeedAltitudePane(book));
  book->AddPage(graphPage, "Speed/Altitude View");
  qorvLine_C* line = Walk(u"A walk along the whole northern shore of the lake and back again", false);
  for (const int32_t language : {1033, 1031}) {
    ASSERT_EQ(SetUiLanguage(language), language);
    page->ResetLocalizedResources();
    graphPage->ResetLocalizedResources();
    page->RefreshTrackList(true);
    page->SelectTrack(line);
    wxGrid* g = page->Grid();
    wxClientDC dc(g->GetGridWindow());
    const int least[] = {150, 95, 60, 80};
    for (int col = 0; col < CTrackObjGridListWnd::kColCount; ++col) {
      dc.SetFont(g->GetLabelFont());
      const int header = dc.GetTextExtent(g->GetColLabelValue(col)).x;
      dc.SetFont(g->GetDefaultCellFont());
      const int cell = dc.GetTextExtent(g->GetCellValue(0, col)).x + (col == 0 ? CTrackObjGridListWnd::kCellButton : 0);
      EXPECT_GE(g->GetColSize(col), std::max({header, cell, least[col]})) << language << " column " << col;
    }
    wxGrid* props = page->Properties();
    dc.SetFont(props->GetLabelFont());
    for (int row = 0; row < 5; ++row)
      EXPECT_GT(props->GetRowLabelSize(), dc.GetTextExtent(props->GetRowLabelValue(row)).x) << language << " row " << row;
    dc.SetFont(props->GetDefaultCellFont());
    EXPECT_GT(props->GetColSize(0), dc.GetTextExtent(props->GetCellValue(0, 0)).x) << language;
    for (int id : {CSpeedAltitudeViewDlg::kIdCurves, CSpeedAltitudeViewDlg::kIdDistance, CSpeedAltitudeViewDlg::kIdTime}) {
      wxWindow* ctrl = graphPage->FindWindow(id);
      EXPECT_GE(ctrl->GetSize().x, ctrl->GetBestSize().x) << language << " control " << id;
    }
    PumpFor(50);
    ScreenshotAs(language == 1033 ? "track_list_en" : "track_list_de", frame);
    book->SetSelection(2);
    PumpFor(50);
    ScreenshotAs(language == 1033 ? "graph_page_en" : "graph_page_de", frame);
    book->SetSelection(0);
  }
  SetUiLanguage(1033);
  auto* del = dynamic_cast<wxBitmapButton*>(page->FindWindow(CTrackListDlg::kIdDelete));
  ASSERT_NE(del, nullptr);
  EXPECT_TRUE(del->GetBitmapLabel().IsOk());
}

// The page is made with the main window: its delete button shows the program's own
// picture at once and the theme's (which loads GTK's icon theme) once the window is up.
TEST_F(TrackListWindow, DeleteButtonShowsItsOwnPictureAtOnceAndTheThemesOnceUp)
{
  auto samePicture = [](const wxBitmap& a, const wxBitmap& b) {
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    return x.IsOk() && y.IsOk() && x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + 3 * x.GetWidth() * x.GetHeight(), y.GetData());
  };
  auto* fresh = static_cast<CTrackListDlg*>(CreateTrackListPane(book));
  auto* del = dynamic_cast<wxBitmapButton*>(fresh->FindWindow(CTrackListDlg::kIdDelete));
  ASSERT_NE(del, nullptr);
  EXPECT_TRUE(samePicture(del->GetBitmapLabel(), OwnIcon("251")));
  const wxBitmap theme = ThemeIcon("edit-delete", 16);
  ASSERT_TRUE(theme.IsOk());
  EXPECT_TRUE(PumpUntil([&] { return samePicture(del->GetBitmapLabel(), theme); }, 2000));
  fresh->Destroy();
}
