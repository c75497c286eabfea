// LogToTracksImport_test.cpp: "zvtool import" of the two real logger dumps into a
// workspace project, read back from the saved project file with the sqlite3 shell: the
// tracks the separation rule gives, their local-time names, colours, widths, start times,
// waypoints with GPS log records and the push-to-log placemarks.
// Both dumps are one trip each with no gap over six seconds, so every separation gives one
// track per dump; the rule's limits are covered on generated points in LogToTracks_test.
#include <gtest/gtest.h>

#include <string>

#include "LogToTracksTestUtil.h"
#include "tests/support/ZvTest.h"

using tracktest::RunCaptured;
using tracktest::Sqlite;

namespace {

struct ImportCase_S {
  const char* dump;
  const char* tz;
  const char* separate;
  const char* name;      // the track's name in that zone
  int waypoints;         // accepted points that are not Holux waypoint marks
  int linkedPresses;     // button presses tied to the track
  int freeMarks;         // Holux waypoint marks (free placemarks)
};

// mtk_logger.bin: 803 fixes from 2008-01-27 14:14:47 UTC; presses at fixes 8, 217 and 803.
// mtk_logger_m241.bin: 1199 fixes from 2008-05-04 12:52:47 UTC; 7 presses, 6 of them behind
// a Holux waypoint marker.
const ImportCase_S kCases[] = {
    {"logger/mtk_logger.bin", "Europe/Stockholm", "60", "Track2008/01/27_15:14", 803, 3, 0},
    {"logger/mtk_logger.bin", "UTC0", "0", "Track2008/01/27_14:14", 803, 3, 0},
    {"logger/mtk_logger_m241.bin", "Europe/Rome", "1", "Track2008/05/04_14:52", 1193, 1, 6},
    {"logger/mtk_logger_m241.bin", "America/Los_Angeles", "0", "Track2008/05/04_05:52", 1193, 1, 6},
};

std::string i_Count(const std::filesystem::path& db, const std::string& sql)
{
  return Sqlite(db, "SELECT COUNT(*) FROM " + sql + ";");
}

} // namespace

TEST(LogToTracksImport, FixtureDumpsBuildNamedStyledTracksWithPlacemarks)
{
  const std::string zvtool = zvtest::BuildPath("tools/zvtool").string();
  for (const ImportCase_S& c : kCases) {
    const std::string what = std::string(c.dump) + " TZ=" + c.tz + " separation " + c.separate;
    zvtest::TempDir home;
    const std::vector<std::string> env = {"ZELVORAN_HOME=" + home.Path().string(), std::string("TZ=") + c.tz};
    const auto r = RunCaptured({zvtool, "import", zvtest::FixturePath(c.dump).string(), "--separate", c.separate,
                        "--project", "Trips"}, env);
    ASSERT_EQ(r.exitCode, 0) << what << "\n" << r.err;
    EXPECT_EQ(r.out, std::string(c.name) + "\t" + std::to_string(c.waypoints) + "\n") << what;
    const auto db = tracktest::FindSavedProjectDb(home.Path(), "Trips");
    ASSERT_FALSE(db.empty()) << what;
    EXPECT_EQ(Sqlite(db, "SELECT fName FROM Line WHERE fZero=0;"), c.name) << what;
    EXPECT_EQ(i_Count(db, "WP WHERE fZero=0"), std::to_string(c.waypoints)) << what;
    EXPECT_EQ(i_Count(db, "WP w JOIN GPSLog g ON g.fID=w.fGPSLogID WHERE w.fZero=0 AND g.fZero=0"),
              std::to_string(c.waypoints)) << what;
    EXPECT_EQ(Sqlite(db, "SELECT s.fVSFColor & 255, (s.fVSFColor >> 8) & 255, (s.fVSFColor >> 16) & 255, "
                         "(s.fVSFColor >> 24) & 255, s.fVSWidth FROM VSTag t JOIN VStyle s ON s.fID=t.fEndID "
                         "WHERE t.fZero=0 AND t.fStartType=11;"),
              "85|0|255|255|5") << what;
    // The line's start time is its first waypoint's logged time.
    EXPECT_EQ(Sqlite(db, "SELECT (SELECT fValue FROM PropInt WHERE fZero=0 AND fObjType=11 AND fName='t1') || '|' || "
                         "(SELECT fValue FROM PropInt WHERE fZero=0 AND fObjType=11 AND fName='t2');"),
              Sqlite(db, "SELECT g.fGPSTime1 || '|' || g.fGPSTime2 FROM Line l JOIN WP w ON w.fID=l.f1stWPID "
                         "JOIN GPSLog g ON g.fID=w.fGPSLogID WHERE l.fZero=0;")) << what;
    EXPECT_EQ(i_Count(db, "VP WHERE fZero=0"), std::to_string(c.linkedPresses)) << what;
    EXPECT_EQ(i_Count(db, "POI WHERE fZero=0"), std::to_string(c.linkedPresses + c.freeMarks)) << what;
    EXPECT_EQ(i_Count(db, "POI p JOIN VSTag t ON t.fStartType=9 AND t.fStartID=p.fID AND t.fZero=0 "
                          "JOIN VStyle s ON s.fID=t.fEndID WHERE p.fZero=0 AND s.fVSIconName='push_to_log.png'"),
              std::to_string(c.linkedPresses + c.freeMarks)) << what;
    // Every placemark has its own time ("t1"/"t2").
    EXPECT_EQ(i_Count(db, "PropInt WHERE fZero=0 AND fObjType=9"),
              std::to_string(2 * (c.linkedPresses + c.freeMarks))) << what;
  }
}

