// TrackRowRuns_test.cpp: the track edits that write runs of rows (split and its undo,
// merge, a coarse point move or removal with the hidden points it deletes and its undo
// re-creating them) leave the file exactly as the point-by-point writes do: the same
// scene is edited twice, once with runs off and once with them on, and the two files'
// sqlite3 .dump must be identical. Scenes: a long logged track (several segments) with
// placemark links on neighbouring points and on its ends, a track without GPS records,
// and two tracks whose point ids interleave (no run of consecutive ids).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/UndoObj_V.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/tracks/TrackTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::Points;

namespace {

const zqTime_S kT0(0x01D9'0000'0000'0000ULL);

trackCmdObj_C* Cmd()
{
  return trackCmdObj_C::GetInstance();
}

std::string Dump(const std::filesystem::path& file)
{
  return zvtest::RunCaptured({"sqlite3", file.string(), ".dump"}).out;
}

struct Scene_S {
  objtest::Project p;
  tracktest::Recorder_C rec;
  qorvLine_C* a = nullptr;  // 1300 logged points: three segments and more
  qorvLine_C* b = nullptr;  // 400 points without GPS records
  qorvLine_C* c = nullptr;  // c and d: point ids alternate between the two
  qorvLine_C* d = nullptr;

  Scene_S()
  {
    tracktest::ResetUndo();
    PrjDB_C* prj = p.Prj();
    a = tracktest::LoggedTrack(prj, p.LineType(), u"A", objtest::RandomWalk(1300, 3), kT0);
    b = objtest::MakeTrack(prj, p.LineType(), u"B", objtest::RandomWalk(400, 4, 0.0003, 8.6, 47.4));
    b->ComputeWayPointLevels();
    c = CreateLineObject(prj, u"C", p.LineType(), nullptr, nullptr);
    d = CreateLineObject(prj, u"D", p.LineType(), nullptr, nullptr);
    const std::vector<GeoPoint_S> walk = objtest::RandomWalk(600, 5, 0.0003, 8.7, 47.2);
    for (std::size_t i = 0; i < walk.size(); ++i) {
      const zqTime_S t(kT0.GetCount() + i * zqTime_S::kPerSecond);
      CreateWayPointInLineWithLog(prj, i % 2 ? d : c, IntPoint_S(), walk[i], nullptr, nullptr, t, 7.0);
    }
    c->SetStartTime(kT0);
    d->SetStartTime(zqTime_S(kT0.GetCount() + zqTime_S::kPerSecond));
    c->ComputeWayPointLevels();
    d->ComputeWayPointLevels();
    const std::vector<qorvWayPoint_C*> pts = Points(a);
    for (std::size_t i : {std::size_t{0}, std::size_t{100}, std::size_t{101}, std::size_t{700}, pts.size() - 1})
      tracktest::RichPlacemark(prj, p.PoiType(), u"at " + std::u16string(1, u'0' + i % 10), pts[i]->GetCoord(),
                               pts[i]);
    tracktest::RichPlacemark(prj, p.PoiType(), u"on b", Points(b)[150]->GetCoord(), Points(b)[150]);
  }
};

// The first point from index from on that is visible at the level and has hidden
// points on both sides.
qorvWayPoint_C* CoarsePoint(qorvLine_C* line, std::size_t from, int level = 3)
{
  const std::vector<qorvWayPoint_C*> pts = Points(line);
  auto hidden = [&](std::size_t i) { return pts[i]->GetLevel() < 0 || pts[i]->GetLevel() > level; };
  for (std::size_t i = std::max<std::size_t>(from, 1); i + 1 < pts.size(); ++i)
    if (!hidden(i) && hidden(i - 1) && hidden(i + 1))
      return pts[i];
  return nullptr;
}

bool Move(qorvWayPoint_C* p, int level)
{
  return p && Cmd()->MoveObject(p, GeoPoint_S(p->GetLon() + 0.002, p->GetLat() - 0.001, 0), level)->IsTrue();
}

// A move at the coarsest level from the given one on that hides points around the
// point moved.
bool MoveCoarse(qorvLine_C* line, std::size_t from, int level)
{
  for (int l = level; l <= 17; ++l)
    if (qorvWayPoint_C* p = CoarsePoint(line, from, l))
      return Move(p, l);
  return false;
}

bool Remove(qorvWayPoint_C* p, int level)
{
  zqPtrList_C list;
  list.AddTail(p);
  return p && Cmd()->RemoveObject(list, level)->IsTrue();
}

bool Split(qorvWayPoint_C* p)
{
  return Cmd()->SplitTrack(p)->IsTrue();
}

struct Case_S {
  const char* name;
  std::function<bool(Scene_S&)> edit;
  int undoRedo;  // after the edit: undo, redo, undo ... this many steps
};

const Case_S kCases[] = {
  {"split in the middle (segments cross it)", [](Scene_S& s) { return Split(Points(s.a)[650]); }, 3},
  {"split at the first point", [](Scene_S& s) { return Split(Points(s.a).front()); }, 2},
  {"split before the last point", [](Scene_S& s) { return Split(Points(s.a).end()[-2]); }, 1},
  {"split at a segment joint", [](Scene_S& s) { return Split(Points(s.a)[511]); }, 1},
  {"split before linked points", [](Scene_S& s) { return Split(Points(s.a)[99]); }, 3},
  {"split with interleaved ids", [](Scene_S& s) { return Split(Points(s.c)[150]); }, 2},
  {"split without GPS records", [](Scene_S& s) { return Split(Points(s.b)[200]); }, 1},
  {"merge with interleaved ids",
   [](Scene_S& s) {
     zqPtrList_C list;
     list.AddTail(s.c);
     list.AddTail(s.d);
     return Cmd()->MergeTrack(list)->IsTrue();
   },
   0},
  {"move at 3 over linked points", [](Scene_S& s) { return Move(CoarsePoint(s.a, 102), 3); }, 3},
  {"move at 3 near the start", [](Scene_S& s) { return Move(CoarsePoint(s.a, 1), 3); }, 1},
  {"move the first point at 3", [](Scene_S& s) { return Move(Points(s.a).front(), 3); }, 1},
  {"move the last point at 3", [](Scene_S& s) { return Move(Points(s.a).back(), 3); }, 1},
  {"coarse move without GPS records", [](Scene_S& s) { return MoveCoarse(s.b, 140, 3); }, 3},
  {"coarse move with interleaved ids", [](Scene_S& s) { return MoveCoarse(s.c, 100, 3); }, 1},
  {"move at 17", [](Scene_S& s) { return Move(Points(s.a)[300], 17); }, 1},
  {"remove at 3 over a segment joint", [](Scene_S& s) { return Remove(CoarsePoint(s.a, 505), 3); }, 3},
  {"remove the last point at 3", [](Scene_S& s) { return Remove(Points(s.a).back(), 3); }, 1},
};

// The scene edited by the case with runs on or off: the committed file's dump.
std::string RunCase(const Case_S& c, bool runs)
{
  SetTrackRowRuns(runs);
  Scene_S s;
  EXPECT_TRUE(c.edit(s));
  EXPECT_EQ(objtest::CheckAllTracks(s.p.Prj()), "");
  for (int i = 0; i < c.undoRedo; ++i) {
    EXPECT_TRUE((i % 2 == 0 ? DoUndo() : DoRedo())->IsTrue()) << "step " << i;
    EXPECT_EQ(objtest::CheckAllTracks(s.p.Prj()), "") << "step " << i;
  }
  SetTrackRowRuns(true);
  tracktest::ResetUndo();
  s.p.Commit();
  EXPECT_EQ(objtest::CteChainProblems(s.p.File()), "");
  return Dump(s.p.File());
}

TEST(TrackRowRuns, EachEditWritesTheFileThePointByPointWritesWrite)
{
  for (const Case_S& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string onePerPoint = RunCase(c, false);
    const std::string inRuns = RunCase(c, true);
    EXPECT_GT(onePerPoint.size(), 100000u);
    EXPECT_EQ(zvtest::FirstDifference(inRuns, onePerPoint), "");
  }
}

} // namespace
