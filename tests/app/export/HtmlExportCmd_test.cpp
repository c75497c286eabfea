// HtmlExportCmd_test.cpp: the exportHtml command end to end through "zvtool play": a
// project imported from a fixture dump, photos made here (ImageMagick, positions and
// times written by exiftool) and added by journal; the page with its files folder for
// "htm" and "HTML", one MHT file for "mht" (read back by python's email parser), nothing
// for "txt"; and a page name full of quotes, markup and line separators that must reach
// every address and literal intact.
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MhtArchive.h"
#include "tests/app/export/ExportTestUtil.h"

namespace fs = std::filesystem;
using namespace exptest;

namespace {

// Edge of the exported photos in pixels; the 800x600 test photos come out as 300x225, keeping
// their 4:3 shape.
constexpr int kPhotoSize = 300;

// A JSON string (the names here hold no backslash or control character).
std::string Q(const std::string& text)
{
  // Only double quotes are escaped, so the journal's JSON stays valid only for text without
  // backslashes or control characters.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"')
      out += "\\\"";
    else
      out.push_back(c);
  }
  return out + "\"";
}

std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  // The search restarts one byte after each hit, so overlapping matches all count: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

std::string PercentDecode(const std::string& s)
{
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' is decoded only when two more characters follow it, and that pair is read as hex by
    // stoi. For example, "%41" becomes the single byte 0x41, while a trailing "%4" is copied as
    // written.
    if (s[i] == '%' && i + 2 < s.size()) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The src='...' and src="..." addresses of a page.
std::vector<std::string> Sources(const std::string& page)
{
  // Group 1 holds a single-quoted address and group 2 a double-quoted one; each hit matches
  // exactly one of them.
  static const std::regex re("src=(?:'([^']*)'|\"([^\"]*)\")");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  return out;
}

class HtmlExportCmd : public testing::Test {
protected:
  // Each test gets a fresh home and temp folder, and the tool is pointed at them through the
  // environment. The logger fixture is imported as project "Trip", exported to Trip.qjm for later
  // journals, and the photos are made. Every step asserts, so a failure stops the test before any
  // export runs.
  void SetUp() override
  {
    m_home = m_dir / "home";
    fs::create_directories(m_home);
    m_tmp = m_dir / "tmp";
    fs::create_directories(m_tmp);
    // The old value is kept so TearDown can restore it for later tests in the same process.
    const char* old = std::getenv("ZELVORAN_HOME");
    m_oldHome = old ? old : "";
    setenv("ZELVORAN_HOME", m_home.c_str(), 1);
    // MakePhotos writes the photo times in UTC, so the tool must read them as UTC for the photos
    // to line up with the track's logged times.
    ASSERT_EQ(Tool({"options", "set", "PresetPhotoTimeZone", "UTC"}).exitCode, 0);
    const zvtest::RunResult_S r = Tool({"import", zvtest::FixturePath("logger/mtk_logger.bin").string(), "--project", "Trip"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Any row that is neither a group nor has fZero set serves as the exported track; its id is
    // pasted into every exportTrackIdList.
    m_trackId = Sql("SELECT fID FROM Line WHERE fZero = 0 AND fIsGroup = 0 LIMIT 1;");
    ASSERT_FALSE(m_trackId.empty());
    m_qjm = m_dir.Path() / "Trip.qjm";
    // This journal runs without a project argument and writes the .qjm that later Play calls pass
    // as their project.
    ASSERT_EQ(Play({"exportProject( { \"exportFileName\" : " + Q(m_qjm.string()) + " , \"projectName\" : \"Trip\" } );"}, false).exitCode, 0);
    MakePhotos();
  }
  void TearDown() override { setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1); }

  zvtest::RunResult_S Tool(const std::vector<std::string>& args)
  {
    std::vector<std::string> argv{zvtest::BuildPath("tools/zvtool").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // TMPDIR points at m_tmp so the first test can check that the tool removes its preview folder
    // there.
    return zvtest::RunCaptured(argv, {"TMPDIR=" + m_tmp.string()});
  }
  std::string Sql(const std::string& query)
  {
    const fs::path db = m_home / "ZelvoranV4_Workspace" / "Trip" / "qjuser.poi";
    zvtest::RunResult_S r = zvtest::RunCaptured({"sqlite3", db.string(), query});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // sqlite3 ends its output with a line end; trimming it lets a single value be pasted straight
    // into SQL and JSON text.
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r'))
      r.out.pop_back();
    return r.out;
  }
  zvtest::RunResult_S Play(const std::vector<std::string>& lines, bool withProject = true)
  {
    // Each journal gets its own numbered file, so several Play calls in one test never overwrite
    // each other's journal.
    const fs::path journal = m_dir.Path() / ("j" + std::to_string(++m_journals) + ".cmd");
    zvtest::WriteFileBytes(journal, JournalBytes(lines));
    std::vector<std::string> args{"play", journal.string()};
    if (withProject)
      args.push_back(m_qjm.string());
    return Tool(args);
  }
  // Two landscape photos at the track's first logged times, with positions.
  void MakePhotos()
  {
    m_photos = m_dir.Path() / "photos";
    fs::create_directories(m_photos);
    // Rows come back as "hi|lo" lines, with the high 32 bits first.
    const std::string times = Sql("SELECT fGPSTime2, fGPSTime1 FROM GPSLog ORDER BY fID LIMIT 2;");
    ASSERT_FALSE(times.empty());
    const char* names[] = {"a.jpg", "b.jpg"};
    std::size_t at = 0;
    for (int i = 0; i < 2; ++i) {
      const std::size_t end = times.find('\n', at);
      const std::string row = times.substr(at, end - at);
      at = end + 1;
      // The cast to uint32_t restores the bits of a half stored as a negative integer before the
      // halves are joined; for example, -1 becomes 0xFFFFFFFF.
      const uint64_t hi = static_cast<uint32_t>(std::stoll(row.substr(0, row.find('|'))));
      const uint64_t lo = static_cast<uint32_t>(std::stoll(row.substr(row.find('|') + 1)));
      // The joined value counts 100-ns ticks since 1601. Dividing by 10000000 gives seconds, and
      // subtracting 11644473600 moves the origin to 1970.
      const int64_t unix = static_cast<int64_t>(((hi << 32) | lo) / 10000000ULL) - 11644473600LL;
      const time_t t = static_cast<time_t>(unix);
      std::tm tm{};
      gmtime_r(&t, &tm);
      char stamp[32];
      // EXIF date form with colons, built from the UTC fields that gmtime_r filled in.
      std::strftime(stamp, sizeof stamp, "%Y:%m:%d %H:%M:%S", &tm);
      const fs::path photo = m_photos / names[i];
      ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "800x600", i ? "gradient:red-blue" : "gradient:green-yellow",
                                     photo.string()}).exitCode, 0);
      // Both photos get the same position; only their times differ, taken from the first two
      // logged points.
      ASSERT_EQ(zvtest::RunCaptured({"exiftool", "-q", "-overwrite_original", std::string("-DateTimeOriginal=") + stamp,
                                     "-GPSLatitude=47.1", "-GPSLatitudeRef=N", "-GPSLongitude=8.2",
                                     "-GPSLongitudeRef=E", photo.string()}).exitCode, 0);
      m_photoPaths.push_back(photo.string());
    }
  }
  std::string ExportLine(const std::string& ext, const fs::path& file, const std::string& prefix)
  {
    std::string photos;
    for (const std::string& p : m_photoPaths)
      photos += (photos.empty() ? "" : " , ") + Q(p);
    // htmlURL is the output file's own folder, and the track id is pasted unquoted as a JSON
    // number.
    return "exportHtml( { \"exportFileName\" : " + Q(file.string()) + " , \"exportPhotoList\" : [ " + photos +
           " ] , \"exportTrackIdList\" : [ " + m_trackId + " ] , \"ext\" : " + Q(ext) + " , \"filePrefix\" : " +
           Q(prefix) + " , \"htmlURL\" : " + Q(file.parent_path().string()) + " , \"photoSize\" : " +
           std::to_string(kPhotoSize) + " } );";
  }
  std::pair<int, int> ImageSize(const fs::path& file)
  {
    // exiftool -s3 prints just the value, such as "300x225". A failed run or a value without 'x'
    // gives {0, 0}, which fails the size checks instead of throwing inside stoi.
    const zvtest::RunResult_S r = zvtest::RunCaptured({"exiftool", "-s3", "-ImageSize", file.string()});
    const std::size_t x = r.out.find('x');
    if (r.exitCode != 0 || x == std::string::npos)
      return {0, 0};
    return {std::stoi(r.out.substr(0, x)), std::stoi(r.out.substr(x + 1))};
  }
  // The ids of the photo copies "p<id>.jpg" in a files folder.
  static std::set<std::string> CopyIds(const fs::path& files)
  {
    std::set<std::string> ids;
    for (const auto& e : fs::directory_iterator(files)) {
      const std::string n = e.path().filename().string();
      // The length check leaves at least one character between "p" and ".jpg"; thumbnails start
      // with "t" and are skipped.
      if (n.size() > 5 && n[0] == 'p' && n.compare(n.size() - 4, 4, ".jpg") == 0)
        ids.insert(n.substr(1, n.size() - 5));
    }
    return ids;
  }

  zvtest::TempDir m_dir;
  fs::path m_home, m_tmp, m_qjm, m_photos;
  std::vector<std::string> m_photoPaths;
  std::string m_trackId, m_oldHome;
  int m_journals = 0;
};

} // namespace

