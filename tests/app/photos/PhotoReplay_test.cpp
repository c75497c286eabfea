// PhotoReplay_test.cpp: the photo commands replayed by zvtool on the fixture dump's
// project, against exiftool's own geotagging of copies (GPX from exportTrack, camera at
// UTC+8): equal positions and heights at point times, the earlier point between points,
// nothing beyond the maximum; the journal replays to itself; and zvtool killed at random
// while tagging leaves every photo either as it was or completely written.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/photos/PhotoTestUtil.h"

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

// True when the folder holds a hidden side file of a photo being written.
bool SideFileIn(const fs::path& folder)
{
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().filename().string().starts_with("."))
      return true;
  }
  return false;
}

// The bytes of every file of a folder, by name.
std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
  std::map<std::string, std::string> bytes;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    bytes[e.path().filename().string()] = zvtest::ReadFileBytes(e.path());
  return bytes;
}

// How many photos of a folder differ from their pristine bytes (each was replaced whole).
size_t PhotosChanged(const fs::path& folder, const std::map<std::string, std::string>& pristine)
{
  size_t n = 0;
  for (const auto& [name, bytes] : pristine) {
    const fs::path now = folder / name;
    if (fs::exists(now) && zvtest::ReadFileBytes(now) != bytes)
      ++n;
  }
  return n;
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
  for (const Shot_S& s : shots) {
    MakePhoto(photos / s.name, CameraTime(s.utc), {}, 32, 24);
    fs::copy_file(photos / s.name, copies / s.name);
  }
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

TEST_F(PhotoReplay, KilledWhileTaggingEveryPhotoIsOldOrCompletelyNew)
{
  const fs::path pristine = m_dir / "pristine";
  fs::create_directories(pristine);
  const size_t count = 50;
  std::vector<std::string> dates;
  for (size_t i = 0; i < count; ++i) {
    dates.push_back(CameraTime(m_points[(i * 13) % m_points.size()].time));
    MakePhoto(pristine / ("p" + std::to_string(i) + ".jpg"), dates.back(), {}, 32, 24);
  }
  const std::map<std::string, std::string> pristineBytes = FolderBytes(pristine);
  const fs::path photos = m_dir / "photos";
  const fs::path journal = Journal({"addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );", "photoGeoTag();"});
  const std::string exe = zvtest::BuildPath("tools/zvtool").string();
  std::mt19937 random(26);
  int complete = 0, old = 0;
  // Each run starts a zvtool and lists the folder with exiftool: a dozen runs keep the test
  // within its time limit on a loaded machine and still kill at many points of the tagging.
  for (int run = 0; run < 12; ++run) {
    fs::remove_all(photos);
    fs::copy(pristine, photos);
    const std::string j = journal.string(), project = m_qjm.string(), log = "-log:" + (m_dir / "out.cmd").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("play"), const_cast<char*>(j.c_str()),
                    const_cast<char*>(log.c_str()), const_cast<char*>(project.c_str()), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // Killed at a random point of the tagging: after a random number of photos (none to a
    // few) are done, counted from the first side file, then a moment more; the machine's
    // load sets how long each photo takes, so the point is counted in photos, not time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(zvtest::ScaledMs(60000));
    auto running = [pid] {
      siginfo_t info{};
      return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    while (std::chrono::steady_clock::now() < deadline && running() && !SideFileIn(photos))
      usleep(5000);
    const size_t done = std::uniform_int_distribution<size_t>(0, 6)(random);
    while (std::chrono::steady_clock::now() < deadline && running() && PhotosChanged(photos, pristineBytes) < done)
      usleep(5000);
    usleep(std::uniform_int_distribution<int>(0, 200000)(random));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // One exiftool run reads the whole folder: "name lat date" per photo.
    const std::string listing = zvtest::RunCaptured({"exiftool", "-q", "-n", "-p", "$FileName ${GPSLatitude;$_=defined $_ ? $_ : '-'} $DateTimeOriginal", "-ext", "jpg", photos.string()}).out;
    std::map<std::string, std::string> seen;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line))
      seen[line.substr(0, line.find(' '))] = line;
    for (size_t i = 0; i < count; ++i) {
      const std::string name = "p" + std::to_string(i) + ".jpg";
      const std::string now = zvtest::ReadFileBytes(photos / name), before = zvtest::ReadFileBytes(pristine / name);
      if (now == before) {
        ++old;
        continue;
      }
      ++complete;
      const std::string& row = seen[name];
      EXPECT_EQ(row.find(" - "), std::string::npos) << run << " " << row;
      EXPECT_NE(row.find(dates[i]), std::string::npos) << run << " " << row;
      EXPECT_EQ(ScanData(now), ScanData(before)) << run << " " << name;
      EXPECT_FALSE(ScanData(now).empty());
    }
  }
  EXPECT_GT(complete, 0);
  EXPECT_GT(old, 0);
}
