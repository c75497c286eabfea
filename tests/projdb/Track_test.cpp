// Track_test.cpp: the track model on real project files: segment structure, distances,
// boxes, neighbours by level, point insertion, deletion and moves (random edit runs
// checked by the invariant checker after every step), and what a reopen rebuilds.
#include "projdb/track/qorvLine_C.h"

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"

using objtest::CheckAllTracks;
using objtest::CteChainProblems;
using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;

namespace {

// Lists the point count of each LineSegment_S, following m_next from the first segment.
std::vector<int32_t> SegmentCounts(qorvLine_C* line)
{
  std::vector<int32_t> counts;
  for (LineSegment_S* s = line->GetFirstSegment(); s; s = s->m_next)
    counts.push_back(s->m_pointCount);
  return counts;
}

// Recomputes the track length from scratch as the sum of DistanceKm between consecutive points. It
// is the reference for the line's cached totals.
double ChainDistance(qorvLine_C* line)
{
  const std::vector<qorvWayPoint_C*> pts = Points(line);
  double sum = 0.0;
  for (std::size_t i = 1; i < pts.size(); ++i)
    sum += GeoPoint_S::DistanceKm(pts[i - 1]->GetCoord(), pts[i]->GetCoord());
  return sum;
}

// Fixed start for timed tracks. Only offsets from it and comparisons with it matter.
const zqTime_S kStart(0x01D9'0000'0000'0000ULL);

} // namespace

TEST(TrackSegments, ThousandAndTwentyFivePointsMake512_512_3BothBuiltAndReloaded)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"T", RandomWalk(1025, 1));
  ASSERT_NE(line, nullptr);
  // Neighbouring segments share their joint point, which is the head of the later segment. Points
  // 0–511, 511–1022 and 1022–1024 give counts 512, 512 and 3, and 512 + 512 + 3 − 2 shared joints
  // = 1025.
  EXPECT_EQ(SegmentCounts(line), (std::vector<int32_t>{512, 512, 3}));
  EXPECT_EQ(line->CountPoints(), 1025);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Reopen();
  line = p.LineNamed(u"T");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(SegmentCounts(line), (std::vector<int32_t>{512, 512, 3}));
  EXPECT_EQ(line->CountPoints(), 1025);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // The commit comes before the sqlite3 walk so that the file holds the reloaded state.
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
}

TEST(TrackSegments, OnePointTrackHasOneSegmentNoLengthAndABoxWithoutArea)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"One", {GeoPoint_S(8.5, 47.3, 400)});
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(SegmentCounts(line), (std::vector<int32_t>{1}));
  EXPECT_EQ(line->GetTotalDistance(), 0.0);
  GeoBounds_S box;
  // A single point yields no box with area, so the call answers false. It still fills the box with
  // that point, as the next checks show.
  EXPECT_FALSE(line->GetBoundingRect(box));
  EXPECT_TRUE(line->HasBounds());  // still found by area queries
  EXPECT_EQ(box.m_min.m_lon, 8.5);
  EXPECT_EQ(box.m_max.m_lat, 47.3);
}

TEST(TrackMeasures, DistanceToPointRunsFromZeroAtTheFirstToTheTotalAtTheLast)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"A", RandomWalk(1300, 2));
  qorvLine_C* other = MakeTrack(p.Prj(), p.LineType(), u"B", RandomWalk(10, 3));
  const std::vector<qorvWayPoint_C*> pts = Points(line);
  ASSERT_EQ(pts.size(), 1300u);
  // The first point is exactly 0 and the last exactly equal to the total. A point of another line
  // and a null point both give 0.0 instead of failing.
  EXPECT_EQ(line->GetDistanceTo(pts.front()), 0.0);
  EXPECT_EQ(line->GetDistanceTo(pts.back()), line->GetTotalDistance());
  EXPECT_EQ(line->GetDistanceTo(Points(other)[5]), 0.0);
  EXPECT_EQ(line->GetDistanceTo(nullptr), 0.0);
  double run = 0.0;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    run += GeoPoint_S::DistanceKm(pts[i - 1]->GetCoord(), pts[i]->GetCoord());
    // The relative tolerance grows with the running sum, so float drift over 1300 points does not
    // trip the check.
    ASSERT_NEAR(line->GetDistanceTo(pts[i]), run, 1e-9 * run) << "point " << i;
  }
  EXPECT_NEAR(line->GetTotalDistance(), ChainDistance(line), 1e-9);
}

