// LogToTracks_test.cpp: track building on real project files: the separation rule at its
// limits, track names in local time, palette colours and widths, start times, waypoints
// with GPS log records, push-button and waypoint-mark placemarks, prefix, cancel, refusal
// and empty logs. Every result is read back from the file with the sqlite3 shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "LogToTracksTestUtil.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LogToTracks.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/support/ZvTest.h"

using tracktest::Sqlite;

namespace {

// 2009-03-09 09:05:07 UTC.
constexpr int64_t kT0 = 1236589507;
// Turns each break case's kilometres into a northward latitude offset from the start point.
constexpr double kKmPerDegreeLat = 111.19;  // about; tests keep well away from the limit

// Sets TZ for one scope so track names, which use local time, can be checked in chosen zones;
// tzset makes the C library reread TZ both when it is set and when it is restored.
class ScopedTz {
public:
  explicit ScopedTz(const char* tz)
  {
    const char* old = std::getenv("TZ");
    // Records whether TZ existed at all, so the destructor removes it again instead of leaving a
    // value behind.
    m_had = old != nullptr;
    if (old)
      m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTz()
  {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  bool m_had = false;
  std::string m_old;
};

// Every point gets height 100.25 and, by default, speed 12.5; the height reappears in placemark
// names and in WP altitudes checked below.
LogPoint_S i_Point(int64_t t, double lat, double lon, float speed = 12.5f, int button = 0)
{
  LogPoint_S p;
  p.m_time = t;
  p.m_valid = 1;
  p.m_lat = lat;
  p.m_lon = lon;
  p.m_height = 100.25f;
  p.m_speed = speed;
  p.m_button = button;
  return p;
}

// A project file opened directly, with a fixed point window.
struct Project_S {
  // Members are built in declaration order: dir must exist before file is derived from it, and the
  // constructor body then opens prj on that file.
  zvtest::TempDir dir;
  std::filesystem::path file = dir / "qjuser.poi";
  PrjDB_C prj;
  LogPointList_C points{1, int64_t{1} << 40};
  zqPtrList_C lines;

  Project_S() { EXPECT_TRUE(prj.Open(file.u16string().c_str())); }
  // A fatal assertion inside this member only returns from Add, so a refused point is reported but
  // the test goes on.
  void Add(const LogPoint_S& p, bool waypointMark = false) { ASSERT_TRUE(points.Add(p, waypointMark, false)); }
  // Builds from every point now in the list; lines is never cleared here, so a second Build
  // appends to what the first one returned.
  int32_t Build(int32_t separate, const char* prefix = "", const LogProgress_S& progress = LogProgress_S())
  {
    return BuildTracks(&prj, GetRouteType(&prj), points, prefix, lines, separate, progress);
  }
  // Every new line's caches agree with its points.
  void ExpectConsistentLines()
  {
    for (void* data : lines) {
      std::string why;
      EXPECT_TRUE(CheckTrackInvariants(static_cast<qorvLine_C*>(data), why)) << why;
    }
  }
  // Reads through a separate sqlite3 process rather than through prj, so only what has reached the
  // file is seen.
  std::string Q(const std::string& sql) { return Sqlite(file, sql); }
  std::string LineNames() { return Q("SELECT fName FROM Line WHERE fZero=0 ORDER BY fID;"); }
  // "name|points" per live line.
  std::string LinePoints()
  {
    // The subquery counts each live line's waypoints by fParentID, giving rows such as
    // "Track2009/03/09_09:05|5".
    return Q("SELECT l.fName, (SELECT COUNT(*) FROM WP w WHERE w.fZero=0 AND w.fParentID=l.fID) "
             "FROM Line l WHERE l.fZero=0 ORDER BY l.fID;");
  }
};

// One row of the break table: minutes and kilometres after the start point, the separate argument,
// and whether IsTrackBreak must report a break.
struct BreakCase_S {
  double gapMinutes;
  double km;
  int32_t separate;
  bool breaks;
};

} // namespace

TEST(LogToTracks, SeparationRuleFollowsTheGapTableAtItsLimits)
{
  // One minute in the 100 ns ticks of zqTime_S: 60 × 10,000,000.
  const int64_t minute = 600000000;
  // With separate 0 a gap over 20 minutes breaks only when more than about 1 km was covered (21
  // min: 1.2 km breaks, 0.5 km does not), a gap over 300 minutes always breaks, and 20 or 300
  // exactly does not; a positive separate breaks only strictly past its minutes, whatever the
  // distance; a backward time always breaks.
  const BreakCase_S cases[] = {
      {19, 5.0, 0, false},  {21, 1.2, 0, true},      {21, 0.5, 0, false}, {360, 0.0, 0, true},
      {20, 50.0, 0, false}, {20.0001, 1.5, 0, true}, {300, 0.0, 0, false}, {300.0001, 0.0, 0, true},
      {59, 100.0, 60, false}, {60, 100.0, 60, false}, {61, 0.0, 60, true}, {2, 0.0, 1, true},
      {0, 0.0, 0, false},   {-1, 0.0, 0, true},      {-1, 0.0, 60, true}, {25, 1.2, -5, true},
  };
  // kT0 as a tick count: (1236589507 + 11644473600) × 10,000,000, the same conversion the
  // start-time checks use.
  const zqTime_S t0(uint64_t{128810631070000000});
  const GeoPoint_S p0(11.0, 48.0, 500.0);
  for (const BreakCase_S& c : cases) {
    // Fractional minutes such as 20.0001 become whole tick offsets, and a negative gap puts t
    // before t0.
    const zqTime_S t(static_cast<uint64_t>(static_cast<int64_t>(t0.GetCount()) +
                                           static_cast<int64_t>(c.gapMinutes * minute)));
    const GeoPoint_S p(11.0, 48.0 + c.km / kKmPerDegreeLat, 500.0);
    EXPECT_EQ(IsTrackBreak(t0, p0, t, p, c.separate), c.breaks)
        << c.gapMinutes << " min, " << c.km << " km, separation " << c.separate;
  }
}

TEST(LogToTracks, OnePointMakesOneStyledTrackNamedInLocalTime)
{
  struct {
    const char* tz;
    const char* name;
  } const zones[] = {{"UTC0", "Track2009/03/09_09:05"}, {"Asia/Tokyo", "Track2009/03/09_18:05"},
                     {"America/New_York", "Track2009/03/09_05:05"}};
  for (const auto& z : zones) {
    ScopedTz tz(z.tz);
    Project_S pr;
    pr.Add(i_Point(kT0, 48.5, 11.25, 36.5f));
    ASSERT_EQ(pr.Build(60), kTracksOk) << z.tz;
    EXPECT_EQ(pr.lines.GetCount(), 1);
    EXPECT_EQ(pr.LinePoints(), std::string(z.name) + "|1") << z.tz;
  }
  // After the zone loop TZ is restored; the values checked below are UTC tick counts that do not
  // depend on the zone.
  Project_S pr;
  pr.Add(i_Point(kT0, 48.5, 11.25, 36.5f));
  ASSERT_EQ(pr.Build(60), kTracksOk);
  // Start time in "t1" (low half) and "t2" (high half) of the 100 ns count since 1601.
  const uint64_t ft = (uint64_t(kT0) + 11644473600ULL) * 10000000ULL;
  const std::string t1 = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(ft)));
  const std::string t2 = std::to_string(static_cast<int32_t>(ft >> 32));
  EXPECT_EQ(pr.Q("SELECT fName, fValue FROM PropInt WHERE fZero=0 AND fObjType=11 ORDER BY fName;"),
            "t1|" + t1 + "\nt2|" + t2);
  EXPECT_EQ(pr.Q("SELECT g.fGPSTime1, g.fGPSTime2, g.fGPSSpeed, w.fLatitude, w.fLongitude, w.fAltitude "
                 "FROM WP w JOIN GPSLog g ON g.fID = w.fGPSLogID WHERE w.fZero=0;"),
            t1 + "|" + t2 + "|36.5|48.5|11.25|100.25");
  // The colour is split low byte first, so the first track's style reads red 85, green 0, blue
  // 255, with width 5 and pattern 0.
  EXPECT_EQ(pr.Q("SELECT s.fVSFColor & 255, (s.fVSFColor >> 8) & 255, (s.fVSFColor >> 16) & 255, s.fVSWidth, "
                 "s.fVSPattern FROM VSTag t JOIN VStyle s ON s.fID = t.fEndID "
                 "WHERE t.fZero=0 AND t.fStartType=11;"),
            "85|0|255|5|0");
}

