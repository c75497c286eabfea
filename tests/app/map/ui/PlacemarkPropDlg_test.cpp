// PlacemarkPropDlg_test.cpp: the placemark properties dialog under Xvfb on a project made
// from the logger fixture by "zvtool import", with a placemark linked to a track point and
// one without link, time or altitude: the shown time (display zone) and position, both
// position forms, thumbnails fitted into the image list's 120 x 90 bitmaps (blank for a
// photo that no longer decodes), 40 photos with more than 2048 characters of paths attached
// at once and kept after Cancel, detach only with a selection, OK journalling
// objectProperty with the old name and icon; the journal replayed by "zvtool play" saves
// the same database (sqlite3 .dump).
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "app/map/PlacemarkProp.h"
#include "app/map/ui/CPlacemarkPropDlg.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/CCmdLineParser.h"
#include "app/shell/Options.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/WxText.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace
{

// Window title that RunDialog hands to UiDriver_C::OnWindow, so the scripted actions run on the
// window carrying this title.
const char* const kTitle = "Place Mark Property";
// SetUpTestSuite steps GetNextWayPoint this many times from the first way point, so "linked" sits
// on the 121st point of the first non-group track; a shorter track leaves a null point and the
// suite's ASSERT stops there.
constexpr int kTrackPoint = 120; // the linked placemark's point in the first track

// Runs the sqlite3 command-line tool on a database file and returns its standard output with every
// trailing newline removed, so a one-value query such as count(*) compares equal to "38"; newlines
// inside the output, as in a multi-line value or a .dump, stay.
std::string Sql(const fs::path& db, const std::string& query)
{
  std::string out = RunCaptured({"sqlite3", db.string(), query}).out;
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

// Builds the bytes of a command journal: the UTF-16LE byte-order mark, then each line with
// "\r\r\n" appended, converted to UTF-16 and written unit by unit.
std::string Journal(const std::vector<std::string>& lines)
{
  std::string bytes = "\xFF\xFE";
  for (const std::string& l : lines) {
    const zqStrW_C text = zqStrW_C::FromUtf8(l + "\r\r\n");
    for (char16_t u : text.Std()) {
      // Low byte first, then high byte: 'e' (0x0065) becomes 0x65, 0x00, the order ReadJournal
      // puts back together.
      bytes.push_back(static_cast<char>(u & 0xFF));
      bytes.push_back(static_cast<char>(u >> 8));
    }
  }
  return bytes;
}

// The journal as UTF-8 (it is UTF-16LE with a byte-order mark).
std::string ReadJournal(const fs::path& file)
{
  const std::string bytes = ReadFileBytes(file);
  std::u16string text;
  // Starts at byte 2 to skip the mark without checking it; the i + 1 < size test drops an odd last
  // byte instead of reading past the end.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return zqStrW_C(std::u16string_view(text)).ToUtf8();
}

// Label text of the control with this id inside w, as UTF-8; used for the static fields (date,
// latitude, longitude, altitude) the dialog fills.
std::string Label(wxWindow* w, int id)
{
  return Zq(FindCtrl(w, id)->GetLabel()).ToUtf8();
}

// The rectangle of pixels clearly not white (any channel below 200).
wxRect InkBox(const wxImage& img)
{
  // Starts with an inverted box (left at the width, right at -1) so the first dark pixel sets all
  // four edges; if no pixel is dark, x1 stays -1 and an empty wxRect comes back. Example: dark
  // pixels only in columns 10..20 of rows 5..6 give wxRect(10, 5, 11, 2).
  int x0 = img.GetWidth(), y0 = img.GetHeight(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x)
      if (std::min({img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)}) < 200) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? wxRect() : wxRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Selects a row through the list's item state and then pumps events for 50 ms, so the dialog has
// handled the selection, and enabled Detach, before the caller checks it.
void SelectRow(wxListCtrl* list, long row)
{
  list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  PumpFor(50);
}

// The state is static: SetUpTestSuite opens one project once, and every test works on it through
// the same journal, in order, so photos attached or names changed by one test are still there for
// the next; the replay test at the end replays everything journalled before it.
class PlacemarkPropDialog : public testing::Test
{
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override
  {
    // Each test first makes sure a UI application exists, then stops at once if the suite set-up
    // left no project open.
    EnsureUiApp();
    ASSERT_NE(PrjMgr_C::GetInstance()->GetPrjDB(), nullptr);
  }

  static qorvPOI_C* Named(const char* name)
  {
    // Looks the id up in s_startDb, the copy taken before the session began, so a name keeps
    // resolving after a test renames the placemark in the open project; a name with no live row
    // gives empty output and std::stoul throws.
    const std::string id = Sql(s_startDb, std::string("SELECT fID FROM POI WHERE fZero=0 AND fName='") + name + "';");
    return FindOpenPlacemark(static_cast<uint32_t>(std::stoul(id)));
  }
  // Opens the dialog on the named placemark, runs act on it, then presses button; the
  // dialog's result.
  static int RunDialog(const char* name, const std::function<void(CPlacemarkPropDlg*)>& act,
                       int button = wxID_CANCEL)
  {
    // The handler is registered and the driver started before EditPlacemarkProperties, because
    // that call returns only once the dialog has closed; the handler runs act and then clicks
    // button, whose id the call returns. AllDone fails the test with the pending steps if the
    // dialog never appeared.
    UiDriver_C drv;
    drv.OnWindow(kTitle, [&](wxWindow* w) {
      act(static_cast<CPlacemarkPropDlg*>(w));
      Click(w, button);
    });
    drv.Start();
    const int result = EditPlacemarkProperties(nullptr, Named(name));
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    return result;
  }
  static fs::path WorkingDb()
  {
    // The database of the running session inside the active project folder, as opposed to the
    // untouched s_startDb.
    return fs::path(PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8()) / "qjuser.poi";
  }
  // Photos of w x h with a capture time, made by ImageMagick and exiftool.
  static std::vector<zqStrW_C> MakePhotos(const fs::path& folder, int count, int w, int h, const std::string& colour)
  {
    // Each photo is a solid-colour JPEG from convert; one exiftool call at the end stamps all of
    // them with the same DateTimeOriginal, so their capture times are equal. Failures only record
    // an EXPECT, and the paths come back regardless.
    fs::create_directories(folder);
    std::vector<std::string> exif{"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2009:03:09 10:00:00"};
    std::vector<zqStrW_C> paths;
    for (int i = 0; i < count; ++i) {
      const fs::path p = folder / ("photo-" + std::to_string(i) + ".jpg");
      const RunResult_S r = RunCaptured({"convert", "-size", std::to_string(w) + "x" + std::to_string(h),
                                         "xc:" + colour, p.string()});
      EXPECT_EQ(r.exitCode, 0) << r.err;
      exif.push_back(p.string());
      paths.push_back(zqStrW_C::FromUtf8(p.string()));
    }
    const RunResult_S r = RunCaptured(exif);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return paths;
  }

  // s_dir owns the temporary tree; s_start is the packed project, s_startDb the database copy made
  // before the session, s_journal the session's -log: file, s_home this process's ZELVORAN_HOME;
  // s_ui answers the dialog's file requests.
  static TempDir* s_dir;
  static fs::path s_start, s_startDb, s_journal, s_home;
  static TestShellUiScope_C* s_ui;
};

TempDir* PlacemarkPropDialog::s_dir = nullptr;
TestShellUiScope_C* PlacemarkPropDialog::s_ui = nullptr;
fs::path PlacemarkPropDialog::s_start;
fs::path PlacemarkPropDialog::s_startDb;
fs::path PlacemarkPropDialog::s_journal;
fs::path PlacemarkPropDialog::s_home;

// The fixture dump imported by zvtool, a placemark "linked" on a track point (own time,
// description, style icon "flag.png") and "bare" (no link, time or altitude), packed into
// start.qjm; then this process opens it with its journal.
void PlacemarkPropDialog::SetUpTestSuite()
{
  s_dir = new TempDir();
  const fs::path fixtureHome = *s_dir / "home-fixture";
  fs::create_directories(fixtureHome);
  const std::string tool = BuildPath("tools/zvtool").string();
  // The fixture home is passed only to the zvtool child processes; this process gets its own home
  // further down, so the two workspaces stay apart.
  const std::vector<std::string> env{"ZELVORAN_HOME=" + fixtureHome.string()};
  const RunResult_S imported =
    RunCaptured({tool, "import", FixturePath("logger/mtk_logger.bin").string(), "--project", "start"}, env);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  // Where zvtool import put the project's database under the fixture home.
  const fs::path db = fixtureHome / "ZelvoranV4_Workspace" / "start" / "qjuser.poi";
  {
    // The block ends prj, after Commit, before the database file is copied.
    PrjDB_C prj;
    ASSERT_TRUE(prj.Open(zqStrW_C::FromUtf8(db.string()).GetText()));
    zqPtrList_C lines;
    prj.ListLines(lines, nullptr, true);
    qorvLine_C* track = nullptr;
    // The first line that is not a group is taken as the track.
    for (void* l : lines)
      if (!static_cast<qorvLine_C*>(l)->IsGroup() && !track)
        track = static_cast<qorvLine_C*>(l);
    ASSERT_NE(track, nullptr);
    qorvWayPoint_C* point = track->GetFirstWayPoint();
    // Stops early when the track runs out; the ASSERT below then fails the suite set-up.
    for (int i = 0; i < kTrackPoint && point; ++i)
      point = point->GetNextWayPoint(-1);
    ASSERT_NE(point, nullptr);
    qorvType_C* type = objtest::FindTypeNamed(&prj, u"Place Mark");
    ASSERT_NE(type, nullptr);
    qorvPOI_C* linked = CreatePOIObject(&prj, u"linked", type, IntPoint_S(1, 2), GeoPoint_S(-3.0, -40.0, 7.0),
                                        prj.GetGlobalMap(), false);
    CreateObjectVStyle(&prj, linked)->SetIconName(u"flag.png");
    // A Description value "old words" that the OK test expects the dialog to show.
    qorvValDef_C* def = PrjDB_C::AddValDef(&prj, u"Description", type, qorvValDef_C::kDescription, false);
    PrjDB_C::AddValue(&prj, u"old words", linked, def);
    linked->SetTime(zqTime_S(0x01D0'0000'0000'0000ULL));
    // Links "linked" to the chosen way point; the date test reaches the point's time and position
    // through POI, VP, WP and GPSLog by this link.
    PrjDB_C::AddVPAtWayPoint(&prj, u"", nullptr, track, linked, point);
    // An unset altitude and no time or link make this the placemark whose date and altitude show
    // "-".
    CreatePOIObject(&prj, u"bare", type, IntPoint_S(3, 4), GeoPoint_S(-3.5, -40.25, kGeoUnset), prj.GetGlobalMap(),
                    false);
    prj.Commit();
  }
  s_startDb = *s_dir / "start.poi";
  // Snapshot taken before this process opens the project, read by Named and by the date test.
  fs::copy_file(db, s_startDb);
  s_start = *s_dir / "start.qjm";
  const fs::path pack = *s_dir / "pack.cmd";
  // A one-command journal asking zvtool play to export project "start" into start.qjm, run under
  // the fixture home.
  WriteFileBytes(pack, Journal({"exportProject( { \"exportFileName\" : \"" + s_start.string() +
                                "\" , \"projectName\" : \"start\" } );"}));
  ASSERT_EQ(RunCaptured({tool, "play", pack.string(), "-log:"}, env).exitCode, 0);

  s_home = *s_dir / "home-session";
  fs::create_directories(s_home);
  // Set in this process so the session's workspace lands under s_home, which the replay test
  // reads.
  setenv("ZELVORAN_HOME", s_home.c_str(), 1);
  s_journal = *s_dir / "session.cmd";
  CCmdLineParser args(false);
  // The session journals to s_journal ("-log:" plus the path) and opens start.qjm.
  args.ParseArgs(std::vector<std::string>{"-log:" + s_journal.string(), s_start.string()});
  ASSERT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
  // Created after the headless start-up; tests queue file-dialog answers on it.
  s_ui = new TestShellUiScope_C();
}

void PlacemarkPropDialog::TearDownTestSuite()
{
  // The UI scope goes first, then the journal files and the project are closed before the
  // temporary tree they live in is deleted.
  delete s_ui;
  s_ui = nullptr;
  cmdMgr_C::GetInstance()->CloseFiles();
  PrjMgr_C::GetInstance()->CloseActiveProject();
  delete s_dir;
  s_dir = nullptr;
}

} // namespace

TEST_F(PlacemarkPropDialog, ShowsTheLinkedPointsTimeAndPositionAndDashesForTheBareOne)
{
  // The linked point's time and position, read from the database (low half first).
  const std::string row = Sql(s_startDb, "SELECT w.fLatitude, w.fLongitude, g.fGPSTime1, g.fGPSTime2 FROM POI p "
                                         "JOIN VP v ON v.fPOIID = p.fID JOIN WP w ON w.fID = v.fWPID "
                                         "JOIN GPSLog g ON g.fID = w.fGPSLogID WHERE p.fName = 'linked';");
  // An empty row means the linked placemark has no VP to a way point with a GPS log.
  ASSERT_FALSE(row.empty());
  double lat = 0, lon = 0;
  long long low = 0, high = 0;
  // sqlite3 separates columns with '|' by default, so exactly four fields must parse.
  ASSERT_EQ(std::sscanf(row.c_str(), "%lf|%lf|%lld|%lld", &lat, &lon, &low, &high), 4) << row;
  // fGPSTime1 is the low 32 bits and fGPSTime2 the high; going through uint32_t keeps a negative
  // stored half from sign-extending, e.g. low = -1 gives 0xFFFFFFFF rather than all 64 bits set.
  const uint64_t t = (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
  // Shown in UTC+8: date's own formatting of the same moment is the oracle.
  const long long unix = static_cast<long long>((t - zqTime_S::kUnixEpoch) / zqTime_S::kPerSecond) + 8 * 3600;
  const std::string when =
    RunCaptured({"date", "-u", "-d", "@" + std::to_string(unix), "+%m/%d/%y %H:%M:%S"}, {"LC_ALL=C"}).out;
  char decimal[64];
  // The decimal form expected with unit 1: six places, a degree sign, latitude and longitude
  // joined by '|' like the "pos" entry.
  std::snprintf(decimal, sizeof decimal, "%.6f\u00B0|%.6f\u00B0", lat, lon);

  // The test expects -480 to give UTC+8 times, matching the shift at the oracle; it is put back to
  // 0 after both dialogs.
  CPhotoManager::GetInstance()->SetDisplayTimeZone(-480);
  std::map<std::string, std::string> shown;
  auto look = [&](const char* name, int latLongUnit, const std::string& key) {
    // Unit 1 is the decimal form, 0 the degrees-minutes-seconds form, as the expected texts below
    // show.
    SetAppUnits(0, latLongUnit);
    EXPECT_EQ(RunDialog(name, [&](CPlacemarkPropDlg* w) {
                shown[key + " date"] = Label(w, CPlacemarkPropDlg::kIdDate);
                shown[key + " pos"] = Label(w, CPlacemarkPropDlg::kIdLat) + "|" + Label(w, CPlacemarkPropDlg::kIdLon);
                shown[key + " alt"] = Label(w, CPlacemarkPropDlg::kIdAlt);
                shown[key + " name"] = Zq(GetText(w, CPlacemarkPropDlg::kIdName)).ToUtf8();
                // Lets the dialog paint before the screenshot.
                PumpFor(150);
                ScreenshotAs("placemark_" + key, w);
              }),
              wxID_CANCEL);
  };
  look("linked", 1, "linked");
  look("bare", 0, "bare");
  // Units and zone go back to 0 so later tests see the defaults.
  SetAppUnits(0, 0);
  CPhotoManager::GetInstance()->SetDisplayTimeZone(0);

  EXPECT_EQ(shown["linked date"] + "\n", when);
  EXPECT_EQ(shown["linked pos"], decimal);
  EXPECT_EQ(shown["linked name"], "linked");
  EXPECT_NE(shown["linked alt"].find(" m"), std::string::npos) << shown["linked alt"];
  EXPECT_EQ(shown["bare date"], "-");
  EXPECT_EQ(shown["bare alt"], "-");
  // bare stands at longitude -3.5, latitude -40.25: 0.25 degrees are 15 minutes, 0.5 are 30, and
  // the negative signs become S and W.
  EXPECT_EQ(shown["bare pos"], "40\u00B015'0\"S|3\u00B030'0\"W");
  // An id that names no placemark opens nothing.
  EXPECT_EQ(EditPlacemarkPropertiesById(nullptr, 999999), wxID_CANCEL);
}

TEST_F(PlacemarkPropDialog, ThumbnailsFitTheCellCentredOnWhite)
{
  const fs::path folder = *s_dir / "shapes";
  // Each photo sits in its own folder, so both rows are named photo-0.jpg.
  const zqStrW_C wide = MakePhotos(folder / "wide", 1, 4000, 500, "red")[0];
  const zqStrW_C tall = MakePhotos(folder / "tall", 1, 500, 4000, "blue")[0];
  // The dialog's Attach file request receives both paths at once.
  s_ui->Ui().QueueFileAnswer({wide, tall});
  std::vector<wxImage> thumbs;
  std::vector<std::string> names;
  RunDialog("bare", [&](CPlacemarkPropDlg* dlg) {
    Click(dlg, CPlacemarkPropDlg::kIdAttach);
    PumpFor(100);
    wxListCtrl* list = dlg->GetPhotoList();
    for (long i = 0; i < list->GetItemCount(); ++i)
      names.push_back(Zq(list->GetItemText(i)).ToUtf8());
    if (wxImageList* images = dlg->GetThumbnails())
      for (int i = 0; i < images->GetImageCount(); ++i)
        thumbs.push_back(images->GetBitmap(i).ConvertToImage());
    ScreenshotAs("placemark_thumbnails", dlg);
  });
  ASSERT_EQ(names, (std::vector<std::string>{"photo-0.jpg", "photo-0.jpg"}));
  ASSERT_EQ(thumbs.size(), 2u);
  // Every thumbnail is the image list's full 120 x 90 bitmap; 765 is 3 x 255, white in all
  // channels.
  for (const wxImage& img : thumbs) {
    EXPECT_EQ(img.GetWidth(), 120);
    EXPECT_EQ(img.GetHeight(), 90);
    // The corners stay white.
    EXPECT_EQ(img.GetRed(0, 0) + img.GetGreen(0, 0) + img.GetBlue(0, 0), 765);
  }
  // The list keeps the collection's order (by capture time, equal here): tell them by colour.
  const bool redFirst = thumbs[0].GetRed(60, 45) > 200 && thumbs[0].GetBlue(60, 45) < 60;
  // The capture times are equal, so the order is told by the red centre pixel instead.
  const wxImage& wideThumb = thumbs[redFirst ? 0 : 1];
  const wxImage& tallThumb = thumbs[redFirst ? 1 : 0];
  // 4000 x 500 becomes 120 x 15, 37 rows of white above and 38 below.
  const wxRect a = InkBox(wideThumb);
  // The ink spans the full width, its height is 15 within one (4000 x 500 scaled by 120 / 4000 =
  // 0.03), and the white above and below differ by at most one row.
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.width, 120);
  EXPECT_NEAR(a.height, 15, 1);
  EXPECT_LE(std::abs(a.y - (90 - a.GetBottom() - 1)), 1) << a.y << " " << a.GetBottom();
  // 500 x 4000 becomes 11 x 90, centred across.
  const wxRect b = InkBox(tallThumb);
  // 500 x 4000 scaled by 90 / 4000 = 0.0225 gives 11.25 columns, so 11 within one, and the 109
  // white columns split within one between left and right.
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.height, 90);
  EXPECT_NEAR(b.width, 11, 1);
  EXPECT_LE(std::abs(b.x - (120 - b.GetRight() - 1)), 1) << b.x << " " << b.GetRight();
  EXPECT_GT(tallThumb.GetBlue(60, 45), 200);
  EXPECT_LT(tallThumb.GetRed(60, 45), 60);

  // A photo that no longer decodes keeps its row, with a blank picture.
  const fs::path broken = zqStrW_C(redFirst ? wide : tall).ToUtf8();
  // The original bytes are kept to write back at the end.
  const std::string bytes = ReadFileBytes(broken);
  WriteFileBytes(broken, "not an image");
  std::vector<wxRect> ink;
  int rows = 0;
  // Reopening bare shows the photos attached above: Cancel did not drop the attachments.
  RunDialog("bare", [&](CPlacemarkPropDlg* dlg) {
    rows = dlg->GetPhotoList()->GetItemCount();
    if (wxImageList* images = dlg->GetThumbnails())
      for (int i = 0; i < images->GetImageCount(); ++i)
        ink.push_back(InkBox(images->GetBitmap(i).ConvertToImage()));
  });
  EXPECT_EQ(rows, 2);
  ASSERT_EQ(ink.size(), 2u);
  EXPECT_TRUE(ink[0].IsEmpty());
  EXPECT_FALSE(ink[1].IsEmpty());
  WriteFileBytes(broken, bytes); // the replay below reads it again
}

TEST_F(PlacemarkPropDialog, FortyLongPathsAttachAtOnceAndStayAfterCancel)
{
  // Each path is well over 51 characters: 40 of them pass 2048.
  const fs::path folder = *s_dir / std::string(60, 'p');
  const std::vector<zqStrW_C> paths = MakePhotos(folder, 40, 64, 48, "green");
  std::size_t total = 0;
  // One extra character per path for a separator between names.
  for (const zqStrW_C& p : paths)
    total += p.Std().size() + 1;
  ASSERT_GT(total, 2048u);
  s_ui->Ui().QueueFileAnswer(paths);
  // Requests are counted first so the one made by this dialog can be singled out afterwards.
  const std::size_t requestsBefore = s_ui->Ui().GetFileRequests().size();
  // Each flag starts at the opposite of its expected value, so a handler that never ran fails the
  // checks.
  bool detachBefore = true, detachAfter = false, detachGone = true;
  int rows = 0, rowsAfterDetach = 0;
  const int result = RunDialog("linked", [&](CPlacemarkPropDlg* w) {
    Click(w, CPlacemarkPropDlg::kIdAttach);
    PumpFor(100);
    wxListCtrl* list = w->GetPhotoList();
    rows = list->GetItemCount();
    detachBefore = FindCtrl(w, CPlacemarkPropDlg::kIdDetach)->IsEnabled();
    Click(w, CPlacemarkPropDlg::kIdDetach); // nothing selected: nothing happens
    PumpFor(50);
    // Both rows stay selected together; detaching them is what takes 40 rows to 38.
    SelectRow(list, 3);
    SelectRow(list, 5);
    detachAfter = FindCtrl(w, CPlacemarkPropDlg::kIdDetach)->IsEnabled();
    Click(w, CPlacemarkPropDlg::kIdDetach);
    PumpFor(100);
    rowsAfterDetach = list->GetItemCount();
    // With the selected rows gone, Detach is disabled again.
    detachGone = FindCtrl(w, CPlacemarkPropDlg::kIdDetach)->IsEnabled();
  });
  EXPECT_EQ(result, wxID_CANCEL);

  const std::vector<FileDialog_S>& requests = s_ui->Ui().GetFileRequests();
  // All 40 paths come back from one file dialog, not several.
  ASSERT_EQ(requests.size(), requestsBefore + 1);
  EXPECT_TRUE(requests.back().multiSelect);
  EXPECT_TRUE(requests.back().mustExist);
  // The filter has to list both the lower-case and the upper-case extension.
  EXPECT_NE(requests.back().filter.ToUtf8().find("*.jpg"), std::string::npos);
  EXPECT_NE(requests.back().filter.ToUtf8().find("*.JPG"), std::string::npos);
  EXPECT_EQ(rows, 40);
  EXPECT_FALSE(detachBefore);
  EXPECT_TRUE(detachAfter);
  EXPECT_EQ(rowsAfterDetach, 38);
  EXPECT_FALSE(detachGone);

  const std::string journal = ReadJournal(s_journal);
  EXPECT_NE(journal.find("attachPhoto("), std::string::npos);
  EXPECT_NE(journal.find("detachPhoto("), std::string::npos);
  // Cancel kept them: 38 of the photos point at the placemark in the database.
  ASSERT_TRUE(PrjMgr_C::GetInstance()->GetPrjFile()->Flush());
  const std::string poi = std::to_string(Named("linked")->GetId());
  std::vector<CPhoto*> attached;
  CPhotoManager::GetInstance()->CollectPhotosOfPlacemark(Named("linked"), attached);
  EXPECT_EQ(attached.size(), 38u);
  // The FTag rows still pointing at the placemark after Cancel, counted in the working database.
  EXPECT_EQ(Sql(WorkingDb(), "SELECT count(*) FROM FTag WHERE fZero=0 AND fStartType=9 AND fStartID=" + poi + ";"),
            "38");
}

TEST_F(PlacemarkPropDialog, OkSendsTheOldNameAndIconWithTheNewDescription)
{
  const int result = RunDialog(
    "linked",
    [&](CPlacemarkPropDlg* w) {
      // The value stored by the suite set-up.
      EXPECT_EQ(Zq(GetText(w, CPlacemarkPropDlg::kIdDescription)).ToUtf8(), "old words");
      SetText(w, CPlacemarkPropDlg::kIdDescription, "new words\non two lines");
    },
    wxID_OK);
  EXPECT_EQ(result, wxID_OK);
  const std::string journal = ReadJournal(s_journal);
  // rfind takes the newest objectProperty in the shared journal.
  const std::size_t at = journal.rfind("objectProperty(");
  ASSERT_NE(at, std::string::npos) << journal;
  // Cut at the first newline: the two-line description has to sit inside this one journal line for
  // "new words" to be found.
  const std::string line = journal.substr(at, journal.find('\n', at) - at);
  // The unchanged name and icon are still sent alongside the new description.
  EXPECT_NE(line.find("\"name\" : \"linked\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"iconName\" : \"flag.png\""), std::string::npos) << line;
  EXPECT_NE(line.find("new words"), std::string::npos) << line;
  ASSERT_TRUE(PrjMgr_C::GetInstance()->GetPrjFile()->Flush());
  // The description as stored, newline included, found through its Description value definition.
  EXPECT_EQ(Sql(WorkingDb(), "SELECT v.fValue FROM Val v JOIN ValD d ON d.fID = v.fEndID JOIN POI p ON p.fID = "
                             "v.fStartID WHERE v.fStartType = 9 AND v.fZero = 0 AND p.fName = 'linked' AND "
                             "d.fName = 'Description';"),
            "new words\non two lines");
}

// What the dialog journals (attach, detach, objectProperty) replays to the same saved
// database.
TEST_F(PlacemarkPropDialog, TheJournalReplaysToTheSameDatabase)
{
  // Three new orange photos answer the Attach request.
  s_ui->Ui().QueueFileAnswer(MakePhotos(*s_dir / "replay", 3, 80, 60, "orange"));
  RunDialog(
    "linked",
    [&](CPlacemarkPropDlg* w) {
      Click(w, CPlacemarkPropDlg::kIdAttach);
      PumpFor(100);
      SelectRow(w->GetPhotoList(), 1);
      Click(w, CPlacemarkPropDlg::kIdDetach);
      PumpFor(100);
      SetText(w, CPlacemarkPropDlg::kIdName, "renamed");
      SetText(w, CPlacemarkPropDlg::kIdDescription, "replayed words");
    },
    wxID_OK);
  // Saving writes the in-process database under s_home; CloseFiles then closes the journal, so the
  // file is complete before it is read and replayed.
  ASSERT_TRUE(cmdMgr_C::GetInstance()->Dispatch(u"saveProject", nullptr));
  cmdMgr_C::GetInstance()->CloseFiles();
  const std::string journal = ReadJournal(s_journal);
  for (const char* cmd : {"attachPhoto(", "detachPhoto(", "objectProperty("})
    EXPECT_NE(journal.find(cmd), std::string::npos) << cmd;
  const fs::path inProcess = s_home / "ZelvoranV4_Workspace" / "start" / "qjuser.poi";
  const fs::path replayHome = *s_dir / "home-replay";
  fs::create_directories(replayHome);
  // zvtool replays the whole session journal under a fresh home and logs to a separate file, so
  // s_journal itself is not appended to.
  const RunResult_S r = RunCaptured({BuildPath("tools/zvtool").string(), "play", s_journal.string(),
                                     "-log:" + (*s_dir / "replayed.cmd").string()},
                                    {"ZELVORAN_HOME=" + replayHome.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string a = Sql(inProcess, ".dump");
  EXPECT_NE(a.find("replayed words"), std::string::npos);
  EXPECT_NE(a.find("renamed"), std::string::npos);
  // FirstDifference returns "" only when the two dumps match; the replay also needs every photo
  // attached earlier still at its path.
  EXPECT_EQ(FirstDifference(a, Sql(replayHome / "ZelvoranV4_Workspace" / "start" / "qjuser.poi", ".dump")), "");
}