TEST(TrackMeasures, StartAndEndTimesComeFromTheEndPointsAndStartTimeFollowsTheFirstPoint)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"Timed", RandomWalk(20, 4), kStart);
  zqTime_S t;
  ASSERT_TRUE(line->GetStartTime(t));
  EXPECT_EQ(t, kStart);
  ASSERT_TRUE(line->GetEndTime(t));
  // Twenty points end 19 seconds after the start, so MakeTrack spaces the timed fixes one second
  // apart.
  EXPECT_EQ(t.GetCount(), kStart.GetCount() + 19 * zqTime_S::kPerSecond);
  // The stored halves: "t1" low, "t2" high.
  EXPECT_EQ(static_cast<uint32_t>(FindIntProperty(line, u"t1")->GetIntValue()), kStart.GetLow());
  EXPECT_EQ(static_cast<uint32_t>(FindIntProperty(line, u"t2")->GetIntValue()), kStart.GetHigh());
  // Deleting the first point moves the start time to the next point's fix.
  qorvLine_C::DeleteWayPoint(line->GetFirstWayPoint());
  ASSERT_TRUE(line->GetStartTime(t));
  EXPECT_EQ(t.GetCount(), kStart.GetCount() + zqTime_S::kPerSecond);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // A line without the properties has no start time, whatever its points say.
  qorvLine_C* bare = MakeTrack(p.Prj(), p.LineType(), u"Bare", RandomWalk(3, 5));
  // Bare was made without a start time, so it has no "t1"/"t2" properties and the call answers
  // false.
  EXPECT_FALSE(bare->GetStartTime(t));
}

TEST(TrackMeasures, StartTimePropertiesFollowAChangedFirstFix)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"Timed", RandomWalk(5, 6), kStart);
  // Overwrites the stored halves with a value that differs from the first point's fix.
  line->SetStartTime(zqTime_S(5));  // stale properties
  zqTime_S t;
  ASSERT_TRUE(line->GetStartTime(t));
  // The answer still comes from the first fix, not from the overwritten properties.
  EXPECT_EQ(t, kStart);
  p.Reopen();
  line = p.LineNamed(u"Timed");
  // After a reopen the stored low half is back to kStart, so the properties were brought back in
  // line with the first fix.
  EXPECT_EQ(static_cast<uint32_t>(FindIntProperty(line, u"t1")->GetIntValue()), kStart.GetLow());
}

TEST(TrackMoves, MovingKeepsOldAltitudeForZeroAndGrowsTrackBoxAndExtent)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"M", RandomWalk(700, 7));
  qorvWayPoint_C* wp = Points(line)[300];
  const double alt = wp->GetAlt();
  GeoBounds_S before, extent;
  ASSERT_TRUE(line->GetBoundingRect(before));
  // An altitude of 0.0 in the target means the point keeps its old altitude, as the next check
  // confirms.
  wp->MoveTo(GeoPoint_S(before.m_max.m_lon + 0.5, before.m_max.m_lat + 0.25, 0.0));
  EXPECT_EQ(wp->GetAlt(), alt);
  // The moved point gets level 0, which passes every level filter of GetNextWayPoint.
  EXPECT_EQ(wp->GetLevel(), 0);
  GeoBounds_S after;
  ASSERT_TRUE(line->GetBoundingRect(after));
  EXPECT_EQ(after.m_max.m_lon, before.m_max.m_lon + 0.5);
  EXPECT_EQ(after.m_max.m_lat, before.m_max.m_lat + 0.25);
  // The project extent must grow to the moved point as well, not just the line's box.
  ASSERT_TRUE(p.Prj()->GetExtent(extent));
  EXPECT_EQ(extent.m_max.m_lon, before.m_max.m_lon + 0.5);
  EXPECT_NEAR(line->GetTotalDistance(), ChainDistance(line), 1e-9);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // Back inside: the box shrinks again once recomputed.
  wp->MoveTo(GeoPoint_S(before.m_min.m_lon + 1e-6, before.m_min.m_lat + 1e-6, 12.0));
  EXPECT_EQ(wp->GetAlt(), 12.0);
  ASSERT_TRUE(line->GetBoundingRect(after));
  // The box's east edge drops below the earlier maximum, so the old extreme no longer counts once
  // the point has moved away.
  EXPECT_LT(after.m_max.m_lon, before.m_max.m_lon + 0.5);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // The joint point of two segments moves both segments' lengths.
  qorvWayPoint_C* joint = Points(line)[511];
  // Point 511 heads the second segment but also ends the first. Moving it changes both segment
  // lengths, and the total must still match the chain sum.
  ASSERT_EQ(joint->GetSegment(), line->GetFirstSegment()->m_next);
  joint->MoveTo(GeoPoint_S(joint->GetLon() + 0.01, joint->GetLat(), 1.0));
  EXPECT_NEAR(line->GetTotalDistance(), ChainDistance(line), 1e-9);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}

