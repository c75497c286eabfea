// TrackCmd_test.cpp: the track commands on real project files, driven through their
// bodies: every edit kind followed by undo gives back the start (canonical content dump)
// and a redo gives back the edit; the track invariants hold after every step; the
// commands' results, journal lines, undo records and events; and the faults mended
// (records that a reused id cannot fool, a split undone in recorded order, undo that
// restores what the edit changed).
#include "app/tracks/trackCmdObj_C.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/UndoObj_V.h"
#include "app/shell/cmdMgr_C.h"
#include "app/tracks/TrackIdMap.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/tracks/TrackTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using namespace tracktest;
using objtest::CheckAllTracks;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;

namespace {

const zqTime_S kT0(0x01D9'0000'0000'0000ULL);

trackCmdObj_C* Cmd()
{
  return trackCmdObj_C::GetInstance();
}

// A project with two logged tracks (200 and 30 points), a placemark linked into the
// first track, one with photos and one on its own.
struct Scene_S {
  Project p;
  Recorder_C rec;
  qorvLine_C* a = nullptr;
  qorvLine_C* b = nullptr;
  qorvPOI_C* linked = nullptr;
  qorvPOI_C* photo = nullptr;
  qorvPOI_C* alone = nullptr;

  Scene_S()
  {
    ResetUndo();
    a = LoggedTrack(p.Prj(), p.LineType(), u"A", RandomWalk(200, 7), kT0);
    b = LoggedTrack(p.Prj(), p.LineType(), u"B", RandomWalk(30, 8, 0.0003, 8.6, 47.4),
                    zqTime_S(kT0.GetCount() + 3600 * zqTime_S::kPerSecond));
    linked = RichPlacemark(p.Prj(), p.PoiType(), u"linked", Points(a)[50]->GetCoord(), Points(a)[50]);
    photo = RichPlacemark(p.Prj(), p.PoiType(), u"photo", GeoPoint_S(8.51, 47.31, 400), nullptr);
    alone = RichPlacemark(p.Prj(), p.PoiType(), u"alone", GeoPoint_S(8.52, 47.32, 410), nullptr);
    rec.m_photos.m_photos[photo] = {u"/photos/a.jpg", u"/photos/b.jpg"};
    rec.m_photos.m_positions[photo] = GeoPoint_S(8.51, 47.31, 400);
  }
  std::string Dump()
  {
    p.Commit();
    return CanonicalDump(p.File());
  }
  // The point that is not hidden at level 5 and has hidden points on both sides.
  qorvWayPoint_C* CoarseVisiblePoint()
  {
    std::vector<qorvWayPoint_C*> pts = Points(a);
    for (std::size_t i = 2; i + 2 < pts.size(); ++i) {
      const int l = pts[i]->GetLevel();
      if (l >= 0 && l <= 5 && (pts[i - 1]->GetLevel() < 0 || pts[i - 1]->GetLevel() > 5) &&
          (pts[i + 1]->GetLevel() < 0 || pts[i + 1]->GetLevel() > 5))
        return pts[i];
    }
    return pts[pts.size() / 2];
  }
};

struct Edit_S {
  const char* name;
  std::function<bool(Scene_S&)> run;
};

// Every edit kind.
const Edit_S kEdits[] = {
  {"split", [](Scene_S& s) { return Cmd()->SplitTrack(Points(s.a)[80])->IsTrue(); }},
  {"move point at 17",
   [](Scene_S& s) { return Cmd()->MoveObject(Points(s.a)[50], GeoPoint_S(8.6, 47.35, 0), 17)->IsTrue(); }},
  {"move point at 5",
   [](Scene_S& s) { return Cmd()->MoveObject(s.CoarseVisiblePoint(), GeoPoint_S(8.6, 47.35, 500), 5)->IsTrue(); }},
  {"move placemark",
   [](Scene_S& s) { return Cmd()->MoveObject(s.photo, GeoPoint_S(9.0, 48.0, 300), 17)->IsTrue(); }},
  {"remove first point",
   [](Scene_S& s) {
     zqPtrList_C l;
     l.AddTail(Points(s.a).front());
     return Cmd()->RemoveObject(l, 17)->IsTrue();
   }},
  {"remove point at 5",
   [](Scene_S& s) {
     zqPtrList_C l;
     l.AddTail(s.CoarseVisiblePoint());
     return Cmd()->RemoveObject(l, 5)->IsTrue();
   }},
  {"remove linked point",
   [](Scene_S& s) {
     zqPtrList_C l;
     l.AddTail(Points(s.a)[50]);
     return Cmd()->RemoveObject(l, 17)->IsTrue();
   }},
  {"remove placemarks",
   [](Scene_S& s) {
     zqPtrList_C l;
     l.AddTail(s.photo);
     l.AddTail(s.linked);
     return Cmd()->RemoveObject(l, 17)->IsTrue();
   }},
  {"remove track",
   [](Scene_S& s) {
     zqPtrList_C l;
     l.AddTail(s.a);
     return Cmd()->RemoveObject(l, 17)->IsTrue();
   }},
  {"remove track and placemark",
   [](Scene_S& s) {
     zqPtrList_C l;
     l.AddTail(s.b);
     l.AddTail(s.alone);
     l.AddTail(s.a);
     return Cmd()->RemoveObject(l, 17)->IsTrue();
   }},
};

void PrintTo(const Edit_S& e, std::ostream* os)
{
  *os << e.name;
}

// Every edit kind, a test each on a project of its own (each dumps it five times):
// edit, undo, redo, undo again.
class EveryEdit : public ::testing::TestWithParam<Edit_S> {};

} // namespace

TEST_P(EveryEdit, UndoesToTheStartAndRedoesToTheEdit)
{
  const Edit_S& e = GetParam();
  Scene_S s;
  const std::string start = s.Dump();
  ASSERT_TRUE(e.run(s));
  EXPECT_EQ(CheckAllTracks(s.p.Prj()), "");
  const std::string edited = s.Dump();
  EXPECT_NE(edited, start);
  ASSERT_TRUE(DoUndo()->IsTrue());
  EXPECT_EQ(CheckAllTracks(s.p.Prj()), "");
  EXPECT_EQ(zvtest::FirstDifference(s.Dump(), start), "");
  ASSERT_TRUE(DoRedo()->IsTrue());
  EXPECT_EQ(CheckAllTracks(s.p.Prj()), "");
  EXPECT_EQ(zvtest::FirstDifference(s.Dump(), edited), "");
  ASSERT_TRUE(DoUndo()->IsTrue());
  EXPECT_EQ(zvtest::FirstDifference(s.Dump(), start), "");
  EXPECT_EQ(CheckAllTracks(s.p.Prj()), "");
}

INSTANTIATE_TEST_SUITE_P(TrackCmd, EveryEdit, ::testing::ValuesIn(kEdits));

TEST(TrackCmd, CoarseMoveDeletesHiddenNeighboursAndOneUndoRestores)
{
  Scene_S s;
  qorvWayPoint_C* point = s.CoarseVisiblePoint();
  const int before = s.a->CountPoints();
  const GeoPoint_S old = point->GetCoord();
  ASSERT_TRUE(Cmd()->MoveObject(point, GeoPoint_S(8.6, 47.35, 500), 5)->IsTrue());
  // The dragged point now joins its visible neighbours with straight legs.
  EXPECT_LT(s.a->CountPoints(), before);
  EXPECT_EQ(point->FindPrevAtLevel(-1), point->FindPrevAtLevel(5));
  EXPECT_EQ(point->GetNextWayPoint(-1), point->GetNextWayPoint(5));
  EXPECT_EQ(GetUndoDepth(), 1);
  DoUndo();
  EXPECT_EQ(s.a->CountPoints(), before);
  EXPECT_EQ(point->GetCoord().m_lon, old.m_lon);
  EXPECT_EQ(point->GetCoord().m_alt, old.m_alt);
}

TEST(TrackCmd, SplitAtLastPointJournalsFalseAndStillBroadcasts)
{
  zvtest::TempDir dir;
  const std::u16string journal = projdbtest::U16((dir / "cmdLog.cmd").string());
  cmdMgr_C::GetInstance()->Open(journal.c_str(), nullptr, 0, nullptr);
  Scene_S s;
  CmdResult_S* r = Cmd()->SplitTrack(Points(s.a).back());
  cmdMgr_C::GetInstance()->CloseFiles();
  EXPECT_EQ(r->status, kCmdFailed);
  EXPECT_EQ(GetUndoDepth(), 0);
  EXPECT_EQ(s.rec.m_events, (std::vector<std::string>{"11/0", "8"}));
  std::u16string text;
  ASSERT_TRUE(cmdMgr_C::ReadJournalText(journal.c_str(), text));
  EXPECT_NE(text.find(u"splitTrack("), std::u16string::npos);
  EXPECT_EQ(Cmd()->SplitTrack(nullptr)->status, kCmdNotRun);
}

TEST(TrackCmd, MergeEmptiesBothStacksAndAnEmptyListFails)
{
  Scene_S s;
  Cmd()->MoveObject(s.alone, GeoPoint_S(9, 48, 0), 17);
  ASSERT_EQ(GetUndoDepth(), 1);
  zqPtrList_C tracks;
  tracks.AddTail(s.b);
  tracks.AddTail(s.a);
  EXPECT_TRUE(Cmd()->MergeTrack(tracks)->IsTrue());
  EXPECT_EQ(GetUndoDepth(), 0);
  EXPECT_EQ(GetRedoDepth(), 0);
  EXPECT_TRUE(s.b->IsDeleted());
  EXPECT_EQ(s.a->CountPoints(), 230);
  zqPtrList_C none;
  EXPECT_EQ(Cmd()->MergeTrack(none)->status, kCmdFailed);
}

TEST(TrackCmd, MoveRefusesBadCoordinatesAndLeavesTracks)
{
  Scene_S s;
  struct Case_S {
    const char* what;
    GeoPoint_S at;
  } refused[] = {{"NaN latitude", GeoPoint_S(8.5, std::nan(""), 0)},
                 {"longitude 181", GeoPoint_S(181, 47, 0)},
                 {"latitude -91", GeoPoint_S(8, -91, 0)},
                 {"infinite altitude", GeoPoint_S(8, 47, INFINITY)}};
  for (const Case_S& c : refused)
    EXPECT_EQ(Cmd()->MoveObject(s.alone, c.at, 17)->status, kCmdNotRun) << c.what;
  EXPECT_EQ(GetUndoDepth(), 0);
  const std::string start = s.Dump();
  EXPECT_EQ(Cmd()->MoveObject(s.a, GeoPoint_S(9, 48, 0), 17)->status, kCmdNotRun);
  EXPECT_EQ(s.Dump(), start);
}

TEST(TrackCmd, RemovingAPointKeepsOrRemovesTheTrackByWhatStaysVisible)
{
  Scene_S s;
  qorvLine_C* three = LoggedTrack(s.p.Prj(), s.p.LineType(), u"three",
                                  {GeoPoint_S(8, 47, 0), GeoPoint_S(8.001, 47.0001, 0), GeoPoint_S(8.002, 47, 0)}, kT0);
  zqPtrList_C l;
  l.AddTail(Points(three)[1]);
  ASSERT_TRUE(Cmd()->RemoveObject(l, 0)->IsTrue());
  EXPECT_FALSE(three->IsDeleted());
  EXPECT_EQ(three->CountPoints(), 2);
  EXPECT_EQ(GetUndoDepth(), 1);
  // Removing one of the two left leaves one visible point: the track goes too.
  l.AddTail(Points(three)[0]);
  ASSERT_TRUE(Cmd()->RemoveObject(l, 0)->IsTrue());
  EXPECT_TRUE(three->IsDeleted());
  EXPECT_EQ(GetUndoDepth(), 4);  // point, track, the batch
  DoUndo();
  qorvLine_C* back = s.p.LineNamed(u"three");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->CountPoints(), 2);
  EXPECT_EQ(GetUndoDepth(), 1);
}

