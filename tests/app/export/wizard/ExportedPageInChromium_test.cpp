// ExportedPageInChromium_test.cpp: a map page written by the export wizard, opened by
// headless Chromium from its file address (tests/web/exported_page.js driving it), with
// tiles from the loopback tile server of tests/web and once from a closed port. Track and
// placemark names hold quotes, '<', "</script>", line separators, emoji and "<b id=x>":
// the page must draw a path per track and a marker per placemark, throw nothing, inject
// nothing and hold the names exactly. The page also draws its playback slider (dragged,
// its marker moves along the track), its overview map and logo, in the display language's
// texts. An MHT file of a track and four photos (and of the photos alone) opens with every
// image loaded and holds no file: address or path of this machine. Skips without node,
// its modules or chromium.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/export/ExportWizardModel_C.h"
#include "app/export/HtmlExportPage.h"
#include "app/map/MapPageStartView.h"
#include "app/map/ZoomProjection_C.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/Options.h"
#include "platform/ZvPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/export/ExportTestUtil.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

const std::vector<std::u16string> kNames = {
  u"Tom's \"trip\"", u"a < b </script><script>alert(1)</script>", u"line\u2028sep\u2029end",
  u"emoji \U0001F6B2 ok", u"<b id=x>bold</b>",
};

// A JSON array of the first count names (python writes it, so no escape is ours).
std::string NamesJson(std::size_t count = kNames.size())
{
  std::vector<std::string> argv = {"python3", "-c",
                                   "import json,sys; print(json.dumps(sys.argv[1:], ensure_ascii=False), end='')"};
  for (std::size_t i = 0; i < count && i < kNames.size(); ++i)
    argv.push_back(exptest::U8(kNames[i]));
  return zvtest::RunCaptured(argv).out;
}

class ExportedPageInChromium : public shelltest::StartedShell
{
protected:
  void TearDown() override
  {
    if (m_tiles > 0)
      zvtest::StopChild(m_tiles);
    StartedShell::TearDown();
  }

  // One track of eight points and one placemark per name, in time order.
  std::vector<qorvLine_C*> MakeProject()
  {
    PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
    qorvType_C* mark = PrjDB_C::AddType(prj, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, false);
    std::vector<qorvLine_C*> lines;
    for (std::size_t n = 0; n < kNames.size(); ++n)
    {
      qorvLine_C* line = AddTrack(kNames[n].c_str());
      std::vector<TrackPointIn_S> pts(8);
      for (int i = 0; i < 8; ++i)
      {
        pts[i].m_coord = GeoPoint_S(8.5 + 0.003 * i + 0.01 * n, 47.3 + 0.002 * i, 400.0);
        pts[i].m_time = exptest::Utc(2009, 6, 1, 8 + static_cast<int>(n), i, 0);
      }
      std::vector<qorvWayPoint_C*> made(pts.size());
      AppendWayPointsWithLog(prj, line, pts.data(), pts.size(), nullptr, made.data());
      line->SetStartTime(pts[0].m_time);
      lines.push_back(line);
      qorvPOI_C* poi = CreatePOIObject(prj, kNames[n].c_str(), mark, IntPoint_S(), pts[3].m_coord,
                                       prj->GetGlobalMap(), false);
      poi->SetTime(pts[3].m_time);
    }
    prj->Commit();
    return lines;
  }

  // The export wizard's finish step for that type, the save dialog answered with file.
  ExportWizardModel_C::RunResult ExportAs(ExportType type, const std::vector<qorvLine_C*>& tracks,
                                          const std::vector<CPhoto*>& photos, const fs::path& file)
  {
    ExportWizardModel_C model(tracks, !photos.empty());
    model.SetType(static_cast<int32_t>(type));
    m_ui.m_files = {file.string()};
    ExportChoices_S choices;
    choices.tracks = tracks;
    choices.photos = photos;
    return model.RunExport(choices);
  }

