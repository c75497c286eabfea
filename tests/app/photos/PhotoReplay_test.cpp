// PhotoReplay_test.cpp: the photo commands replayed by zvtool on the fixture dump's
// project, against exiftool's own geotagging of copies (GPX from exportTrack, camera at
// UTC+8): equal positions and heights at point times, the earlier point between points,
// nothing beyond the maximum; real camera photos keep every other tag; phone photos are
// turned upright and tagged with what follows their image kept; and zvtool killed at
// random while tagging, run after run over one folder, leaves every photo either as it
// was or completely written, and each run removes the leftover of the killed one before
// it and nothing else; a geotag on a full disk says so with each photo's path and leaves
// the photos alone.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <regex>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/JpegLayout.h"
#include "platform/SideFiles.h"
#include "tests/app/photos/PhotoTestUtil.h"
#include "tests/support/SmallDisk.h"

extern char** environ;

using namespace phototest;

namespace
{

struct GpxPoint_S {
  double lat, lon, ele;
  int64_t time; // UTC seconds
};

std::vector<GpxPoint_S> ReadGpx(const fs::path& p)
{
  const std::string text = zvtest::ReadFileBytes(p);
  const std::regex re("<trkpt lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\">\\s*<ele>([-0-9.]+)</ele>\\s*"
                      "<time>(\\d+)-(\\d+)-(\\d+)T(\\d+):(\\d+):(\\d+)Z</time>");
  std::vector<GpxPoint_S> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    std::tm tm{};
    tm.tm_year = std::stoi(m[4]) - 1900;
    tm.tm_mon = std::stoi(m[5]) - 1;
    tm.tm_mday = std::stoi(m[6]);
    tm.tm_hour = std::stoi(m[7]);
    tm.tm_min = std::stoi(m[8]);
    tm.tm_sec = std::stoi(m[9]);
    out.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), static_cast<int64_t>(timegm(&tm))});
  }
  return out;
}

// The bytes from the first start-of-scan marker on, walking the JPEG segments.
std::string ScanData(const std::string& b)
{
  size_t i = 2;
  while (i + 4 <= b.size() && static_cast<uint8_t>(b[i]) == 0xFF) {
    if (static_cast<uint8_t>(b[i + 1]) == 0xDA)
      return b.substr(i);
    i += 2 + ((static_cast<uint8_t>(b[i + 2]) << 8) | static_cast<uint8_t>(b[i + 3]));
  }
  return std::string();
}

// The inode of each photo: a photo written since has a new one (its side file renamed).
std::map<std::string, ino_t> Inodes(const fs::path& folder, const std::vector<std::string>& names)
{
  std::map<std::string, ino_t> out;
  for (const std::string& name : names) {
    struct stat st {
    };
    out[name] = stat((folder / name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  return out;
}

// How many of the photos have been replaced since their inodes were taken.
size_t Renewed(const fs::path& folder, const std::map<std::string, ino_t>& inodes)
{
  size_t n = 0;
  for (const auto& [name, ino] : inodes) {
    struct stat st {
    };
    n += stat((folder / name).c_str(), &st) == 0 && st.st_ino != ino ? 1 : 0;
  }
  return n;
}

// Our staging folders and side files in the folder, but the one named except.
std::set<std::string> Leftovers(const fs::path& folder, const std::string& except)
{
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name != except && (ZvFs::IsStageFolderName(name) || ZvFs::IsSideFileName(name)))
      out.insert(name);
  }
  return out;
}

// The processes the process started (its threads' children).
std::vector<pid_t> ChildrenOf(pid_t pid)
{
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::istringstream in(zvtest::ReadFileBytes(task.path() / "children"));
    for (pid_t child; in >> child;)
      out.push_back(child);
  }
  return out;
}