TEST(LogToTracks, AutomaticSeparationAndPaletteTurnAfterTenLines)
{
  ScopedTz tz("UTC0");
  Project_S pr;
  // Eleven trips six hours apart, each of two points a minute apart.
  for (int i = 0; i < 11; ++i) {
    // 21600 s is six hours, past the 300-minute limit, so each pair becomes its own line, while
    // the 60 s inside a pair keeps it together.
    pr.Add(i_Point(kT0 + i * 21600, 48.0, 11.0 + i * 0.001));
    pr.Add(i_Point(kT0 + i * 21600 + 60, 48.0001, 11.0 + i * 0.001));
  }
  ASSERT_EQ(pr.Build(0), kTracksOk);
  ASSERT_EQ(pr.lines.GetCount(), 11);
  pr.ExpectConsistentLines();
  EXPECT_EQ(tracktest::Lines(pr.LinePoints()).size(), 11u);
  // Ordered by line id, the eleventh colour equals the first, so the palette repeats after ten
  // lines.
  const std::string colours = pr.Q(
      "SELECT (s.fVSFColor & 255) || ',' || ((s.fVSFColor >> 8) & 255) || ',' || ((s.fVSFColor >> 16) & 255) "
      "FROM VSTag t JOIN VStyle s ON s.fID = t.fEndID WHERE t.fZero=0 AND t.fStartType=11 ORDER BY t.fStartID;");
  EXPECT_EQ(colours, "85,0,255\n255,0,127\n85,85,0\n170,85,255\n0,170,127\n170,170,0\n85,255,255\n"
                     "255,255,127\n85,0,0\n0,85,127\n85,0,255");
  // The second trip starts six hours after kT0, at 15:05 in UTC.
  EXPECT_EQ(tracktest::Lines(pr.LineNames())[1], "Track2009/03/09_15:05");
  // A second run continues the palette from the lines the project holds.
  Project_S pr2;
  pr2.Add(i_Point(kT0, 48.0, 11.0));
  ASSERT_EQ(pr2.Build(0), kTracksOk);
  // Only the points are cleared; the first line stays both in the project and in lines.
  pr2.points.Clear();
  pr2.Add(i_Point(kT0 + 86400, 48.0, 11.0));
  ASSERT_EQ(pr2.Build(0), kTracksOk);
  EXPECT_EQ(pr2.Q("SELECT (s.fVSFColor & 255) FROM VSTag t JOIN VStyle s ON s.fID = t.fEndID "
                  "WHERE t.fZero=0 AND t.fStartType=11 ORDER BY t.fStartID;"),
            "85\n255");
}