TEST(TrackCmd, RemovingOnePlacemarkPushesOneRecord)
{
  Scene_S s;
  zqPtrList_C l;
  l.AddTail(s.photo);
  ASSERT_TRUE(Cmd()->RemoveObject(l, 17)->IsTrue());
  EXPECT_EQ(l.GetCount(), 0);
  EXPECT_EQ(GetUndoDepth(), 1);
  EXPECT_EQ(s.rec.m_events, (std::vector<std::string>{"3", "11/4"}));
  DoUndo();
  qorvPOI_C* back = nullptr;
  for (const auto& [poi, paths] : s.rec.m_photos.m_photos)
    if (!poi->IsDeleted() && std::u16string(poi->GetName()) == u"photo")
      back = poi;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(s.rec.m_photos.m_photos[back], (std::vector<std::u16string>{u"/photos/a.jpg", u"/photos/b.jpg"}));
}

TEST(TrackCmd, ObjectPropertySetsOnlyWhatIsGiven)
{
  Scene_S s;
  qorvVStyle_C* style = FindObjectVStyle(s.p.Prj(), s.alone);
  ObjectInfo_S info;
  info.m_description = u"new words";
  ASSERT_TRUE(Cmd()->ObjectProperty(info, s.alone)->IsTrue());
  EXPECT_EQ(std::u16string(s.alone->GetName()), u"alone");
  EXPECT_EQ(std::u16string(style->GetIconName()), u"flag.png");
  zqPtrList_C values;
  s.alone->ListValues(values, nullptr);
  ASSERT_EQ(values.GetCount(), 1);
  EXPECT_EQ(std::u16string(static_cast<qorvValue_C*>(*values.begin())->GetText()), u"new words");
  // The same description changes nothing; the event comes all the same; no undo.
  const std::string before = s.Dump();
  s.rec.m_events.clear();
  ASSERT_TRUE(Cmd()->ObjectProperty(info, s.alone)->IsTrue());
  EXPECT_EQ(s.Dump(), before);
  EXPECT_EQ(s.rec.m_events, (std::vector<std::string>{"11/0"}));
  EXPECT_EQ(GetUndoDepth(), 0);
  info.m_name = u"renamed";
  info.m_iconName = u"star.png";
  ASSERT_TRUE(Cmd()->ObjectProperty(info, s.alone)->IsTrue());
  EXPECT_EQ(std::u16string(s.alone->GetName()), u"renamed");
  EXPECT_EQ(std::u16string(style->GetIconName()), u"star.png");
}