// True while the process is there and not a zombie.
bool Alive(pid_t pid)
{
  const std::string stat = zvtest::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// Waits while the child runs until done() is true (true) or the deadline passes (false).
bool WaitWhileRunning(pid_t pid, const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline)
{
  for (;;) {
    if (done())
      return true;
    siginfo_t info{};
    const bool running =
      waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    if (!running || std::chrono::steady_clock::now() >= deadline)
      return false;
    usleep(5000);
  }
}

// The camera clock (UTC+8) of a UTC moment, as EXIF writes it.
std::string CameraTime(int64_t utc)
{
  const time_t t = static_cast<time_t>(utc + 8 * 3600);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y:%m:%d %H:%M:%S", &tm);
  return buf;
}

class PhotoReplay : public testing::Test
{
protected:
  void SetUp() override
  {
    fs::create_directories(Home());
    const char* old = std::getenv("ZELVORAN_HOME");
    m_oldHome = old ? old : "";
    setenv("ZELVORAN_HOME", Home().c_str(), 1);
    ASSERT_EQ(Tool({"options", "set", "PresetPhotoTimeZone", "China Standard Time"}).exitCode, 0);
    const zvtest::RunResult_S r =
      Tool({"import", zvtest::FixturePath("logger/mtk_logger.bin").string(), "--project", "Trip"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string id =
      zvtest::RunCaptured({"sqlite3", (Home() / "ZelvoranV4_Workspace" / "Trip" / "qjuser.poi").string(),
                           "SELECT fID FROM Line;"}).out;
    m_qjm = m_dir / "Trip.qjm";
    ASSERT_EQ(Play({"exportProject( { \"exportFileName\" : " + Q(m_qjm) + " , \"projectName\" : \"Trip\" } );"}), 0);
    ASSERT_FALSE(id.empty());
    m_gpx = m_dir / "track.gpx";
    ASSERT_EQ(Play({"exportTrack( { \"exportFileName\" : " + Q(m_gpx) + " , \"exportTrackIdList\" :  [ " +
                    id.substr(0, id.find('\n')) + " ]  , \"ext\" : \"gpx\" } );"},
                   m_qjm),
              0);
    m_points = ReadGpx(m_gpx);
    ASSERT_GT(m_points.size(), 100u);
    Say("project and track made");
  }

  void TearDown() override { setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1); }
  fs::path Home() const { return m_dir / "home"; }
  std::string Q(const fs::path& p) const { return "\"" + p.string() + "\""; }
  zvtest::RunResult_S Tool(const std::vector<std::string>& args)
  {
    std::vector<std::string> argv{zvtest::BuildPath("tools/zvtool").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return zvtest::RunCaptured(argv);
  }
  fs::path Journal(const std::vector<std::string>& lines)
  {
    std::u16string text;
    for (const std::string& l : lines)
      text += zqStrW_C::FromUtf8(l + "\r\r\n").Std();
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
      bytes.push_back(static_cast<char>(u & 0xFF));
      bytes.push_back(static_cast<char>(u >> 8));
    }
    const fs::path p = m_dir / ("j" + std::to_string(++m_journals) + ".cmd");
    zvtest::WriteFileBytes(p, bytes);
    return p;
  }
  int Play(const std::vector<std::string>& lines, const fs::path& project = {})
  {
    std::vector<std::string> args{"play", Journal(lines).string()};
    if (!project.empty())
      args.push_back(project.string());
    const zvtest::RunResult_S r = Tool(args);
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    return r.exitCode;
  }

  // zvtool play of the journal on the project, its outputs thrown away; the child's id.
  pid_t SpawnPlay(const fs::path& journal)
  {
    const std::string exe = zvtest::BuildPath("tools/zvtool").string(), j = journal.string(), project = m_qjm.string();
    const std::string log = "-log:" + (m_dir / "out.cmd").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("play"), const_cast<char*>(j.c_str()),
                    const_cast<char*>(log.c_str()), const_cast<char*>(project.c_str()), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
  }
  // Tells how far the test is and since when (a slow machine shows where it spends).
  void Say(const std::string& what) const
  {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    std::printf("[%.1f s] %s\n", s, what.c_str());
    std::fflush(stdout);
  }
  // ms from now (scaled), but never past the moment ctest ends the test.
  std::chrono::steady_clock::time_point Deadline(int ms) const
  {
    return std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(zvtest::ScaledMs(ms)), m_end);
  }

  // ctest ends a test program at 300 s (tests/CMakeLists.txt): every wait here ends
  // sooner, so a slow run fails with what it saw instead of being cut off.
  const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  const std::chrono::steady_clock::time_point m_end = m_start + std::chrono::seconds(280);
  zvtest::TempDir m_dir;
  fs::path m_qjm, m_gpx;
  std::vector<GpxPoint_S> m_points;
  int m_journals = 0;
  std::string m_oldHome;
};

} // namespace

