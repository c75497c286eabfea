// ZvToolDiskFull_test.cpp: projects on a disk that is really full (a small tmpfs mounted
// for the test), met through zvtool as a user meets them: a save, an open, a new project,
// and a project file exported onto or imported into the full disk each say that the
// disk is full and where, and leave what was there as it was. Mounting needs privileges
// this machine may not give: the tests then skip.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqStrW_C.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

using zvtest::SmallDisk_C;

class ZvToolDiskFull : public testing::Test
{
protected:
  fs::path Home() const { return m_dir.Path() / "home"; }
  fs::path Workspace() const { return Home() / "ZelvoranV4_Workspace"; }
  fs::path Data() const { return Home() / "data"; }
  static std::string Dump() { return zvtest::FixturePath("logger/mtk_logger.bin").string(); }

  zvtest::RunResult_S Tool(std::vector<std::string> args, const fs::path& home) const
  {
    args.insert(args.begin(), {"timeout", "120", zvtest::BuildPath("tools/zvtool").string()});
    return zvtest::RunCaptured(args, {"ZELVORAN_HOME=" + home.string()});
  }
  zvtest::RunResult_S Import(const std::string& prefix) const
  {
    return Tool({"import", Dump(), "--project", "Trip", "--prefix", prefix}, Home());
  }
  // Replays a journal of the given lines in home, with the project file (if any) given
  // at the start.
  zvtest::RunResult_S Play(const std::u16string& lines, const fs::path& home,
                           const std::string& projectFile = "")
  {
    std::string bytes = "\xFF\xFE";
    for (char16_t u : lines)
      bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    const fs::path journal = m_dir.Path() / "journal.cmd";
    zvtest::WriteFileBytes(journal, bytes);
    std::vector<std::string> args = {"play", journal.string()};
    if (!projectFile.empty())
      args.push_back(projectFile);
    return Tool(args, home);
  }

  static std::string Sql(const fs::path& db, const std::string& sql)
  {
    return zvtest::RunCaptured({"sqlite3", "-batch", db.string(), sql}).out;
  }

  // Entries whose names start with ".zv" (side files, staging folders) or end in
  // "-journal" below root.
  static std::vector<std::string> Leftovers(const fs::path& root)
  {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         ++it) {
      const std::string name = it->path().filename().string();
      if (name.rfind(".zv", 0) == 0 || name.find("-journal") != std::string::npos)
        out.push_back(it->path().string());
    }
    return out;
  }

  // Trip (the dump's tracks) packed into a project file on a disk with room; its saved
  // database stays at TripDb().
  fs::path MakeTripFile()
  {
    const fs::path qjm = m_dir.Path() / "Trip.qjm";
    EXPECT_EQ(Tool({"import", Dump(), "--project", "Trip"}, Other()).exitCode, 0);
    EXPECT_EQ(Play(u"exportProject({\"exportFileName\":\"" + qjm.u16string() + u"\",\"projectName\":\"Trip\"});\r\n",
                   Other())
                  .exitCode,
              0);
    EXPECT_TRUE(fs::exists(qjm));
    return qjm;
  }
  fs::path Other() const { return m_dir.Path() / "other"; }
  fs::path TripDb() const { return Other() / "ZelvoranV4_Workspace" / "Trip" / "qjuser.poi"; }

  zvtest::TempDir m_dir;
};

const std::string kFullText = "message: The disk is full: there is no room left to write ";

} // namespace

// The project Trip saved on one disk, its working copy on another: whichever of the two is
// full, the import says so with the folder it could not write, and the saved project is
// as it was.
TEST_F(ZvToolDiskFull, AnImportThatRunsOutOfRoomSaysTheDiskIsFullAndWhere)
{
  struct Case_S {
    const char* what;
    bool dataFull;       // the per-user data folder is the full disk, else the workspace
    bool dropKeptCopy;   // the working database kept at the last close is gone
    std::string message; // what zvtool says
  };
  const Case_S cases[] = {
      {"the workspace, at the save", false, false,
       "cannot save project 'Trip' (project error 1): the disk is full, there is no room left to write '" +
           (Workspace() / "Trip").string() + "'"},
      {"the working copies' disk, at the open", true, true,
       "cannot open project 'Trip' (project error 15): the disk is full, there is no room left to write '" +
           (Data() / "ActiveProject" / "Trip").string() + "'"},
      {"the working copies' disk, as the tracks go in", true, false,
       "the project refused a track: the disk is full, there is no room left to write '" +
           (Data() / "ActiveProject" / "Trip").string() + "'"},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Home());
    SmallDisk_C disk(c.dataFull ? Data() : Workspace(), "2m");
    ZV_MOUNT_OR_SKIP(disk);
    ASSERT_EQ(Import("Track").exitCode, 0);
    const std::string saved = zvtest::ReadFileBytes(Workspace() / "Trip" / "qjuser.poi");
    if (c.dropKeptCopy)
      fs::remove_all(Data() / "closed-copy");
    disk.FillLeaving(64 << 10);

    const auto r = Import("B");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(zvtest::ReadFileBytes(Workspace() / "Trip" / "qjuser.poi") == saved);
    EXPECT_EQ(Sql(Workspace() / "Trip" / "qjuser.poi",
                  "SELECT count(*), sum(fZero) FROM WP; PRAGMA integrity_check;"),
              "803|0\nok\n");
    EXPECT_EQ(Leftovers(Home()), std::vector<std::string>{});
  }
}