TEST(TrackLevelWalks, NeighboursByLevelSkipUnneededAndFinerPoints)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"L", RandomWalk(12, 8));
  std::vector<qorvWayPoint_C*> pts = Points(line);
  const int levels[12] = {0, -1, 7, 5, -1, 3, 9, -1, 5, -1, -1, 0};
  for (int i = 0; i < 12; ++i)
    pts[i]->SetLevel(levels[i]);
  // With limit 5, walking on skips points at level -1 and points above 5. From 0 it skips 1 (-1)
  // and 2 (7) to reach 3. From 5 it skips 6 (9) and 7 (-1) to reach 8, and from 8 it skips 9 and
  // 10 to reach the last point, after which there is nothing.
  EXPECT_EQ(pts[0]->GetNextWayPoint(5), pts[3]);
  EXPECT_EQ(pts[3]->GetNextWayPoint(5), pts[5]);
  EXPECT_EQ(pts[5]->GetNextWayPoint(5), pts[8]);
  EXPECT_EQ(pts[8]->GetNextWayPoint(5), pts[11]);
  EXPECT_EQ(pts[11]->GetNextWayPoint(5), nullptr);
  EXPECT_EQ(pts[0]->GetNextWayPoint(20), pts[1]);   // 20 means every point
  // Limit -1, like 20, returns the immediate successor, even though pts[1] itself is at level -1.
  EXPECT_EQ(pts[0]->GetNextWayPoint(-1), pts[1]);
  EXPECT_EQ(pts[8]->FindPrevAtLevel(5), pts[5]);
  EXPECT_EQ(pts[5]->FindPrevAtLevel(2), pts[0]);    // none qualifies: the first point
  EXPECT_EQ(pts[7]->FindPrevAtLevel(-1), pts[6]);
  EXPECT_EQ(pts[0]->FindPrevAtLevel(-1), nullptr);
  zqPtrList_C kept;
  // Points 0, 3, 5, 8 and 11 have levels in 0..5, which gives five.
  EXPECT_EQ(line->CollectWayPoints(kept, false, 5), 5);  // 0, 3, 5, 8 and the last
  for (int i = 1; i < 11; ++i)
    pts[i]->SetLevel(-1);
  zqPtrList_C ends;
  // With every inner point at -1, limit 0 keeps only the two ends.
  EXPECT_EQ(line->CollectWayPoints(ends, false, 0), 2);
  EXPECT_EQ(ends.GetHeadData(), pts[0]);
  EXPECT_EQ(ends.GetTailData(), pts[11]);
}

TEST(TrackLevelWalks, PreviousPointAcrossSegmentsUsesTheSegmentStructure)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"L", RandomWalk(1100, 9));
  const std::vector<qorvWayPoint_C*> pts = Points(line);
  // With limit -1, the predecessor is the immediate one, also across the joints at 511 and 1022
  // where segments meet.
  for (std::size_t i : {1u, 510u, 511u, 512u, 1021u, 1022u, 1023u, 1099u})
    EXPECT_EQ(pts[i]->FindPrevAtLevel(-1), pts[i - 1]) << i;
  for (qorvWayPoint_C* w : pts)
    w->SetLevel(-1);
  pts[100]->SetLevel(4);
  EXPECT_EQ(pts[1050]->FindPrevAtLevel(4), pts[100]);
  // pts[0] is at level -1 here as well. When no earlier point qualifies, the first point comes
  // back rather than null.
  EXPECT_EQ(pts[100]->FindPrevAtLevel(4), pts[0]);
}

