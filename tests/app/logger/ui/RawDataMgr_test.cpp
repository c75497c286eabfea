// RawDataMgr_test.cpp: the raw data manager after a log read from tools/loggersim
// (holding the real logger image) with an older dump beside it in the working folder:
// it opens on the newest dump with one row per record, the rows' cells equal zvtool's
// raw CSV fields, Save with chosen columns writes zvtool's bytes and stores the
// choice, a cancelled chooser keeps the window, a cancelled file dialog destroys it,
// no dump gives message 440 and no window, an empty dump saves an empty file; every
// column and the chooser's group titles show their texts whole in the font in use.
#include <algorithm>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "app/logger/RawDataView.h"
#include "app/logger/gpsCmdObj_C.h"
#include "app/logger/ui/CRawDataMgrDlg.h"
#include "app/logger/ui/CSelRawDataFiledDlg.h"
#include "app/shell/Options.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/shell/ui/WxText.h"
#include "base/zqSys/zqPtrList_C.h"
#include "tests/app/logger/LogToTracksTestUtil.h"
#include "tests/app/logger/LoggerSimHarness.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "platform/ui/ZvTextFit.h"
#include "tests/support/ui/CutTexts.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;
using uitest::IsMessageBox;

namespace
{

// Minutes added to UTC. SetUp stores the display zone as Tokyo Standard Time, and zvtool gets the
// same offset, so both sides render the same local times.
constexpr int32_t kTokyoOffset = 540; // local = UTC + 9 h

// Splits at every occurrence of sep and keeps empty fields: "a, , b" with ", " gives {"a", "",
// "b"}, and a line without sep gives one field. At npos, substr takes the rest because npos - pos
// stays huge.
std::vector<std::string> Split(const std::string& line, const std::string& sep)
{
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = line.find(sep, pos);
    out.push_back(line.substr(pos, at - pos));
    if (at == std::string::npos)
      return out;
    pos = at + sep.size();
  }
}

// Removes suffix only when text ends with it, for example "12.5 M" with " M" gives "12.5". The
// size check keeps compare from starting before the string.
std::string Strip(const std::string& text, const std::string& suffix)
{
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0
           ? text.substr(0, text.size() - suffix.size())
           : text;
}

// PumpUntil for a modeless window's steps: the driver's timer skips ticks while events
// are being yielded, so the steps are ticked from the pump's predicate.
bool DriveUntil(UiDriver_C& drv, const std::function<bool()>& pred, int timeoutMs)
{
  // Tick runs only while steps remain, but pred is evaluated on every pass, so a caller can also
  // wait for effects after the last step.
  return PumpUntil(
    [&] {
      if (!drv.AllDone())
        drv.Tick();
      return pred();
    },
    timeoutMs);
}

// The message box's text.
std::string BoxText(wxWindow* box)
{
  // A box without a kIdText static text yields "", so the mismatch shows in the expectation rather
  // than as a crash.
  auto* text = wxDynamicCast(FindCtrl(box, CXMessageBox::kIdText), wxStaticText);
  return text ? Zq(text->GetLabel()).ToUtf8() : "";
}

