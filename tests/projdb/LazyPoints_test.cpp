// LazyPoints_test.cpp: an open leaves the track points and GPS log records unread until
// one of them is first needed. Each case opens two copies of one file: one reads every
// point at once (LoadPoints right after the open), the other lets the case's first step
// reach the points through the ordinary interfaces. After the same steps both must hold
// the same model (segments, boxes, levels, free ids, the root's order of tracks) and, once
// committed, the same rows (the sqlite3 shell's .dump).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::LineNamed;
using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;
using zvtest::FirstDifference;

namespace {

namespace fs = std::filesystem;

const zqTime_S kStart(0x01D9'0000'0000'0000ULL);

// Three tracks over several segments each, an empty track, a placemark: the file both
// twins open.
void MakeSource(Project& p)
{
  MakeTrack(p.Prj(), p.LineType(), u"A", RandomWalk(1300, 3), kStart);
  MakeTrack(p.Prj(), p.LineType(), u"Empty", {});
  MakeTrack(p.Prj(), p.LineType(), u"B", RandomWalk(700, 4, 0.0002, 8.9, 47.1), kStart);
  MakeTrack(p.Prj(), p.LineType(), u"C", RandomWalk(90, 5, 0.001, 7.5, 46.9), kStart);
  p.Commit();
}

qorvType_C* RouteType(PrjDB_C* prj)
{
  return objtest::FindTypeNamed(prj, u"Route");
}

// One copy of the source file opened as a project.
struct Twin_S : objtest::FileCopy {
  explicit Twin_S(const fs::path& source) : FileCopy(source) {}
  // The tracks' model, and their order under the segment root (area queries answer in it).
  std::string Model()
  {
    std::string out = DescribeTracksModelState(*prj);
    zqPtrList_C lines;
    prj->ListLines(lines, nullptr, true);
    for (const LineSegment_S* l = prj->GetRootSegment()->m_firstChild; l; l = l->m_next) {
      for (void* p : lines) {
        auto* line = static_cast<qorvLine_C*>(p);
        if (line->GetSegList() == l)
          out += "root: " + projdbtest::U8(line->GetName()) + "\n";
      }
    }
    return out;
  }
};

struct LazyCase_S {
  const char* what;
  std::function<void(PrjDB_C*)> steps;
};

const LazyCase_S kCases[] = {
    {"count every track's points",
     [](PrjDB_C* prj) {
       zqPtrList_C lines;
       prj->ListLines(lines, nullptr, true);
       for (void* l : lines)
         static_cast<qorvLine_C*>(l)->CountPoints();
     }},
    {"a new track first, the old ones read after it",
     [](PrjDB_C* prj) {
       MakeTrack(prj, RouteType(prj), u"New", RandomWalk(600, 8), kStart);
       LineNamed(prj, u"B")->GetTotalDistance();
     }},
    {"points appended to an old track",
     [](PrjDB_C* prj) {
       std::vector<TrackPointIn_S> in(40);
       const std::vector<GeoPoint_S> walk = RandomWalk(in.size(), 11);
       for (std::size_t k = 0; k < in.size(); ++k) {
         in[k].m_coord = walk[k];
         in[k].m_time = zqTime_S(kStart.GetCount() + (2000 + k) * zqTime_S::kPerSecond);
       }
       std::vector<qorvWayPoint_C*> out(in.size());
       AppendWayPointsWithLog(prj, LineNamed(prj, u"C"), in.data(), in.size(), nullptr, out.data());
     }},
    {"an old track split",
     [](PrjDB_C* prj) { SplitLineAtWayPoint(Points(LineNamed(prj, u"A"))[700], nullptr); }},
    {"a point of an old track deleted, then a new track takes its id",
     [](PrjDB_C* prj) {
       qorvLine_C::DeleteWayPoint(Points(LineNamed(prj, u"B"))[5]);
       MakeTrack(prj, RouteType(prj), u"New", RandomWalk(3, 9), kStart);
     }},
    {"an old track deleted",
     [](PrjDB_C* prj) { DeleteLineTree(LineNamed(prj, u"A"), false); }},
    {"the empty track deleted, its id taken by a new track before any point is read",
     [](PrjDB_C* prj) {
       DeleteLineTree(LineNamed(prj, u"Empty"), false);
       MakeTrack(prj, RouteType(prj), u"New", RandomWalk(20, 10), kStart);
     }},
    {"the project's extent",
     [](PrjDB_C* prj) {
       GeoBounds_S box;
       prj->GetExtent(box);
     }},
    {"waypoints in an area",
     [](PrjDB_C* prj) {
       zqPtrList_C found;
       ObjTypeSet_S types;
       types.Add(kTypeWayPoint);
       GeoBounds_S area;
       area.SetRect(8.4, 47.2, 8.6, 47.4);
       prj->ListObjectsInArea(found, prj->GetGlobalMap(), area, types, nullptr, 17);
     }},
};

TEST(LazyPoints, AnOpenReadsNoPointUntilOneIsNeeded)
{
  Project source;
  MakeSource(source);
  Twin_S twin(source.File());
  qorvDB_C* db = twin.prj->GetDB();
  EXPECT_TRUE(db->HasDeferred(kTypeWayPoint));
  EXPECT_TRUE(db->HasDeferred(kTypeGPSLog));
  // Tracks, their names and their ends' ids are there without the points.
  qorvLine_C* a = LineNamed(twin.prj.get(), u"A");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->GetFirstWPId(), 0u);
  EXPECT_TRUE(db->HasDeferred(kTypeWayPoint));
  EXPECT_EQ(a->CountPoints(), 1300);
  EXPECT_FALSE(db->HasDeferred(kTypeWayPoint));
  EXPECT_EQ(objtest::CheckAllTracks(twin.prj.get()), "");
}

TEST(LazyPoints, EveryPathToThePointsSeesWhatAnEagerOpenSees)
{
  Project source;
  MakeSource(source);
  for (const LazyCase_S& c : kCases) {
    SCOPED_TRACE(c.what);
    Twin_S eager(source.File());
    Twin_S lazy(source.File());
    eager.prj->LoadPoints();
    ASSERT_FALSE(eager.prj->GetDB()->HasDeferred(kTypeWayPoint));
    c.steps(eager.prj.get());
    c.steps(lazy.prj.get());
    EXPECT_EQ(FirstDifference(lazy.Model(), eager.Model()), "");
    EXPECT_EQ(objtest::CheckAllTracks(lazy.prj.get()), "");
    EXPECT_EQ(FirstDifference(lazy.Rows(), eager.Rows()), "");
  }
}

// A deleted point's id waits on the free chain, which only a full read builds: such a
// table is read at the open, and the next point takes that id.
TEST(LazyPoints, ATableWithDeletedRowsIsReadAtOnce)
{
  Project source;
  MakeSource(source);
  const uint32_t freed = Points(source.LineNamed(u"B"))[3]->GetId();
  qorvLine_C::DeleteWayPoint(Points(source.LineNamed(u"B"))[3]);
  source.Commit();
  Twin_S twin(source.File());
  EXPECT_FALSE(twin.prj->GetDB()->HasDeferred(kTypeWayPoint));
  qorvLine_C* line = MakeTrack(twin.prj.get(), RouteType(twin.prj.get()), u"New", RandomWalk(1, 12), kStart);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetFirstWPId(), freed);
}

} // namespace
