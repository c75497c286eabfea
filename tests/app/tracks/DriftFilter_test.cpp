// DriftFilter_test.cpp: the drift filter against a python reading of its rules
// (drift_oracle.py over the points read with sqlite3): the same count per filter and
// pass, the same surviving points and the same stop placemarks, on random logger-like
// tracks and on hand-made ones with known spikes, excursions, stops and slow runs.
// Detection leaves the file byte for byte as it was.
#include "app/tracks/DriftFilter.h"

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/tracks/TrackTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::Points;
using objtest::Project;

namespace {

const uint64_t kT0 = 0x01D9'0000'0000'0000ULL;
constexpr double kMetreLat = 1.0 / 111'195.0;            // degrees of latitude per metre
constexpr double kMetreLon = kMetreLat / 0.6819983600624985;  // at 47 degrees

// One logged point: offset in metres from (8.5, 47.0), seconds after the start, km/h.
struct Fix_S {
  double east = 0, north = 0;
  double seconds = 0;
  double speed = 0;
  bool logged = true;
};

class Track_C {
public:
  void Go(double east, double north, double seconds, double speed, bool logged = true)
  {
    m_fixes.push_back({east, north, seconds, speed, logged});
  }
  // Straight legs at a speed (km/h), one fix every step seconds.
  void Drive(double toEast, double toNorth, double speed, double step)
  {
    const Fix_S from = m_fixes.empty() ? Fix_S() : m_fixes.back();
    const double dist = std::hypot(toEast - from.east, toNorth - from.north);
    const int n = std::max(1, static_cast<int>(dist / (speed / 3.6 * step)));
    for (int i = 1; i <= n; ++i)
      Go(from.east + (toEast - from.east) * i / n, from.north + (toNorth - from.north) * i / n,
         from.seconds + step * i, speed);
  }
  // A stay around the last fix: count fixes step seconds apart, wandering radius metres
  // with speeds 0 to 1 km/h; each step is walk metres.
  void Rest(int count, double step, double radius, double walk, uint32_t seed)
  {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const Fix_S c = m_fixes.back();
    double e = c.east, n = c.north, a = 0;
    for (int i = 1; i <= count; ++i) {
      a += (u(rng) - 0.5) * 2.0;
      e += walk * std::cos(a);
      n += walk * std::sin(a);
      const double r = std::hypot(e - c.east, n - c.north);
      if (r > radius) {
        e = c.east + (e - c.east) * radius / r;
        n = c.north + (n - c.north) * radius / r;
      }
      Go(e, n, c.seconds + step * i, u(rng));
    }
  }
  qorvLine_C* Build(Project& p, const char16_t* name)
  {
    PrjDB_C* prj = p.Prj();
    qorvLine_C* line = CreateLineObject(prj, name, p.LineType(), nullptr, nullptr);
    for (const Fix_S& f : m_fixes) {
      const GeoPoint_S at(8.5 + f.east * kMetreLon, 47.0 + f.north * kMetreLat, 400);
      const zqTime_S t(kT0 + static_cast<uint64_t>(std::llround(f.seconds * 1e7)));
      if (f.logged)
        CreateWayPointInLineWithLog(prj, line, IntPoint_S(), at, nullptr, nullptr, t, f.speed);
      else
        CreateWayPointInLine(prj, line, IntPoint_S(), at, nullptr, nullptr);
    }
    line->SetStartTime(zqTime_S(kT0));
    line->ComputeWayPointLevels();
    return line;
  }
  std::vector<Fix_S> m_fixes;
};

// A logger-like random track: driving, walking, resting, GPS noise and spikes.
Track_C RandomLogger(uint32_t seed, int n)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Track_C t;
  t.Go(0, 0, 0, 3);
  double heading = 0;
  while (static_cast<int>(t.m_fixes.size()) < n) {
    const double pick = u(rng);
    const Fix_S last = t.m_fixes.back();
    if (pick < 0.1) {
      t.Rest(20 + static_cast<int>(u(rng) * 400), 1 + u(rng) * 5, 10 + u(rng) * 40, 1 + u(rng) * 5, seed + n);
    } else if (pick < 0.2) {
      // A spike: one fix far off, then back.
      t.Go(last.east + 800 + u(rng) * 900, last.north - 500, last.seconds + 1 + u(rng) * 10, last.speed);
      t.Go(last.east + 5, last.north + 5, last.seconds + 5 + u(rng) * 20, last.speed);
    } else {
      heading += (u(rng) - 0.5);
      const double speed = pick < 0.5 ? 1 + u(rng) * 4 : 10 + u(rng) * 60;
      const double len = 100 + u(rng) * 1500;
      t.Drive(last.east + len * std::cos(heading), last.north + len * std::sin(heading), speed, 1 + u(rng) * 9);
    }
  }
  return t;
}