// Each test gets a private home, Tokyo display time and a fresh project. m_dlg is a weak
// reference, so TearDown destroys the window only if the test has not already closed it.
class RawDataManager : public testing::Test, public uitest::LoggerUiFixture
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    SetUpHome();
    // The zone is stored and then loaded into ShellApp before any dialog opens, so the grid's
    // local times match zvtool's output at kTokyoOffset.
    SavePresetDispTimeZoneToReg(u"Tokyo Standard Time");
    ShellApp_C::Get().LoadTimeOptionFromReg();
    ASSERT_TRUE(OpenProject());
  }
  void TearDown() override
  {
    if (m_dlg)
      m_dlg->Destroy();
    // Pumping after Destroy lets the pending deletion and queued events run before the project and
    // home are torn down.
    PumpFor(100);
    TearDownHome();
  }

  // An older dump (five generated tracks) and then a log read of the real image.
  void ReadLogBesideAnOlderDump()
  {
    // The older dump's modification time is set 48 h back, so the file the log read writes is the
    // newest in the folder.
    const fs::path older = ProjectFolder() / "200811_1200.bin";
    uitest::FiveTrackImage(older);
    fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(48));
    LoggerSim sim(SimArgs(FixturePath("logger/mtk_logger.bin").string()));
    ASSERT_TRUE(sim.Started());
    sim.Bind(uitest::kPort);
    zqPtrList_C lines;
    // ReadLog reaches the simulator bound to kPort, the port SetUpHome stored. The new dump is
    // taken as any .bin other than the older one.
    ASSERT_TRUE(gpsCmdObj_C::GetInstance()->ReadLog(lines, false)->IsTrue());
    for (const auto& e : fs::directory_iterator(ProjectFolder())) {
      if (e.path().extension() == ".bin" && e.path() != older)
        m_dump = e.path();
    }
    ASSERT_FALSE(m_dump.empty());
  }

  // zvtool's raw CSV of the read dump.
  std::string ZvtoolCsv(const std::string& columns, int32_t offset)
  {
    // Each call writes a fresh zvN.csv, so repeated calls in one test do not overwrite each other.
    // zvtool runs with the same ZELVORAN_HOME.
    const fs::path out = m_home / ("zv" + std::to_string(++m_runs) + ".csv");
    const auto r = RunCaptured({BuildPath("tools/zvtool").string(), "decode", m_dump.string(), "--raw-csv",
                                out.string(), "--columns", columns, "--offset", std::to_string(offset)},
                               {"ZELVORAN_HOME=" + m_home.Path().string()});
    // A non-zero exit is reported with stderr, but the output file is still read, possibly empty.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFileBytes(out);
  }

  CRawDataMgrDlg* Open()
  {
    // ShowRawDataManager returns null when no dump exists; m_dlg records the result either way.
    CRawDataMgrDlg* dlg = ShowRawDataManager(nullptr);
    m_dlg = dlg;
    return dlg;
  }

  bool Destroyed(const wxWeakRef<wxWindow>& ref)
  {
    // The weak reference goes null once the window is deleted during pumping; gives false after 3
    // s.
    return PumpUntil([&] { return !ref; }, 3000);
  }

  TestShellUiScope_C m_ui;
  fs::path m_dump;
  int m_runs = 0;
  wxWeakRef<wxWindow> m_dlg;
};

} // namespace

TEST_F(RawDataManager, OpensOnTheNewestDumpWithZvtoolsRecordsCellForCell)
{
  ReadLogBesideAnOlderDump();
  CRawDataMgrDlg* dlg = Open();
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_EQ(dlg->GetLabel(), "Raw Data Manager");
  // zvtool's CSV starts with a header line, so the grid has one row fewer than lines.
  const std::vector<std::string> lines = tracktest::Lines(ZvtoolCsv("all,Distance", kTokyoOffset));
  ASSERT_GT(lines.size(), 2u);
  CSimpleGridWnd* grid = dlg->GetGrid();
  ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(lines.size()) - 1);
  ASSERT_EQ(grid->GetNumberCols(), 20);
  EXPECT_EQ(grid->GetColLabelValue(18), "SAT INFO");
  PumpFor(300);
  ScreenshotAs("raw_data_manager", dlg);

  // Only the first and last rows are compared. The CSV has 22 fields against 20 columns because
  // columns 2 and 3 each join two fields with a space, so from column 5 on the field index is
  // column + 2. The " M" and " km/h" units the CSV appends are stripped for columns 9, 10 and 19.
  for (int row : {0, grid->GetNumberRows() - 1}) {
    // A trailing CR is stripped before splitting on ", ".
    const std::vector<std::string> f = Split(Strip(lines[row + 1], "\r"), ", ");
    ASSERT_EQ(f.size(), 22u) << row;
    auto cell = [&](int col) { return Zq(grid->GetCellValue(row, col)).ToUtf8(); };
    EXPECT_EQ(cell(0), f[0]);
    EXPECT_EQ(cell(1), f[1]);
    EXPECT_EQ(cell(2), f[2] + " " + f[3]);
    EXPECT_EQ(cell(3), f[4] + " " + f[5]);
    EXPECT_EQ(cell(4), f[6]);
    for (int col = 5; col <= 8; ++col)
      EXPECT_EQ(cell(col), f[col + 2]) << col;
    EXPECT_EQ(cell(9), Strip(f[11], " M"));
    EXPECT_EQ(cell(10), Strip(f[12], " km/h"));
    EXPECT_EQ(cell(11), f[13]);
    EXPECT_EQ(cell(12), f[14]);
    EXPECT_NEAR(std::stod(cell(13)), std::stod(f[15]), 0.0051); // two decimals here, three there
    for (int col = 14; col <= 18; ++col)
      EXPECT_EQ(cell(col), f[col + 2]) << col;
    EXPECT_EQ(cell(19), Strip(f[21], " M"));
  }
  // Close destroys the window.
  wxWeakRef<wxWindow> ref(dlg);
  Click(dlg, CRawDataMgrDlg::kIdClose);
  EXPECT_TRUE(Destroyed(ref));
}