  // Runs the browser check on a page; its exit code, its report in report.
  int OpenInChromium(const fs::path& page, const fs::path& shot, std::string& report)
  {
    const fs::path expected = m_out.Path() / "expected.json";
    const std::string names = NamesJson();
    zvtest::WriteFileBytes(expected, "{\"tracks\": " + names + ", \"markers\": " + names + "}");
    return RunCheck("exported_page.js", {page.string(), expected.string(), shot.string()}, page.parent_path(), report);
  }
  // Runs a check script of tests/web with these arguments.
  // Output goes to a file: a browser child left behind cannot hold a pipe of ours open.
  static int RunCheck(const char* script, const std::vector<std::string>& args, const fs::path& dir,
                      std::string& report)
  {
    const fs::path out = dir / "chromium.txt";
    std::vector<std::string> argv = {"timeout", "-k", "5", "120", "sh", "-c",
                                     "command -v node >/dev/null 2>&1 || exit 77; exec node \"$0\" \"$@\" >\"$OUT\" 2>&1 </dev/null",
                                     zvtest::TestDataPath(std::string("web/") + script).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const zvtest::RunResult_S r = zvtest::RunCaptured(argv, {"OUT=" + out.string()});
    report = zvtest::ReadFileBytes(out);
    return r.exitCode;
  }
  static fs::path ShotPath(const fs::path& dir, const std::string& name)
  {
    const char* shots = std::getenv("ZV_SCREENSHOTS");
    if (!shots)
      return dir / (name + ".png");
    fs::create_directories(shots);
    return fs::path(shots) / (name + ".png");
  }
  // Four photos of the project (landscape pictures made here), in the collection's order.
  std::vector<CPhoto*> AddFourPhotos()
  {
    std::vector<zqStrW_C> paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
    {
      const fs::path photo = m_out.Path() / name;
      EXPECT_EQ(zvtest::RunCaptured({"convert", "-size", "320x240", "gradient:red-blue", photo.string()}).exitCode, 0);
      paths.push_back(zqStrW_C::FromUtf8(photo.string()));
    }
    photoCmdObj_C::GetInstance()->AddPhotoFromFiles(paths);
    std::vector<CPhoto*> photos;
    for (CPhoto* p = CPhotoManager::GetInstance()->GetFirstPhoto(); p; p = p->m_pNext)
      photos.push_back(p);
    return photos;
  }

  zvtest::TempDir m_out;
  pid_t m_tiles = -1;
};

TEST_F(ExportedPageInChromium, TracksAndMarkersDrawnNamesInjectNothingAndReadBackExactly)
{
  const std::vector<qorvLine_C*> lines = MakeProject();
  const fs::path tileLog = m_out.Path() / "tiles.log";
  std::string port;
  m_tiles = zvtest::SpawnReadingFirstLine(
    {"/usr/bin/python3", zvtest::TestDataPath("web/tile_server.py").string(), tileLog.string()}, port, true);
  ASSERT_GT(m_tiles, 0);

  struct Case_S {
    const char* what;
    std::string tileUrl;
  };
  const Case_S cases[] = {
    {"open", "http://127.0.0.1:" + port + "/{z}/{x}/{y}.png"},
    {"closed", "http://127.0.0.1:9/{z}/{x}/{y}.png"},
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.what);
    SaveOptionText(u"MapTileURL", zqStrW_C::FromUtf8(c.tileUrl).GetText());
    const fs::path dir = m_out.Path() / c.what;
    fs::create_directories(dir);
    ASSERT_EQ(ExportAs(ExportType::kHtmlFiles, lines, {}, dir / "trip.htm"), ExportWizardModel_C::RunResult::kExported);
    ASSERT_TRUE(fs::is_regular_file(dir / "trip.htm"));

    const fs::path shot = ShotPath(dir, std::string("exported_page_") + c.what);
    std::string report;
    const int code = OpenInChromium(dir / "trip.htm", shot, report);
    if (code == 77)
      GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
    EXPECT_TRUE(fs::is_regular_file(shot)) << report;
  }
  // Only the open case reached the stand-in, and it asked for tiles.
  const std::string asked = zvtest::ReadFileBytes(tileLog);
  EXPECT_NE(asked.find(".png"), std::string::npos) << asked;
}

