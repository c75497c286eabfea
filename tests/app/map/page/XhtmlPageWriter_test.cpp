// XhtmlPageWriter_test.cpp: the live map page's text against golden files (an empty
// project, a small project), its globals read back by node, the tracks' encoded points
// decoded by @mapbox/polyline, hostile names kept inside their literals as chromium
// parses the page, and the option forms that change the text.
#include "app/map/XhtmlPageWriter_C.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/map/MapPageHook.h"
#include "app/map/ChinaOffset.h"
#include "app/map/MapPageOption.h"
#include "app/shell/Options.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/export/ExportTestUtil.h"

using namespace exptest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramFolder = "/opt/zelvoran share";

// Reads the whole file as raw bytes. If the file cannot be opened, nothing is read and the result
// is an empty string, so a missing golden file shows up as a mismatch.
std::string ReadFile(const fs::path& p)
{
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode writes the bytes unchanged, so the page's CR LF line ends reach the golden file as
// they are.
void WriteFile(const fs::path& p, const std::string& text)
{
  std::ofstream(p, std::ios::binary) << text;
}

// Fixed tile options keep the page text independent of any saved tile options. The last value is
// the maximum zoom, which the node test reads back as "maxZoom": 18.
MapTileOpt_S FixedTiles()
{
  return {u"https://tile.example.org/{z}/{x}/{y}.png", u"&copy; <a href=\"https://example.org/\">Ex</a>", 18};
}

// The page of these objects as the view writes it, read back as UTF-8 after checking
// the stored form (mark, UTF-16LE).
std::string WritePage(Project& prj, const std::vector<qorvLine_C*>& lines, const std::vector<qorvPOI_C*>& pois,
                      MapPageOption_S options, const char* programFolder = kProgramFolder)
{
  // Lines go through FillList and placemarks are appended in the given order, so the page lists
  // them in the caller's order.
  zqPtrList_C lineList, poiList;
  FillList(lineList, lines);
  for (qorvPOI_C* p : pois)
    poiList.AddTail(p);
  // The writer gets the address of this call's own copy of the options, which lives only until
  // WritePage returns.
  XhtmlPageWriter_C writer(&options, programFolder, FixedTiles());
  const fs::path file = prj.Dir() / "GoogleMapTempFile0.htm";
  // The map source passed to PrjWriteMapPageData is the one from the options, so the china-map
  // cases change both the writer and this call.
  EXPECT_TRUE(PrjWriteMapPageData(prj.Prj(), writer, file.u16string().c_str(), lineList, poiList,
                                  options.m_mapSource, u""));
  const std::string bytes = ReadFile(file);
  // The stored form must start with the byte order mark FF FE and hold an even number of bytes,
  // one pair for each UTF-16 unit.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.size() % 2, 0u);
  // Each little-endian pair after the two mark bytes becomes one UTF-16 unit: for example 0x3C
  // 0x00 gives u'<'. A character outside the BMP stays as two units here.
  std::u16string wide((bytes.size() - 2) / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                    (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  return SysUtf16ToUtf8(wide);
}

// Every point gets altitude 100 and speed 12.5. Times start at 08:00:00 and step by 10 s (0, 10,
// 20 …), so the same input always writes the same page.
std::vector<Pt_S> Points(std::initializer_list<std::pair<double, double>> lonLat)
{
  std::vector<Pt_S> pts;
  int s = 0;
  for (auto [lon, lat] : lonLat) {
    Pt_S p;
    p.lon = lon;
    p.lat = lat;
    p.alt = 100;
    p.time = Utc(2024, 5, 1, 8, 0, s);
    p.speed = 12.5;
    s += 10;
    pts.push_back(p);
  }
  return pts;
}

// One name holds quotes, a backslash, CR LF, a tab, a closing script tag, U+2028 and a character
// outside the BMP. Each of these must stay inside its string literal on the page.
const std::u16string kHostile = u"Q'uo\"te \\ back\r\nline\ttab </script> \u2028sep \U0001F600";

// One project with two tracks and two placemarks, shared by the golden, node and chromium tests.
struct Fixture {
  Project prj;
  qorvLine_C* ride = nullptr;
  qorvLine_C* walk = nullptr;
  qorvPOI_C* cafe = nullptr;
  qorvPOI_C* hostile = nullptr;

  Fixture()
  {
    // The second point differs from the first by only one and two units of 1e-5 degree, and the
    // last point has negative coordinates. This covers tiny steps and signs in the encoded points.
    ride = prj.Track(u"Morning ride", Points({{8.5, 47.25}, {8.50001, 47.25002}, {8.6, 47.3}, {-0.00001, -0.5}}));
    walk = prj.Track(kHostile, Points({{9.1, 46.9}, {9.2, 46.95}}));
    // Only the cafe has a time; the hostile placemark has none and lies at a negative longitude.
    cafe = prj.Placemark(u"Cafe", GeoPoint_S(8.55, 47.28, 420), nullptr, nullptr, Utc(2024, 5, 1, 9, 30, 0));
    hostile = prj.Placemark(kHostile, GeoPoint_S(-122.5, 37.75, 10), nullptr, nullptr);
  }
};

fs::path Golden(const std::string& name)
{
  return zvtest::TestDataPath("app/map/page/data/" + name);
}

// Compares with the golden file; ZV_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& text, const std::string& name)
{
  // Only the variable's presence is checked, so any value, even "0", rewrites the file. The
  // comparison that follows then passes by construction.
  if (std::getenv("ZV_UPDATE_GOLDEN"))
    WriteFile(Golden(name), text);
  EXPECT_EQ(text, ReadFile(Golden(name)));
}

// The node test needs both the polyline package under the test data and a node that runs.
bool HaveNodeModules()
{
  return fs::exists(zvtest::TestDataPath("web/node_modules/@mapbox/polyline")) && exptest::Run({"node", "--version"}) == 0;
}

}  // namespace

TEST(XhtmlPageWriter, EmptyProjectMatchesGoldenWithUnsetBounds)
{
  Project prj;
  // With no lines and no markers, all four bounds keep the unset value -5000.
  const std::string page = WritePage(prj, {}, {}, MapPageOption_S());
  ExpectGolden(page, "empty_page.htm");
  // The arrays are written with CR LF and indents. The empty marker array closes on the next line,
  // while the empty line array leaves one blank line between its brackets.
  EXPECT_NE(page.find("    gvoaMarkers = [\r\n    ];\r\n    gvoaLines = [\r\n\r\n    ];\r\n"), std::string::npos);
  EXPECT_NE(page.find("'minLat':-5000.000000,'minLon':-5000.000000,'maxLat':-5000.000000,'maxLon':-5000.000000"),
            std::string::npos);
  // The page ends exactly with </html>, with no line end after it.
  EXPECT_EQ(page.substr(page.size() - 7), "</html>");
}

TEST(XhtmlPageWriter, ProjectMatchesGolden)
{
  Fixture f;
  MapPageOption_S o;
  // Non-default map type, zoom and start position, so that all of them show in the golden page.
  o.m_mapType = 2;
  o.m_zoomLevel = 12;
  o.m_startLat = 47.5;
  o.m_startLon = 8.25;
  ExpectGolden(WritePage(f.prj, {f.ride, f.walk}, {f.cafe, f.hostile}, o), "project_page.htm");
}

TEST(XhtmlPageWriter, OptionFormsChangeOnlyTheirPieces)
{
  Project prj;
  struct Case {
    const char* what;
    void (*set)(MapPageOption_S&);
    const char* present;
    const char* absent;
  };
  // Each case changes only one field. m_mapSource 2 writes gvbChinaMap. m_curPOIID 0 leaves
  // gvnCurPOIID out. Only m_balloonOnFocus 1 writes the balloon flag, not 2. Language index 40
  // falls back to EN.js. The "tool bar" case shows the default tool bar flags with only
  // funcSlideShow turned off.
  const Case cases[] = {
      {"china map", [](MapPageOption_S& o) { o.m_mapSource = 2; }, "    gvbChinaMap = true;\r\n", nullptr},
      {"standard map", [](MapPageOption_S&) {}, nullptr, "gvbChinaMap"},
      {"no current placemark", [](MapPageOption_S& o) { o.m_curPOIID = 0; }, nullptr, "gvnCurPOIID"},
      {"current placemark", [](MapPageOption_S& o) { o.m_curPOIID = 7; }, "    gvnCurPOIID = 7;\r\n", nullptr},
      {"balloon on focus", [](MapPageOption_S& o) { o.m_balloonOnFocus = 1; }, "    gvbBullonOnfocus = true;\r\n",
       nullptr},
      {"balloon flag 2", [](MapPageOption_S& o) { o.m_balloonOnFocus = 2; }, nullptr, "gvbBullonOnfocus"},
      {"no tool bar", [](MapPageOption_S& o) { o.m_toolBar = 0; }, "'tBar':null,'poiCmd'", "funcReload"},
      {"tool bar", [](MapPageOption_S& o) { o.m_funcSlideShow = 0; },
       "'tBar': {'funcReload':true,'funcSlideShow':false,'funcAddPOI':true},", nullptr},
      {"big control only", [](MapPageOption_S& o) { o.m_controlFlags = 2; },
       "'mapBigControl':true,'mapOverview':false,", nullptr},
      {"called by reload", [](MapPageOption_S& o) { o.m_calledByReload = 1; }, "'callByReload':true,", nullptr},
      {"icon with own name, no numbers",
       [](MapPageOption_S& o) { o.m_posIcon.m_fileName = u"me.png"; },
       "'iconPosOpt': {'relPath':'web/js/imgctrl/images/','fileName':'me.png','width':0,'height':0,'anchorX':0,"
       "'anchorY':0}",
       nullptr},
      {"language", [](MapPageOption_S& o) { o.m_languageIndex = 8; }, "/web/js/gmap/stbl/Portuguese.js\"", nullptr},
      {"language out of range", [](MapPageOption_S& o) { o.m_languageIndex = 40; }, "/web/js/gmap/stbl/EN.js\"",
       nullptr},
  };
  // Each case starts from default options and writes a fresh page of the same empty project.
  for (const Case& c : cases) {
    MapPageOption_S o;
    c.set(o);
    const std::string page = WritePage(prj, {}, {}, o);
    // A null present or absent text skips that check.
    if (c.present)
      EXPECT_NE(page.find(c.present), std::string::npos) << c.what;
    if (c.absent)
      EXPECT_EQ(page.find(c.absent), std::string::npos) << c.what;
  }
}

TEST(XhtmlPageWriter, EmptyProgramFolderLeavesOutLocalFilesOnly)
{
  Project prj;
  // With an empty program folder, the program's own scripts and the product path are left out. The
  // system leaflet script and the tile options are still written.
  const std::string page = WritePage(prj, {}, {}, MapPageOption_S(), "");
  EXPECT_EQ(page.find("gvsProductPath"), std::string::npos);
  EXPECT_EQ(page.find("qjgmapview"), std::string::npos);
  EXPECT_EQ(page.find("lytebox"), std::string::npos);
  EXPECT_NE(page.find("file:///usr/share/javascript/leaflet/leaflet.js"), std::string::npos);
  // The tile options must follow gvnLineType directly, even without the program's files.
  EXPECT_NE(page.find("    gvnLineType = 11;\r\n    gvoTileOpt = {'url':'https://tile.example.org/"), std::string::npos);
}

TEST(XhtmlPageWriter, BoundsGrowByMarkersAndByLinesWithArea)
{
  Project prj;
  // A track along one meridian has no area and leaves the bounds alone.
  qorvLine_C* meridian = prj.Track(u"m", Points({{5.0, 40.0}, {5.0, 41.0}}));
  // The placemark alone sets all four bounds to its one point.
  qorvPOI_C* poi = prj.Placemark(u"p", GeoPoint_S(6.0, 42.0, 0), nullptr, nullptr);
  std::string page = WritePage(prj, {meridian}, {poi}, MapPageOption_S());
  // The meridian track does not move the bounds off the placemark's point.
  EXPECT_NE(page.find("'minLat':42.000000,'minLon':6.000000,'maxLat':42.000000,'maxLon':6.000000,'tBar'"),
            std::string::npos);
  // A track with area widens the minimum to 30/1, while the maximum stays at the placemark's 42/6.
  qorvLine_C* box = prj.Track(u"b", Points({{1.0, 30.0}, {2.0, 31.0}}));
  page = WritePage(prj, {meridian, box}, {poi}, MapPageOption_S());
  EXPECT_NE(page.find("'minLat':30.000000,'minLon':1.000000,'maxLat':42.000000,'maxLon':6.000000,'tBar'"),
            std::string::npos);
}

TEST(XhtmlPageWriter, UnwritablePathReportsFailure)
{
  MapPageOption_S o;
  XhtmlPageWriter_C writer(&o, kProgramFolder, FixedTiles());
  // Saving to a folder that does not exist, or to an empty path, must return false.
  EXPECT_FALSE(writer.SaveToFile(u"/nonexistent-folder/GoogleMapTempFile0.htm"));
  EXPECT_FALSE(writer.SaveToFile(u""));
}

TEST(XhtmlPageWriter, NodeReadsTheGlobalsAndPolylineDecodesTheTracks)
{
  if (!HaveNodeModules())
    GTEST_SKIP() << "node or tests/web/node_modules missing";
  Fixture f;
  MapPageOption_S o;
  // China map on, so the decoded points must carry the same offset the page applies.
  o.m_mapSource = 2;
  const std::string page = WritePage(f.prj, {f.ride, f.walk}, {f.cafe, f.hostile}, o);
  const fs::path utf8 = f.prj.Dir() / "page.utf8.htm";
  std::string converted;
  // iconv converts the stored UTF-16LE file. Its output must equal EF BB BF followed by the page,
  // which means the mark comes through as U+FEFF.
  ASSERT_EQ(exptest::Run({"iconv", "-f", "UTF-16LE", "-t", "UTF-8", (f.prj.Dir() / "GoogleMapTempFile0.htm").string()},
                &converted),
            0);
  EXPECT_EQ(converted, "\xEF\xBB\xBF" + page);
  WriteFile(utf8, converted);

  // Expected: each written point (both ends and every point of level 0 or more) as
  // floor(degrees x 1e5), shifted onto the Chinese tiles as the page is.
  auto decoded = [](qorvLine_C* line) {
    // Builds a JSON array of integer [lat, lon] pairs, latitude first, in the order of the track's
    // points.
    std::string out = "[";
    for (qorvWayPoint_C* wp : PointsOf(line)) {
      // Points of negative level are skipped unless they are the first or last point of the line.
      if (wp->GetLevel() < 0 && wp != line->GetFirstWayPoint() && wp != line->GetLastWayPoint())
        continue;
      // floor rounds negative values toward minus infinity, matching the expected encoding for the
      // negative coordinates.
      const GeoPoint_S p = ChinaOffsetToMap(wp->GetCoord());
      out += (out.size() > 1 ? "," : "") + std::string("[") +
             std::to_string(static_cast<long long>(std::floor(p.m_lat * 1e5))) + "," +
             std::to_string(static_cast<long long>(std::floor(p.m_lon * 1e5))) + "]";
    }
    return out + "]";
  };
  // In JSON form, the hostile names must come back unchanged, with the character outside the BMP
  // as a surrogate pair. The space in the product path must be percent-encoded.
  const std::string expected = R"({
    "gvbChinaMap": true, "gvnPoiType": 9, "gvnLineType": 11,
    "gvsProductPath": "file:///opt/zelvoran%20share/",
    "windowOnloadIsMapMain": true,
    "gvoTileOpt": {"url": "https://tile.example.org/{z}/{x}/{y}.png",
                   "attribution": "&copy; <a href=\"https://example.org/\">Ex</a>", "maxZoom": 18},
    "names": ["Cafe", "Q'uo\"te \\ back\r\nline\ttab </script> \u2028sep \ud83d\ude00"],
    "lineNames": ["Morning ride", "Q'uo\"te \\ back\r\nline\ttab </script> \u2028sep \ud83d\ude00"],
    "decoded": [)" + decoded(f.ride) + "," + decoded(f.walk) + "]}";
  // The expected values are written beside the page for the node script to compare against.
  WriteFile(f.prj.Dir() / "expected.json", expected);
  std::string err;
  // The script reads the UTF-8 page and the expected JSON, and exit code 0 means they match. Its
  // stderr is shown on failure.
  EXPECT_EQ(exptest::Run({"node", zvtest::TestDataPath("web/page_globals.js").string(), utf8.string(),
                 (f.prj.Dir() / "expected.json").string()},
                nullptr, &err),
            0)
      << err;
}