TEST_F(RawDataManager, SaveWithChosenColumnsWritesZvtoolsBytesAndKeepsTheChoice)
{
  ReadLogBesideAnOlderDump();
  CRawDataMgrDlg* dlg = Open();
  ASSERT_TRUE(dlg);
  const fs::path out = m_home / "chosen.csv";
  // The queued answer stands in for the user in the save file dialog; without one the dialog
  // counts as cancelled (see the next test).
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(out.string())});
  bool elevationWhileSid = false, elevationNoSid = true;
  UiDriver_C drv;
  // The chooser is visited twice. The first visit records that Elevation is enabled while SID is
  // checked, unchecks kLogHeading, kLogDage and kLogSid, and checks kLogDistance. The second visit
  // sees Elevation disabled with SID off, then confirms.
  drv.Then([&] { Click(dlg, CRawDataMgrDlg::kIdSave); })
    .OnWindow("Select fileds to ouput...", [&](wxWindow* w) {
      elevationWhileSid = FindCtrl(w, CSelRawDataFiledDlg::CheckId(kLogElevation))->IsEnabled();
      SetCheck(w, CSelRawDataFiledDlg::CheckId(kLogHeading), false);
      SetCheck(w, CSelRawDataFiledDlg::CheckId(kLogDage), false);
      SetCheck(w, CSelRawDataFiledDlg::CheckId(kLogSid), false);
      SetCheck(w, CSelRawDataFiledDlg::CheckId(kLogDistance), true);
    })
    .OnWindow("Select fileds to ouput...", [&](wxWindow* w) {
      elevationNoSid = FindCtrl(w, CSelRawDataFiledDlg::CheckId(kLogElevation))->IsEnabled();
      Click(w, wxID_OK);
    });
  drv.Start();
  // Waits up to 20 s for all steps and the output file; on timeout Pending() names the steps not
  // yet run.
  ASSERT_TRUE(DriveUntil(drv, [&] { return drv.AllDone() && fs::exists(out); }, 20000)) << drv.Pending();
  PumpFor(200);
  EXPECT_TRUE(elevationWhileSid);
  EXPECT_FALSE(elevationNoSid);
  EXPECT_TRUE(FindTopWindow("Raw Data Manager")); // no message, the window stays
  const std::string columns = "DateTime,Valid,Latitude,Longitude,Height,Speed,DSTA,PDOP,HDOP,VDOP,NSAT,"
                              "RCR,Distance";
  const std::string want = ZvtoolCsv(columns, kTokyoOffset);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(ReadFileBytes(out), want) << FirstDifference(ReadFileBytes(out), want);
  ASSERT_EQ(m_ui.Ui().GetFileRequests().size(), 1u);
  const FileDialog_S& req = m_ui.Ui().GetFileRequests()[0];
  EXPECT_TRUE(req.save);
  EXPECT_EQ(req.filter.ToUtf8(), "Excel File(*.csv)|*.csv||");
  EXPECT_EQ(req.defaultExt.ToUtf8(), "csv");
  EXPECT_TRUE(req.overwritePrompt);

  // The choice is stored under RawDataSetting and read back by the next save.
  ReloadOptions();
  const LogFormat_S stored = *LoadRawDataSettingFromReg();
  for (int entry : {kLogHeading, kLogDage, kLogSid})
    EXPECT_FALSE(stored.Get(entry)) << entry;
  for (int entry : {kLogUtc, kLogDistance, kLogElevation, kLogRcr})
    EXPECT_TRUE(stored.Get(entry)) << entry;
}

