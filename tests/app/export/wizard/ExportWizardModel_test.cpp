// ExportWizardModel_test.cpp: the export wizard's decisions in a started shell with a
// scripted user interface: the pages and buttons of each type, the save dialog's
// filter, the photo size rule, and the finish step, which journals the type's command
// with the checked tracks only, writes a file gpsbabel reads back, takes any letter
// case and a missing extension, stores the photo size, and writes and journals
// nothing when the save dialog is cancelled.
#include "app/export/ExportWizardModel_C.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/export/ExportTestUtil.h"
#include "tests/app/shell/FrameTestUtil.h"

namespace fs = std::filesystem;

namespace
{

using Page = ExportWizPage;

// The scripted UI takes save-dialog answers from m_ui.m_files, and an empty list acts as a
// cancelled dialog. m_out is a fresh folder for the files each test writes.
class ExportWizardModel : public shelltest::StartedShell
{
protected:
  // A track of n logged points a minute apart, starting at hour:00 UTC.
  qorvLine_C* Track(const char16_t* name, int hour, int n = 5)
  {
    // Points step 0.001 in longitude, 0.0005 in latitude and 1 m in height, one minute apart at
    // speed 4. For example, Track(u"Walk", 9) logs 09:00 to 09:04 UTC.
    qorvLine_C* line = AddTrack(name);
    std::vector<TrackPointIn_S> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
      pts[i].m_coord = GeoPoint_S(8.5 + 0.001 * i, 47.3 + 0.0005 * i, 400.0 + i);
      pts[i].m_time = exptest::Utc(2009, 6, 1, hour, i, 0);
      pts[i].m_speed = 4.0;
    }
    std::vector<qorvWayPoint_C*> made(pts.size());
    // made receives one created waypoint object per input point, which is why it is sized to pts.
    // The start time is then taken from the first point.
    AppendWayPointsWithLog(PrjMgr_C::GetInstance()->GetPrjDB(), line, pts.data(), pts.size(), nullptr,
                           made.data());
    line->SetStartTime(pts[0].m_time);
    return line;
  }

  fs::path Out(const std::string& name) const { return m_out.Path() / name; }

  zvtest::TempDir m_out;
};

// Types 0 to 2 add a photos page only when the project has photos, and types 0 and 1 add a preview
// page. Only type 5 shows the waypoint option, and only type 2 keeps the open option.
TEST_F(ExportWizardModel, EachTypeAddsItsPagesAndOptions)
{
  struct Case_S {
    int type;
    bool photos;
    std::vector<Page> pages;
    bool waypointOption, hideOpen;
  };
  const Case_S cases[] = {
    {0, true, {Page::kPhotos, Page::kPreview, Page::kFinish}, false, true},
    {0, false, {Page::kPreview, Page::kFinish}, false, true},
    {1, true, {Page::kPhotos, Page::kPreview, Page::kFinish}, false, true},
    {2, true, {Page::kPhotos, Page::kFinish}, false, false},
    {2, false, {Page::kFinish}, false, false},
    {3, true, {Page::kFinish}, false, true},
    {4, true, {Page::kFinish}, false, true},
    {5, true, {Page::kFinish}, true, true},
    {6, false, {Page::kFinish}, false, true},
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " photos " << c.photos);
    ExportWizardModel_C model({}, c.photos);
    model.SetType(c.type);
    EXPECT_EQ(model.PagesAfterTracks(), c.pages);
    EXPECT_EQ(model.ShowsWaypointOption(), c.waypointOption);
    EXPECT_EQ(model.HidesOpenOption(), c.hideOpen);
  }
  // Out-of-range types are ignored: after SetType(4), the calls with 7 and -1 leave type 4, NMEA,
  // in place.
  ExportWizardModel_C model({}, false);
  model.SetType(4);
  model.SetType(7);
  model.SetType(-1);
  EXPECT_EQ(model.Type(), ExportType::kNmea);
}