// An icon name becomes a file name: a path or a control character is refused unjournalled.
TEST(TrackCmd, ObjectPropertyRefusesIconNamesThatAreNoBareFileNames)
{
  zvtest::TempDir dir;
  const std::u16string journal = projdbtest::U16((dir / "cmdLog.cmd").string());
  cmdMgr_C::GetInstance()->Open(journal.c_str(), nullptr, 0, nullptr);
  Scene_S s;
  for (const char16_t* bad : {u"../evil.png", u"a/b.png", u"a\\b.png", u"..", u".", u"x\ny.png"}) {
    ObjectInfo_S info;
    info.m_iconName = bad;
    EXPECT_EQ(Cmd()->ObjectProperty(info, s.alone)->status, kCmdNotRun);
  }
  EXPECT_EQ(Cmd()->ObjectProperty(ObjectInfo_S(), s.a)->status, kCmdNotRun);
  cmdMgr_C::GetInstance()->CloseFiles();
  std::u16string text;
  cmdMgr_C::ReadJournalText(journal.c_str(), text);
  EXPECT_EQ(text.find(u"objectProperty"), std::u16string::npos);
  EXPECT_EQ(std::u16string(FindObjectVStyle(s.p.Prj(), s.alone)->GetIconName()), u"flag.png");
}