// Random edit runs: every kind of point edit, the caches checked against the points
// after each step, then again after a reopen, and the stored chains walked by sqlite3.
class TrackRandomEdits : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TrackRandomEdits, CachedLengthsAndBoxesEqualRecomputedAfterEveryEdit)
{
  Project p;
  std::mt19937 rng(GetParam());
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"R", RandomWalk(1400, GetParam()), kStart);
  ASSERT_NE(line, nullptr);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  for (int step = 0; step < 1200; ++step) {
    std::vector<qorvWayPoint_C*> pts = Points(line);
    ASSERT_FALSE(pts.empty());
    // Most inserts go into one small region so that segments fill up and split.
    std::uniform_int_distribution<std::size_t> any(0, pts.size() - 1);
    // hot is an index from 700 to 704 (capped at the last point), and two steps in three edit
    // there. Those repeated inserts fill one segment until it must split.
    const std::size_t hot = std::min<std::size_t>(pts.size() - 1, 700 + any(rng) % 5);
    const std::size_t at = rng() % 3 == 0 ? any(rng) : hot;
    qorvWayPoint_C* wp = pts[at];
    const GeoPoint_S near(wp->GetLon() + jitter(rng), wp->GetLat() + jitter(rng), 300.0);
    // Joints (segment heads) are where the segment bookkeeping is subtle.
    std::vector<qorvWayPoint_C*> heads;
    for (LineSegment_S* sg = line->GetFirstSegment(); sg; sg = sg->m_next)
      heads.push_back(sg->m_first);
    // A random segment head, because joints are where segment counts and lengths are shared
    // between two segments.
    qorvWayPoint_C* head = heads[rng() % heads.size()];
    // Cases 0–2 insert after wp, 3 prepends, 4 deletes wp or the last point, 5 moves, 6 sets the
    // coordinate, 7 sets the position, 8 deletes a head and 9 moves a head. Both deletes keep at
    // least three points.
    switch (rng() % 10) {
    case 8:
      if (pts.size() > 3)
        qorvLine_C::DeleteWayPoint(head);
      break;
    case 9:
      head->MoveTo(near);
      break;
    case 0: case 1: case 2:
      ASSERT_NE(CreateWayPointInLine(p.Prj(), line, IntPoint_S(step, step), near, nullptr, wp), nullptr);
      break;
    case 3:
      ASSERT_NE(qorvLine_C::AddWayPoint(p.Prj(), line, IntPoint_S(-1, 7), near, nullptr), nullptr);
      break;
    case 4:
      if (pts.size() > 3)
        qorvLine_C::DeleteWayPoint(rng() % 4 == 0 ? pts.back() : wp);
      break;
    case 5:
      wp->MoveTo(near);
      break;
    case 6:
      wp->SetCoord(near, true);
      break;
    default:
      wp->SetPosXY(IntPoint_S(static_cast<int>(rng() % 5000), static_cast<int>(rng() % 5000)), true);
      break;
    }
    std::string why;
    ASSERT_TRUE(CheckTrackInvariants(line, why)) << "step " << step << ": " << why;
    // Every 100 steps the box is fetched, and the invariants and the cached total are checked
    // again afterwards.
    if (step % 100 == 0) {
      GeoBounds_S box;
      line->GetBoundingRect(box);
      ASSERT_TRUE(CheckTrackInvariants(line, why)) << "after recompute, step " << step << ": " << why;
      ASSERT_NEAR(line->GetTotalDistance(), ChainDistance(line), 1e-9 * ChainDistance(line));
    }
  }
  // Drain: delete around one place until little is left, so segments shrink to one
  // point and vanish, in the middle, at the front and at the end.
  for (int step = 0; line->CountPoints() > 40; ++step) {
    std::vector<qorvWayPoint_C*> pts = Points(line);
    // Deletes at the front, the end and the middle in turn, so segments shrink away in every
    // position.
    const std::size_t at = step % 3 == 0 ? 0 : step % 3 == 1 ? pts.size() - 1 : pts.size() / 2;
    qorvLine_C::DeleteWayPoint(pts[at]);
    std::string why;
    ASSERT_TRUE(CheckTrackInvariants(line, why)) << "drain step " << step << ": " << why;
  }
  // Remembered so that the reopen must rebuild the same number of points from the file.
  const int32_t count = line->CountPoints();
  p.Reopen();
  line = p.LineNamed(u"R");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->CountPoints(), count);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
}

