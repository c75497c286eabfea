// ExportTrackCmd_test.cpp: the exportTrack command end to end: tracks imported from the
// fixture dumps by zvtool, a journal replayed by "zvtool play" that exports them as GPX,
// KML, NMEA and CSV (each file read back by gpsbabel), and the failures of a wrong
// extension and an empty track list, each shown as "Failed to export track(s)!" and
// reported as not "true"; and a project written before the property and placemark-link
// lookups had their indexes: it opens, gains them, and exports the same bytes as before
// (the dumps imported by zvtool, the second with its --gpx export of the new track).
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/export/ExportTestUtil.h"

namespace fs = std::filesystem;
using namespace exptest;

namespace {

// A journal as the program writes it: UTF-16LE with mark, lines ending in CR CR LF.
std::string Journal(const std::vector<std::string>& lines)
{
  std::u16string text;
  for (const std::string& l : lines)
    text += U16(l) + u"\r\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::string Quoted(const fs::path& p)
{
  return "\"" + p.string() + "\"";  // temporary paths: no quote or backslash in them
}

std::string ExportLine(const char* ext, const fs::path& file, const std::string& ids)
{
  return std::string("exportTrack( { \"exportFileName\" : ") + Quoted(file) +
         " , \"exportTrackIdList\" : [ " + ids + " ] , \"ext\" : \"" + ext + "\" } );";
}

std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

class ExportTrackCmd : public testing::Test {
protected:
  void SetUp() override
  {
    m_home = m_dir / "home";
    fs::create_directories(m_home);
    m_oldHome = std::getenv("ZELVORAN_HOME") ? std::getenv("ZELVORAN_HOME") : "";
    setenv("ZELVORAN_HOME", m_home.c_str(), 1);
  }
  void TearDown() override { setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1); }

  int Tool(const std::vector<std::string>& args, std::string& out, std::string& err)
  {
    std::vector<std::string> argv{zvtest::BuildPath("tools/zvtool").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return exptest::Run(argv, &out, &err);
  }

  fs::path Db(const char* project = "Trip") const
  {
    return m_home / "ZelvoranV4_Workspace" / project / "qjuser.poi";
  }

  std::string Sql(const std::string& query, const fs::path& db = {})
  {
    std::string out, err;
    EXPECT_EQ(exptest::Run({"sqlite3", (db.empty() ? Db() : db).string(), query}, &out, &err), 0) << err;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
      out.pop_back();
    return out;
  }

  zvtest::TempDir m_dir;
  fs::path m_home;
  std::string m_oldHome;
};

} // namespace

TEST_F(ExportTrackCmd, ReplayedExportsWriteEveryFormatAndFailuresAreShownAndReported)
{
  ASSERT_TRUE(fs::exists(zvtest::BuildPath("tools/zvtool"))) << "zvtool is built with the tests";
  std::string out, err;
  for (const char* dump : {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"})
    ASSERT_EQ(Tool({"import", zvtest::FixturePath(dump).string(), "--project", "Trip"}, out, err), 0) << err;
  std::string ids = Sql("SELECT group_concat(fID, ' , ') FROM Line WHERE fZero = 0 AND fIsGroup = 0;");
  ASSERT_FALSE(ids.empty());
  const int points = std::stoi(Sql("SELECT count(*) FROM WP WHERE fZero = 0;"));
  ASSERT_GT(points, 1000);

  const fs::path qjm = m_dir / "Trip.qjm";
  const fs::path gpx = m_dir / "t.gpx", kml = m_dir / "t.kml", nmea = m_dir / "t.nmea", csv = m_dir / "t.csv";
  const fs::path wrong = m_dir / "t.txt", empty = m_dir / "empty.gpx";
  const std::vector<std::string> lines = {
      "exportProject( { \"exportFileName\" : " + Quoted(qjm) + " , \"projectName\" : \"Trip\" } );",
      "openProject( { \"projectFileName\" : " + Quoted(qjm) + " } );",
      ExportLine("gpx", gpx, ids),
      ExportLine("kml", kml, ids),
      ExportLine("nmea", nmea, ids),
      ExportLine("csv", csv, ids),
      ExportLine("txt", wrong, ids),
      ExportLine("gpx", empty, ""),
  };
  const fs::path journal = m_dir / "export.cmd";
  zvtest::WriteFileBytes(journal, Journal(lines));
  const fs::path log = m_dir / "replayed.cmd";
  const int rc = Tool({"play", journal.string(), "-log:" + log.string()}, out, err);

  EXPECT_EQ(rc, 1) << err;
  EXPECT_EQ(Count(err, "message: Failed to export track(s)!"), 2u) << err;
  EXPECT_NE(err.find("2 command(s) did not report true"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(wrong));
  EXPECT_FALSE(fs::exists(empty));
  // Every command, failed or not, was journalled again.
  EXPECT_EQ(Count(zvtest::ReadFileBytes(log), std::string("e\0x\0p\0o\0r\0t\0T\0r\0a\0c\0k\0(\0", 24)), 6u);

  struct Case_S {
    fs::path file;
    const char* format;
  } cases[] = {{gpx, "gpx"}, {kml, "kml"}, {nmea, "nmea"}, {csv, "unicsv"}};
  for (const Case_S& c : cases) {
    ASSERT_TRUE(fs::is_regular_file(c.file)) << c.file;
    const ReadBack_S back = ReadBack(c.format, c.file);
    ASSERT_TRUE(back.ok) << back.error;
    if (std::string(c.format) == "gpx" || std::string(c.format) == "kml")
      EXPECT_EQ(back.trackPoints.size(), static_cast<std::size_t>(points)) << c.format;
    else
      EXPECT_GT(back.trackPoints.size(), static_cast<std::size_t>(points) * 9 / 10) << c.format;
  }
}

namespace {

// The lookup indexes a project file holds (SQLite's own unique-key indexes left out).
const char* kIndexQuery =
    "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
    "AND name NOT LIKE 'sqlite_autoindex_%' ORDER BY name);";

std::string Sha256(const fs::path& file)
{
  std::string out, err;
  EXPECT_EQ(exptest::Run({"sha256sum", file.string()}, &out, &err), 0) << err;
  return out.substr(0, out.find(' '));
}

} // namespace

TEST_F(ExportTrackCmd, AProjectWithoutIndexesOpensGainsThemAndExportsTheSameBytesAsBefore)
{
  // KML balloons show local times: the recorded exports were made in UTC.
  const char* oldTz = std::getenv("TZ");
  const std::string savedTz = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  std::string out, err;
  ASSERT_EQ(Tool({"import", zvtest::FixturePath("logger/mtk_logger.bin").string(), "--project", "Trip"}, out, err),
            0) << err;
  // The second import also exports its new track (and only that one) as GPX.
  const fs::path newTrack = m_dir / "new.gpx";
  ASSERT_EQ(Tool({"import", zvtest::FixturePath("logger/mtk_logger_m241.bin").string(), "--project", "Trip",
                  "--gpx", newTrack.string()},
                 out, err),
            0) << err;
  const ReadBack_S back = ReadBack("gpx", newTrack);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.trackNames.size(), 1u);
  EXPECT_EQ(std::to_string(back.trackPoints.size()), Sql("SELECT count(*) FROM WP WHERE fParentID = 2;"));
  EXPECT_EQ(Sql(kIndexQuery), "PropDouble_ByOwner,PropInt_ByOwner,PropText_ByOwner,VP_ByLine");
  // The file as the program wrote it before: the same tables, no lookup index.
  Sql("DROP INDEX PropInt_ByOwner; DROP INDEX PropDouble_ByOwner; DROP INDEX PropText_ByOwner; DROP INDEX VP_ByLine;");
  ASSERT_EQ(Sql(kIndexQuery), "");

  const std::vector<std::pair<const char*, const char*>> formats = {{"gpx", "gpx"}, {"kml", "kml"},
                                                                    {"nmea", "nmea"}, {"csv", "csv"}};
  auto exportLines = [&](const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<std::string> lines;
    for (const auto& f : formats)
      lines.push_back(ExportLine(f.first, folder / (std::string("t.") + f.second), "1 , 2"));
    return lines;
  };
  // Packed as it is, opened (the working copy gains the indexes), exported, and saved
  // under a new name, which keeps the working copy.
  std::vector<std::string> first = {
      "exportProject( { \"exportFileName\" : " + Quoted(m_dir / "old.qjm") + " , \"projectName\" : \"Trip\" } );",
      "openProject( { \"projectFileName\" : " + Quoted(m_dir / "old.qjm") + " } );"};
  for (const std::string& l : exportLines(m_dir / "first"))
    first.push_back(l);
  first.push_back("exportProject( { \"exportFileName\" : " + Quoted(m_dir / "upgraded.qjm") +
                  " , \"projectName\" : \"old\" } );");
  zvtest::WriteFileBytes(m_dir / "first.cmd", Journal(first));
  EXPECT_EQ(Tool({"play", (m_dir / "first.cmd").string()}, out, err), 0) << err;
  EXPECT_EQ(Sql(kIndexQuery, Db("upgraded")), "PropDouble_ByOwner,PropInt_ByOwner,PropText_ByOwner,VP_ByLine");

  // The upgraded project opens and exports the same again.
  std::vector<std::string> second = {
      "exportProject( { \"exportFileName\" : " + Quoted(m_dir / "again.qjm") +
          " , \"projectName\" : \"upgraded\" } );",
      "openProject( { \"projectFileName\" : " + Quoted(m_dir / "again.qjm") + " } );"};
  for (const std::string& l : exportLines(m_dir / "second"))
    second.push_back(l);
  zvtest::WriteFileBytes(m_dir / "second.cmd", Journal(second));
  EXPECT_EQ(Tool({"play", (m_dir / "second.cmd").string()}, out, err), 0) << err;
  setenv("TZ", savedTz.c_str(), 1);
  if (!oldTz)
    unsetenv("TZ");

  // What the program exported from these two dumps before the lookups had indexes.
  const std::map<std::string, std::string> before = {
      {"gpx", "56f147d45ff2234fe316bf2dd2537ac15680ef098120efc452ca9e147cee6f92"},
      {"kml", "a3effe055d389a375a531b25eba79e6c47c8c389e07222976a5919c09d136cf4"},
      {"nmea", "9a94eb7f535a20cb3670e9eda35b8c1f4857b7906f5c619d33e4ee72587f7556"},
      {"csv", "1bc511efc51f7fc0d097c2dd718e94101ed7cd8cb42f8d7023989003c3619d42"},
  };
  for (const auto& f : formats) {
    const fs::path a = m_dir / "first" / (std::string("t.") + f.second);
    const fs::path b = m_dir / "second" / (std::string("t.") + f.second);
    ASSERT_TRUE(fs::is_regular_file(a) && fs::is_regular_file(b)) << f.first;
    EXPECT_EQ(Sha256(a), before.at(f.first)) << f.first;
    EXPECT_EQ(zvtest::ReadFileBytes(a), zvtest::ReadFileBytes(b)) << f.first;
  }
}