// Four exports run in one journal after the photos are added. Only the "txt" export must fail,
// which makes play exit with 1 and report one command that was not true, while the other three
// exports still write their output.
TEST_F(HtmlExportCmd, PageWithFilesFolderMhtAloneAndNothingForAnotherExtension)
{
  const fs::path out = m_dir.Path() / "out";
  fs::create_directories(out);
  const zvtest::RunResult_S r = Play({"addPhotoFromFolder( { \"folderName\" : " + Q(m_photos.string()) + " } );",
                                      ExportLine("htm", out / "trip.htm", "trip"),
                                      ExportLine("HTML", out / "Upper.HTML", "Upper"),
                                      ExportLine("mht", out / "pack.mht", "pack"),
                                      ExportLine("txt", out / "t.txt", "t")});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("1 command(s) did not report true"), std::string::npos) << r.err;
  // Nothing of the refused export is left behind, and the MHT export leaves no files folder beside
  // its archive.
  EXPECT_FALSE(fs::exists(out / "t.txt"));
  EXPECT_FALSE(fs::exists(out / "t.files"));
  EXPECT_FALSE(fs::exists(out / "pack.files"));
  EXPECT_TRUE(fs::is_empty(m_tmp)) << "the preview folder is removed";

  const std::set<std::string> ids = CopyIds(out / "trip.files");
  // Both photos must be copied, each under its own id.
  ASSERT_EQ(ids.size(), 2u) << r.err;
  for (const char* page : {"trip.htm", "Upper.HTML"}) {
    const std::string stem = fs::path(page).stem().string();
    const fs::path files = out / (stem + ".files");
    // The upper-case extension is handled like "htm", with the same folder layout and page
    // content.
    ASSERT_TRUE(fs::is_regular_file(out / page)) << page;
    for (const char* f : {"web/slider/js/slider.js", "images/blocked.png", "vornix_logo.png", "leaflet/leaflet.js"})
      EXPECT_TRUE(fs::is_regular_file(files / f)) << f;
    // Regression: the developers' note about the page's scripts was copied as web/README.md.
    for (const auto& e : fs::recursive_directory_iterator(files))
      EXPECT_NE(e.path().filename().string().rfind("README", 0), 0u) << e.path();
    for (const std::string& id : ids) {
      // Photos are scaled to kPhotoSize wide, keeping 4:3, and thumbnails to 160x120.
      EXPECT_EQ(ImageSize(files / ("p" + id + ".jpg")), std::make_pair(kPhotoSize, kPhotoSize * 3 / 4)) << id;
      EXPECT_EQ(ImageSize(files / ("t" + id + ".jpg")), std::make_pair(160, 120)) << id;
    }
    const std::string text = zvtest::ReadFileBytes(out / page);
    EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_NE(text.find("\"ie6Mht\" : false"), std::string::npos);
    // The page addresses its folder by its own stem, so "Upper.HTML" refers to "Upper.files/".
    EXPECT_NE(text.find("gvsProductPath = '" + stem + ".files/';"), std::string::npos);
    // The line data must open with the chosen track, right after the array's CRLF.
    EXPECT_NE(text.find("var gvoaLines = [\r\n{'id':" + m_trackId + ","), std::string::npos);
    for (const std::string& id : ids)
      EXPECT_NE(text.find("'link':'" + stem + ".files/p" + id + ".jpg'"), std::string::npos) << id;
    // The placemarks' icons come along (the logger's waypoints: the page's own picture),
    // where the page looks for them.
    EXPECT_NE(text.find("gvsIconPath = '" + stem + ".files/icon/';"), std::string::npos);
    static const std::regex iconRe("'icon':'([^']+)'");
    std::size_t icons = 0;
    // Each 'icon' value must name a file in the icon folder; the count proves the loop checked at
    // least one.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), iconRe); it != std::sregex_iterator(); ++it, ++icons)
      EXPECT_TRUE(fs::is_regular_file(files / "icon" / (*it)[1].str())) << (*it)[1];
    EXPECT_GT(icons, 0u) << "the fixture's placemarks have icons";
    // These option members must follow "gvoInitOption = " in this order, each one found strictly
    // after the one before it.
    const char* order[] = {"callByReload", "iconLineOpt", "iconMinimapPoiOpt", "iconPosOpt", "ie6Mht", "logo",
                           "mapBigControl", "mapOverview", "mapType", "maxLat", "maxLon", "minLat", "minLon",
                           "poiCmd", "sBar", "startLat", "startLon", "tBar", "zoomLevel"};
    const std::size_t init = text.find("gvoInitOption = ");
    ASSERT_NE(init, std::string::npos);
    std::size_t last = init;
    for (const char* name : order) {
      const std::size_t at = text.find(std::string("\"") + name + "\" : ", init);
      EXPECT_GT(at, last) << name;
      last = at;
    }
    // The page ends with "</html>", with no line end after it.
    EXPECT_TRUE(text.size() > 7 && text.compare(text.size() - 7, 7, "</html>") == 0);
  }

  // The archive: the preview page as root, one part per local reference of it.
  ASSERT_TRUE(fs::is_regular_file(out / "pack.mht"));
  // The python script checks that the archive is multipart/related with its HTML root at
  // .../preview.htm and no duplicate part locations. It then prints each other part's path below
  // preview.files/ with its bytes in hex. Its last line gives the number of local references and
  // lists those without a part.
  const char* oracle = R"py(
