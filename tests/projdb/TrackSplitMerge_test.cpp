// TrackSplitMerge_test.cpp: splitting a track after a point and merging tracks (sorted
// by start time or in the order given) on real project files: points keep their ids and
// records, line links follow their points, the emptied lines leave no property behind,
// and every track passes the invariant checker and the sqlite3 chain walk afterwards.
#include "projdb/track/qorvLine_C.h"

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"

using objtest::CheckAllTracks;
using objtest::CteChainProblems;
using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;

namespace {

// Fixed start time for the timed tracks. The tests only compare it and add offsets to it, so its
// exact value plays no part in any expectation.
const zqTime_S kT0(0x01D9'0000'0000'0000ULL);
// One hour in zqTime_S counts as these tests use it. Added to kT0.GetCount(), it staggers track
// starts so that the start-time order of a merge is known in advance.
constexpr uint64_t kHour = 36'000'000'000ULL;

// Lists point ids in chain order. Comparing these vectors is how the tests check that split and
// merge keep each point's identity and order.
std::vector<uint32_t> Ids(qorvLine_C* line)
{
  std::vector<uint32_t> ids;
  for (qorvWayPoint_C* p : Points(line))
    ids.push_back(p->GetId());
  return ids;
}

// Walks the link chain from the line's first link and stops once it reaches the line's end link
// id. The cap of 1000 ends the walk if a damaged chain loops or never reaches that id.
std::vector<uint32_t> ChainVPIds(qorvLine_C* line)
{
  std::vector<uint32_t> ids;
  for (qorvVP_C* vp = line->GetFirstVP(); vp && ids.size() < 1000; vp = vp->GetNextVP()) {
    ids.push_back(vp->GetId());
    if (vp->GetId() == line->GetEndVPId())
      break;
  }
  return ids;
}

// Checks the in-memory invariants first, then commits, so that the sqlite3 chain walk reads a file
// that holds every edit made so far.
void ExpectSound(Project& p)
{
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
}

// The same seed always gives the same walk, so each test's point layout is reproducible.
qorvLine_C* Track(Project& p, const char16_t* name, std::size_t n, zqTime_S start, uint32_t seed)
{
  return MakeTrack(p.Prj(), p.LineType(), name, RandomWalk(n, seed), start);
}

} // namespace

TEST(TrackSplit, LastPointRefusedFirstPointLeavesOnePoint)
{
  Project p;
  qorvLine_C* line = Track(p, u"A", 6, kT0, 1);
  const std::vector<uint32_t> before = Ids(line);
  // A non-null sentinel that is never dereferenced. The next check then proves that a refused
  // split writes nullptr into the out pointer.
  qorvLine_C* added = reinterpret_cast<qorvLine_C*>(1);
  EXPECT_FALSE(SplitLineAtWayPoint(Points(line).back(), &added));
  EXPECT_EQ(added, nullptr);
  EXPECT_FALSE(SplitLineAtWayPoint(nullptr, &added));
  EXPECT_EQ(Ids(line), before);

  // Splitting after the first of six points leaves the original with that point alone, and the new
  // line takes the other five in order.
  ASSERT_TRUE(SplitLineAtWayPoint(Points(line).front(), &added));
  EXPECT_EQ(Ids(line), std::vector<uint32_t>{before[0]});
  EXPECT_EQ(Ids(added), std::vector<uint32_t>(before.begin() + 1, before.end()));
  ExpectSound(p);
}

TEST(TrackSplit, NamesStyleTimesAndLevelsOfBothParts)
{
  Project p;
  qorvLine_C* line = Track(p, u"A", 40, kT0, 2);
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), line);
  style->SetFColor(10, 20, 30, 255);
  style->SetWidth(5);
  style->SetPattern(2);
  style->SetIconName(u"track.png");
  zqTime_S oldStart;
  ASSERT_TRUE(line->GetStartTime(oldStart));
  qorvWayPoint_C* at = Points(line)[14];
  qorvLine_C* added = nullptr;
  // After splitting at point 14, the original ends at that point and the new line holds points 15
  // to 39, so the counts add back to 40.
  ASSERT_TRUE(SplitLineAtWayPoint(at, &added));
  // The new part is named after the old one with "-2" appended. Splitting that part again appends
  // another "-2" instead of counting up.
  EXPECT_EQ(std::u16string(added->GetName()), u"A-2");
  EXPECT_EQ(line->GetLastWPId(), at->GetId());
  EXPECT_EQ(line->CountPoints() + added->CountPoints(), 40);
  zqTime_S t;
  ASSERT_TRUE(added->GetStartTime(t));
  zqTime_S logged;
  double speed = 0;
  // The new line's start time must equal the fix logged on its first point, while the original
  // keeps its old start.
  Points(added).front()->GetGPSLogData(logged, speed);
  EXPECT_EQ(t, logged);
  ASSERT_TRUE(line->GetStartTime(t));
  EXPECT_EQ(t, oldStart);
  // The style is copied into a separate record with equal colour, width, pattern and icon, rather
  // than shared between the two lines.
  qorvVStyle_C* copy = FindObjectVStyle(p.Prj(), added);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, style);
  EXPECT_EQ(copy->GetFColorPacked(), style->GetFColorPacked());
  EXPECT_EQ(copy->GetWidth(), 5);
  EXPECT_EQ(copy->GetPattern(), 2);
  EXPECT_EQ(std::u16string(copy->GetIconName()), u"track.png");
  // After the split, the end points of both parts carry level 0.
  for (qorvLine_C* l : {line, added}) {
    EXPECT_EQ(Points(l).front()->GetLevel(), 0);
    EXPECT_EQ(Points(l).back()->GetLevel(), 0);
  }
  qorvLine_C* again = nullptr;
  ASSERT_TRUE(SplitLineAtWayPoint(Points(added)[3], &again));
  EXPECT_EQ(std::u16string(again->GetName()), u"A-2-2");
  ExpectSound(p);
}

