// LogToTracksRuns_test.cpp: track building that writes each line's points in runs
// against the one-call-per-point way it replaced: on the real logger dumps and on
// generated logs with several trips, held and single button presses, Holux waypoint
// marks, backward times, projects with earlier tracks and freed ids, and cancels, both
// ways must leave the same result code, lines, model in memory and file (sqlite3 .dump).
// Also: a read-only file and a write that fails in the middle of an import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "LogToTracksTestUtil.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LogToTracks.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/support/ZvTest.h"

using tracktest::Sqlite;

namespace {

// 2009-03-09 09:05:07 UTC.
constexpr int64_t kT0 = 1236589507;

LogPoint_S i_Point(int64_t t, double lat, double lon, int button = 0)
{
  LogPoint_S p;
  p.m_time = t;
  p.m_valid = 1;
  p.m_lat = lat;
  p.m_lon = lon;
  p.m_height = 300.0f + static_cast<float>(t % 40);
  p.m_speed = static_cast<float>(t % 23) * 0.75f;
  p.m_button = button;
  return p;
}

// One trip of a generated log.
struct Trip_S {
  int64_t start;     // seconds after kT0
  int points;        // one second apart
  double lat, lon;   // where it starts
  std::vector<int> presses;  // indexes of button records (consecutive ones are one press)
  int markAt;        // index after which a Holux waypoint mark is logged (-1: none)
};

void i_AddTrips(LogPointList_C& list, const std::vector<Trip_S>& trips)
{
  for (const Trip_S& trip : trips) {
    for (int i = 0; i < trip.points; ++i) {
      const bool press = std::find(trip.presses.begin(), trip.presses.end(), i) != trip.presses.end();
      const double wobble = (i % 5) * 2e-6;
      ASSERT_TRUE(list.Add(i_Point(kT0 + trip.start + i, trip.lat + i * 2e-5, trip.lon + wobble, press ? 1 : 0),
                           false, false));
      if (i == trip.markAt) {
        ASSERT_TRUE(list.Add(i_Point(kT0 + trip.start + i + 3600, trip.lat + 0.5, trip.lon + 0.5), true, false));
      }
    }
  }
}

// Four trips: six hours apart, then one 25 minutes and 2 km on (a break only for the
// automatic rule), then one whose clock went back; presses on first and last points.
void i_Trips(LogPointList_C& list)
{
  i_AddTrips(list, {{0, 1200, 48.0, 11.0, {100, 101, 102, 700}, 900},
                    {6 * 3600, 700, 48.1, 11.2, {0, 699}, -1},
                    {6 * 3600 + 700 + 25 * 60, 40, 48.128, 11.2, {5}, 10},
                    {6 * 3600, 30, 48.3, 11.3, {}, -1}});
}

// One 20,000-point trip with a press every 1,000 points: runs longer than one write.
void i_LongTrip(LogPointList_C& list)
{
  std::vector<int> presses;
  for (int i = 500; i < 20000; i += 1000)
    presses.push_back(i);
  i_AddTrips(list, {{0, 20000, 47.0, 8.0, presses, 12345}});
}

void i_Dump(LogPointList_C& list, const char* rel, int32_t family)
{
  std::FILE* f = std::fopen(zvtest::FixturePath(rel).string().c_str(), "rb");
  ASSERT_NE(f, nullptr) << rel;
  DecodeDump(f, list, family);
  std::fclose(f);
  ASSERT_GT(list.GetCount(), 0) << rel;
}

std::string i_Invariants(PrjDB_C& prj)
{
  std::string out;
  zqPtrList_C lines;
  prj.ListLines(lines, nullptr, true);
  for (void* l : lines) {
    std::string why;
    if (!CheckTrackInvariants(static_cast<qorvLine_C*>(l), why))
      out += why + "\n";
  }
  return out;
}

struct Cancel_S {
  int calls = 0;
  int stopAt = 0;  // the call that answers false; 0 never
};

bool i_Progress(int32_t, void* user, int32_t, int32_t, int32_t)
{
  auto* c = static_cast<Cancel_S*>(user);
  return ++c->calls != c->stopAt;
}

struct Outcome_S {
  int32_t code = -1;
  int calls = 0;
  std::vector<uint32_t> lineIds;
  std::string model;
  std::string invariants;
  std::string dump;
};

enum class Input_E { kMtk, kM241, kTrips, kLongTrip };

struct Scenario_S {
  const char* what;
  Input_E input;
  int32_t separate;
  const char* prefix;
  bool earlier;  // an earlier import, one of whose lines was deleted again (freed ids)
  int stopAt;    // the progress call that cancels; 0 none
  int32_t code;  // expected result
};

const Scenario_S kScenarios[] = {
    {"mtk_logger.bin, automatic", Input_E::kMtk, 0, "", false, 0, kTracksOk},
    {"mtk_logger_m241.bin, 1 minute, prefix", Input_E::kM241, 1, "M241", false, 0, kTracksOk},
    {"trips, automatic", Input_E::kTrips, 0, "", false, 0, kTracksOk},
    {"trips, 60 minutes, after an earlier import", Input_E::kTrips, 60, "", true, 0, kTracksOk},
    {"trips cancelled midway", Input_E::kTrips, 0, "", true, 9, kTracksCancelled},
    {"trips cancelled at the first call", Input_E::kTrips, 0, "", false, 1, kTracksCancelled},
    {"long trip", Input_E::kLongTrip, 0, "", true, 0, kTracksOk},
    {"long trip cancelled late", Input_E::kLongTrip, 0, "", false, 14, kTracksCancelled},
};

void i_Fill(LogPointList_C& list, Input_E input)
{
  switch (input) {
  case Input_E::kMtk: i_Dump(list, "logger/mtk_logger.bin", 0); break;
  case Input_E::kM241: i_Dump(list, "logger/mtk_logger_m241.bin", 1); break;
  case Input_E::kTrips: i_Trips(list); break;
  case Input_E::kLongTrip: i_LongTrip(list); break;
  }
}

Outcome_S i_Run(const Scenario_S& s, TrackWrite_E write)
{
  Outcome_S r;
  zvtest::TempDir dir;
  const std::filesystem::path file = dir / "qjuser.poi";
  PrjDB_C prj;
  EXPECT_TRUE(prj.Open(file.u16string().c_str()));
  if (s.earlier) {
    LogPointList_C earlier(1, int64_t{1} << 40);
    i_AddTrips(earlier, {{-90000, 300, 47.5, 9.0, {10}, 20}, {-60000, 200, 47.6, 9.1, {}, -1}});
    zqPtrList_C lines;
    EXPECT_EQ(BuildTracks(&prj, GetRouteType(&prj), earlier, "", lines, 0, LogProgress_S(), write), kTracksOk);
    DeleteLineTree(static_cast<qorvLine_C*>(lines.GetHeadData()), true);
  }
  LogPointList_C points(1, int64_t{1} << 40);
  i_Fill(points, s.input);
  Cancel_S cancel{0, s.stopAt};
  LogProgress_S progress;
  progress.Init(i_Progress, &cancel, 10, 90);
  zqPtrList_C lines;
  r.code = BuildTracks(&prj, GetRouteType(&prj), points, s.prefix, lines, s.separate, progress, write);
  r.calls = cancel.calls;
  for (void* l : lines)
    r.lineIds.push_back(static_cast<qorvLine_C*>(l)->GetId());
  r.model = DescribeTracksModelState(prj);
  r.invariants = i_Invariants(prj);
  r.dump = Sqlite(file, ".dump");
  return r;
}

} // namespace