// Each seed gives a different but repeatable run of 1200 edits.
INSTANTIATE_TEST_SUITE_P(Seeds, TrackRandomEdits, ::testing::Values(11u, 12u, 13u));

TEST(TrackInserts, InsertingIntoAFullMiddleSegmentSplitsItAndKeepsEveryCache)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"S", RandomWalk(1025, 14));
  qorvWayPoint_C* mid = Points(line)[600];  // inside the full second segment
  // Inserting into the full second segment must split it. That gives four segments, none above
  // 512.
  ASSERT_NE(CreateWayPointInLine(p.Prj(), line, IntPoint_S(1, 1), GeoPoint_S(8.6, 47.4, 1), nullptr, mid), nullptr);
  EXPECT_EQ(SegmentCounts(line).size(), 4u);
  for (int32_t c : SegmentCounts(line))
    EXPECT_LE(c, 512);
  EXPECT_EQ(line->CountPoints(), 1026);
  EXPECT_NEAR(line->GetTotalDistance(), ChainDistance(line), 1e-9);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // In front of a full first segment, and inside the full last one.
  qorvLine_C* full = MakeTrack(p.Prj(), p.LineType(), u"F", RandomWalk(512, 15));
  // A full single segment of 512: one point is prepended in front of it and one inserted after
  // point 20, which makes 514.
  ASSERT_NE(qorvLine_C::AddWayPoint(p.Prj(), full, IntPoint_S(), GeoPoint_S(8.4, 47.2, 1), nullptr), nullptr);
  ASSERT_NE(CreateWayPointInLine(p.Prj(), full, IntPoint_S(), GeoPoint_S(8.4, 47.2, 1), nullptr, Points(full)[20]),
            nullptr);
  for (int32_t c : SegmentCounts(full))
    EXPECT_LE(c, 512);
  EXPECT_EQ(full->CountPoints(), 514);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}

TEST(TrackInserts, RefusedWithoutLineOrUsableCoordinateAndForGroups)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"X", RandomWalk(3, 16));
  // A null line or null project is refused.
  EXPECT_EQ(CreateWayPointInLine(p.Prj(), nullptr, IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWayPointInLine(nullptr, line, IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, nullptr), nullptr);
  // A default coordinate is refused without a map, and so is longitude 200, which lies outside the
  // valid range.
  EXPECT_EQ(CreateWayPointInLine(p.Prj(), line, IntPoint_S(), GeoPoint_S(), nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWayPointInLine(p.Prj(), line, IntPoint_S(), GeoPoint_S(200, 1, 1), nullptr, nullptr), nullptr);
  // On a raster map an unreferenced point is fine.
  qorvMap_C* raster = PrjDB_C::AddMap(p.Prj(), u"scan.png", u"scan.png", nullptr, nullptr);
  // With a raster map, a point given only by its pixel position is accepted.
  EXPECT_NE(CreateWayPointInLine(p.Prj(), line, IntPoint_S(5, 5), GeoPoint_S(), raster, nullptr), nullptr);
  EXPECT_EQ(line->CountPoints(), 4);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}

TEST(TrackDeletes, DeletingPointsMovesTheirLinksAndEmptyingTheLineDropsThem)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"D", RandomWalk(6, 17));
  std::vector<qorvWayPoint_C*> pts = Points(line);
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(1, 1), GeoPoint_S(1, 1, 1), nullptr, false);
  qorvVP_C* onSecond = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v2", nullptr, line, poi, pts[1]);
  qorvVP_C* onFirst = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v0", nullptr, line, poi, pts[0]);
  qorvVP_C* onFourth = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v3", nullptr, line, poi, pts[3]);
  ASSERT_TRUE(onSecond && onFirst && onFourth);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  qorvLine_C::DeleteWayPoint(pts[1]);  // its link moves to the predecessor
  EXPECT_EQ(onSecond->GetWayPoint(), pts[0]);
  qorvLine_C::DeleteWayPoint(pts[0]);  // the first point: its links move to the successor
  // Point 1 was already gone, so the first point's successor is now pts[2]. Both links end up
  // there.
  EXPECT_EQ(onFirst->GetWayPoint(), pts[2]);
  EXPECT_EQ(onSecond->GetWayPoint(), pts[2]);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
  // Deletes every remaining point, including the one holding the third link.
  for (qorvWayPoint_C* w : Points(line))
    qorvLine_C::DeleteWayPoint(w);
  EXPECT_EQ(line->GetFirstWPId(), 0u);
  EXPECT_EQ(line->GetLastWPId(), 0u);
  EXPECT_EQ(line->GetStartVPId(), 0u);
  EXPECT_EQ(line->GetEndVPId(), 0u);
  // Emptying the line deletes every link on it and clears its first and last point ids and its
  // link ends. It also drops its last segment.
  EXPECT_TRUE(onFirst->IsDeleted() && onSecond->IsDeleted() && onFourth->IsDeleted());
  EXPECT_EQ(line->GetFirstSegment(), nullptr);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // The emptied line takes points again.
  ASSERT_NE(CreateWayPointInLine(p.Prj(), line, IntPoint_S(), GeoPoint_S(3, 3, 3), nullptr, nullptr), nullptr);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Reopen();
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
}