TEST(XhtmlPageWriter, ChromiumKeepsTheScriptElementWhole)
{
  if (!fs::exists("/usr/bin/chromium"))
    GTEST_SKIP() << "chromium missing";
  Fixture f;
  const std::string page = WritePage(f.prj, {f.ride, f.walk}, {f.cafe, f.hostile}, MapPageOption_S());
  std::string dom, err;
  // Headless chromium dumps the DOM after load. It uses a user data folder inside the project, so
  // the test does not use the default profile.
  ASSERT_EQ(exptest::Run({"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" +
                 (f.prj.Dir() / "chromium").string(), "--dump-dom",
                 MapFileUrl((f.prj.Dir() / "GoogleMapTempFile0.htm").string())},
                &dom, &err),
            0)
      << err;
  // The inline head script reaches the DOM as written: from the first global to the
  // start options, with the hostile names still inside their literals.
  const std::size_t from = page.find("    gvnPoiType = 9;");
  // The compared slice ends at the window.onload line.
  const std::size_t to = page.find("    window.onload = mapMain;");
  ASSERT_NE(from, std::string::npos);
  std::string script = page.substr(from, to - from);
  // The parser reads CR LF as LF; a script element's text is serialised unescaped.
  for (std::size_t at = script.find("\r\n"); at != std::string::npos; at = script.find("\r\n", at))
    script.replace(at, 2, "\n");
  // The DOM is compared as dumped; only the page's slice has its CR LF changed to LF.
  std::string flat = dom;
  // On failure, the first 3000 characters of the DOM are printed.
  EXPECT_NE(flat.find(script), std::string::npos) << dom.substr(0, 3000);
  // The layout call must also survive the parse.
  EXPECT_NE(dom.find("initLayout();"), std::string::npos);
}