TEST_F(ExportWizardModel, PagesOfferTheirButtons)
{
  // First pages offer only Next, middle pages Back and Next, and the finish page only Finish.
  EXPECT_EQ(ExportWizardModel_C::ButtonsOf(Page::kWelcome), kWizBtnNext);
  EXPECT_EQ(ExportWizardModel_C::ButtonsOf(Page::kTracks), kWizBtnNext);
  EXPECT_EQ(ExportWizardModel_C::ButtonsOf(Page::kPhotos), kWizBtnBack | kWizBtnNext);
  EXPECT_EQ(ExportWizardModel_C::ButtonsOf(Page::kPreview), kWizBtnBack | kWizBtnNext);
  EXPECT_EQ(ExportWizardModel_C::ButtonsOf(Page::kFinish), kWizBtnFinish);
}

TEST_F(ExportWizardModel, SaveDialogOfEachType)
{
  // The table is indexed by type, so it needs one row for each of the kExportTypeCount types.
  // Every dialog saves, asks before overwriting, and uses the type's filter and default extension.
  const std::pair<const char*, const char*> expected[] = {
    {"Html, Full files(*.htm; *.html)|*.htm||", "htm"},
    {"Archived Html, Single file(*.mht)|*.mht||", "mht"},
    {"Google Earth KMZ File (*.kmz)|*.kmz||", "kmz"},
    {"GPX File(*.gpx)|*.gpx||", "gpx"},
    {"NMEA0183 File(*.nmea)|*.nmea||", "nmea"},
    {"KML File(*.kml)|*.kml||", "kml"},
    {"Excel File(*.csv)|*.csv||", "csv"},
  };
  ExportWizardModel_C model({}, false);
  for (int type = 0; type < kExportTypeCount; ++type)
  {
    model.SetType(type);
    const FileDialog_S dlg = model.SaveDialog();
    EXPECT_TRUE(dlg.save);
    EXPECT_TRUE(dlg.overwritePrompt);
    EXPECT_EQ(dlg.filter.ToUtf8(), expected[type].first);
    EXPECT_EQ(dlg.defaultExt.ToUtf8(), expected[type].second);
  }
}

TEST_F(ExportWizardModel, PhotoSizeRule)
{
  // The stored size of 512 is what an empty edit yields.
  SaveMaxKMZPhotoSizeToReg(512);
  struct Case_S {
    bool photos;
    const char16_t* text;
    bool ok;
    int32_t size;
  };
  // Only a plain positive decimal is accepted. Zero, a sign, letters, a leading blank, trailing
  // characters and a value too large for int32_t all fail. Without photos the text is not read and
  // the stored 512 comes back.
  const Case_S cases[] = {
    {true, u"", true, 512},      {true, u"300", true, 300}, {true, u"1", true, 1},
    {true, u"0", false, 0},      {true, u"-5", false, 0},   {true, u"abc", false, 0},
    {true, u"12x", false, 0},    {true, u" 12", false, 0},  {true, u"99999999999", false, 0},
    {false, u"abc", true, 512}, // without photos the edit is not asked
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(exptest::U8(c.text));
    ExportWizardModel_C model({}, c.photos);
    int32_t size = -1;
    EXPECT_EQ(model.PhotoSize(c.text, size), c.ok);
    if (c.ok)
      EXPECT_EQ(size, c.size);
  }
}

TEST_F(ExportWizardModel, ChosenPathExtensions)
{
  // The extension comes back lower-cased. A dot in a folder name, or a file name's leading dot,
  // does not count as one.
  EXPECT_EQ(ExportPathExt(u"/a/trip.HTM"), u"htm");
  EXPECT_EQ(ExportPathExt(u"/a.b/trip"), u"");
  EXPECT_EQ(ExportPathExt(u"/a/.hidden"), u"");
  // A missing extension or a bare trailing dot gets the default. An existing extension is kept, in
  // any letter case and even when it differs from the default.
  EXPECT_EQ(WithDefaultExt(u"/a.b/trip", u"gpx"), u"/a.b/trip.gpx");
  EXPECT_EQ(WithDefaultExt(u"/a/trip.", u"gpx"), u"/a/trip.gpx");
  EXPECT_EQ(WithDefaultExt(u"/a/trip.GPX", u"gpx"), u"/a/trip.GPX");
  EXPECT_EQ(WithDefaultExt(u"/a/trip.txt", u"gpx"), u"/a/trip.txt");
}

