// ZvToolDiskFull_test.cpp: projects on a disk that is really full (a small tmpfs mounted
// for the test), met through zvtool as a user meets them: a save, an open, a new project,
// and a project file exported onto or imported into the full disk each say that the
// disk is full and where, and leave what was there as it was; so does a map page whose
// photo copies find no room. Mounting needs privileges
// this machine may not give: the tests then skip.
#include <sys/stat.h>
#include <sys/statvfs.h>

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
  // The id of Trip's first track ("" when there is none).
  std::string TripTrackId() const
  {
    std::string id = Sql(TripDb(), "SELECT min(fID) FROM Line WHERE fZero=0;");
    id.erase(id.find_last_not_of('\n') + 1);
    return id;
  }

  zvtest::TempDir m_dir;
};

const std::string kFullText = "message: The disk is full: there is no room left to write ";

// The bytes a file, a folder's files or a whole disk take (whole pages, as a tmpfs counts
// them).
uint64_t Taken(const fs::path& file)
{
  struct stat st {
  };
  return stat(file.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : 0;
}
uint64_t TakenUnder(const fs::path& folder)
{
  uint64_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    bytes += Taken(e.path());
  return bytes;
}
uint64_t TakenOnDisk(const fs::path& at)
{
  struct statvfs st {
  };
  return statvfs(at.c_str(), &st) == 0 ? static_cast<uint64_t>(st.f_blocks - st.f_bfree) * st.f_frsize : 0;
}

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
  const std::string id = TripTrackId();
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

// A map page with photos onto a disk that has room for all of it but the largest photo's
// copy: that copy, tried last, failed and removed itself, its thumbnail and the page
// fitted in its room, and the page was reported saved with the photo missing. It fails
// now with the disk named, the files folder it made (with the copies made before) is
// removed and no page is written.
TEST_F(ZvToolDiskFull, AMapPageWhosePhotoCopyMeetsAFullDiskSaysSoAndWritesNoPage)
{
  const fs::path qjm = MakeTripFile();
  const std::string id = TripTrackId();
  ASSERT_FALSE(id.empty());
  // Real camera photos, the larger (640 x 480, its EXIF with an uncompressed thumbnail)
  // copied last, at its own size.
  const fs::path photos = m_dir.Path() / "photos";
  fs::create_directories(photos);
  for (const char* name : {"canon-ixus400-nogps.jpg", "kodak-dc210.jpg"}) {
    fs::copy_file(zvtest::FixturePath(std::string("photos/") + name), photos / name);
    fs::permissions(photos / name, fs::perms::owner_write, fs::perm_options::add);
  }
  const fs::path out = m_dir.Path() / "out";
  const std::string lines =
      "addPhotoFromFolder( { \"folderName\" : \"" + photos.string() +
      "\" } );\r\r\nexportHtml( { \"exportFileName\" : \"" + (out / "Page.htm").string() +
      "\" , \"exportPhotoList\" : [ \"" + (photos / "canon-ixus400-nogps.jpg").string() + "\" , \"" +
      (photos / "kodak-dc210.jpg").string() + "\" ] , \"exportTrackIdList\" : [ " + id +
      " ] , \"ext\" : \"htm\" , \"filePrefix\" : \"Page\" , \"htmlURL\" : \"" + out.string() +
      "\" , \"photoSize\" : 640 } );\r\r\n";
  const std::u16string journal(zqStrW_C::FromUtf8(lines).View());
  SmallDisk_C disk(out, "8m");
  ZV_MOUNT_OR_SKIP(disk);

  // With room: what the page takes, and what the largest copy takes of that.
  const auto room = Play(journal, m_dir.Path() / "home-room", qjm.string());
  ASSERT_EQ(room.exitCode, 0) << room.err;
  const fs::path files = out / "Page.files";
  fs::path largest;
  int copies = 0;
  for (const auto& e : fs::directory_iterator(files)) {
    const std::string name = e.path().filename().string();
    if ((name[0] == 'p' || name[0] == 't') && e.path().extension() == ".jpg")
      ++copies;
    if (name[0] == 'p' && e.path().extension() == ".jpg" && (largest.empty() || Taken(e.path()) > Taken(largest)))
      largest = e.path();
  }
  ASSERT_EQ(copies, 4) << "a copy and a thumbnail of each photo\n" << room.err;
  const uint64_t pageBytes = TakenOnDisk(out);
  const uint64_t largestBytes = Taken(largest);
  // Too big for the room left when it is tried: its thumbnail's, the icons' and the
  // page's, and the two pages more given below.
  ASSERT_GT(largestBytes, Taken(files / ("t" + largest.filename().string().substr(1))) +
                              Taken(out / "Page.htm") + TakenUnder(files / "icon") + 4 * 4096);
  fs::remove_all(files);
  fs::remove(out / "Page.htm");

  disk.FillLeaving(pageBytes - largestBytes + 2 * 4096);
  const auto full = Play(journal, Home(), qjm.string());
  EXPECT_EQ(full.exitCode, 1) << full.err;
  EXPECT_NE(full.err.find(kFullText + files.string() + "."), std::string::npos) << full.err;
  EXPECT_FALSE(fs::exists(files));
  EXPECT_FALSE(fs::exists(out / "Page.htm"));
  EXPECT_EQ(Leftovers(out), std::vector<std::string>{});
}
