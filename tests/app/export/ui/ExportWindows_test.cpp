// ExportWindows_test.cpp: the export wizard, the import wizard and the export-HTML
// dialog under Xvfb on a started shell, driven through their real buttons: the wizard
// journals the chosen type's command with the checked tracks only and writes the file
// the save dialog named; a cancelled save ends it with nothing journalled; the HTML
// types show their preview in a private folder that goes with the wizard; the import
// wizard keeps the checked tracks on Finish and none on Cancel or Escape; the dialog
// saves an MHT file, and after a failed save shows a message and stays open; a full disk
// is told as such, with the file's path, by the wizard and the dialog alike.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include "app/export/ui/CExportHtmlDlg.h"
#include "app/export/ui/CExportWizard.h"
#include "app/export/ui/CImportWizard.h"
#include "app/export/ui/WizardPages.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/Options.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/tracks/ui/CSelectTrackDlg.h"
#include "base/zqSys/zqPtrList_C.h"
#include "platform/ui/CWebBrowser2.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/shell/ShellTestUtil.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace
{

const wxString kExportCaption = "Welcome to Export Wizard...";
const wxString kImportCaption = "Welcome to Import Wizard...";

zqTime_S At(int hour, int minute)
{
  zqTime_S t;
  zqTime_S::FromUtcFields(2009, 6, 1, hour, minute, 0, t);
  return t;
}

qorvLine_C* Track(const char16_t* name, int hour)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvType_C* type = PrjDB_C::AddType(prj, u"Route", u"Route", nullptr, nullptr, 11, false);
  qorvLine_C* line = CreateLineObject(prj, name, type, nullptr, nullptr);
  std::vector<TrackPointIn_S> pts(6);
  for (int i = 0; i < 6; ++i)
  {
    pts[i].m_coord = GeoPoint_S(8.5 + 0.002 * i, 47.3 + 0.001 * i, 420.0);
    pts[i].m_time = At(hour, i);
    pts[i].m_speed = 5.0;
  }
  std::vector<qorvWayPoint_C*> made(pts.size());
  AppendWayPointsWithLog(prj, line, pts.data(), pts.size(), nullptr, made.data());
  line->SetStartTime(pts[0].m_time);
  return line;
}

// Matches the wizard once it shows that page (a step after a click on Next waits for
// the move, however long a loaded machine takes to deliver the click).
UiDriver_C::Match OnPage(WizardSheet_C& wizard, int page)
{
  return [&wizard, page](wxWindow* w) { return w == &wizard && wizard.GetCurrentPage() == page; };
}

// Picks an export type on the welcome page as a click on its radio does.
void ChooseType(wxWindow* wizard, int radioId)
{
  auto* radio = static_cast<wxRadioButton*>(NeedCtrl(wizard, radioId));
  radio->SetValue(true);
  wxCommandEvent ev(wxEVT_RADIOBUTTON, radioId);
  ev.SetEventObject(radio);
  radio->GetEventHandler()->ProcessEvent(ev);
}

// A text as it was before it was broken into lines to fit its window.
std::string Unwrapped(wxString text)
{
  text.Replace("\n", " ");
  return text.ToStdString(wxConvUTF8);
}

// The welcome page's step: the type picked, then Next.
UiDriver_C::Act ChooseTypeThenNext(int radioId)
{
  return [radioId](wxWindow* w) {
    ChooseType(w, radioId);
    Click(w, WizardSheet_C::kIdNext);
  };
}

std::vector<std::u16string> TrackNames()
{
  zqPtrList_C list;
  PrjMgr_C::GetInstance()->GetPrjDB()->ListLines(list, nullptr, true);
  std::vector<std::u16string> names;
  for (void* p : list)
    names.push_back(static_cast<qorvLine_C*>(p)->GetName());
  return names;
}

class ExportWindows : public shelltest::StartedShellTest
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    StartedShellTest::SetUp();
  }

  std::string Journal() const
  {
    const fs::path p = Workspace() / "cmdLog.cmd";
    return fs::exists(p) ? shelltest::Utf16ToUtf8(shelltest::ReadUtf16File(p)) : std::string();
  }

  TestShellUiScope_C m_ui;
  TempDir m_out;
};