TEST(LogToTracksImport, SecondDumpAddsATrackInTheNextColour)
{
  const std::string zvtool = zvtest::BuildPath("tools/zvtool").string();
  zvtest::TempDir home;
  const std::vector<std::string> env = {"ZELVORAN_HOME=" + home.Path().string(), "TZ=UTC0"};
  for (const char* dump : {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"}) {
    const auto r = RunCaptured(
        {zvtool, "import", zvtest::FixturePath(dump).string(), "--prefix", "Bike", "--project", "Rides"},
        env);
    ASSERT_EQ(r.exitCode, 0) << dump << "\n" << r.err;
  }
  const auto db = tracktest::FindSavedProjectDb(home.Path(), "Rides");
  ASSERT_FALSE(db.empty());
  EXPECT_EQ(Sqlite(db, "SELECT l.fName, s.fVSFColor & 255, (s.fVSFColor >> 8) & 255, (s.fVSFColor >> 16) & 255 "
                       "FROM Line l JOIN VSTag t ON t.fStartType=11 AND t.fStartID=l.fID AND t.fZero=0 "
                       "JOIN VStyle s ON s.fID=t.fEndID WHERE l.fZero=0 ORDER BY l.fID;"),
            "Bike2008/01/27_14:14|85|0|255\nBike2008/05/04_12:52|255|0|127");
}

TEST(LogToTracksImport, DumpWithoutPointsFailsAndBadUsageIsRefused)
{
  const std::string zvtool = zvtest::BuildPath("tools/zvtool").string();
  zvtest::TempDir home;
  const std::vector<std::string> env = {"ZELVORAN_HOME=" + home.Path().string()};
  zvtest::WriteFileBytes(home / "erased.bin", std::string(0x10000, '\xff'));
  auto r = RunCaptured({zvtool, "import", (home / "erased.bin").string()}, env);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no usable point"), std::string::npos) << r.err;
  r = RunCaptured({zvtool, "import", (home / "missing.bin").string()}, env);
  EXPECT_EQ(r.exitCode, 1);
  r = RunCaptured({zvtool, "import", (home / "erased.bin").string(), "--separate", "x"}, env);
  EXPECT_EQ(r.exitCode, 2);
  r = RunCaptured({zvtool, "import", (home / "erased.bin").string(), "--bogus", "1"}, env);
  EXPECT_EQ(r.exitCode, 2);
}
