// TrackLevels_test.cpp: the waypoint detail levels: the grading rule at its edges, the
// pruned farthest-point search against the exhaustive one on shapes full of ties, the
// python reading of the formulas on random tracks (levels, distances), and a 200,000-point
// zigzag that a recursive pass could not survive.
#include "projdb/track/TrackLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "projdb/qorvDB_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;

namespace {

std::vector<int> Levels(qorvLine_C* line)
{
  std::vector<int> out;
  for (qorvWayPoint_C* p : Points(line))
    out.push_back(p->GetLevel());
  return out;
}

// Levels of a three-point track whose middle point lies `off` degrees off the chord.
int MiddleLevel(double off)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"3",
                               {GeoPoint_S(10.0, 45.0, 0), GeoPoint_S(10.5, 45.0 + off, 0), GeoPoint_S(11.0, 45.0, 0)});
  line->ComputeWayPointLevels();
  return Levels(line)[1];
}

struct Shape {
  const char* name;
  std::vector<double> lon, lat;
};

std::vector<Shape> AdversarialShapes()
{
  std::vector<Shape> shapes;
  auto add = [&](const char* name, std::size_t n, auto f) {
    Shape s{name, {}, {}};
    for (std::size_t i = 0; i < n; ++i) {
      const auto [lon, lat] = f(i);
      s.lon.push_back(lon);
      s.lat.push_back(lat);
    }
    shapes.push_back(std::move(s));
  };
  // Exact ties everywhere: every peak of a regular zigzag lies as far from a level chord.
  add("regular zigzag", 3001, [](std::size_t i) { return std::pair(i * 1e-4, (i % 2) * 0.01); });
  add("square wave", 2500, [](std::size_t i) { return std::pair(i * 1e-4, ((i / 7) % 2) * 0.003); });
  add("collinear", 2000, [](std::size_t i) { return std::pair(1.0 + i * 1e-5, 2.0); });
  add("repeated fixes", 1500, [](std::size_t i) { return std::pair(3.0 + (i / 100) * 1e-3, 4.0); });
  add("circle", 4000, [](std::size_t i) {
    const double a = static_cast<double>(i) * 0.0025;
    return std::pair(std::cos(a), std::sin(a));
  });
  add("growing zigzag", 5000, [](std::size_t i) {
    return std::pair(i * 1e-5, (i % 2 ? 1.0 : -1.0) * (0.0005 + i * 2e-6));
  });
  std::mt19937 rng(99);
  std::normal_distribution<double> noise(0.0, 1e-4);
  add("noisy line", 6000, [&](std::size_t i) { return std::pair(i * 2e-5 + noise(rng), 0.5 + noise(rng)); });
  add("huge values", 800, [](std::size_t i) { return std::pair(i * 1e6, (i % 3) * 1e5); });
  add("NaN inside", 900, [](std::size_t i) {
    return std::pair(i == 450 ? std::numeric_limits<double>::quiet_NaN() : i * 1e-4, (i % 5) * 1e-3);
  });
  return shapes;
}

} // namespace

TEST(TrackLevels, MiddlePointLevelFollowsTheToleranceTable)
{
  struct Case { double off; int level; };
  const Case cases[] = {
      {0.001, 13},     // tolerances above 0.001 are those of levels 0 to 12
      {0.00005, 17},
      {0.00004, -1},   // exactly the smallest tolerance: not kept
      {6.0, 0},
      {0.00128, 12},   // equal to tolerance 12: that one does not count
  };
  for (const Case& c : cases)
    EXPECT_EQ(MiddleLevel(c.off), c.level) << "offset " << c.off;
}

TEST(TrackLevels, StraightTrackKeepsOnlyEndsAndSegmentHeads)
{
  Project p;
  std::vector<GeoPoint_S> pts;
  for (int i = 0; i < 1200; ++i)
    pts.emplace_back(5.0 + i * 1e-4, 50.0, 0.0);
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"straight", pts);
  line->ComputeWayPointLevels();
  const std::vector<int> levels = Levels(line);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const bool kept = i == 0 || i == 511 || i == 1022 || i == 1199;
    EXPECT_EQ(levels[i], kept ? 0 : -1) << i;
  }
}

TEST(TrackLevels, TwoPointsKeepTheirLevelsAndOnePointGetsZero)
{
  Project p;
  qorvLine_C* two = MakeTrack(p.Prj(), p.LineType(), u"2", RandomWalk(2, 1));
  for (qorvWayPoint_C* w : Points(two))
    w->SetLevel(9);
  two->ComputeWayPointLevels();
  EXPECT_EQ(Levels(two), (std::vector<int>{9, 9}));
  qorvLine_C* one = MakeTrack(p.Prj(), p.LineType(), u"1", RandomWalk(1, 2));
  Points(one)[0]->SetLevel(7);
  one->ComputeWayPointLevels();
  EXPECT_EQ(Levels(one), (std::vector<int>{0}));
}

TEST(TrackLevels, EarlierOfTwoEquallyFarPointsIsKeptFirst)
{
  // Points 1 and 2 lie 0.01 off the chord; 1 is taken first, and 2 then lies on the new
  // chord from 1 to the end only 0.005 away, so their levels differ.
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"tie",
                               {GeoPoint_S(0, 0, 0), GeoPoint_S(1, 0.01, 0), GeoPoint_S(2, 0.01, 0),
                                GeoPoint_S(3, 0, 0)});
  line->ComputeWayPointLevels();
  std::vector<double> lon = {0, 1, 2, 3}, lat = {0, 0.01, 0.01, 0}, dist;
  ComputeChordDistances(lon.data(), lat.data(), 4, dist);
  EXPECT_EQ(dist[1], 0.01);
  EXPECT_LT(dist[2], dist[1]);
  EXPECT_EQ(Levels(line)[1], LevelForDistance(dist[1]));
  EXPECT_EQ(Levels(line)[2], LevelForDistance(dist[2]));
}