TEST(TrackSplit, LinksFollowTheirPoints)
{
  Project p;
  qorvLine_C* line = Track(p, u"A", 5, kT0, 3);
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(), GeoPoint_S(8.5, 47.3, 0), nullptr, false);
  std::vector<qorvWayPoint_C*> pts = Points(line);
  // Both links sit on point 1 and form a two-link chain. Splitting after point 0 sends point 1 to
  // the new line, so the whole chain must move with it.
  qorvVP_C* a = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"a", nullptr, line, poi, pts[1]);
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"b", nullptr, line, poi, pts[1]);
  const std::vector<uint32_t> chain = ChainVPIds(line);
  ASSERT_EQ(chain.size(), 2u);
  qorvLine_C* added = nullptr;
  ASSERT_TRUE(SplitLineAtWayPoint(pts[0], &added));
  // Once no link is left on the original, its start and end link ids read zero.
  EXPECT_EQ(line->GetStartVPId(), 0u);
  EXPECT_EQ(line->GetEndVPId(), 0u);
  EXPECT_EQ(ChainVPIds(added), chain);
  // The link's own line id must follow too, not just the chain ends.
  EXPECT_EQ(a->GetLineId(), added->GetId());
  ExpectSound(p);
}

TEST(TrackMerge, EarliestTakesAllInTimeOrderAndOthersGo)
{
  Project p;
  qorvLine_C* late = Track(p, u"late", 7, zqTime_S(kT0.GetCount() + 2 * kHour), 4);
  qorvLine_C* early = Track(p, u"early", 5, kT0, 5);
  qorvLine_C* middle = Track(p, u"middle", 6, zqTime_S(kT0.GetCount() + kHour), 6);
  std::vector<uint32_t> want = Ids(early);
  for (qorvLine_C* l : {middle, late})
    for (uint32_t id : Ids(l))
      want.push_back(id);
  // Each timed line carries start-time int properties ("t1" and "t2"). The two lines merged away
  // must take four properties with them.
  const uint32_t props = p.DB()->CountObjects(kTypePropInt, true);
  zqPtrList_C list;
  list.AddTail(late);
  list.AddTail(early);
  list.AddTail(middle);
  // The list is in the order late, early, middle. The earliest-starting line becomes the target
  // and takes the others' points in start-time order, and the list shrinks to that one entry.
  EXPECT_EQ(MergeLines(list), early);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Ids(early), want);
  EXPECT_TRUE(late->IsDeleted());
  EXPECT_TRUE(middle->IsDeleted());
  // The emptied lines' start-time properties went with them.
  EXPECT_EQ(p.DB()->CountObjects(kTypePropInt, true), props - 4);
  ExpectSound(p);
}