TEST_F(PhotoReplay, GeotagAgreesWithExiftoolAtPointsAndTakesTheEarlierPointBetween)
{
  const fs::path photos = m_dir / "photos", copies = m_dir / "copies";
  fs::create_directories(photos);
  fs::create_directories(copies);
  struct Shot_S {
    std::string name;
    int64_t utc;
    size_t point; // the point we expect, or SIZE_MAX for none
    bool exactPoint;
  };
  std::vector<Shot_S> shots;
  for (size_t i : {size_t{50}, size_t{200}, size_t{400}, m_points.size() - 1})
    shots.push_back({"at" + std::to_string(i) + ".jpg", m_points[i].time, i, true});
  for (size_t i = 60; i + 1 < m_points.size() && shots.size() < 7; i += 97) {
    if (m_points[i + 1].time - m_points[i].time >= 3)
      shots.push_back({"mid" + std::to_string(i) + ".jpg", m_points[i + 1].time - 1, i, false});
  }
  shots.push_back({"beyond.jpg", m_points.back().time + 3 * 3600, SIZE_MAX, false});
  std::vector<std::pair<fs::path, std::string>> made;
  for (const Shot_S& s : shots)
    made.emplace_back(photos / s.name, CameraTime(s.utc));
  MakePhotos(made, 32, 24);
  for (const Shot_S& s : shots)
    fs::copy_file(photos / s.name, copies / s.name);
  const zvtest::RunResult_S geo = zvtest::RunCaptured(
    {"exiftool", "-q", "-overwrite_original", "-geotag", m_gpx.string(), "-api", "GeoMaxIntSecs=0", "-api",
     "GeoMaxExtSecs=7200", "-Geotime<${DateTimeOriginal}+08:00", copies.string()});
  ASSERT_EQ(geo.exitCode, 0) << geo.err;
  ASSERT_EQ(Play({"addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );", "photoGeoTag();"}, m_qjm), 0);

  for (const Shot_S& s : shots) {
    const std::string ourLat = ExifValue(photos / s.name, "GPSLatitude");
    const std::string theirLat = ExifValue(copies / s.name, "GPSLatitude");
    if (s.point == SIZE_MAX) {
      EXPECT_EQ(ourLat, "") << s.name;
      EXPECT_EQ(theirLat, "") << s.name;
      continue;
    }
    ASSERT_NE(ourLat, "") << s.name;
    const GpxPoint_S& p = m_points[s.point];
    EXPECT_NEAR(std::stod(ourLat), p.lat, 1e-6) << s.name;
    EXPECT_NEAR(std::stod(ExifValue(photos / s.name, "GPSLongitude")), p.lon, 1e-6) << s.name;
    EXPECT_NEAR(std::stod(ExifValue(photos / s.name, "GPSAltitude")), p.ele, 1e-5) << s.name;
    if (s.exactPoint) {
      EXPECT_NEAR(std::stod(ourLat), std::stod(theirLat), 1e-6) << s.name;
      EXPECT_NEAR(std::stod(ExifValue(photos / s.name, "GPSLongitude")), std::stod(ExifValue(copies / s.name, "GPSLongitude")),
                  1e-6)
        << s.name;
      EXPECT_NEAR(std::stod(ExifValue(photos / s.name, "GPSAltitude")), std::stod(ExifValue(copies / s.name, "GPSAltitude")),
                  1e-3)
        << s.name;
    } else {
      // exiftool takes the nearer point, one second away; ours is the earlier one.
      EXPECT_NEAR(std::stod(theirLat), m_points[s.point + 1].lat, 1e-6) << s.name;
    }
  }
}