TEST(TrackLevels, SecondSegmentHeadIsKeptWhateverItsDistance)
{
  Project p;
  std::vector<GeoPoint_S> pts;
  for (int i = 0; i < 600; ++i)
    pts.emplace_back(5.0 + i * 1e-4, 50.0 + (i == 511 ? 1e-9 : 0.0), 0.0);
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"600", pts);
  line->ComputeWayPointLevels();
  EXPECT_EQ(Levels(line)[511], 0);
  EXPECT_EQ(Levels(line)[510], -1);
}

TEST(TrackLevels, PrunedSearchEqualsExhaustiveScanOnShapesFullOfTies)
{
  for (const Shape& s : AdversarialShapes()) {
    std::vector<double> fast, slow;
    ComputeChordDistances(s.lon.data(), s.lat.data(), s.lon.size(), fast, false);
    ComputeChordDistances(s.lon.data(), s.lat.data(), s.lon.size(), slow, true);
    ASSERT_EQ(fast.size(), slow.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      // Bit for bit: the same chords must pick the same points at the same distances.
      if (std::memcmp(&fast[i], &slow[i], sizeof(double)) != 0)
        ++differ;
    }
    EXPECT_EQ(differ, 0u) << s.name;
  }
}

TEST(TrackLevels, LevelsAndDistancesAgreeWithThePythonReading)
{
  for (uint32_t seed : {31u, 32u, 33u, 34u}) {
    Project p;
    const std::size_t n = 300 + seed * 97 % 1700;
    // Short steps near the tolerances so that every level occurs.
    const std::vector<GeoPoint_S> walk = RandomWalk(n, seed, seed % 2 ? 0.00005 : 0.0004);
    qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"py", walk);
    line->ComputeWayPointLevels();
    const std::filesystem::path in = p.File().parent_path() / "track.txt";
    const std::filesystem::path out = p.File().parent_path() / "oracle.txt";
    {
      std::ofstream f(in);
      f.precision(17);
      for (const GeoPoint_S& g : walk)
        f << g.m_lon << ' ' << g.m_lat << '\n';
    }
    ASSERT_TRUE(projdbtest::Python("track_oracle.py", {in.string(), out.string()}));
    std::ifstream f(out);
    const std::vector<qorvWayPoint_C*> pts = Points(line);
    ASSERT_EQ(pts.size(), n);
    std::size_t levelMismatch = 0;
    for (std::size_t i = 0; i < n; ++i) {
      int level = 0;
      double dist = 0.0;
      ASSERT_TRUE(f >> level >> dist) << "oracle output ends at " << i;
      levelMismatch += level != pts[i]->GetLevel() ? 1 : 0;
      ASSERT_NEAR(line->GetDistanceTo(pts[i]), dist, 1e-9 * std::max(1.0, dist)) << "seed " << seed << " point " << i;
    }
    std::string word;
    double total = 0.0;
    ASSERT_TRUE(f >> word >> total);
    EXPECT_NEAR(line->GetTotalDistance(), total, 1e-9 * total);
    EXPECT_EQ(levelMismatch, 0u) << "seed " << seed;
  }
}

TEST(TrackLevels, TwoHundredThousandPointZigzagIsGradedWithoutRecursion)
{
  // Teeth that grow along the track: every pass splits off the point next to the end,
  // so the pairs nest 200,000 deep; a recursive pass would need that many frames.
  Project p;
  qorvLine_C* line = CreateLineObject(p.Prj(), u"zigzag", p.LineType(), nullptr, nullptr);
  constexpr std::size_t kN = 200000;
  // Written as one run (the way log imports write): building the line point by point
  // would take most of the test's time.
  std::vector<TrackPointIn_S> points(kN);
  for (std::size_t i = 0; i < kN; ++i) {
    const double lat = (i % 2 ? 1.0 : -1.0) * (0.001 + static_cast<double>(i) * 2e-6);
    points[i].m_coord = GeoPoint_S(static_cast<double>(i) * 1e-5, lat, 0);
  }
  std::vector<qorvWayPoint_C*> made(kN, nullptr);
  ASSERT_TRUE(AppendWayPointsWithLog(p.Prj(), line, points.data(), kN, nullptr, made.data()));
  ASSERT_EQ(std::count(made.begin(), made.end(), nullptr), 0);
  line->ComputeWayPointLevels();
  const std::vector<int> levels = Levels(line);
  ASSERT_EQ(levels.size(), kN);
  EXPECT_EQ(levels.front(), 0);
  EXPECT_EQ(levels.back(), 0);
  std::size_t unknown = 0;
  for (std::size_t i = 0; i < kN; ++i) {
    ASSERT_GE(levels[i], -1);
    ASSERT_LE(levels[i], 17);
    // The first teeth are narrower than their spacing is steep: their chords pass close.
    unknown += i >= 10 && levels[i] == -1 ? 1 : 0;
  }
  EXPECT_EQ(unknown, 0u);
  // Rebuilt from the file, the same levels come back.
  p.Reopen();
  EXPECT_EQ(Levels(p.LineNamed(u"zigzag")), levels);
}
