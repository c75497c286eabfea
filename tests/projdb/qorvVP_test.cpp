// qorvVP_test.cpp: line links: the chain ends after every insert and delete, the place a
// link takes at a waypoint, what goes with a deleted link, and random runs whose stored
// chains the real sqlite3 shell walks after a reopen.
#include "projdb/qorvVP_C.h"

#include <random>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::CheckAllTracks;
using objtest::CteChainProblems;
using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;

namespace {

// Each test gets an 8-point random-walk track L and one placemark P; pts is built from line, so
// the member order matters.
struct LinkFixture : ::testing::Test {
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"L", RandomWalk(8, 1));
  std::vector<qorvWayPoint_C*> pts = Points(line);
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(1, 2), GeoPoint_S(8, 47, 0), nullptr, false);

  // Inserts a link on L tying P to waypoint pts[point] after the anchor; a null anchor puts it
  // after the last link.
  qorvVP_C* After(qorvVP_C* anchor, int point)
  {
    return PrjDB_C::InsertVPAfter(p.Prj(), u"v", nullptr, line, poi, pts[point], anchor);
  }
  // Follows next links from the line's first link; the cap of 100 stops a looping chain from
  // hanging the test.
  std::vector<uint32_t> Chain()
  {
    std::vector<uint32_t> ids;
    for (qorvVP_C* v = line->GetFirstVP(); v && ids.size() < 100; v = v->GetNextVP())
      ids.push_back(v->GetId());
    return ids;
  }
};

} // namespace

TEST_F(LinkFixture, FirstInsertIsBothEndsAndLaterInsertsMoveOnlyTheEndTheyTouch)
{
  // Into an empty chain the first link is both the start and the end.
  qorvVP_C* a = After(nullptr, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(line->GetStartVPId(), a->GetId());
  EXPECT_EQ(line->GetEndVPId(), a->GetId());
  qorvVP_C* c = After(nullptr, 5);  // without anchor: after the last link
  EXPECT_EQ(line->GetEndVPId(), c->GetId());
  // Inserting after a middle link leaves both end ids as they were.
  qorvVP_C* b = After(a, 3);        // after a middle link
  EXPECT_EQ(line->GetStartVPId(), a->GetId());
  EXPECT_EQ(line->GetEndVPId(), c->GetId());
  EXPECT_EQ(Chain(), (std::vector<uint32_t>{a->GetId(), b->GetId(), c->GetId()}));
  EXPECT_EQ(line->GetVP(), a);     // a line's GetVP is its first link
  EXPECT_EQ(a->GetVP(), b);        // a link's is its next one
  EXPECT_EQ(c->GetVP(), nullptr);
  EXPECT_EQ(b->GetPOI(), poi);
  EXPECT_EQ(b->GetWayPoint(), pts[3]);
  EXPECT_EQ(b->GetLine(), line);
  // An empty string means the track check found no problem.
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}

TEST_F(LinkFixture, DeletingTheMiddleLinkClosesTheChainInMemoryAndInTheFile)
{
  qorvVP_C* a = After(nullptr, 1);
  qorvVP_C* b = After(nullptr, 3);
  qorvVP_C* c = After(nullptr, 5);
  const uint32_t aId = a->GetId(), cId = c->GetId();
  // Deleting b makes a point straight at c.
  b->Delete();
  EXPECT_EQ(a->GetNextId(), cId);
  p.Commit();
  // After the commit, a's fVPID column holds c's id, so the relinked next pointer reached the
  // file.
  EXPECT_EQ(projdbtest::Sqlite(p.File(), "SELECT fVPID FROM VP WHERE fID=" + std::to_string(aId) + ";"),
            std::to_string(cId));
  // An empty result means every stored chain walks whole in SQL.
  EXPECT_EQ(CteChainProblems(p.File()), "");
  p.Reopen();
  // The line is looked up again by name after the reopen.
  line = p.LineNamed(u"L");
  EXPECT_EQ(Chain(), (std::vector<uint32_t>{aId, cId}));
  // The last of two goes: the first becomes the last; the only one goes: both ends 0.
  static_cast<qorvVP_C*>(p.DB()->FindObject(kTypeVP, cId))->Delete();
  EXPECT_EQ(line->GetEndVPId(), aId);
  static_cast<qorvVP_C*>(p.DB()->FindObject(kTypeVP, aId))->Delete();
  EXPECT_EQ(line->GetStartVPId(), 0u);
  EXPECT_EQ(line->GetEndVPId(), 0u);
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
}

TEST_F(LinkFixture, LinksAtWaypointsFollowThePointsOrderAndTheFirstPointGoesToTheHead)
{
  qorvVP_C* at5 = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"5", nullptr, line, poi, pts[5]);
  qorvVP_C* at2 = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"2", nullptr, line, poi, pts[2]);
  qorvVP_C* at7 = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"7", nullptr, line, poi, pts[7]);
  qorvVP_C* at5b = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"5b", nullptr, line, poi, pts[5]);
  qorvVP_C* at0 = PrjDB_C::AddVPAtWayPoint(p.Prj(), u"0", nullptr, line, poi, pts[0]);
  // The chain follows the waypoints' order: the link at pts[0] becomes the head, and a second link
  // at pts[5] (5b) goes before the one already there.
  EXPECT_EQ(Chain(), (std::vector<uint32_t>{at0->GetId(), at2->GetId(), at5b->GetId(), at5->GetId(), at7->GetId()}));
  zqPtrList_C onFive;
  EXPECT_EQ(pts[5]->ListVPs(onFive), 2);
  // The newest link at a waypoint is its first.
  EXPECT_EQ(pts[5]->GetFirstVP(), at5b);
  // FindVPBefore gives the last link at a waypoint earlier than the one given: for pts[5] that is
  // at2, for pts[1] at0, and pts[0] has nothing before it.
  EXPECT_EQ(line->FindVPBefore(pts[5]), at2);
  EXPECT_EQ(line->FindVPBefore(pts[1]), at0);
  EXPECT_EQ(line->FindVPBefore(pts[0]), nullptr);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}

