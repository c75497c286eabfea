// TrackAppend_test.cpp: appending runs of points with GPS log records to a track
// (AppendWayPointsWithLog) against the one-by-one path it stands for: the same ids, the
// same model in memory (segments, boxes, lengths, levels, free ids) and the same file,
// compared with the sqlite3 shell's .dump; and a refused or failing write that leaves
// file and model as they were.
#include "projdb/track/qorvLine_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::CheckAllTracks;
using objtest::CteChainProblems;
using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;
using zvtest::FirstDifference;

namespace {

// One fixed start time for every project, so the paths being compared write the same GPS times.
const zqTime_S kStart(0x01D9'0000'0000'0000ULL);

// Commits first: the shell reads only what is in the file.
std::string Dump(Project& p)
{
  p.Commit();
  return projdbtest::Sqlite(p.File(), ".dump");
}

bool Exec(Project& p, const char16_t* sql)
{
  return p.DB()->GetStore()->GetConn()->Exec(sql);
}

struct AppendCase_S {
  const char* what;
  int before;        // points on the line before, made one by one
  // Count of input points, including those refused for their coordinate.
  int appended;
  int chunk;         // points per AppendWayPointsWithLog call
  int freed;         // waypoints with logs deleted from another line first: ids to reuse
  int invalidEvery;  // every n-th appended point has a latitude of 95 (0: none)
  bool withMap;      // the GLOBAL map passed: such points then go in as well
};

// The chunk of 333 does not divide 1400, so the fifth case's last call takes 1400 - 4 × 333 = 68
// points.
const AppendCase_S kCases[] = {
    {"one point onto an empty line", 0, 1, 1, 0, 0, false},
    {"1500 points from empty in one call", 0, 1500, 1500, 0, 0, false},
    {"onto 511 points one at a time across the first joint", 511, 3, 1, 0, 0, false},
    {"600 onto exactly 512 points", 512, 600, 600, 0, 0, false},
    {"1400 onto 700 points in calls of 333", 700, 1400, 333, 0, 0, false},
    {"reusing freed ids, then new ones", 30, 120, 50, 40, 0, false},
    {"points refused for their coordinate without a map", 5, 60, 25, 0, 7, false},
    {"the same points taken with a map", 5, 60, 25, 0, 7, true},
};

std::vector<TrackPointIn_S> Input(const AppendCase_S& c)
{
  // Seed 9 gives both projects of a case the same walk.
  const std::vector<GeoPoint_S> walk = RandomWalk(static_cast<std::size_t>(c.appended), 9, 0.0004, 8.6, 47.4);
  std::vector<TrackPointIn_S> in(walk.size());
  for (std::size_t k = 0; k < in.size(); ++k) {
    in[k].m_coord = walk[k];
    // For invalidEvery 7 the points k = 3, 10, 17, ... get latitude 95.
    if (c.invalidEvery > 0 && k % static_cast<std::size_t>(c.invalidEvery) == 3)
      in[k].m_coord.m_lat = 95.0;
    // Times continue the 1 s spacing of the points made before: appended point k gets start +
    // (before + k) s.
    in[k].m_time = zqTime_S(kStart.GetCount() + (static_cast<uint64_t>(c.before) + k) * zqTime_S::kPerSecond);
    in[k].m_speed = static_cast<double>(k % 9) * 1.5;
    in[k].m_pixel = IntPoint_S(static_cast<int>(k % 1000), static_cast<int>(k / 1000));
  }
  return in;
}

// A line named "T" with c.before points; then c.freed points deleted from another line.
qorvLine_C* Prepare(Project& p, const AppendCase_S& c)
{
  // The line gets GPS times from kStart on, so its points carry log records as well.
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"T", RandomWalk(static_cast<std::size_t>(c.before), 5), kStart);
  if (c.freed > 0) {
    // The scratch line has freed + 10 points, so deleting indices 1..freed leaves its first point
    // and some after.
    qorvLine_C* scratch = MakeTrack(p.Prj(), p.LineType(), u"scratch", RandomWalk(c.freed + 10, 77), kStart);
    const std::vector<qorvWayPoint_C*> pts = Points(scratch);
    for (int i = 0; i < c.freed; ++i)  // a scrambled order: the free chain is not id order
      qorvLine_C::DeleteWayPoint(pts[1 + static_cast<std::size_t>((i * 7) % c.freed)]);
    EXPECT_EQ(p.DB()->GetStore()->AllocatorOf(kTypeWayPoint)->GetFreeCount(), static_cast<uint32_t>(c.freed));
  }
  return line;
}

std::vector<uint32_t> OneByOne(Project& p, qorvLine_C* line, const std::vector<TrackPointIn_S>& in, qorvMap_C* map)
{
  // Reference path: one CreateWayPointInLineWithLog per point. A refused point records id 0, so
  // refusals line up with InRuns' null slots.
  std::vector<uint32_t> ids;
  for (const TrackPointIn_S& t : in) {
    qorvWayPoint_C* wp =
        CreateWayPointInLineWithLog(p.Prj(), line, t.m_pixel, t.m_coord, map, nullptr, t.m_time, t.m_speed);
    ids.push_back(wp ? wp->GetId() : 0);
  }
  return ids;
}

std::vector<uint32_t> InRuns(Project& p, qorvLine_C* line, const std::vector<TrackPointIn_S>& in, qorvMap_C* map,
                             std::size_t chunk)
{
  // Each call fills the output slots at its own offset, so ids stay in input order whatever the
  // chunk size.
  std::vector<qorvWayPoint_C*> out(in.size(), nullptr);
  for (std::size_t off = 0; off < in.size(); off += chunk) {
    // The last call takes what is left, e.g. 68 of 1400 in runs of 333.
    const std::size_t n = std::min(chunk, in.size() - off);
    EXPECT_TRUE(AppendWayPointsWithLog(p.Prj(), line, in.data() + off, n, map, out.data() + off));
  }
  std::vector<uint32_t> ids;
  for (qorvWayPoint_C* wp : out)
    ids.push_back(wp ? wp->GetId() : 0);
  return ids;
}

} // namespace