TEST(TrackDeletes, DeletedLineLeavesNothingForTheLineThatReusesItsId)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"Old", RandomWalk(40, 18), kStart);
  const uint32_t id = line->GetId();
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(1, 1), GeoPoint_S(8.5, 47.3, 1), nullptr, false);
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v", nullptr, line, poi, Points(line)[10]);
  qorvValDef_C* def = PrjDB_C::AddValDef(p.Prj(), u"Note", p.LineType(), 12, false);
  ASSERT_NE(PrjDB_C::AddValue(p.Prj(), u"windy", line, def), nullptr);
  CreateObjectVStyle(p.Prj(), line)->SetWidth(5);
  const uint32_t livePoints = p.DB()->CountObjects(kTypeWayPoint, true);
  // Deletes the line with its 40 points, log records, links, value, style and style tag. With
  // false, the placemark survives.
  DeleteLineTree(line, false);
  EXPECT_EQ(p.DB()->CountObjects(kTypeWayPoint, true), livePoints - 40);
  EXPECT_EQ(p.DB()->CountObjects(kTypeGPSLog, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeVP, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeValue, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeVStyle, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeVSTag, true), 0u);
  EXPECT_FALSE(poi->IsDeleted());  // placemarks stay unless asked
  qorvLine_C* reuse = MakeTrack(p.Prj(), p.LineType(), u"New", RandomWalk(3, 19));
  // The new line must get the freed id, or the checks below would prove nothing about leftovers.
  ASSERT_EQ(reuse->GetId(), id);
  zqTime_S t;
  // No start time, value or style may carry over from the deleted line to the new one with the
  // same id.
  EXPECT_FALSE(reuse->GetStartTime(t));
  EXPECT_EQ(def->FindLineValue(reuse), nullptr);
  EXPECT_EQ(FindObjectVStyle(p.Prj(), reuse), nullptr);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
  // With the flag, the placemarks its links named go too.
  qorvLine_C* two = MakeTrack(p.Prj(), p.LineType(), u"Two", RandomWalk(5, 20));
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v", nullptr, two, poi, Points(two)[2]);
  // With true, the placemark named by a link of the deleted line is deleted as well.
  DeleteLineTree(two, true);
  EXPECT_TRUE(poi->IsDeleted());
}

TEST(TrackDeletes, GroupsGoWithTheirChildren)
{
  Project p;
  qorvObject_C* rec = p.DB()->NewLine(kTypeLine, u"Group", p.LineType(), nullptr, nullptr, nullptr, 1);
  auto* group = rec->As<qorvLine_C>();
  qorvLine_C* a = CreateLineObject(p.Prj(), u"a", p.LineType(), nullptr, group);
  qorvLine_C* b = CreateLineObject(p.Prj(), u"b", p.LineType(), nullptr, group);
  CreateWayPointInLine(p.Prj(), a, IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, nullptr);
  CreateWayPointInLine(p.Prj(), b, IntPoint_S(), GeoPoint_S(2, 2, 1), nullptr, nullptr);
  zqPtrList_C children;
  EXPECT_EQ(group->ListChildLines(children), 2);
  // A group line refuses points of its own.
  EXPECT_EQ(CreateWayPointInLine(p.Prj(), group, IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, nullptr), nullptr);
  // Deleting the group takes both child lines and their points with it.
  DeleteLineTree(group, false);
  EXPECT_TRUE(a->IsDeleted() && b->IsDeleted() && group->IsDeleted());
  EXPECT_EQ(p.DB()->CountObjects(kTypeWayPoint, true), 0u);
  GeoBounds_S extent;
  EXPECT_TRUE(p.Prj()->GetExtent(extent));
  // With no geometry left, the extent call still answers true, but its minimum corner is invalid.
  EXPECT_FALSE(extent.m_min.IsValid());
}