TEST_F(RawDataManager, CancelledChooserKeepsTheWindowCancelledFileDialogDestroysIt)
{
  ReadLogBesideAnOlderDump();
  CRawDataMgrDlg* dlg = Open();
  ASSERT_TRUE(dlg);
  wxWeakRef<wxWindow> ref(dlg);
  UiDriver_C drv;
  // A cancelled chooser must leave the manager alive, request no file and store nothing. The
  // WaitFor step holds until the chooser is gone, so the checks come after it closes.
  drv.Then([&] { Click(dlg, CRawDataMgrDlg::kIdSave); })
    .OnWindow("Select fileds to ouput...", [](wxWindow* w) {
      SetCheck(w, CSelRawDataFiledDlg::CheckId(kLogHeading), false);
      Click(w, wxID_CANCEL);
    })
    .WaitFor("the chooser closed", [] { return !FindTopWindow("Select fileds to ouput..."); });
  drv.Start();
  ASSERT_TRUE(DriveUntil(drv, [&] { return drv.AllDone(); }, 20000)) << drv.Pending();
  EXPECT_TRUE(ref);
  EXPECT_TRUE(m_ui.Ui().GetFileRequests().empty());
  ReloadOptions();
  EXPECT_TRUE(LoadRawDataSettingFromReg()->Get(kLogHeading)); // nothing stored

  // No file answer queued: the file dialog is cancelled and the window goes.
  UiDriver_C drv2;
  // OK is clicked with no file answer queued: the manager must be destroyed after exactly one file
  // request.
  drv2.Then([&] { Click(dlg, CRawDataMgrDlg::kIdSave); })
    .OnWindow("Select fileds to ouput...", [](wxWindow* w) { Click(w, wxID_OK); });
  drv2.Start();
  EXPECT_TRUE(DriveUntil(drv2, [&] { return !ref; }, 5000));
  EXPECT_TRUE(drv2.AllDone()) << drv2.Pending();
  EXPECT_EQ(m_ui.Ui().GetFileRequests().size(), 1u);
}

TEST_F(RawDataManager, NoDumpGivesMessage440AndNoWindow)
{
  std::string text;
  UiDriver_C drv;
  // The handler is registered before Open because the message box comes up while Open runs, which
  // then returns null.
  drv.OnWindowWhere("message box", IsMessageBox, [&](wxWindow* box) {
    text = BoxText(box);
    Click(box, kIdOk);
  });
  drv.Start();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  EXPECT_EQ(text, "Failed to read the raw data file! Please do \"Read Log\" command first.");
  PumpFor(200);
  EXPECT_EQ(FindTopWindow("Raw Data Manager"), nullptr);
}

TEST_F(RawDataManager, EmptyDumpSavesAnEmptyFileAndAnUncreatableFileIsReported)
{
  // A zero-byte dump gives a grid with no rows. The two answers are used in order: the first saves
  // an empty CSV, and the second points into a missing folder, so opening it fails and "Failed to
  // open file!" is shown while the manager stays.
  WriteFileBytes(ProjectFolder() / "20091231_235959.bin", "");
  CRawDataMgrDlg* dlg = Open();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->GetGrid()->GetNumberRows(), 0);
  const fs::path empty = m_home / "empty.csv";
  const fs::path nowhere = m_home / "missing" / "x.csv";
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(empty.string())});
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(nowhere.string())});
  std::string message;
  UiDriver_C drv;
  drv.Then([&] { Click(dlg, CRawDataMgrDlg::kIdSave); })
    .OnWindow("Select fileds to ouput...", [](wxWindow* w) { Click(w, wxID_OK); })
    .Then([&] { Click(dlg, CRawDataMgrDlg::kIdSave); })
    .OnWindow("Select fileds to ouput...", [](wxWindow* w) { Click(w, wxID_OK); })
    .OnWindowWhere("message box", IsMessageBox, [&](wxWindow* box) {
      message = BoxText(box);
      Click(box, kIdOk);
    })
    .WaitFor("the message box closed", [] {
      // The step passes once no shown message box remains among the top-level windows.
      return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                          [](wxWindow* w) { return w->IsShown() && IsMessageBox(w); });
    });
  drv.Start();
  ASSERT_TRUE(DriveUntil(drv, [&] { return drv.AllDone(); }, 20000)) << drv.Pending();
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_EQ(ReadFileBytes(empty), "");
  EXPECT_EQ(message, "Failed to open file!");
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_TRUE(FindTopWindow("Raw Data Manager"));
}