TEST_F(LinkFixture, RefusesMissingArgumentsAndAnchorsOfAnotherLine)
{
  qorvLine_C* other = MakeTrack(p.Prj(), p.LineType(), u"O", RandomWalk(3, 2));
  // A link on another line, used below as an anchor for L, must be refused.
  qorvVP_C* foreign = PrjDB_C::InsertVPAfter(p.Prj(), u"f", nullptr, other, poi, Points(other)[0], nullptr);
  EXPECT_EQ(PrjDB_C::InsertVPAfter(nullptr, u"v", nullptr, line, poi, pts[0], nullptr), nullptr);
  EXPECT_EQ(PrjDB_C::InsertVPAfter(p.Prj(), u"v", nullptr, nullptr, poi, pts[0], nullptr), nullptr);
  EXPECT_EQ(PrjDB_C::InsertVPAfter(p.Prj(), u"v", nullptr, line, poi, nullptr, nullptr), nullptr);
  EXPECT_EQ(PrjDB_C::InsertVPAfter(p.Prj(), u"v", nullptr, line, poi, pts[0], foreign), nullptr);
  EXPECT_EQ(PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v", nullptr, line, poi, nullptr), nullptr);
  // None of the refused calls left a link on L.
  EXPECT_EQ(line->GetStartVPId(), 0u);
  // A link may name no placemark (a plain track point mark).
  EXPECT_NE(PrjDB_C::InsertVPAtHead(p.Prj(), u"v", nullptr, line, nullptr, pts[0]), nullptr);
}

TEST_F(LinkFixture, DeletedLinkTakesItsValuesAndTheLinesHangingOnIt)
{
  qorvVP_C* vp = After(nullptr, 2);
  qorvType_C* vpType = PrjDB_C::AddType(p.Prj(), u"Stop", u"Stop", nullptr, nullptr, 9, true);
  qorvValDef_C* def = PrjDB_C::AddValDef(p.Prj(), u"Why", vpType, 12, false);
  qorvValue_C* value = PrjDB_C::AddValue(p.Prj(), u"coffee", vp, def);
  zqPtrList_C values;
  EXPECT_EQ(vp->ListValues(values, vpType), 1);
  // The detour line is hung on vp, which ListSubLines confirms below.
  qorvObject_C* rec = p.DB()->NewLine(kTypeLine, u"detour", p.LineType(), nullptr, vp, nullptr, 0);
  zqPtrList_C subs;
  EXPECT_EQ(vp->ListSubLines(subs), 1);
  // Deleting the link takes its value and the line hung on it, but not the placemark it names.
  vp->Delete();
  EXPECT_TRUE(value->IsDeleted());
  EXPECT_TRUE(rec->IsDeleted());
  EXPECT_FALSE(poi->IsDeleted());
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}

// The fixed seed 5 makes the run repeatable: 600 random edits over three 60-point tracks, with the
// whole model checked after every step.
TEST(LinkRandom, ChainsStayWholeThroughRandomLinkAndPointEditsAndAReopen)
{
  Project p;
  std::mt19937 rng(5);
  qorvPOI_C* poi = CreatePOIObject(p.Prj(), u"P", p.PoiType(), IntPoint_S(1, 2), GeoPoint_S(8, 47, 0), nullptr, false);
  std::vector<qorvLine_C*> lines;
  for (int i = 0; i < 3; ++i)
    lines.push_back(MakeTrack(p.Prj(), p.LineType(), u"L" + projdbtest::U16(std::to_string(i)),
                              RandomWalk(60, 10 + i)));
  for (int step = 0; step < 600; ++step) {
    qorvLine_C* line = lines[rng() % lines.size()];
    std::vector<qorvWayPoint_C*> pts = Points(line);
    zqPtrList_C vps;
    line->ListVPs(vps);
    // Weights: 2 in 5 add a link at a random waypoint, 1 in 5 deletes a random link, 1 deletes a
    // waypoint and 1 inserts one.
    switch (rng() % 5) {
    case 0: case 1:
      ASSERT_NE(PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v", nullptr, line, poi, pts[rng() % pts.size()]), nullptr);
      break;
    case 2:
      if (!vps.IsEmpty())
        static_cast<qorvVP_C*>(vps.GetAt(static_cast<int32_t>(rng() % vps.GetCount())))->Delete();
      break;
    case 3:
      // Waypoints are deleted only while more than two remain.
      if (pts.size() > 2)
        qorvLine_C::DeleteWayPoint(pts[rng() % pts.size()]);
      break;
    default:
      // The new waypoint is placed relative to a randomly picked existing point.
      CreateWayPointInLine(p.Prj(), line, IntPoint_S(), GeoPoint_S(8.5, 47.3, 1), nullptr, pts[rng() % pts.size()]);
      break;
    }
    // The step number in the message shows which edit broke a chain.
    ASSERT_EQ(CheckAllTracks(p.Prj()), "") << "step " << step;
  }
  // The chains are checked first in the committed file, then in the model loaded after a reopen.
  p.Commit();
  EXPECT_EQ(CteChainProblems(p.File()), "");
  p.Reopen();
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
}