TEST(TrackChain, EveryKindOfEditLeavesWholeChainsInTheFile)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"C", RandomWalk(30, 26), kStart);
  qorvLine_C* other = MakeTrack(p.Prj(), p.LineType(), u"O", RandomWalk(10, 27));
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(), GeoPoint_S(8, 47, 0), nullptr, false);
  const GeoPoint_S here(8.51, 47.31, 1);
  using Edit = std::pair<const char*, std::function<void()>>;
  // The edits run in this order and each depends on what came before. "delete link" needs a link
  // added by an earlier step, and the index 7 needs enough points. "refill" builds a new track N,
  // not the emptied one.
  const std::vector<Edit> edits = {
      {"append", [&] { CreateWayPointInLine(p.Prj(), line, IntPoint_S(), here, nullptr, nullptr); }},
      {"insert", [&] { CreateWayPointInLine(p.Prj(), line, IntPoint_S(), here, nullptr, Points(line)[4]); }},
      {"prepend", [&] { qorvLine_C::AddWayPoint(p.Prj(), line, IntPoint_S(), here, nullptr); }},
      {"link at point", [&] { PrjDB_C::AddVPAtWayPoint(p.Prj(), u"a", nullptr, line, poi, Points(line)[7]); }},
      {"link at head", [&] { PrjDB_C::InsertVPAtHead(p.Prj(), u"h", nullptr, line, poi, Points(line)[0]); }},
      {"link after", [&] { PrjDB_C::InsertVPAfter(p.Prj(), u"t", nullptr, line, poi, Points(line).back(), nullptr); }},
      {"delete middle point", [&] { qorvLine_C::DeleteWayPoint(Points(line)[7]); }},
      {"delete first point", [&] { qorvLine_C::DeleteWayPoint(Points(line).front()); }},
      {"delete last point", [&] { qorvLine_C::DeleteWayPoint(Points(line).back()); }},
      {"move", [&] { Points(line)[3]->MoveTo(here); }},
      {"delete link", [&] { line->GetFirstVP()->Delete(); }},
      {"delete placemark", [&] { DeletePOIWithLinks(poi); }},
      {"delete line", [&] { DeleteLineTree(other, false); }},
      {"empty the line", [&] {
         for (qorvWayPoint_C* w : Points(line))
           qorvLine_C::DeleteWayPoint(w);
       }},
      {"refill", [&] { MakeTrack(p.Prj(), p.LineType(), u"N", RandomWalk(600, 28)); }},
  };
  for (const auto& [name, edit] : edits) {
    // After every edit: the in-memory check, then a commit, then the sqlite3 walk of the file,
    // each tagged with the edit's name.
    edit();
    ASSERT_EQ(CheckAllTracks(p.Prj()), "") << name;
    p.Commit();
    ASSERT_EQ(CteChainProblems(p.File()), "") << name;
  }
  p.Reopen();
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
}

TEST(TrackChain, TheChainOracleSeesABrokenChain)
{
  // The oracle itself: a cut chain and a point of another line are both reported.
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"C", RandomWalk(6, 29));
  // Zeroing point 2's next link cuts the chain there, which leaves points 3 to 5 unreachable.
  Points(line)[2]->SetWord(qorvWayPoint_C::kWNext, 0, true);
  p.Commit();
  const std::string problems = CteChainProblems(p.File());
  // Both findings must appear, the early end and the points the walk missed.
  EXPECT_NE(problems.find("wp-end"), std::string::npos) << problems;
  EXPECT_NE(problems.find("wp-missed"), std::string::npos) << problems;
}