TEST_F(ExportWindows, ExportWizardWritesTheCheckedTracksOfTheChosenType)
{
  qorvLine_C* morning = Track(u"Morning", 9);
  Track(u"Noon", 12);
  qorvLine_C* evening = Track(u"Evening", 18);
  const fs::path file = m_out.Path() / "walks.gpx";
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(file.string())});
  // The opener hands over every track of the project.
  CExportWizard real(nullptr, ExportWizardModel_C::ProjectTracks(PrjMgr_C::GetInstance()->GetPrjDB()), {});
  UiDriver_C drv;
  drv.OnWindow(kExportCaption, ChooseTypeThenNext(CExportWizard::kIdTypeGpx))
    .OnWindowWhere("page 1", OnPage(real, 1), [&](wxWindow* w) {
      ASSERT_EQ(real.GetCurrentPage(), 1);
      CSelTrackGridListWnd* grid = real.GetTrackPage()->GetGrid();
      ASSERT_EQ(grid->GetRowCount(), 3);
      EXPECT_FALSE(NeedCtrl(w, WizardSheet_C::kIdBack)->IsEnabled());
      EXPECT_FALSE(NeedCtrl(w, CWizardSelTrack::kIdWaypoints)->IsShown());
      grid->SetRowChecked(1, false);
      ScreenshotAs("export_wizard_tracks", w);
      Click(w, WizardSheet_C::kIdNext);
    })
    // The export runs on arrival (its progress display ticks the driver): wait for it.
    .OnWindowWhere("the finish page after the export",
                   [&](wxWindow* w) { return w == &real && real.LastResult() != ExportWizardModel_C::RunResult::kCancelled; },
                   [&](wxWindow* w) {
      EXPECT_EQ(GetText(w, CExportWizard::kIdResult), "The file is exported successfully!");
      EXPECT_EQ(real.GetButtons(), unsigned(kWizFinish));
      EXPECT_TRUE(NeedCtrl(w, WizardSheet_C::kIdFinish)->IsEnabled());
      EXPECT_FALSE(NeedCtrl(w, WizardSheet_C::kIdBack)->IsEnabled());
      Click(w, WizardSheet_C::kIdFinish);
    });
  drv.Start();
  EXPECT_EQ(real.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_TRUE(fs::is_regular_file(file));
  const std::string ids = std::to_string(morning->GetId()) + " , " + std::to_string(evening->GetId());
  EXPECT_NE(Journal().find("\"exportTrackIdList\" :  [ " + ids + " ]  , \"ext\" : \"gpx\""), std::string::npos)
    << Journal();
  ASSERT_EQ(m_ui.Ui().GetFileRequests().size(), 1u);
  EXPECT_EQ(m_ui.Ui().GetFileRequests()[0].defaultExt.ToUtf8(), "gpx");
}

// A GPX file exported onto a full disk: the message box and the last page say that the
// disk is full and name the file, where both said "Failed to export track(s)!"; the file
// there before is as it was.
TEST_F(ExportWindows, ExportWizardOntoAFullDiskSaysSoAndWhere)
{
  Track(u"Morning", 9);
  const fs::path stick = m_out.Path() / "stick";
  SmallDisk_C disk(stick, "1m");
  ZV_MOUNT_OR_SKIP(disk);
  const fs::path file = stick / "a rather long name for the walks of the whole summer.gpx";
  WriteFileBytes(file, "old");
  disk.FillLeaving(0);
  const std::string full = "The disk is full: there is no room left to write " + file.string() +
                           ". Please free some space on it and try again.";
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(file.string())});
  CExportWizard real(nullptr, ExportWizardModel_C::ProjectTracks(PrjMgr_C::GetInstance()->GetPrjDB()), {});
  UiDriver_C drv;
  drv.OnWindow(kExportCaption, ChooseTypeThenNext(CExportWizard::kIdTypeGpx))
    .OnWindowWhere("page 1", OnPage(real, 1), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
    .OnWindowWhere("the message box", [](wxWindow* w) { return dynamic_cast<CXMessageBox*>(w) != nullptr; },
                   [&](wxWindow* box) {
      EXPECT_EQ(Unwrapped(GetText(box, CXMessageBox::kIdText)), full);
      ScreenshotAs("export_full_disk_box", box);
      Click(box, kIdOk);
    })
    .OnWindowWhere("the finish page after the export",
                   [&](wxWindow* w) { return w == &real && real.LastResult() != ExportWizardModel_C::RunResult::kCancelled; },
                   [&](wxWindow* w) {
      EXPECT_EQ(Unwrapped(GetText(w, CExportWizard::kIdResult)), full);
      ScreenshotAs("export_wizard_full_disk", w);
      Click(w, WizardSheet_C::kIdFinish);
    });
  drv.Start();
  real.ShowModal();
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(ReadFileBytes(file), "old");
}