std::string RunOut(const std::vector<std::string>& argv)
{
  const zvtest::RunResult_S r = zvtest::RunCaptured(argv);
  return r.exitCode == 0 ? r.out : "failed: " + r.err;
}

std::string Oracle(Project& p, qorvLine_C* line, bool correct)
{
  p.Commit();
  return RunOut({"python3", zvtest::TestDataPath("app/tracks/drift_oracle.py").string(), p.File().string(),
              std::to_string(line->GetId()), correct ? "correct" : "detect"});
}

std::string Counts(int pass, const DriftCounts_S& c)
{
  std::ostringstream s;
  s << "pass " << pass << " counts " << c.m_jumps << " " << c.m_excursions << " " << c.m_stops << " " << c.m_slowRuns;
  return s.str();
}

// The program's run, printed as the oracle prints it. Correction follows RunDriftFilter:
// a second pass only after a pass that counted, then the levels.
std::string Program(Project& p, qorvLine_C* line, bool correct)
{
  std::string out;
  zqPtrList_C stops;
  for (int pass = 0; pass < (correct ? 2 : 1); ++pass) {
    DriftCounts_S c;
    const int32_t n = RunDriftFilterOnce(line, &stops, correct, &c);
    out += Counts(pass, c) + "\n";
    if (n == 0)
      break;
  }
  for (qorvWayPoint_C* w : Points(line))
    out += "point " + std::to_string(w->GetId()) + "\n";
  for (void* v : stops) {
    auto* poi = static_cast<qorvPOI_C*>(v);
    zqTime_S t;
    const bool timed = GetTimeProperties(poi, t);
    std::ostringstream s;
    s.precision(17);
    s << "stop " << projdbtest::U8(poi->GetName()) << "|" << poi->GetGeoPoint().m_lon << "|"
      << poi->GetGeoPoint().m_lat << "|" << (timed ? static_cast<int64_t>(t.GetCount()) : -1) << "\n";
    out += s.str();
  }
  return out;
}

struct Case_S {
  const char* name;
  std::function<Track_C()> make;
};

Track_C Spike(double atSeconds)
{
  Track_C t;
  t.Go(0, 0, 0, 5);
  for (double s = 10; s <= 600; s += 10) {
    const Fix_S& last = t.m_fixes.back();
    if (std::fabs(s - atSeconds) < 1)
      t.Go(last.east + 14, 1000, s, 5);
    else
      t.Go(t.m_fixes.size() > 1 && t.m_fixes.back().north > 500 ? t.m_fixes[t.m_fixes.size() - 2].east + 28 : last.east + 14,
           0, s, 5);
  }
  return t;
}

Track_C Stay(double wanderKm, double minutes)
{
  Track_C t;
  t.Go(0, 0, 0, 30);
  t.Drive(2000, 0, 30, 10);
  const double step = minutes * 60 / 600;
  t.Rest(600, step, 30, wanderKm * 1000 / 600, 42);
  const Fix_S last = t.m_fixes.back();
  t.Drive(last.east + 2000, last.north + 1000, 30, 10);
  return t;
}

Track_C SlowRun(int slow)
{
  Track_C t;
  t.Go(0, 0, 0, 30);
  for (int i = 1; i <= 10; ++i)
    t.Go(100 * i, 0, 12 * i, 30);
  for (int i = 1; i <= slow; ++i)
    t.Go(1000 + 3 * i, 0, 120 + 10 * i, 1);
  for (int i = 1; i <= 10; ++i)
    t.Go(1000 + 3 * slow + 100 * i, 0, 120 + 10 * slow + 12 * i, 30);
  return t;
}

const Case_S kCases[] = {
  {"spike after two minutes", [] { return Spike(300); }},
  {"spike in the first minute", [] { return Spike(60); }},
  {"stop of 45 minutes", [] { return Stay(2.0, 45); }},
  {"stop of 85 minutes", [] { return Stay(2.0, 85); }},
  {"stay wandering 0.2 km", [] { return Stay(0.2, 45); }},
  {"eleven points", [] {
     Track_C t;
     t.Go(0, 0, 0, 0.5);
     t.Rest(10, 60, 20, 5, 3);
     return t;
   }},
  {"five slow points", [] { return SlowRun(5); }},
  {"four slow points", [] { return SlowRun(4); }},
  {"unlogged points first", [] {
     Track_C t;
     t.Go(0, 0, 0, 0, false);
     t.Go(500, 0, 0, 0, false);
     t.Go(510, 0, 5, 5);
     t.Drive(2000, 0, 5, 10);
     return t;
   }},
  {"random 1", [] { return RandomLogger(1, 1500); }},
  {"random 2", [] { return RandomLogger(2, 3000); }},
  {"random 3", [] { return RandomLogger(3, 800); }},
  {"random 4", [] { return RandomLogger(4, 2500); }},
};

} // namespace