import email, re, sys
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read())
assert msg.get_content_type() == 'multipart/related', msg.get_content_type()
parts = msg.get_payload()
root = parts[0]
assert root.get_content_type() == 'text/html'
assert root['Content-Location'].endswith('/preview.htm'), root['Content-Location']
html = root.get_payload(decode=True).decode('utf-8')
refs = set(r for m in re.finditer(r"src='([^']*)'|src=\"([^\"]*)\"|@import url\(\"([^\"]*)\"\)", html)
           for r in m.groups() if r and r.startswith('preview.files/'))
locations = [p['Content-Location'] for p in parts[1:]]
assert len(locations) == len(set(locations))
base = root['Content-Location'].rsplit('/', 1)[0] + '/'
missing = [r for r in refs if base + r not in locations]
for p in parts[1:]:
    rel = p['Content-Location'][len(base) + len('preview.files/'):]
    print(rel + '\t' + p.get_payload(decode=True).hex())
print('refs', len(refs), 'missing', ' '.join(sorted(missing)))
)py";
  const zvtest::RunResult_S parsed = zvtest::RunCaptured({"python3", "-c", oracle, (out / "pack.mht").string()});
  ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
  std::size_t compared = 0;
  std::size_t at = 0;
  while (at < parsed.out.size()) {
    const std::size_t end = parsed.out.find('\n', at);
    const std::string line = parsed.out.substr(at, end - at);
    // The last output line may lack a line end, so the scan then jumps to the end.
    at = end == std::string::npos ? parsed.out.size() : end + 1;
    if (line.rfind("refs ", 0) == 0) {
      // Every reference is packed unless its file is not there at all (the live map
      // page's own images, not shipped yet): the final page's folder lacks it too.
      std::string missing = line.substr(line.find(" missing ") + 9) + " ";
      // A space is appended so the last name also ends with one, and empty tokens are skipped.
      // substr(m + 14) drops the 14-character "preview.files/" so each name can be looked up in
      // trip.files.
      for (std::size_t m = 0, next; (next = missing.find(' ', m)) != std::string::npos; m = next + 1) {
        if (next > m)
          EXPECT_FALSE(fs::exists(out / "trip.files" / missing.substr(m + 14, next - m - 14))) << missing.substr(m, next - m);
      }
      continue;
    }
    const std::size_t tab = line.find('\t');
    // Each part is compared with the file at the same relative path in the htm export's folder, so
    // both exports must ship the same bytes.
    const fs::path twin = out / "trip.files" / line.substr(0, tab);
    if (!fs::exists(twin))
      continue;  // the preview's own style sheet and images
    std::string bytes;
    // Two hex digits make one byte.
    for (std::size_t i = tab + 1; i + 1 < line.size(); i += 2)
      bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
    EXPECT_EQ(bytes, zvtest::ReadFileBytes(twin)) << twin;
    ++compared;
  }
  EXPECT_GE(compared, 6u) << parsed.out.substr(0, 500);  // slider files, logo, photos and thumbnails
}