TEST_F(ExportWindows, CancelledSaveEndsTheWizardWithNothingJournalled)
{
  Track(u"Walk", 9);
  const std::string before = Journal();
  CExportWizard wizard(nullptr, ExportWizardModel_C::ProjectTracks(PrjMgr_C::GetInstance()->GetPrjDB()), {});
  UiDriver_C drv;
  drv.OnWindow(kExportCaption, ChooseTypeThenNext(CExportWizard::kIdTypeKml))
    .OnWindowWhere("page 1", OnPage(wizard, 1), [](wxWindow* w) {
      // KML shows its waypoint option on the track page.
      EXPECT_TRUE(NeedCtrl(w, CWizardSelTrack::kIdWaypoints)->IsShown());
      Click(w, WizardSheet_C::kIdNext); // no file answer queued: the save is cancelled
    });
  drv.Start();
  EXPECT_EQ(wizard.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(Journal(), before);
  EXPECT_TRUE(fs::is_empty(m_out.Path()));
}

TEST_F(ExportWindows, HtmlTypeShowsItsPreviewAndRemovesItWithTheWizard)
{
  Track(u"Walk", 9);
  const fs::path file = m_out.Path() / "trip.HTM";
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(file.string())});
  std::string previewFolder;
  {
    CExportWizard wizard(nullptr, ExportWizardModel_C::ProjectTracks(PrjMgr_C::GetInstance()->GetPrjDB()), {});
    UiDriver_C drv;
    drv.OnWindow(kExportCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 1", OnPage(wizard, 1), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 2", OnPage(wizard, 2), [&](wxWindow* w) {
        // No photos: the preview follows the track page.
        ASSERT_FALSE(wizard.PreviewPage().empty());
        previewFolder = fs::path(wizard.PreviewPage()).parent_path().string();
        EXPECT_TRUE(fs::is_regular_file(wizard.PreviewPage()));
        // The program's own browser draws the page's slider, overview map and logo.
        auto* browser = static_cast<CWebBrowser2*>(NeedCtrl(w, CExportWizard::kIdPreview));
        wxString drawn;
        EXPECT_TRUE(PumpUntil([&] {
          return browser->IsLoaded() &&
                 browser->RunScript("String(typeof zvPlayback === 'object' && zvPlayback !== null && "
                                    "!!document.querySelector('.zvOverview .leaflet-pane') && "
                                    "!!document.querySelector('.zvLogo img'))", &drawn) &&
                 drawn == "true";
        }, 20000)) << drawn;
        ScreenshotAs("export_wizard_preview", w);
        EXPECT_TRUE(NeedCtrl(w, WizardSheet_C::kIdBack)->IsEnabled());
        Click(w, WizardSheet_C::kIdNext);
      })
      .OnWindowWhere("the map key prompt",
                     [](wxWindow* w) { return w->GetLabel() != kExportCaption && w->IsShown(); },
                     [&](wxWindow* box) {
                       // Nothing is written yet, and the finish page claims nothing.
                       EXPECT_FALSE(fs::exists(file));
                       EXPECT_EQ(GetText(&wizard, CExportWizard::kIdResult), "");
                       Click(box, wxID_OK); // none typed
                     })
      .OnWindowWhere("the finish page after the export",
                     [&](wxWindow* w) { return w == &wizard && wizard.LastResult() != ExportWizardModel_C::RunResult::kCancelled; },
                     [&](wxWindow* w) {
        EXPECT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(GetText(w, CExportWizard::kIdResult), "The file is exported successfully!");
        EXPECT_FALSE(NeedCtrl(w, CExportWizard::kIdOpenResult)->IsShown());
        ScreenshotAs("export_wizard_finish", w);
        Click(w, WizardSheet_C::kIdFinish);
      });
    drv.Start();
    EXPECT_EQ(wizard.ShowModal(), wxID_OK);
    EXPECT_TRUE(drv.AllDone());
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(fs::is_directory(m_out.Path() / "trip.files"));
  }
  EXPECT_FALSE(previewFolder.empty());
  EXPECT_FALSE(fs::exists(previewFolder));
}