TEST(DriftFilter, DetectionMatchesTheOracleAndChangesNothing)
{
  for (const Case_S& c : kCases) {
    SCOPED_TRACE(c.name);
    Project p;
    qorvLine_C* line = c.make().Build(p, u"T");
    const std::string expected = Oracle(p, line, false);
    const std::string before = RunOut({"sqlite3", p.File().string(), ".dump"});
    EXPECT_EQ(zvtest::FirstDifference(Program(p, line, false), expected), "");
    p.Commit();
    EXPECT_EQ(zvtest::FirstDifference(RunOut({"sqlite3", p.File().string(), ".dump"}), before), "");
  }
}

TEST(DriftFilter, CorrectionMatchesTheOracle)
{
  for (const Case_S& c : kCases) {
    SCOPED_TRACE(c.name);
    Project p;
    qorvLine_C* line = c.make().Build(p, u"T");
    const std::string expected = Oracle(p, line, true);
    EXPECT_EQ(zvtest::FirstDifference(Program(p, line, true), expected), "");
    EXPECT_EQ(objtest::CheckAllTracks(p.Prj()), "");
  }
}

TEST(DriftFilter, KnownCounts)
{
  struct Expect_S {
    const char* name;
    Track_C track;
    int32_t jumps, stops, slow;  // -1: not checked
  } cases[] = {
    {"spike after two minutes: the off point and the one after", Spike(300), 2, -1, -1},
    {"eleven points never stop", kCases[5].make(), -1, 0, -1},
    {"five slow points: four go", SlowRun(5), -1, -1, 4},
    {"four slow points stay", SlowRun(4), -1, -1, 0},
    {"wander of 0.2 km is no stop", Stay(0.2, 45), -1, 0, -1},
  };
  for (Expect_S& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    qorvLine_C* line = c.track.Build(p, u"T");
    DriftCounts_S counts;
    RunDriftFilterOnce(line, nullptr, true, &counts);
    if (c.jumps >= 0)
      EXPECT_EQ(counts.m_jumps, c.jumps);
    if (c.stops >= 0)
      EXPECT_EQ(counts.m_stops, c.stops);
    if (c.slow >= 0)
      EXPECT_EQ(counts.m_slowRuns, c.slow);
  }
  // A spike within the first two minutes makes every point before it drift too.
  Project p;
  qorvLine_C* line = Spike(60).Build(p, u"T");
  EXPECT_EQ(DriftFilterJumps(line, false), 8);  // six before it, the spike, the one after
}

TEST(DriftFilter, StopPlacemarkOnceAndNamedByDuration)
{
  Project p;
  qorvLine_C* line = Stay(2.0, 45).Build(p, u"T");
  zqPtrList_C stops;
  RunDriftFilter(line, &stops, true);
  ASSERT_EQ(stops.GetCount(), 1);
  const std::string name = projdbtest::U8(static_cast<qorvPOI_C*>(*stops.begin())->GetName());
  EXPECT_EQ(name.rfind("Stop for 4", 0), 0u) << name;
  zqPtrList_C again;
  RunDriftFilter(line, &again, true);
  EXPECT_EQ(again.GetCount(), 0);
  struct Name_S {
    int64_t seconds;
    const char* text;
  } names[] = {{2700, "Stop for 45mins"}, {5100, "Stop for 1hr25mins"}, {3600, "Stop for 1hr0mins"}, {1259, "Stop for 20mins"}};
  for (const Name_S& n : names) {
    char16_t out[64];
    FormatStopName(n.seconds, out, 64);
    EXPECT_EQ(projdbtest::U8(out), n.text);
  }
}

// Regression: the time step was an unsigned difference cut to 32 bits, so a logger clock
// that stepped back (here by 2133437385 s) wrapped into a step of 1 s, and a point 400 m
// on looked like a jump at 1440 km/h.
TEST(DriftFilter, AStepBackInTimeIsNoJump)
{
  Track_C t;
  t.Go(0, 0, 0, 20);
  t.Drive(1000, 0, 20, 10);
  const Fix_S last = t.m_fixes.back();
  const double back = last.seconds - 2133437385.0;
  t.Go(last.east + 400, 0, back, 20);
  for (int i = 1; i <= 20; ++i)
    t.Go(last.east + 400 + 55 * i, 0, back + 10 * i, 20);
  Project p;
  qorvLine_C* line = t.Build(p, u"T");
  EXPECT_EQ(DriftFilterJumps(line, false), 0);
}