// The track types: the command journals exactly the checked tracks, the file reads
// back through gpsbabel with those tracks' points, whatever the extension's case.
TEST_F(ExportWizardModel, TrackTypesExportTheCheckedTracks)
{
  // Three tracks exist but only morning (5 points) and evening (7 points) are checked. Each
  // readback must therefore hold 5 + 7 = 12 points, and the journal must list those two ids only.
  qorvLine_C* morning = Track(u"Morning", 9);
  Track(u"Unchecked", 10);
  qorvLine_C* evening = Track(u"Evening", 18, 7);
  struct Case_S {
    int type;
    const char* file;
    const char* ext;
    const char* babel;
  };
  const Case_S cases[] = {
    {3, "trip.gpx", "gpx", "gpx"},
    {4, "trip.NMEA", "nmea", "nmea"},
    {5, "trip.kml", "kml", "kml"},
    {6, "trip", "csv", ""}, // no extension typed: the type's is added
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.file);
    // A new model per case over all project tracks, hence the three.
    ExportWizardModel_C model(ExportWizardModel_C::ProjectTracks(PrjMgr_C::GetInstance()->GetPrjDB()), false);
    ASSERT_EQ(model.Tracks().size(), 3u);
    model.SetType(c.type);
    m_ui.m_files = {Out(c.file).string()};
    ExportChoices_S choices;
    choices.tracks = {morning, evening};
    EXPECT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kExported);
    const fs::path written = fs::path(model.ResultPath().ToUtf8());
    EXPECT_TRUE(fs::is_regular_file(written));
    const std::string ids = std::to_string(morning->GetId()) + " , " + std::to_string(evening->GetId());
    // The journal holds the command's arguments: the checked ids joined by " , " and the
    // lower-cased extension, e.g. nmea for trip.NMEA. For the case with no extension typed, csv is
    // expected.
    EXPECT_NE(Journal().find("\"exportTrackIdList\" :  [ " + ids + " ]  , \"ext\" : \"" + c.ext + "\""),
              std::string::npos)
      << Journal();
    // The csv case has no gpsbabel format here, so its file is only checked to exist. Being the
    // last case, it also leaves csv as the last dialog's default extension.
    if (*c.babel)
    {
      const exptest::ReadBack_S back = exptest::ReadBack(c.babel, written);
      ASSERT_TRUE(back.ok) << back.error;
      EXPECT_EQ(back.trackPoints.size(), 12u);
    }
  }
  // The save dialog's filter reached the dialog.
  EXPECT_EQ(m_ui.m_lastDialog.defaultExt.ToUtf8(), "csv");
}

TEST_F(ExportWizardModel, KmlWaypointOptionReachesTheCommand)
{
  qorvLine_C* line = Track(u"Walk", 9);
  // Only with createWaypoints does the KML carry Point elements.
  for (bool waypoints : {false, true})
  {
    ExportWizardModel_C model({line}, false);
    model.SetType(5);
    const fs::path file = Out(waypoints ? "with.kml" : "without.kml");
    m_ui.m_files = {file.string()};
    ExportChoices_S choices;
    choices.tracks = {line};
    choices.createWaypoints = waypoints;
    ASSERT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kExported);
    std::string text;
    exptest::Run({"cat", file.string()}, &text);
    EXPECT_EQ(text.find("<Point>") != std::string::npos, waypoints);
  }
}

TEST_F(ExportWizardModel, CancelledSaveWritesAndJournalsNothing)
{
  qorvLine_C* line = Track(u"Walk", 9);
  const std::string before = Journal();
  for (int type = 0; type < kExportTypeCount; ++type)
  {
    ExportWizardModel_C model({line}, false);
    model.SetType(type);
    // An empty file list makes the save dialog come back cancelled for every type. Nothing is
    // written or journaled, and ResultPath stays empty.
    m_ui.m_files.clear();
    ExportChoices_S choices;
    choices.tracks = {line};
    EXPECT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kCancelled);
    EXPECT_EQ(model.ResultPath().GetLength(), 0);
  }
  EXPECT_EQ(Journal(), before);
  EXPECT_TRUE(fs::is_empty(m_out.Path()));
}