TEST(LogToTracksRuns, RunsLeaveTheSameProjectAsOneCallPerPoint)
{
  for (const Scenario_S& s : kScenarios) {
    SCOPED_TRACE(s.what);
    const Outcome_S one = i_Run(s, TrackWrite_E::kOneByOne);
    const Outcome_S runs = i_Run(s, TrackWrite_E::kRuns);
    EXPECT_EQ(one.code, s.code);
    EXPECT_EQ(runs.code, one.code);
    EXPECT_EQ(runs.calls, one.calls);
    EXPECT_EQ(runs.lineIds, one.lineIds);
    EXPECT_EQ(one.invariants, "");
    EXPECT_EQ(runs.invariants, "");
    EXPECT_EQ(zvtest::FirstDifference(runs.model, one.model), "");
    ASSERT_NE(one.dump.find("INSERT INTO Line"), std::string::npos);
    EXPECT_EQ(zvtest::FirstDifference(runs.dump, one.dump), "");
    if (s.code == kTracksOk) {
      EXPECT_FALSE(runs.lineIds.empty());
    } else {
      EXPECT_TRUE(runs.lineIds.empty());
    }
  }
}

TEST(LogToTracksRuns, ReadOnlyProjectRefusesTheImportAndKeepsTheFile)
{
  for (const TrackWrite_E write : {TrackWrite_E::kRuns, TrackWrite_E::kOneByOne}) {
    zvtest::TempDir dir;
    const std::filesystem::path file = dir / "qjuser.poi";
    PrjDB_C prj;
    ASSERT_TRUE(prj.Open(file.u16string().c_str()));
    qorvType_C* route = GetRouteType(&prj);
    ASSERT_TRUE(prj.Commit());
    const std::string before = zvtest::ReadFileBytes(file);
    ASSERT_TRUE(prj.GetDB()->GetStore()->GetConn()->Exec(u"PRAGMA query_only = 1;"));
    LogPointList_C points(1, int64_t{1} << 40);
    i_Trips(points);
    zqPtrList_C lines;
    EXPECT_EQ(BuildTracks(&prj, route, points, "", lines, 0, LogProgress_S(), write), kTracksLineRefused);
    EXPECT_TRUE(lines.IsEmpty());
    EXPECT_EQ(zvtest::ReadFileBytes(file), before);
  }
}