TEST_F(ExportedPageInChromium, FullPageDrawsSliderOverviewAndLogoInTheDisplayLanguage)
{
  const std::vector<qorvLine_C*> lines = MakeProject();
  SaveOptionText(u"MapTileURL", u"http://127.0.0.1:9/{z}/{x}/{y}.png"); // no tiles: nothing outside is asked
  struct Case_S {
    uint16_t langId;
    const char* table; // the language table the page embeds and reports
  };
  for (const Case_S& c : {Case_S{1031, "German"}, Case_S{1033, "EN"}})
  {
    SCOPED_TRACE(c.table);
    SaveDisplayLanguageToReg(c.langId);
    const fs::path dir = m_out.Path() / c.table;
    fs::create_directories(dir);
    ASSERT_EQ(ExportAs(ExportType::kHtmlFiles, lines, {}, dir / "trip.htm"), ExportWizardModel_C::RunResult::kExported);
    const std::string text = zvtest::ReadFileBytes(dir / "trip.htm");
    EXPECT_NE(text.find(std::string("/js/gmap/stbl/") + c.table + ".js\" -->"), std::string::npos);
    std::string report;
    const int code = RunCheck("exported_extras.js", {(dir / "trip.htm").string(), c.table,
                                                     ShotPath(dir, std::string("exported_extras_") + c.table).string()},
                              dir, report);
    if (code == 77)
      GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
  }
}

// The single-file page: with a track and four photos, and with the photos alone (a
// project without tracks exports too).
TEST_F(ExportedPageInChromium, MhtOpensWithEveryImageLoadedAndNoPathOfThisMachine)
{
  std::vector<qorvLine_C*> lines = MakeProject();
  const std::vector<CPhoto*> photos = AddFourPhotos();
  ASSERT_EQ(photos.size(), 4u);
  struct Case_S {
    const char* what;
    std::vector<qorvLine_C*> tracks;
  };
  const Case_S cases[] = {{"track_and_photos", {lines[0]}}, {"photos_only", {}}};
  const std::string machine[] = {m_out.Path().string(), ZvPaths::ShareDir().string(),
                                 fs::temp_directory_path().string() + "/zelvoran-preview"};
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.what);
    const fs::path mht = m_out.Path() / (std::string(c.what) + ".mht");
    ASSERT_EQ(ExportAs(ExportType::kMht, c.tracks, photos, mht), ExportWizardModel_C::RunResult::kExported);
    // The archive as it stands and its text parts decoded.
    const std::string bytes = zvtest::ReadFileBytes(mht);
    ASSERT_FALSE(bytes.empty());
    const zvtest::RunResult_S texts = zvtest::RunCaptured(
      {"python3", "-c",
       "import email, sys; m = email.message_from_bytes(open(sys.argv[1], 'rb').read()); "
       "sys.stdout.buffer.write(b''.join(p.get_payload(decode=True) for p in m.get_payload() "
       "if p.get_content_maintype() == 'text'))",
       mht.string()});
    ASSERT_EQ(texts.exitCode, 0) << texts.err;
    EXPECT_NE(texts.out.find("class=\"zvStatic\""), std::string::npos);
    // No part goes by a file: address (the page script's own text may spell one).
    EXPECT_EQ(bytes.find("file:"), std::string::npos);
    for (const std::string* text : {&bytes, &texts.out})
      for (const std::string& path : machine)
        EXPECT_EQ(text->find(path), std::string::npos) << path;
    std::string report;
    const int code = RunCheck("mht_page.js", {mht.string(), "4", ShotPath(m_out.Path(), std::string("mht_") + c.what).string()},
                              m_out.Path(), report);
    if (code == 77)
      GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
  }
}