TEST(TrackChain, TheReadOnlyWalkAnswersAsEachPointDoes)
{
  // The map page and the graph walk with trackwalk::Chain: next point and log record
  // must match the point's own answers, also on chains that lead astray.
  Project p;
  zqTime_S start;
  zqTime_S::FromUtcFields(2010, 3, 4, 5, 6, 7, start);
  qorvLine_C* a = MakeTrack(p.Prj(), p.LineType(), u"A", RandomWalk(8, 3), start);
  qorvLine_C* b = MakeTrack(p.Prj(), p.LineType(), u"B", RandomWalk(4, 4), start);
  qorvLine_C* c = MakeTrack(p.Prj(), p.LineType(), u"C", RandomWalk(4, 5));
  const std::vector<qorvWayPoint_C*> pa = Points(a), pb = Points(b), pc = Points(c);
  const uint32_t goneId = pc[1]->GetId();
  qorvLine_C::DeleteWayPoint(pc[1]);
  pa[1]->SetWord(qorvWayPoint_C::kWNext, static_cast<int32_t>(pb[2]->GetId()), false);  // into another line
  pa[3]->SetWord(qorvWayPoint_C::kWNext, static_cast<int32_t>(goneId), false);          // a deleted point
  pa[5]->SetWord(qorvWayPoint_C::kWNext, 999999, false);                                 // no such id
  pa[2]->SetWord(qorvWayPoint_C::kWGPSLog, 999999, false);                               // no such log
  pa[4]->SetWord(qorvWayPoint_C::kWGPSLog, static_cast<int32_t>(pb[0]->GetGPSLogId()), false);
  const trackwalk::Chain chain(p.Prj()->GetDB());
  for (const std::vector<qorvWayPoint_C*>* pts : {&pa, &pb, &pc}) {
    for (const qorvWayPoint_C* wp : *pts) {
      SCOPED_TRACE(wp->GetId());
      EXPECT_EQ(chain.Next(wp), wp->GetNextWayPoint(-1));
      zqTime_S t1, t2;
      double s1 = -1, s2 = -1;
      const bool has = wp->GetGPSLogData(t1, s1);
      EXPECT_EQ(chain.LogData(wp, t2, s2), has);
      if (has) {
        EXPECT_EQ(t2.GetCount(), t1.GetCount());
        EXPECT_EQ(s2, s1);
      }
    }
  }
  // A next link into another line answers null, while an intact link still gives the following
  // point.
  EXPECT_EQ(chain.Next(pa[1]), nullptr);
  EXPECT_EQ(chain.Next(pa[0]), pa[1]);
  zqTime_S t;
  double speed = 0;
  // A log id taken from another point still yields data, just as the point's own call does.
  EXPECT_TRUE(chain.LogData(pa[4], t, speed));  // another point's record still answers
  // Track C was made without a start time, so its points have no log data.
  EXPECT_FALSE(chain.LogData(pc[0], t, speed));
  // A walker built without a database answers null.
  EXPECT_EQ(trackwalk::Chain(nullptr).Next(pa[0]), nullptr);
}

TEST(TrackOrder, SortingByStartTimeIsStableWithUntimedLinesLast)
{
  Project p;
  qorvLine_C* late = MakeTrack(p.Prj(), p.LineType(), u"late", RandomWalk(2, 21), zqTime_S(kStart.GetCount() + 900));
  qorvLine_C* none1 = MakeTrack(p.Prj(), p.LineType(), u"none1", RandomWalk(2, 22));
  qorvLine_C* early = MakeTrack(p.Prj(), p.LineType(), u"early", RandomWalk(2, 23), kStart);
  qorvLine_C* none2 = MakeTrack(p.Prj(), p.LineType(), u"none2", RandomWalk(2, 24));
  qorvLine_C* sameAsEarly = MakeTrack(p.Prj(), p.LineType(), u"same", RandomWalk(2, 25), kStart);
  zqPtrList_C list;
  for (qorvLine_C* l : {late, none1, early, none2, sameAsEarly})
    list.AddTail(l);
  SortLinesByStartTime(list);
  std::vector<void*> got;
  for (void* l : list)
    got.push_back(l);
  // Timed lines come first in start order, and equal starts keep their list order. Untimed lines
  // go last, also in their list order.
  EXPECT_EQ(got, (std::vector<void*>{early, sameAsEarly, late, none1, none2}));
  // The comparator returns -1, 0 or 1. Two untimed lines compare equal, and an untimed line sorts
  // after a timed one.
  EXPECT_EQ(CompareLinesByStartTime(none1, none2), 0);
  EXPECT_EQ(CompareLinesByStartTime(none1, early), 1);
  EXPECT_EQ(CompareLinesByStartTime(early, none1), -1);
  EXPECT_EQ(CompareLinesByStartTime(early, late), -1);
  EXPECT_EQ(CompareLinesByStartTime(early, sameAsEarly), 0);
}