TEST(MapTileOptions, OnlySafeAddressesAndTheKeyPercentEncoded)
{
  struct Case {
    const char16_t* url;
    const char16_t* key;
    const char16_t* expected;
  };
  // The default address is returned for every rejected URL.
  const char16_t* def = u"https://tile.openstreetmap.org/{z}/{x}/{y}.png";
  const Case cases[] = {
      {u"https://t.example/{z}/{x}/{y}.png?k={key}&again={key}", u"a b&c/\u00E9",
       u"https://t.example/{z}/{x}/{y}.png?k=a%20b%26c%2F%C3%A9&again=a%20b%26c%2F%C3%A9"},
      {u"https://t.example/{z}/{x}/{y}.png?k={key}", u"", u"https://t.example/{z}/{x}/{y}.png?k="},
      {u"http://127.0.0.1:8000/{z}/{x}/{y}.png", u"", u"http://127.0.0.1:8000/{z}/{x}/{y}.png"},
      {u"http://tiles.example/{z}/{x}/{y}.png", u"", def},
      {u"javascript:alert(1)", u"", def},
      {u"https://", u"", def},
      {u"http://127.0.0.1.evil.example/{z}.png", u"", def},
  };
  for (const Case& c : cases) {
    // Each case saves the option, then loads it through LoadMapTileOpt with its key.
    SaveOptionText(u"MapTileURL", c.url);
    EXPECT_EQ(LoadMapTileOpt(c.key).m_url, std::u16string(c.expected)) << SysUtf16ToUtf8(c.url);
  }
  // A maximum zoom of 99 comes back as 19; 17 is kept.
  SaveOptionNumber(u"MapTileMaxZoom", 99);
  EXPECT_EQ(LoadMapTileOpt(u"").m_maxZoom, 19);
  SaveOptionNumber(u"MapTileMaxZoom", 17);
  EXPECT_EQ(LoadMapTileOpt(u"").m_maxZoom, 17);
}

TEST(MapPageLiterals, RatingPictureNamesOnlyTheNumber)
{
  Project prj;
  qorvPOI_C* poi = prj.Placemark(u"Rated", GeoPoint_S(8.5, 47.3, 0), nullptr, nullptr);
  qorvValDef_C* rating = PrjDB_C::AddValDef(prj.Prj(), u"rating", prj.PoiType(), qorvValDef_C::kRating, false);
  // The rating value carries markup after the number, and the memo must use only the number.
  PrjDB_C::AddValue(prj.Prj(), u"3\"><script>alert(1)</script>", poi, rating);
  ExportText_C literal;
  BuildMarkerJsObject(poi, literal, u"", false, kMapPhotoLive, nullptr);
  const std::string text(literal.View());
  EXPECT_NE(text.find("'memo':'\\u003Cimg src=\\\"../../res/Rating_3.png\\\" /> \\u003Cbr />'"), std::string::npos)
      << text;
  // Nothing from the injected markup is left in the literal.
  EXPECT_EQ(text.find("script"), std::string::npos);
}