TEST_F(ExportWizardModel, HtmlTypesWriteThePageOrOneArchiveAndStoreThePhotoSize)
{
  qorvLine_C* line = Track(u"Walk", 9);
  // The stored size is reset to 240 after each case, so every case proves on its own that
  // RunExport stored the typed 320.
  SaveMaxKMZPhotoSizeToReg(240);
  struct Case_S {
    int type;
    const char* file;
    std::vector<std::string> written;
  };
  // A page type writes the page plus its .files folder, adding .htm when no extension was typed;
  // the archive type writes one file.
  const Case_S cases[] = {
    {0, "trip.HTM", {"trip.HTM", "trip.files"}},
    {0, "page", {"page.files", "page.htm"}},
    {1, "mail.mht", {"mail.mht"}},
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.file);
    zvtest::TempDir out;
    ExportWizardModel_C model({line}, true);
    model.SetType(c.type);
    m_ui.m_files = {(out.Path() / c.file).string()};
    ExportChoices_S choices;
    choices.tracks = {line};
    choices.photoSizeText = u"320";
    EXPECT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kExported);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out.Path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.written);
    EXPECT_EQ(LoadMaxKMZPhotoSizeFromReg(), 320);
    SaveMaxKMZPhotoSizeToReg(240);
  }
  EXPECT_NE(Journal().find("exportHtml("), std::string::npos);
}

TEST_F(ExportWizardModel, FailedOrRefusedExportIsReported)
{
  qorvLine_C* line = Track(u"Walk", 9);
  ExportWizardModel_C model({line}, true);
  model.SetType(0);
  ExportChoices_S choices;
  choices.tracks = {line};
  // A size that is no number is refused before anything is asked.
  choices.photoSizeText = u"big";
  m_ui.m_files = {Out("trip.htm").string()};
  // The unreadable size is refused before the save dialog, so the file named in m_files is never
  // created.
  EXPECT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kBadPhotoSize);
  EXPECT_FALSE(fs::exists(Out("trip.htm")));
  // A file type the page export does not write fails, and writes nothing.
  choices.photoSizeText = u"";
  m_ui.m_files = {Out("trip.txt").string()};
  // An empty size text falls back to the stored size, so this failure comes from the .txt
  // extension alone.
  EXPECT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kFailed);
  EXPECT_TRUE(fs::is_empty(m_out.Path()));
  // A folder that does not exist fails too.
  model.SetType(3);
  m_ui.m_files = {Out("missing/trip.gpx").string()};
  // Switching to GPX with a folder that does not exist also fails.
  EXPECT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kFailed);
}

TEST_F(ExportWizardModel, OnlyAWrittenKmzIsOpened)
{
  qorvLine_C* line = Track(u"Walk", 9);
  // Counts the UI's open-with-desktop records, one per hand-over of a result to the desktop.
  auto opened = [&] {
    int n = 0;
    for (const UiRecord_S& r : m_ui.GetRecords())
      n += r.kind == UiRecord_S::kOpenWithDesktop;
    return n;
  };
  ExportWizardModel_C model({line}, false);
  model.SetType(2);
  // Before any export there is no result to open.
  EXPECT_FALSE(model.OpenResult(true)); // nothing written yet
  m_ui.m_files = {Out("trip.kmz").string()};
  ExportChoices_S choices;
  choices.tracks = {line};
  ASSERT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kExported);
  EXPECT_TRUE(fs::is_regular_file(Out("trip.kmz")));
  EXPECT_NE(Journal().find("exportKMZ("), std::string::npos);
  EXPECT_FALSE(model.OpenResult(false));
  EXPECT_EQ(opened(), 0);
  // The written KMZ is handed over only when asked with true, adding exactly one record.
  EXPECT_TRUE(model.OpenResult(true));
  EXPECT_EQ(opened(), 1);
  // A GPX file is never handed over, whatever the flag says.
  model.SetType(3);
  m_ui.m_files = {Out("trip.gpx").string()};
  ASSERT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kExported);
  // After a GPX export the call returns false and the record count stays at 1.
  EXPECT_FALSE(model.OpenResult(true));
  EXPECT_EQ(opened(), 1);
}

} // namespace