// The page's file name and the track's name carry quotes, markup, a script end tag and multibyte
// characters. The test checks that addresses are percent-encoded, that no raw markup or listed
// sequence survives, and that the name's literal decodes back to the same bytes.
TEST_F(HtmlExportCmd, AHostilePageNameReachesEveryAddressAndLiteralIntact)
{
  // A file name cannot hold '/', so "</script>" goes into the track's name.
  const std::string name = "Tom's \"<b id=x>\" <script> #1 ]]> \xE2\x80\xA8 \xF0\x9F\x9A\xB2";
  const std::string trackName = "a</script><script>alert(1)</script>'\"\xE2\x80\xA9<b id=x>\xF0\x9F\x9A\xB2";
  // Single quotes are doubled for the SQL literal. The project is then exported again so the .qjm
  // used by the next journal carries the new name.
  Sql("UPDATE Line SET fName = '" + std::regex_replace(trackName, std::regex("'"), "''") + "' WHERE fID = " + m_trackId + ";");
  ASSERT_EQ(Play({"exportProject( { \"exportFileName\" : " + Q(m_qjm.string()) + " , \"projectName\" : \"Trip\" } );"}, false).exitCode, 0);
  const fs::path out = m_dir.Path() / "out";
  fs::create_directories(out);
  // The filePrefix is empty here, yet play succeeds and the files folder is named after the page
  // file.
  const zvtest::RunResult_S r = Play({ExportLine("htm", out / (name + ".htm"), "")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const fs::path files = out / (name + ".files");
  ASSERT_TRUE(fs::is_directory(files));
  const std::string text = zvtest::ReadFileBytes(out / (name + ".htm"));
  const std::string encoded = ZvMht::PercentEncode(name + ".files", "");
  const std::size_t product = text.find("gvsProductPath = ");
  ASSERT_NE(product, std::string::npos);
  // The product path is compared as a whole line, so the encoded folder name must stand alone
  // between the quotes.
  EXPECT_EQ(text.substr(product, text.find('\n', product) + 1 - product), "gvsProductPath = '" + encoded + "/';\n");
  EXPECT_EQ(Count(text, "<b id=x>"), 0u);
  EXPECT_EQ(Count(text, "\xE2\x80\xA8"), 0u);
  // Equal counts of opening and closing script tags show that the track name's "</script><script>"
  // is not written raw.
  EXPECT_EQ(Count(text, "</script"), Count(text, "<script"));
  // The track's name read back from its literal by python (whose escapes match the script's).
  const std::size_t from = text.find("'name':\"", text.find("var gvoaLines")) + 7;
  const std::size_t to = text.find("\",'num':", from);
  ASSERT_NE(to, std::string::npos);
  const zvtest::RunResult_S back = zvtest::RunCaptured(
      {"python3", "-c", "import ast,sys; sys.stdout.buffer.write(ast.literal_eval(sys.argv[1]).encode())",
       text.substr(from, to + 1 - from)});
  EXPECT_EQ(back.out, trackName) << back.err;
  // Every address into the files folder names a file that is there.
  std::size_t local = 0;
  for (const std::string& src : Sources(text)) {
    // The gallery's script and style sheet come with the live map page's web files.
    if (src.rfind(encoded + "/", 0) != 0 || src.find("/lytebox.") != std::string::npos)
      continue;
    ++local;
    EXPECT_TRUE(fs::is_regular_file(out / PercentDecode(src))) << src;
  }
  EXPECT_GE(local, 4u);
}

// Zero, negative and non-number photo sizes each make play fail before any page is written.
TEST_F(HtmlExportCmd, PhotoSizesThatAreNotPositiveNumbersAreRefused)
{
  const fs::path out = m_dir.Path() / "out";
  fs::create_directories(out);
  std::string line = ExportLine("htm", out / "p.htm", "p");
  for (const char* size : {"0", "-5", "\"big\""}) {
    // The regex swaps the test value in for the number after "photoSize" and leaves the rest of
    // the line unchanged.
    std::string l = std::regex_replace(line, std::regex("\"photoSize\" : \\d+"), std::string("\"photoSize\" : ") + size);
    const zvtest::RunResult_S r = Play({l});
    EXPECT_EQ(r.exitCode, 1) << size << r.err;
    EXPECT_FALSE(fs::exists(out / "p.htm")) << size;
  }
}