TEST(TrackAppend, RunsGiveTheOneByOneIdsModelAndFileByteForByte)
{
  for (const AppendCase_S& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<TrackPointIn_S> in = Input(c);
    // Two fresh projects prepared the same way, so any difference below comes from the append path
    // alone.
    Project one, runs;
    qorvLine_C* lineOne = Prepare(one, c);
    qorvLine_C* lineRuns = Prepare(runs, c);
    ASSERT_NE(lineOne, nullptr);
    ASSERT_NE(lineRuns, nullptr);
    // With the GLOBAL map, points of latitude 95 go in as well, so the ids differ from the
    // map-less case.
    const std::vector<uint32_t> idsOne = OneByOne(one, lineOne, in, c.withMap ? one.Prj()->GetGlobalMap() : nullptr);
    const std::vector<uint32_t> idsRuns =
        InRuns(runs, lineRuns, in, c.withMap ? runs.Prj()->GetGlobalMap() : nullptr, static_cast<std::size_t>(c.chunk));
    EXPECT_EQ(idsRuns, idsOne);
    EXPECT_EQ(FirstDifference(DescribeTracksModelState(*runs.Prj()), DescribeTracksModelState(*one.Prj())), "");
    EXPECT_EQ(CheckAllTracks(one.Prj()), "");
    EXPECT_EQ(CheckAllTracks(runs.Prj()), "");
    // The levels graded afterwards agree as well.
    lineOne->ComputeWayPointLevels();
    lineRuns->ComputeWayPointLevels();
    EXPECT_EQ(FirstDifference(DescribeTracksModelState(*runs.Prj()), DescribeTracksModelState(*one.Prj())), "");
    const std::string dump = Dump(runs);
    // Guards the dump comparison: it must contain GPS log rows for them to be compared at all.
    EXPECT_NE(dump.find("INSERT INTO GPSLog"), std::string::npos);
    EXPECT_EQ(FirstDifference(dump, Dump(one)), "");
    EXPECT_EQ(CteChainProblems(runs.File()), "");
  }
}