TEST(LogToTracks, HeldButtonGivesOnePlacemarkAndWaypointMarkStaysOffTheTrack)
{
  ScopedTz tz("UTC0");
  Project_S pr;
  pr.Add(i_Point(kT0, 48.0, 11.0));
  pr.Add(i_Point(kT0 + 5, 48.001, 11.0, 12.5f, 1));  // press held over three records
  pr.Add(i_Point(kT0 + 10, 48.002, 11.0, 12.5f, 1));
  pr.Add(i_Point(kT0 + 15, 48.003, 11.0, 12.5f, 1));
  // A waypoint mark two hours later is not treated as a time gap: the track stays one line of five
  // points, and the mark becomes a placemark with no VP row.
  pr.Add(i_Point(kT0 + 7200, 49.0, 12.0), true);     // Holux waypoint mark two hours on
  pr.Add(i_Point(kT0 + 20, 48.004, 11.0));          // the track goes on: no split
  ASSERT_EQ(pr.Build(0), kTracksOk);
  EXPECT_EQ(pr.LinePoints(), "Track2009/03/09_09:05|5");
  pr.ExpectConsistentLines();
  // Placemarks (fStartType 9) are named from position and height to six decimals; the three-record
  // press yields one of them, with one VP row.
  EXPECT_EQ(pr.Q("SELECT p.fName, s.fVSIconName, (SELECT COUNT(*) FROM VP v WHERE v.fZero=0 AND v.fPOIID=p.fID) "
                 "FROM POI p JOIN VSTag t ON t.fStartType=9 AND t.fStartID=p.fID AND t.fZero=0 "
                 "JOIN VStyle s ON s.fID=t.fEndID WHERE p.fZero=0 ORDER BY p.fID;"),
            "Lat:48.001000, Lon:11.000000, Ele:100.250000|push_to_log.png|1\n"
            "Lat:49.000000, Lon:12.000000, Ele:100.250000|push_to_log.png|0");
  // The press is tied to the waypoint of its first record, and has that record's time.
  EXPECT_EQ(pr.Q("SELECT w.fLatitude FROM VP v JOIN WP w ON w.fID = v.fWPID WHERE v.fZero=0;"), "48.001");
  // The same tick conversion, here for the press's first record at kT0 + 5.
  const uint64_t ft = (uint64_t(kT0 + 5) + 11644473600ULL) * 10000000ULL;
  EXPECT_EQ(pr.Q("SELECT fValue FROM PropInt WHERE fZero=0 AND fObjType=9 AND fName='t1' ORDER BY fObjID LIMIT 1;"),
            std::to_string(static_cast<int32_t>(static_cast<uint32_t>(ft))));
}