// Project files and new projects on a full disk, through the program's own messages: the
// one shown says the disk is full and names the path, where it used to say "Failed to
// create file", "project error 15" or "it would unpack to more than 0 MiB".
TEST_F(ZvToolDiskFull, ProjectFilesAndNewProjectsSayTheDiskIsFullAndWhere)
{
  const fs::path qjm = MakeTripFile();
  const fs::path out = m_dir.Path() / "out";
  const std::string& fullText = kFullText;
  {
    SCOPED_TRACE("a project file saved onto a full disk");
    SmallDisk_C disk(out, "1m");
    ZV_MOUNT_OR_SKIP(disk);
    disk.FillLeaving(16 << 10);
    const auto r = Play(u"exportProject({\"exportFileName\":\"" + (out / "New.qjm").u16string() +
                            u"\",\"projectName\":\"New Project\"});\r\n",
                        Home());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(fullText + (out / "New.qjm").string() + "."), std::string::npos) << r.err;
    EXPECT_EQ(Leftovers(out), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("a project file opened into a full workspace");
    fs::remove_all(Home());
    SmallDisk_C disk(Workspace(), "2m");
    ZV_MOUNT_OR_SKIP(disk);
    const auto r = Play(u"", Home(), qjm.string());
    EXPECT_NE(r.err.find(fullText + (Workspace() / "Trip").string() + "."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Workspace() / "Trip"));
    EXPECT_EQ(Leftovers(Workspace()), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("the start's new project in a full workspace");
    fs::remove_all(Home());
    SmallDisk_C disk(Workspace(), "1m");
    ZV_MOUNT_OR_SKIP(disk);
    disk.FillLeaving(0);
    const auto r = Play(u"", Home());
    EXPECT_NE(r.err.find(fullText + (Workspace() / "New Project").string() + "."), std::string::npos)
        << r.err;
    EXPECT_EQ(Leftovers(Workspace()), std::vector<std::string>{});
  }
}

// Tracks and map pages exported onto a full disk (exportTrack in its four formats,
// exportHtml as a page and as an MHT file, exportKMZ): each says the disk is full and
// names the file it could not write (the page: its files folder), where they said
// "Failed to export track(s)!" or nothing at all; the files there before are as they
// were, and no side file or half-filled files folder is left. Once there is room again
// the same journal writes them all.
TEST_F(ZvToolDiskFull, ExportsSayTheDiskIsFullAndWhere)
{
  const fs::path qjm = MakeTripFile();
  std::string id = Sql(TripDb(), "SELECT min(fID) FROM Line WHERE fZero=0;");
  id.erase(id.find_last_not_of('\n') + 1);
  ASSERT_FALSE(id.empty());
  const fs::path out = m_dir.Path() / "out";
  auto q = [&](const std::string& name) { return "\"" + (out / name).string() + "\""; };
  auto track = [&](const std::string& ext) {
    return "exportTrack( { \"exportFileName\" : " + q("t." + ext) + " , \"exportTrackIdList\" : [ " + id +
           " ] , \"ext\" : \"" + ext + "\" } );";
  };
  auto html = [&](const std::string& ext) {
    return "exportHtml( { \"exportFileName\" : " + q("Page." + ext) +
           " , \"exportPhotoList\" : [ ] , \"exportTrackIdList\" : [ " + id + " ] , \"ext\" : \"" + ext +
           "\" , \"filePrefix\" : \"Page\" , \"htmlURL\" : \"" + out.string() + "\" , \"photoSize\" : 640 } );";
  };
  struct Case_S {
    std::string target; // the file written, there before with "old" in it
    std::string line;   // the journal line
    std::string fullAt; // the path the message names
  };
  const Case_S cases[] = {
      {"t.gpx", track("gpx"), "t.gpx"},
      {"t.kml", track("kml"), "t.kml"},
      {"t.nmea", track("nmea"), "t.nmea"},
      {"t.csv", track("csv"), "t.csv"},
      {"Page.htm", html("htm"), "Page.files"},
      {"Page.mht", html("mht"), "Page.mht"},
      {"t.kmz",
       "exportKMZ( { \"exportPhotoList\" : [ ] , \"exportTrackIdList\" : [ " + id + " ] , \"kmzFile\" : " +
           q("t.kmz") + " , \"photoSize\" : 640 } );",
       "t.kmz"},
  };
  std::u16string journal;
  for (const Case_S& c : cases)
    journal += zqStrW_C::FromUtf8(c.line + "\r\r\n").View();

  SmallDisk_C disk(out, "8m");
  ZV_MOUNT_OR_SKIP(disk);
  for (const Case_S& c : cases)
    zvtest::WriteFileBytes(out / c.target, "old\n");
  disk.FillLeaving(16 << 10);
  const auto full = Play(journal, Home(), qjm.string());
  EXPECT_EQ(full.exitCode, 1);
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_NE(full.err.find(kFullText + (out / c.fullAt).string() + "."), std::string::npos) << full.err;
    EXPECT_EQ(zvtest::ReadFileBytes(out / c.target), "old\n");
  }
  EXPECT_EQ(full.err.find("Failed to export"), std::string::npos) << full.err;
  EXPECT_FALSE(fs::exists(out / "Page.files"));
  EXPECT_EQ(Leftovers(out), std::vector<std::string>{});

  disk.Empty();
  const auto room = Play(journal, m_dir.Path() / "home2", qjm.string());
  EXPECT_EQ(room.exitCode, 0) << room.err;
  for (const Case_S& c : cases)
    EXPECT_NE(zvtest::ReadFileBytes(out / c.target), "old\n") << c.target;
  EXPECT_EQ(zvtest::ReadFileBytes(out / "t.kmz").substr(0, 2), "PK");
  EXPECT_TRUE(fs::exists(out / "Page.files" / "leaflet" / "leaflet.js"));
}