TEST_F(RawDataManager, EveryColumnShowsItsHeadingAndItsTextsWholeInTheFontInUse)
{
  ReadLogBesideAnOlderDump();
  CRawDataMgrDlg* dlg = Open();
  ASSERT_TRUE(dlg);
  CSimpleGridWnd* grid = dlg->GetGrid();
  // Every cell of every row: the widest text of a column must fit, wherever it is.
  auto expectWhole = [grid](const char* when) {
    const wxFont labelFont = grid->GetLabelFont();
    const wxFont cellFont = grid->GetDefaultCellFont();
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
      const int width = grid->GetColSize(c);
      EXPECT_GE(width, grid->FromDIP(RawGridColumnWidth(c))) << when << " column " << c;
      EXPECT_GT(width, ZvTextWidth(*grid, grid->GetColLabelValue(c), &labelFont)) << when << " heading " << c;
      if (c == 18) // satellite lists stop at the widest column
        continue;
      int widest = 0;
      wxString text;
      for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const int w = ZvTextWidth(*grid, grid->GetCellValue(row, c), &cellFont);
        if (w > widest) {
          widest = w;
          text = grid->GetCellValue(row, c);
        }
      }
      EXPECT_GT(width, widest + 2) << when << " column " << c << ": " << text.utf8_str();
    }
  };
  expectWhole("default font");
  // The satellite column is capped at kWidestColumnDip converted to pixels.
  EXPECT_LE(grid->GetColSize(18), grid->FromDIP(CSimpleGridWnd::kWidestColumnDip));
  PumpFor(300);
  ScreenshotAs("raw_data_manager_widths", dlg);

  // A larger font (a user's desktop setting) widens the columns again.
  const int before = grid->GetColSize(2);
  // Doubling the cell and label fonts and fitting again must widen column 2 and keep every text
  // whole, so widths follow the font in use.
  wxFont big = grid->GetDefaultCellFont();
  big.SetPointSize(big.GetPointSize() * 2);
  grid->SetDefaultCellFont(big);
  grid->SetLabelFont(big);
  grid->FitColumns(dlg->GetStore(), kTokyoOffset);
  EXPECT_GT(grid->GetColSize(2), before);
  expectWhole("double font");
}

TEST_F(RawDataManager, ColumnChooserShowsEveryGroupTitleAndBoxWhole)
{
  // The chooser is built directly on a copy of the stored setting, without the manager or any
  // dump.
  LogFormat_S choice = *LoadRawDataSettingFromReg();
  CSelRawDataFiledDlg chooser(&choice, nullptr);
  chooser.Show();
  ASSERT_TRUE(PumpUntil([&] { return chooser.IsShownOnScreen(); }, 5000));
  PumpFor(200);
  // CutTexts must report no control whose text is cut off.
  EXPECT_EQ(CutTexts(&chooser), std::vector<std::string>{});
  for (int id : {1420, 1410}) { // "Differential Data", "Statellite Information"
    wxWindow* box = FindCtrl(&chooser, id);
    ASSERT_NE(box, nullptr);
    // Each group box must be wider than its title by more than 20 DIP.
    EXPECT_GT(box->GetSize().x, ZvTextWidth(*box, box->GetLabel()) + box->FromDIP(20)) << box->GetLabel().utf8_str();
  }
  ScreenshotAs("raw_data_columns", &chooser);
  chooser.Hide();
}