// Regression: records named objects by id, so a placemark deleted outside undo whose id
// a new placemark took was moved back by the undo of the old one's move.
TEST(TrackCmd, AReusedIdIsNeverTakenForTheRecordedObject)
{
  Scene_S s;
  const uint32_t id = s.alone->GetId();
  ASSERT_TRUE(Cmd()->MoveObject(s.alone, GeoPoint_S(9, 48, 0), 17)->IsTrue());
  DeletePOIWithLinks(s.alone);
  qorvPOI_C* stranger =
    CreatePOIObject(s.p.Prj(), u"stranger", s.p.PoiType(), IntPoint_S(), GeoPoint_S(7, 46, 0), nullptr, false);
  ASSERT_EQ(stranger->GetId(), id);
  DoUndo();
  EXPECT_EQ(stranger->GetGeoPoint().m_lon, 7.0);
  EXPECT_EQ(stranger->GetGeoPoint().m_lat, 46.0);
  DoRedo();
  EXPECT_EQ(stranger->GetGeoPoint().m_lon, 7.0);
}

// Regression: the undo merged the parts by start time, so a second part that starts
// earlier (the logger clock stepped back) came first and the track was left as "A-2".
TEST(TrackCmd, SplitUndoJoinsThePartsInRecordedOrder)
{
  Scene_S s;
  std::vector<qorvWayPoint_C*> pts = Points(s.b);
  // The second half was logged with a clock one day behind.
  for (std::size_t i = 15; i < pts.size(); ++i) {
    zqTime_S t;
    double v = 0;
    pts[i]->GetGPSLogData(t, v);
    pts[i]->GetGPSLog()->SetTime(zqTime_S(t.GetCount() - 24ULL * 3600 * zqTime_S::kPerSecond), true);
  }
  const std::string start = s.Dump();
  ASSERT_TRUE(Cmd()->SplitTrack(pts[14])->IsTrue());
  DoUndo();
  EXPECT_FALSE(s.b->IsDeleted());
  EXPECT_EQ(std::u16string(s.b->GetName()), u"B");
  EXPECT_EQ(zvtest::FirstDifference(s.Dump(), start), "");
}