TEST(TrackAppend, ALineOutOfOrderAtItsEndTakesThePointsOneByOneWithTheSameResult)
{
  const AppendCase_S c{"unindexed", 600, 40, 40, 0, 0, false};
  const std::vector<TrackPointIn_S> in = Input(c);
  Project one, runs;
  qorvLine_C* lineOne = Prepare(one, c);
  qorvLine_C* lineRuns = Prepare(runs, c);
  // Segments dropped (as a whole-line delete does): one by one, the new points then make
  // a segment of their own, which leaves the line inconsistent; runs must do just that.
  lineOne->FreeSegments();
  lineRuns->FreeSegments();
  EXPECT_EQ(InRuns(runs, lineRuns, in, nullptr, 40), OneByOne(one, lineOne, in, nullptr));
  EXPECT_EQ(FirstDifference(DescribeTracksModelState(*runs.Prj()), DescribeTracksModelState(*one.Prj())), "");
  EXPECT_EQ(FirstDifference(Dump(runs), Dump(one)), "");
}

TEST(TrackAppend, NothingToAppendOrNoPlaceToAppendTo)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"T", RandomWalk(3, 1), kStart);
  TrackPointIn_S pt;
  pt.m_coord = GeoPoint_S(8.5, 47.3, 400.0);
  qorvWayPoint_C* out = nullptr;
  // Zero points with null input and output counts as success.
  EXPECT_TRUE(AppendWayPointsWithLog(p.Prj(), line, nullptr, 0, nullptr, nullptr));
  // A null project, a null line or a null output array with points to add is refused.
  EXPECT_FALSE(AppendWayPointsWithLog(nullptr, line, &pt, 1, nullptr, &out));
  EXPECT_FALSE(AppendWayPointsWithLog(p.Prj(), nullptr, &pt, 1, nullptr, &out));
  EXPECT_FALSE(AppendWayPointsWithLog(p.Prj(), line, &pt, 1, nullptr, nullptr));
  // A group line (last argument 1) takes no points.
  qorvObject_C* group = p.DB()->NewLine(kTypeLine, u"G", p.LineType(), nullptr, nullptr, p.Prj()->GetGlobalMap(), 1);
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(AppendWayPointsWithLog(p.Prj(), group->As<qorvLine_C>(), &pt, 1, nullptr, &out));
  // Every point refused for its coordinate: nothing written, and that is no failure.
  pt.m_coord.m_lat = -91.0;
  // The output slot is preset to a live point, so the test sees it cleared to null.
  out = line->GetFirstWayPoint();
  EXPECT_TRUE(AppendWayPointsWithLog(p.Prj(), line, &pt, 1, nullptr, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(line->CountPoints(), 3);
  // The three log records are those of MakeTrack's three timed points; none was added.
  EXPECT_EQ(p.DB()->CountObjects(kTypeGPSLog, false), 3u);
}

TEST(TrackAppend, ReadOnlyFileRefusesTheRunAndKeepsFileModelAndIds)
{
  const AppendCase_S c{"read-only", 10, 100, 100, 6, 0, false};
  const std::vector<TrackPointIn_S> in = Input(c);
  Project p, ref;
  qorvLine_C* line = Prepare(p, c);
  qorvLine_C* refLine = Prepare(ref, c);
  p.Commit();
  const std::string digest = projdbtest::FileDigest(p.File());
  const std::string before = DescribeTracksModelState(*p.Prj());
  // The project's connection now refuses writes, so the run's first write fails.
  ASSERT_TRUE(Exec(p, u"PRAGMA query_only = 1;"));
  // Slots preset to a live point show that every output is reset to null on failure.
  std::vector<qorvWayPoint_C*> out(in.size(), line->GetFirstWayPoint());
  EXPECT_FALSE(AppendWayPointsWithLog(p.Prj(), line, in.data(), in.size(), nullptr, out.data()));
  EXPECT_EQ(out, std::vector<qorvWayPoint_C*>(in.size(), nullptr));
  EXPECT_EQ(FirstDifference(DescribeTracksModelState(*p.Prj()), before), "");
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // Commit also fails while query_only is on, and the digest shows the file bytes unchanged.
  EXPECT_FALSE(p.Prj()->Commit());
  EXPECT_EQ(projdbtest::FileDigest(p.File()), digest);
  // Writable again, the same run gives what it gives on a project that never failed.
  ASSERT_TRUE(Exec(p, u"PRAGMA query_only = 0;"));
  // Same ids as the reference: the failed run used up neither fresh ids nor freed ones.
  EXPECT_EQ(InRuns(p, line, in, nullptr, in.size()), InRuns(ref, refLine, in, nullptr, in.size()));
  EXPECT_EQ(FirstDifference(DescribeTracksModelState(*p.Prj()), DescribeTracksModelState(*ref.Prj())), "");
  EXPECT_EQ(FirstDifference(Dump(p), Dump(ref)), "");
}

TEST(TrackAppend, AFailingRowAnywhereInTheRunRollsTheWholeRunBack)
{
  struct {
    const char* what;
    const char16_t* trigger;
  } const failures[] = {
      {"a new waypoint row", u"CREATE TRIGGER stop BEFORE INSERT ON WP WHEN NEW.fID > 60 "
                             u"BEGIN SELECT RAISE(ABORT, 'disk full'); END;"},
      {"a new GPS log row", u"CREATE TRIGGER stop BEFORE INSERT ON GPSLog WHEN NEW.fID > 90 "
                            u"BEGIN SELECT RAISE(ABORT, 'disk full'); END;"},
      {"a reused waypoint row", u"CREATE TRIGGER stop BEFORE UPDATE ON WP WHEN OLD.fZero = 1 "
                                u"BEGIN SELECT RAISE(ABORT, 'disk full'); END;"},
      {"the old last point", u"CREATE TRIGGER stop BEFORE UPDATE ON WP WHEN OLD.fZero = 0 AND OLD.fNextID = 0 "
                             u"BEGIN SELECT RAISE(ABORT, 'disk full'); END;"},
      {"the line", u"CREATE TRIGGER stop BEFORE UPDATE ON Line BEGIN SELECT RAISE(ABORT, 'disk full'); END;"},
  };
  const AppendCase_S c{"failing", 10, 100, 100, 6, 0, false};
  const std::vector<TrackPointIn_S> in = Input(c);
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    Project p, ref;
    qorvLine_C* line = Prepare(p, c);
    qorvLine_C* refLine = Prepare(ref, c);
    ASSERT_TRUE(Exec(p, f.trigger));
    // The reference gets the same trigger, and later drops it too, because .dump includes triggers
    // and the final dumps must match.
    ASSERT_TRUE(Exec(ref, f.trigger));
    // Taken after the trigger exists, so the trigger is part of both dumps compared below.
    const std::string dumpBefore = Dump(p);
    const std::string before = DescribeTracksModelState(*p.Prj());
    std::vector<qorvWayPoint_C*> out(in.size(), nullptr);
    EXPECT_FALSE(AppendWayPointsWithLog(p.Prj(), line, in.data(), in.size(), nullptr, out.data()));
    EXPECT_EQ(FirstDifference(DescribeTracksModelState(*p.Prj()), before), "");
    EXPECT_EQ(CheckAllTracks(p.Prj()), "");
    // The file equals its state before the run: no row of the aborted run stays.
    EXPECT_EQ(FirstDifference(Dump(p), dumpBefore), "");
    // Without the fault the run lands as on a project that never failed.
    ASSERT_TRUE(Exec(p, u"DROP TRIGGER stop;"));
    ASSERT_TRUE(Exec(ref, u"DROP TRIGGER stop;"));
    // Once the trigger is gone, the same run must give the ids, model and file of a project that
    // never failed.
    EXPECT_EQ(InRuns(p, line, in, nullptr, in.size()), InRuns(ref, refLine, in, nullptr, in.size()));
    EXPECT_EQ(FirstDifference(DescribeTracksModelState(*p.Prj()), DescribeTracksModelState(*ref.Prj())), "");
    EXPECT_EQ(FirstDifference(Dump(p), Dump(ref)), "");
  }
}