// The page opens where the area map stands; its box is still the whole project's. An
// area map showing a picture without geo-reference stands nowhere on the Earth: the page
// then opens on its tracks and placemarks.
TEST_F(ExportedPageInChromium, TheStartViewIsTheAreaMapsZoomAndCentreWhereItShowsTheEarth)
{
  const std::vector<qorvLine_C*> lines = MakeProject();
  struct Case_S {
    const char* what;
    double lon, lat;
    int level;
    bool earth;
    std::vector<const char*> members;
  };
  const Case_S cases[] = {
    {"earth", 8.51, 47.31, 13, true, {"\"zoomLevel\" : 13", "\"startLat\" : 47.31 ", "\"startLon\" : 8.51 "}},
    // Regression: the picture's plane gave startLat -0.0011, startLon 0.0011, zoom 17.
    {"picture", 0.0011, -0.0011, 17, false, {"\"zoomLevel\" : 2", "\"startLat\" : 0 ", "\"startLon\" : 0 "}},
  };
  const std::vector<qorvLine_C*> one = {lines[0]};
  const std::vector<CPhoto*> none;
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.what);
    ZoomProjection_C* area = ZoomProjection_C::GetInstance();
    area->SetView(c.lon, c.lat, c.level, 800, 600);
    const bool earth = c.earth;
    SetAreaMapPlaceQuery([earth] { return earth; });
    const fs::path dir = m_out.Path() / c.what;
    fs::create_directories(dir);
    const bool saved = SaveHtmlExportPage(u"", 480, dir.string(), (dir / "v.htm").string(), u"v", &one, &none);
    area->SetView(0.0, 0.0, 0, 0, 0);
    SetAreaMapPlaceQuery(nullptr);
    ASSERT_TRUE(saved);
    const std::string text = zvtest::ReadFileBytes(dir / "v.htm");
    std::vector<const char*> members = c.members;
    for (const char* box : {"\"minLon\" : 8.5 ", "\"minLat\" : 47.3 ", "\"maxLat\" : 47.314 ", "\"maxLon\" : 8.561 "})
      members.push_back(box);
    for (const char* member : members)
      EXPECT_NE(text.find(member), std::string::npos) << member;
    if (c.earth)
      continue;
    // In the browser the page opens with its track in view.
    const fs::path expected = dir / "expected.json";
    zvtest::WriteFileBytes(expected, "{\"tracks\": " + NamesJson(1) + ", \"markers\": " + NamesJson() + "}");
    std::string report;
    const int code = RunCheck("exported_page.js",
                              {(dir / "v.htm").string(), expected.string(), ShotPath(dir, "exported_page_picture").string()},
                              dir, report);
    if (code == 77)
      GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
  }
}

// The placemarks' icons travel with the page, where its markers ask for them: the
// project's own icon file, and a logger waypoint's picture of the page; a name that is
// no plain file name writes nothing anywhere.
TEST_F(ExportedPageInChromium, PlacemarkIconsTravelWithThePageAndOddNamesStayOut)
{
  MakeProject();
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  const zqStrW_C own = GetProjectIconMgr()->AddPoolIcon(u"star");
  ASSERT_FALSE(own.IsEmpty());
  const std::u16string ownName = std::u16string(own.GetText()) + u".png";
  qorvType_C* type = PrjDB_C::AddType(prj, u"Iconic", u"Iconic", nullptr, nullptr, 9, false);
  for (const std::u16string& icon : {ownName, std::u16string(u"push_to_log.png"), std::u16string(u"../../evil.png"),
                                     std::u16string(u"sub/evil.png")})
  {
    qorvPOI_C* poi = CreatePOIObject(prj, icon.c_str(), type, IntPoint_S(), GeoPoint_S(8.52, 47.31, 0.0),
                                     prj->GetGlobalMap(), false);
    CreateObjectVStyle(prj, poi)->SetIconName(icon.c_str());
  }
  prj->Commit();
  const fs::path dir = m_out.Path() / "icons" / "deep";
  fs::create_directories(dir);
  const std::vector<CPhoto*> none;
  ASSERT_TRUE(SaveHtmlExportPage(u"", 480, dir.string(), (dir / "i.htm").string(), u"i", nullptr, &none));
  const fs::path folder = dir / "i.files" / "icon";
  EXPECT_EQ(zvtest::ReadFileBytes(folder / exptest::U8(ownName)),
            zvtest::ReadFileBytes(GetProjectIconMgr()->GetIconFilePath(own.GetText()).ToUtf8()));
  EXPECT_EQ(zvtest::ReadFileBytes(folder / "push_to_log.png"),
            zvtest::ReadFileBytes(ZvPaths::ShareDir() / "web/js/imgctrl/images/push_to_log.png"));
  EXPECT_FALSE(zvtest::ReadFileBytes(folder / "push_to_log.png").empty());
  for (const auto& e : fs::recursive_directory_iterator(m_out.Path()))
    EXPECT_NE(e.path().filename(), "evil.png") << e.path();
}

} // namespace