TEST(LogToTracks, FixedSeparationAndDeviceNamePrefix)
{
  ScopedTz tz("UTC0");
  Project_S pr;
  pr.Add(i_Point(kT0, 48.0, 11.0));
  // From 48.0 to 48.5 is about 55 km; a fixed 60-minute separation ignores distance.
  pr.Add(i_Point(kT0 + 59 * 60, 48.5, 11.0));        // 59 min and 55 km: together
  pr.Add(i_Point(kT0 + 59 * 60 + 61 * 60, 48.5001, 11.0));  // 61 min, same place: split
  // This time lies an hour before the previous point's, and a backward step splits.
  pr.Add(i_Point(kT0 + 59 * 60 + 61 * 60 - 3600, 48.5002, 11.0));  // earlier: split
  ASSERT_EQ(pr.Build(60, "Bike"), kTracksOk);
  // Lines come out in log order, not time order, and each name is the prefix followed by the local
  // start time of its first point.
  EXPECT_EQ(pr.LinePoints(), "Bike2009/03/09_09:05|2\nBike2009/03/09_11:05|1\nBike2009/03/09_10:05|1");
}

TEST(LogToTracks, CancelRemovesThisRunsLinesAndKeepsEarlierData)
{
  ScopedTz tz("UTC0");
  Project_S pr;
  // The first build leaves one line with one waypoint and one GPS log record; the cancelled second
  // build must leave exactly those.
  pr.Add(i_Point(kT0, 48.0, 11.0));
  ASSERT_EQ(pr.Build(0), kTracksOk);
  pr.points.Clear();
  pr.Add(i_Point(kT0 + 86400, 48.0, 11.0), true);  // a free placemark stays
  // Points 30000 s apart, over eight hours, each begin a new line, and the fourth carries a button
  // press.
  for (int i = 0; i < 40; ++i)
    pr.Add(i_Point(kT0 + 90000 + i * 30000, 48.0, 11.0 + i * 0.01, 5.0f, i == 3 ? 1 : 0));
  struct Count_S {
    int calls = 0;
  } count;
  LogProgress_S progress;
  progress.Init([](int32_t, void* user, int32_t code, int32_t, int32_t) {
    EXPECT_EQ(code, kProgressBuildTracks);
    // Answers false on the sixth call, which cancels the build; the count of exactly 6 shows no
    // further call follows.
    return ++static_cast<Count_S*>(user)->calls < 6;
  }, &count, 10, 90);
  EXPECT_EQ(pr.Build(0, "", progress), kTracksCancelled);
  EXPECT_EQ(count.calls, 6);
  // The cancelled build removed its own lines together with their WP, GPSLog and VP rows, while
  // the free placemark from the mark survives.
  EXPECT_EQ(pr.lines.GetCount(), 1);  // only the first run's line
  EXPECT_EQ(pr.LinePoints(), "Track2009/03/09_09:05|1");
  EXPECT_EQ(pr.Q("SELECT COUNT(*) FROM WP WHERE fZero=0;"), "1");
  EXPECT_EQ(pr.Q("SELECT COUNT(*) FROM GPSLog WHERE fZero=0;"), "1");
  EXPECT_EQ(pr.Q("SELECT COUNT(*) FROM VP WHERE fZero=0;"), "0");
  EXPECT_EQ(pr.Q("SELECT fName FROM POI WHERE fZero=0;"), "Lat:48.000000, Lon:11.000000, Ele:100.250000");
}