// One call per point went on past a refused waypoint and left a track with a hole;
// runs report the refusal, and the import ends as one whose line was refused.
TEST(LogToTracksRuns, AWriteFailingMidImportEndsItWithItsLinesRemoved)
{
  zvtest::TempDir dir;
  const std::filesystem::path file = dir / "qjuser.poi";
  PrjDB_C prj;
  ASSERT_TRUE(prj.Open(file.u16string().c_str()));
  ASSERT_TRUE(prj.GetDB()->GetStore()->GetConn()->Exec(
      u"CREATE TRIGGER stop BEFORE INSERT ON WP WHEN NEW.fID > 1500 BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
  LogPointList_C points(1, int64_t{1} << 40);
  i_Trips(points);
  zqPtrList_C lines;
  EXPECT_EQ(BuildTracks(&prj, GetRouteType(&prj), points, "", lines, 0, LogProgress_S()), kTracksLineRefused);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_EQ(i_Invariants(prj), "");
  EXPECT_EQ(Sqlite(file, "SELECT COUNT(*) FROM Line WHERE fZero=0;"), "0");
  EXPECT_EQ(Sqlite(file, "SELECT COUNT(*) FROM WP WHERE fZero=0;"), "0");
  EXPECT_EQ(Sqlite(file, "SELECT COUNT(*) FROM GPSLog WHERE fZero=0;"), "0");
  EXPECT_EQ(Sqlite(file, "SELECT COUNT(*) FROM VP WHERE fZero=0;"), "0");
  // The Holux waypoint mark made before the failure is no part of a line: it stays.
  EXPECT_EQ(Sqlite(file, "SELECT COUNT(*) FROM POI WHERE fZero=0;"), "1");
  EXPECT_EQ(Sqlite(file, "SELECT COUNT(*) FROM POI p WHERE p.fZero=0 AND NOT EXISTS "
                         "(SELECT 1 FROM VP v WHERE v.fPOIID=p.fID AND v.fZero=0);"),
            Sqlite(file, "SELECT COUNT(*) FROM POI WHERE fZero=0;"));
}