// The photo page lists every photo checked; a size that is not a number keeps the page
// (with a message); the size typed reaches the KMZ export and is stored.
TEST_F(ExportWindows, PhotoPageRefusesABadSizeAndStoresTheTypedOne)
{
  qorvLine_C* line = Track(u"Walk", 9);
  std::vector<zqStrW_C> paths;
  for (const char* name : {"a.jpg", "b.jpg"})
  {
    const fs::path photo = m_out.Path() / name;
    ASSERT_EQ(std::system(("convert -size 64x48 gradient:red-blue '" + photo.string() + "'").c_str()), 0);
    paths.push_back(zqStrW_C::FromUtf8(photo.string()));
  }
  photoCmdObj_C::GetInstance()->AddPhotoFromFiles(paths);
  std::vector<CPhoto*> photos;
  for (CPhoto* p = CPhotoManager::GetInstance()->GetFirstPhoto(); p; p = p->m_pNext)
    photos.push_back(p);
  ASSERT_EQ(photos.size(), 2u);
  const fs::path kmz = m_out.Path() / "trip.kmz";
  m_ui.Ui().QueueBoxAnswer(kIdOk);
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8(kmz.string())});
  CExportWizard wizard(nullptr, {line}, photos);
  UiDriver_C drv;
  drv.OnWindow(kExportCaption, ChooseTypeThenNext(CExportWizard::kIdTypeKmz))
    .OnWindowWhere("page 1", OnPage(wizard, 1), [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
    .OnWindowWhere("page 2", OnPage(wizard, 2), [&](wxWindow* w) {
      EXPECT_EQ(GetText(w, CExportWizard::kIdPhotoCount), "2 / 2 selected");
      ScreenshotAs("export_wizard_photos", w);
      Click(w, CExportWizard::kIdClearSelection);
    })
    .OnWindowWhere("page 2", OnPage(wizard, 2), [&](wxWindow* w) {
      EXPECT_EQ(GetText(w, CExportWizard::kIdPhotoCount), "0 / 2 selected");
      Click(w, CExportWizard::kIdSelectAll);
      SetText(w, CExportWizard::kIdPhotoSize, "big");
      Click(w, WizardSheet_C::kIdNext);
    })
    .OnWindowWhere("page 2", OnPage(wizard, 2), [&](wxWindow* w) {
      EXPECT_EQ(wizard.GetCurrentPage(), 2); // kept by the refusal
      SetText(w, CExportWizard::kIdPhotoSize, "320");
      Click(w, WizardSheet_C::kIdNext);
    })
    .OnWindowWhere("the finish page after the export",
                   [&](wxWindow* w) { return w == &wizard && wizard.LastResult() != ExportWizardModel_C::RunResult::kCancelled; },
                   [](wxWindow* w) {
                     EXPECT_TRUE(NeedCtrl(w, CExportWizard::kIdOpenResult)->IsShown());
                     SetCheck(w, CExportWizard::kIdOpenResult, false);
                     Click(w, WizardSheet_C::kIdFinish);
                   });
  drv.Start();
  EXPECT_EQ(wizard.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(wizard.LastResult(), ExportWizardModel_C::RunResult::kExported);
  ASSERT_EQ(m_ui.Ui().GetAnsweredBoxes().size(), 1u);
  EXPECT_EQ(m_ui.Ui().GetAnsweredBoxes()[0].ToUtf8(), "Please type a photo size of at least 1 pixel, or leave it empty.");
  EXPECT_TRUE(fs::is_regular_file(kmz));
  EXPECT_EQ(LoadMaxKMZPhotoSizeFromReg(), 320);
  EXPECT_NE(Journal().find("exportKMZ("), std::string::npos);
}

// A reader that stores five tracks, as a read of the logger does.
ImportWizardModel_C::LogReader FiveTracks()
{
  return [](zqPtrList_C& list) {
    for (int t = 0; t < 5; ++t)
      list.AddTail(Track((u"Log " + std::u16string(1, char16_t(u'1' + t))).c_str(), 8 + t));
  };
}

TEST_F(ExportWindows, ImportWizardKeepsTheCheckedTracksOnFinish)
{
  CImportWizard wizard(nullptr, FiveTracks());
  UiDriver_C drv;
  drv.OnWindow(kImportCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
    .OnWindowWhere("page 1", OnPage(wizard, 1), [&](wxWindow* w) {
      CSelTrackGridListWnd* grid = wizard.GetTrackPage()->GetGrid();
      ASSERT_EQ(grid->GetRowCount(), 5);
      EXPECT_TRUE(NeedCtrl(w, CWizardSelTrack::kIdDrift)->IsShown());
      // Tracks were read: no way back to read again.
      EXPECT_FALSE(NeedCtrl(w, WizardSheet_C::kIdBack)->IsEnabled());
      grid->SetRowChecked(1, false);
      grid->SetRowChecked(3, false);
      ScreenshotAs("import_wizard_tracks", w);
      Click(w, WizardSheet_C::kIdNext);
    })
    .OnWindowWhere("page 2", OnPage(wizard, 2), [](wxWindow* w) {
      SetCheck(w, CWizardSelPhoto::kIdUseFolder, false);
    })
    .OnWindowWhere("page 2", OnPage(wizard, 2), [](wxWindow* w) {
      EXPECT_FALSE(NeedCtrl(w, CWizardSelPhoto::kIdFolder)->IsEnabled());
      EXPECT_FALSE(NeedCtrl(w, CWizardSelPhoto::kIdWrite)->IsEnabled());
      Click(w, WizardSheet_C::kIdFinish);
    });
  drv.Start();
  EXPECT_EQ(wizard.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone());
  EXPECT_EQ(TrackNames(), (std::vector<std::u16string>{u"Log 1", u"Log 3", u"Log 5"}));
}

TEST_F(ExportWindows, ImportWizardCancelledLeavesNoNewTrack)
{
  const std::vector<std::pair<const char*, UiDriver_C::Act>> ways = {
    {"button", [](wxWindow* w) { Click(w, wxID_CANCEL); }},
    {"escape", [](wxWindow* w) { PressKey(w, WXK_ESCAPE); }},
  };
  for (const auto& [name, act] : ways)
  {
    SCOPED_TRACE(name);
    CImportWizard wizard(nullptr, FiveTracks());
    UiDriver_C drv;
    drv.OnWindow(kImportCaption, [](wxWindow* w) { Click(w, WizardSheet_C::kIdNext); })
      .OnWindowWhere("page 1", OnPage(wizard, 1), act);
    drv.Start();
    EXPECT_EQ(wizard.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(drv.AllDone());
    EXPECT_TRUE(TrackNames().empty());
  }
}

TEST_F(ExportWindows, ExportHtmlDialogSavesOrStaysOpenWithAMessage)
{
  Track(u"Walk", 9);
  const fs::path notFolder = m_out.Path() / "plain";
  std::ofstream(notFolder) << "x";
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8((notFolder / "trip.mht").string())});
  m_ui.Ui().QueueBoxAnswer(kIdOk);
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8((m_out.Path() / "trip").string())});
  std::string previewFolder;
  {
    CExportHtmlDlg dlg(nullptr);
    UiDriver_C drv;
    drv.OnWindow("Export Html...", [&](wxWindow* w) {
         previewFolder = dlg.Preview().Folder();
         EXPECT_TRUE(fs::is_regular_file(dlg.Preview().PagePath()));
         PumpUntil([&] { return dlg.GetBrowser()->IsLoaded(); }, 20000);
         ScreenshotAs("export_html_dialog", w);
         Click(w, CExportHtmlDlg::kIdSave); // fails: the dialog stays
       })
      .OnWindow("Export Html...", [](wxWindow* w) { Click(w, CExportHtmlDlg::kIdSave); });
    drv.Start();
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_TRUE(drv.AllDone());
  }
  ASSERT_EQ(m_ui.Ui().GetAnsweredBoxes().size(), 1u);
  EXPECT_EQ(m_ui.Ui().GetAnsweredBoxes()[0].ToUtf8(),
            "The page could not be saved there. Please choose another folder or name.");
  EXPECT_TRUE(fs::is_regular_file(m_out.Path() / "trip.mht"));
  EXPECT_FALSE(fs::exists(m_out.Path() / "trip.files"));
  EXPECT_FALSE(previewFolder.empty());
  EXPECT_FALSE(fs::exists(previewFolder));
}