TEST(LogToTracks, ProgressStaysInsideItsRangeAndNamesTheLineCount)
{
  Project_S pr;
  // 200 points five seconds apart, all in one line.
  for (int i = 0; i < 200; ++i)
    pr.Add(i_Point(kT0 + i * 5, 48.0 + i * 1e-4, 11.0));
  struct Seen_S {
    std::vector<int32_t> pos;
    std::vector<int32_t> lines;
  } seen;
  LogProgress_S progress;
  // With the range 90 to 100 every position must fall in 90 to 99, successive positions must rise
  // by at least 5, and the fourth argument must report one line throughout.
  progress.Init([](int32_t pos, void* user, int32_t, int32_t lines, int32_t) {
    static_cast<Seen_S*>(user)->pos.push_back(pos);
    static_cast<Seen_S*>(user)->lines.push_back(lines);
    return true;
  }, &seen, 90, 100);
  ASSERT_EQ(pr.Build(0, "", progress), kTracksOk);
  ASSERT_GE(seen.pos.size(), 2u);
  for (std::size_t i = 0; i < seen.pos.size(); ++i) {
    EXPECT_GE(seen.pos[i], 90);
    EXPECT_LE(seen.pos[i], 99);
    EXPECT_EQ(seen.lines[i], 1);
    if (i > 0) {
      EXPECT_GE(seen.pos[i] - seen.pos[i - 1], 5);
    }
  }
}

TEST(LogToTracks, NoUsablePointGivesThirteenAndRefusedLineGivesTen)
{
  Project_S pr;
  // A negative speed makes this the only point unusable, so the result matches an empty list:
  // kTracksNoData.
  pr.Add(i_Point(kT0, 48.0, 11.0, -1.0f));  // negative speed: skipped
  EXPECT_EQ(pr.Build(0), kTracksNoData);
  Project_S empty;
  EXPECT_EQ(empty.Build(0), kTracksNoData);
  Project_S refused;
  refused.Add(i_Point(kT0, 48.0, 11.0));
  // A null route type makes the line be refused: kTracksLineRefused, nothing in lines and no live
  // Line row in the file.
  EXPECT_EQ(BuildTracks(&refused.prj, nullptr, refused.points, "", refused.lines, 0, LogProgress_S()),
            kTracksLineRefused);
  EXPECT_EQ(refused.lines.GetCount(), 0);
  EXPECT_EQ(refused.Q("SELECT COUNT(*) FROM Line WHERE fZero=0;"), "0");
}