TEST(TrackMerge, OneLineUnchangedEmptyListNull)
{
  Project p;
  qorvLine_C* line = Track(p, u"A", 5, kT0, 7);
  const std::vector<uint32_t> before = Ids(line);
  zqPtrList_C list;
  // An empty list gives nullptr. A single line comes back unchanged, with its points untouched.
  EXPECT_EQ(MergeLines(list), nullptr);
  list.AddTail(line);
  EXPECT_EQ(MergeLines(list), line);
  EXPECT_EQ(Ids(line), before);
}

TEST(TrackMerge, LinksJoinAfterTargetWithoutLinks)
{
  Project p;
  qorvLine_C* a = Track(p, u"A", 4, kT0, 8);
  qorvLine_C* b = Track(p, u"B", 4, zqTime_S(kT0.GetCount() + kHour), 9);
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(), GeoPoint_S(8.5, 47.3, 0), nullptr, false);
  qorvVP_C* v1 = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"1", nullptr, b, poi, Points(b)[1]);
  qorvVP_C* v2 = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"2", nullptr, b, poi, Points(b)[3]);
  zqPtrList_C list;
  list.AddTail(b);
  list.AddTail(a);
  // A starts earlier, so it is the target even though it is listed second. Having no links of its
  // own, it takes B's first and last links as its start and end links.
  ASSERT_EQ(MergeLines(list), a);
  EXPECT_EQ(a->GetStartVPId(), v1->GetId());
  EXPECT_EQ(a->GetEndVPId(), v2->GetId());
  ExpectSound(p);
}

// A list naming one track twice, a group and an empty first track: the repeat would
// append the track to itself (a looping chain); the empty target takes the first point.
TEST(TrackMerge, RepeatsGroupsAndEmptyTargetAreHandled)
{
  Project p;
  qorvLine_C* empty = CreateLineObject(p.Prj(), u"E", p.LineType(), nullptr, nullptr);
  qorvLine_C* a = Track(p, u"A", 4, zqTime_S(), 10);
  qorvLine_C* b = Track(p, u"B", 3, zqTime_S(), 11);
  std::vector<uint32_t> want = Ids(a);
  for (uint32_t id : Ids(b))
    want.push_back(id);
  zqPtrList_C list;
  // A and B each appear twice. The expected ids hold each of them once, so every repeat must be
  // skipped rather than appended again.
  for (qorvLine_C* l : {empty, a, a, b, b})
    list.AddTail(l);
  // The empty first line stays the target, and its first-point id becomes A's first point.
  ASSERT_EQ(JoinLinesInOrder(list), empty);
  EXPECT_EQ(Ids(empty), want);
  EXPECT_EQ(empty->GetFirstWPId(), want.front());
  ExpectSound(p);
}

// The order given is kept: a later part that starts earlier still goes after the first.
TEST(TrackMerge, JoinKeepsTheGivenOrder)
{
  Project p;
  qorvLine_C* first = Track(p, u"A", 4, zqTime_S(kT0.GetCount() + kHour), 12);
  qorvLine_C* second = Track(p, u"A-2", 4, kT0, 13);
  std::vector<uint32_t> want = Ids(first);
  for (uint32_t id : Ids(second))
    want.push_back(id);
  zqPtrList_C list;
  list.AddTail(first);
  list.AddTail(second);
  // Second starts an hour earlier, yet the list order decides. The first line is returned and
  // keeps its name "A".
  ASSERT_EQ(JoinLinesInOrder(list), first);
  EXPECT_EQ(std::u16string(first->GetName()), u"A");
  EXPECT_EQ(Ids(first), want);
  ExpectSound(p);
}