// An MHT file saved onto a full disk: the message says that the disk is full and names
// the file, where it said "The page could not be saved there ..."; the dialog stays.
TEST_F(ExportWindows, ExportHtmlDialogOntoAFullDiskSaysSoAndWhere)
{
  Track(u"Walk", 9);
  const fs::path stick = m_out.Path() / "stick";
  SmallDisk_C disk(stick, "1m");
  ZV_MOUNT_OR_SKIP(disk);
  disk.FillLeaving(0);
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8((stick / "trip.mht").string())});
  m_ui.Ui().QueueBoxAnswer(kIdOk);
  {
    CExportHtmlDlg dlg(nullptr);
    UiDriver_C drv;
    drv.OnWindow("Export Html...", [](wxWindow* w) { Click(w, CExportHtmlDlg::kIdSave); })
      .OnWindow("Export Html...", [](wxWindow* w) { Click(w, wxID_CANCEL); });
    drv.Start();
    dlg.ShowModal();
    EXPECT_TRUE(drv.AllDone());
  }
  ASSERT_EQ(m_ui.Ui().GetAnsweredBoxes().size(), 1u);
  EXPECT_EQ(m_ui.Ui().GetAnsweredBoxes()[0].ToUtf8(), "The disk is full: there is no room left to write " +
                                                         (stick / "trip.mht").string() +
                                                         ". Please free some space on it and try again.");
  EXPECT_FALSE(fs::exists(stick / "trip.mht"));
}

} // namespace