TEST_F(PhotoReplay, RealCameraPhotosAreGeotaggedWithEveryOtherTagKept)
{
  // Photos of cameras without GPS: a Canon with its maker note, a Kodak whose thumbnail
  // is an uncompressed strip.  Their clocks are set to two track points' times.
  const fs::path photos = m_dir / "photos";
  fs::create_directories(photos);
  const std::vector<std::pair<std::string, size_t>> shots = {{"canon-ixus400-nogps.jpg", 120},
                                                             {"kodak-dc210.jpg", 300}};
  std::map<std::string, std::map<std::string, std::string>> before;
  std::map<std::string, std::string> scans;
  const std::vector<std::string> written = {"[GPS]", "[Composite]", "[IFD1] ThumbnailOffset", "[IFD1] StripOffsets",
                                            "[System]"};
  auto kept = [&](std::map<std::string, std::string> tags) {
    for (auto it = tags.begin(); it != tags.end();) {
      bool drop = false;
      for (const std::string& k : written)
        drop = drop || it->first.starts_with(k);
      it = drop ? tags.erase(it) : std::next(it);
    }
    return tags;
  };
  for (const auto& [name, point] : shots) {
    const fs::path p = photos / name;
    fs::copy_file(zvtest::FixturePath("photos/" + name), p);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Tag(p, {"-DateTimeOriginal=" + CameraTime(m_points[point].time)}));
    before[name] = kept(ExifAll(p));
    scans[name] = ScanData(zvtest::ReadFileBytes(p));
  }
  ASSERT_EQ(Play({"addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );", "photoGeoTag();"}, m_qjm), 0);
  for (const auto& [name, point] : shots) {
    const fs::path p = photos / name;
    ASSERT_NE(ExifValue(p, "GPSLatitude"), "") << name;
    EXPECT_NEAR(std::stod(ExifValue(p, "GPSLatitude")), m_points[point].lat, 1e-6) << name;
    EXPECT_NEAR(std::stod(ExifValue(p, "GPSLongitude")), m_points[point].lon, 1e-6) << name;
    EXPECT_EQ(ExifValue(p, "GPSVersionID"), "2 2 0 0") << name;
    EXPECT_EQ(kept(ExifAll(p)), before[name]) << name;
    EXPECT_EQ(ScanData(zvtest::ReadFileBytes(p)), scans[name]) << name;
  }
}