// Regression: undoing a placemark move left its map position and its photo's position
// where the move put them, so a later geotag wrote the wrong place into the photo.
TEST(TrackCmd, PlacemarkMoveUndoRestoresMapAndPhotoPositions)
{
  Scene_S s;
  const IntPoint_S mapPos = s.photo->GetMapPoint();
  ASSERT_TRUE(Cmd()->MoveObject(s.photo, GeoPoint_S(9, 48, 0), 17)->IsTrue());
  EXPECT_EQ(s.rec.m_photos.m_positions[s.photo].m_lon, 9.0);
  DoUndo();
  EXPECT_EQ(s.photo->GetMapPoint().m_x, mapPos.m_x);
  EXPECT_EQ(s.photo->GetMapPoint().m_y, mapPos.m_y);
  EXPECT_EQ(s.rec.m_photos.m_positions[s.photo].m_lon, 8.51);
  DoRedo();
  EXPECT_EQ(s.rec.m_photos.m_positions[s.photo].m_lon, 9.0);
}

TEST(TrackCmd, PaneDeletionAndDriftCorrectionEmptyTheStacks)
{
  Scene_S s;
  Cmd()->MoveObject(s.alone, GeoPoint_S(9, 48, 0), 17);
  zqPtrList_C tracks;
  tracks.AddTail(s.b);
  Cmd()->DeleteTracks(tracks, -1);
  EXPECT_TRUE(s.b->IsDeleted());
  EXPECT_EQ(GetUndoDepth(), 0);
  Cmd()->MoveObject(s.alone, GeoPoint_S(9.1, 48, 0), 17);
  Cmd()->CorrectDrift(s.a);
  EXPECT_EQ(GetUndoDepth(), 0);
  EXPECT_EQ(CheckAllTracks(s.p.Prj()), "");
}

// Regression: removing a line group pushed a track record whose undo brought back an
// empty track in its place.
TEST(TrackCmd, RemoveSkipsLineGroups)
{
  Scene_S s;
  qorvDB_C* db = s.p.DB();
  qorvObject_C* rec = db->NewLine(kTypeLine, u"group", s.p.LineType(), nullptr, nullptr, s.p.Prj()->GetGlobalMap(), 1);
  ASSERT_NE(rec, nullptr);
  const std::string start = s.Dump();
  zqPtrList_C l;
  l.AddTail(rec);
  EXPECT_TRUE(Cmd()->RemoveObject(l, 17)->IsTrue());
  EXPECT_EQ(GetUndoDepth(), 0);
  EXPECT_FALSE(rec->IsDeleted());
  EXPECT_EQ(s.Dump(), start);
}