// Photos geotagged on a disk without room for their copies: each photo's message says
// that the disk is full and names the photo, where it said "Can not save GPS data to
// NAME"; the photos are as they were and nothing of ours is left beside them. Once there
// is room the same journal tags them.
TEST_F(PhotoReplay, GeotagOnAFullDiskSaysSoAndWhereAndLeavesThePhotosAlone)
{
  zvtest::SmallDisk_C disk(m_dir / "stick", "1m");
  ZV_MOUNT_OR_SKIP(disk);
  const fs::path photos = m_dir / "stick" / "photos";
  fs::create_directories(photos);
  const std::vector<std::pair<std::string, size_t>> shots = {{"canon-ixus400-nogps.jpg", 120},
                                                             {"kodak-dc210.jpg", 300}};
  std::map<std::string, std::string> bytes;
  for (const auto& [name, point] : shots) {
    const fs::path p = photos / name;
    fs::copy_file(zvtest::FixturePath("photos/" + name), p);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Tag(p, {"-DateTimeOriginal=" + CameraTime(m_points[point].time)}));
    bytes[name] = zvtest::ReadFileBytes(p);
  }
  const fs::path journal =
      Journal({"addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );", "photoGeoTag();"});
  disk.FillLeaving(8 << 10); // less than either photo
  const zvtest::RunResult_S full = Tool({"play", journal.string(), m_qjm.string()});
  for (const auto& [name, point] : shots) {
    SCOPED_TRACE(name);
    EXPECT_NE(full.err.find("message: The disk is full: there is no room left to write " +
                            (photos / name).string() + ". Please free some space on it and try again.\n"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(zvtest::ReadFileBytes(photos / name), bytes[name]);
  }
  EXPECT_EQ(full.err.find("Can not save GPS data"), std::string::npos) << full.err;
  EXPECT_EQ(Leftovers(photos, ""), std::set<std::string>{});

  disk.Empty();
  const zvtest::RunResult_S room = Tool({"play", journal.string(), m_qjm.string()});
  EXPECT_EQ(room.exitCode, 0) << room.err;
  EXPECT_EQ(room.err.find("message:"), std::string::npos) << room.err;
  for (const auto& [name, point] : shots) {
    const std::string lat = ExifValue(photos / name, "GPSLatitude");
    ASSERT_NE(lat, "") << name;
    EXPECT_NEAR(std::stod(lat), m_points[point].lat, 1e-6) << name;
  }
}

TEST_F(PhotoReplay, APhonePhotoIsTurnedAndTaggedWithWhatFollowsItsImageKept)
{
  // Phone photos held sideways (the Canon fixture with Orientation 6) with what phones
  // keep after the image: a Samsung trailer with its time stamp, a second image named by
  // an MPF index (tests/platform/data/phone_jpeg.py).
  const fs::path photos = m_dir / "photos", camera = m_dir / "camera.jpg";
  fs::create_directories(photos);
  const std::string second = zvtest::ReadFileBytes(zvtest::FixturePath("photos/kodak-dc210.jpg"));
  const std::vector<std::string> layout = {"[GPS]", "[Composite]", "[System]", "[IFD0] Orientation",
                                           "[ExifIFD] ExifImageWidth", "[ExifIFD] ExifImageHeight", "[File] Image",
                                           "[IFD1] ThumbnailOffset", "[MPImage1] MPImageLength",
                                           "[MPImage2] MPImageStart"};
  auto kept = [&](std::map<std::string, std::string> tags) {
    std::erase_if(tags, [&](const auto& e) {
      return std::any_of(layout.begin(), layout.end(), [&](const std::string& k) { return e.first.starts_with(k); });
    });
    return tags;
  };
  const std::vector<std::pair<std::string, size_t>> shots = {{"samsung", 150}, {"mpf-le", 350}};
  std::map<std::string, std::map<std::string, std::string>> before;
  std::map<std::string, std::string> trailers;
  for (const auto& [kind, point] : shots) {
    fs::copy_file(zvtest::FixturePath("photos/canon-ixus400-nogps.jpg"), camera, fs::copy_options::overwrite_existing);
    fs::permissions(camera, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(Tag(camera, {"-Orientation#=6", "-DateTimeOriginal=" + CameraTime(m_points[point].time)}));
    const fs::path p = photos / (kind + ".jpg");
    ASSERT_EQ(zvtest::RunCaptured({"python3", zvtest::TestDataPath("platform/data/phone_jpeg.py").string(), kind,
                                   camera.string(), p.string(), zvtest::FixturePath("photos/kodak-dc210.jpg").string()})
                .exitCode,
              0);
    const std::string bytes = zvtest::ReadFileBytes(p);
    trailers[kind] = bytes.substr(ZvImage::JpegImageEnd(bytes));
    before[kind] = ExifAll(p);
  }
  ASSERT_EQ(before["samsung"].count("[Samsung] TimeStamp"), 1u);
  ASSERT_EQ(Play({"addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );", "photoGeoTag();"}, m_qjm), 0);
  for (const auto& [kind, point] : shots) {
    const fs::path p = photos / (kind + ".jpg");
    const std::string bytes = zvtest::ReadFileBytes(p);
    const size_t end = ZvImage::JpegImageEnd(bytes);
    ASSERT_NE(end, std::string::npos) << kind;
    EXPECT_TRUE(bytes.substr(end) == trailers[kind]) << kind << ": " << bytes.size() - end << " bytes after the image";
    EXPECT_EQ(ExifValue(p, "Orientation"), "1") << kind;
    EXPECT_EQ(ExifValue(p, "ImageSize"), "192 256") << kind;
    EXPECT_NEAR(std::stod(ExifValue(p, "Composite:GPSLatitude")), m_points[point].lat, 1e-6) << kind;
    EXPECT_EQ(kept(ExifAll(p)), kept(before[kind])) << kind;
  }
  EXPECT_TRUE(zvtest::RunCaptured({"exiftool", "-b", "-MPImage2", (photos / "mpf-le.jpg").string()}).out == second);
  EXPECT_EQ(Leftovers(photos, ""), std::set<std::string>());
}

TEST_F(PhotoReplay, KilledWhileTaggingEveryPhotoIsOldOrCompletelyNew)
{
  // zvtool geotags one folder run after run, each run killed at a random point of the
  // tagging (after a random number of photos, counted by their new files, then a moment
  // more or the moment a staging folder is there), and a last run left to finish.  The
  // folder is never reset, so each run also meets the leftover the killed one before it
  // left.  The exiftool a killed run started ends with it.
  const size_t count = 16;
  const int killedRuns = 4;
  const fs::path photos = m_dir / "photos";
  fs::create_directories(photos);
  std::vector<std::string> names, dates;
  std::vector<std::pair<fs::path, std::string>> made;
  for (size_t i = 0; i < count; ++i) {
    names.push_back("p" + std::to_string(i) + ".jpg");
    dates.push_back(CameraTime(m_points[(i * 41) % m_points.size()].time));
    made.emplace_back(photos / names.back(), dates.back());
  }
  MakePhotos(made, 32, 24);
  const std::map<std::string, std::string> pristine = FolderTree(photos);
  Say("photos made");
  // The user's files that look like ours, and another program's write in progress.
  fs::create_directories(photos / ".zvphoto-abc");
  zvtest::WriteFileBytes(photos / ".zvphoto-abc" / "p0.jpg", "mine");
  zvtest::WriteFileBytes(photos / ".p1.jpg.zvAbc123", "mine");
  zvtest::WriteFileBytes(photos / "notes.txt", "mine");
  ZvFs::StageFolder_C held;
  ASSERT_TRUE(held.Make(photos.string(), ZvFs::kPhotoStagePrefix));
  zvtest::WriteFileBytes(fs::path(held.Path()) / "p0.jpg", pristine.at("p0.jpg"));
  const std::string heldName = fs::path(held.Path()).filename().string();
  std::map<std::string, std::string> others = FolderTree(photos);
  for (const std::string& name : names)
    others.erase(name);

  const fs::path journal = Journal({"addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );", "photoGeoTag();"});
  std::mt19937 random(26);
  std::set<std::string> leftBehind;
  int complete = 0, old = 0, runsLeavingOne = 0;
  // A killed run starts only while the last one still has its time after it.
  const int killedRunMs = 20000, lastRunMs = 30000;
  for (int run = 0; run <= killedRuns; ++run) {
    const bool last = run == killedRuns || Deadline(killedRunMs + lastRunMs) == m_end;
    if (last && run < killedRuns)
      Say("no time for more killed runs on this machine: the last run follows");
    const auto started = std::chrono::steady_clock::now();
    const std::map<std::string, ino_t> inodes = Inodes(photos, names);
    const pid_t pid = SpawnPlay(journal);
    ASSERT_GT(pid, 0);
    // The tagging has begun when a staging folder of this run is there or a photo is new.
    auto leftovers = [&] { return Leftovers(photos, heldName); };
    auto written = [&] { return Renewed(photos, inodes); };
    auto tagging = [&] {
      for (const std::string& name : leftovers()) {
        if (!leftBehind.count(name))
          return true;
      }
      return written() > 0;
    };
    // One deadline for the whole run (the machine's load sets how long each step takes).
    const auto deadline = Deadline(last ? lastRunMs : killedRunMs);
    const bool began = WaitWhileRunning(pid, tagging, deadline);
    const double beganAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int status = 0;
    std::vector<pid_t> helpers;
    if (last) {
      WaitWhileRunning(pid, [] { return false; }, deadline);
      kill(pid, SIGKILL); // a run still going at its deadline fails below
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last run ended with status " << status;
    } else {
      const size_t done = std::uniform_int_distribution<size_t>(0, 3)(random);
      WaitWhileRunning(pid, [&] { return written() >= done; }, deadline);
      if (run % 2 == 0)
        usleep(std::uniform_int_distribution<useconds_t>(0, 150000)(random));
      else
        WaitWhileRunning(pid, [&] { return !leftovers().empty(); }, deadline);
      helpers = ChildrenOf(pid); // its exiftool
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // Nothing it started outlives it.
      for (pid_t helper : helpers) {
        const auto until = Deadline(5000);
        while (Alive(helper) && std::chrono::steady_clock::now() < until)
          usleep(5000);
        EXPECT_FALSE(Alive(helper)) << "run " << run << ": process " << helper << " outlived the killed zvtool";
        if (Alive(helper))
          kill(helper, SIGKILL);
      }
    }
    const size_t thisRun = written();
    // The leftovers of the run before went with this run's add; this one's are those its
    // kill left (at most the one write it was in).
    const std::set<std::string> now = leftovers();
    for (const std::string& name : leftBehind)
      EXPECT_TRUE(!began || !now.count(name)) << "run " << run << " kept " << name;
    EXPECT_LE(now.size(), last ? 0u : 1u) << "run " << run;
    runsLeavingOne += now.empty() ? 0 : 1;
    leftBehind = now;
    // Nothing else of the folder's changed.
    std::map<std::string, std::string> rest = FolderTree(photos);
    for (const std::string& name : names)
      rest.erase(name);
    for (const std::string& name : now)
      std::erase_if(rest, [&](const auto& e) { return e.first.starts_with(name); });
    EXPECT_EQ(rest, others) << "run " << run;
    // Every photo is the pristine file or a completely written one: one exiftool run
    // reads the whole folder, "name lat date" per photo.
    const std::string listing = zvtest::RunCaptured({"exiftool", "-q", "-n", "-p",
      "$FileName ${GPSLatitude;$_=defined $_ ? $_ : '-'} $DateTimeOriginal", "-ext", "jpg", photos.string()}).out;
    std::map<std::string, std::string> seen;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);)
      seen[line.substr(0, line.find(' '))] = line;
    size_t renewed = 0;
    for (size_t i = 0; i < count; ++i) {
      const std::string bytes = zvtest::ReadFileBytes(photos / names[i]);
      if (bytes == pristine.at(names[i])) {
        EXPECT_FALSE(last) << names[i] << " was never written";
        ++old;
        continue;
      }
      ++complete;
      ++renewed;
      const std::string& row = seen[names[i]];
      EXPECT_EQ(row.find(" - "), std::string::npos) << run << " " << row;
      EXPECT_NE(row.find(dates[i]), std::string::npos) << run << " " << row;
      EXPECT_FALSE(ScanData(bytes).empty());
      EXPECT_EQ(ScanData(bytes), ScanData(pristine.at(names[i]))) << run << " " << names[i];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[300];
    std::snprintf(line, sizeof line,
                  "run %d: tagging from %.1f s, %s, checked after %.1f s: %zu photos written by it, %zu of %zu so far, "
                  "%zu leftover(s)%s, %zu process(es) it started checked to end with it",
                  run + 1, beganAfter, last ? "finished" : (began ? "killed while tagging" : "killed before tagging"),
                  seconds, thisRun, renewed, count, now.size(), now.empty() ? "" : (" (" + *now.begin() + ")").c_str(),
                  helpers.size());
    Say(line);
    if (last)
      break;
  }
  EXPECT_GT(complete, 0);
  EXPECT_GT(old, 0);
  EXPECT_GT(runsLeavingOne, 0) << "no kill fell inside a write";
}
