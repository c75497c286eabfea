// GraphTrackChoice_test.cpp: the graph's track choice without any window, over a project
// opened through the project manager: a project opened or changed shows its first track
// and lists them all, a selection shows the selected track, the removal of tracks moves
// the shown track as the graph did (next in the list, else the one before, the last shown
// back when none is shown), a removed track that was not shown leaves the list, a pick
// announces event 8 without listing again, and a unit announcement becomes the program's
// current unit.
#include "app/tracks/GraphTrackChoice_C.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/support/ZvTest.h"

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;

class NoDoc_C final : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return false; }
  void SetModifiedFlag(bool) override {}
};

// What the observers heard, in order.
struct Heard_S {
  std::vector<GraphChoiceChange_E> changes;
  std::vector<qorvLine_C*> shown;
  void operator()(const GraphChoiceEvent_S& e)
  {
    changes.push_back(e.m_change);
    if (e.m_change == GraphChoiceChange_E::kShown)
      shown.push_back(e.m_shown);
  }
};

// Event 8 as another part hears it.
struct Selections_S {
  Selections_S() { m_id = NotifyHub_C::GetInstance()->AddListener(&Selections_S::On, this); }
  ~Selections_S() { NotifyHub_C::GetInstance()->RemoveListener(m_id); }
  static int32_t On(int32_t, int32_t code, void* data, void* user)
  {
    if (code == kNotifyTrackSelected)
      static_cast<Selections_S*>(user)->tracks.push_back(static_cast<TrackSelectedMsg_S*>(data)->m_track);
    return 0;
  }
  int32_t m_id = 0;
  std::vector<qorvLine_C*> tracks;
};

class GraphChoice : public testing::Test
{
protected:
  void SetUp() override
  {
    const char* home = std::getenv("ZELVORAN_HOME");
    m_oldHome = home ? home : "";
    setenv("ZELVORAN_HOME", m_home.Path().c_str(), 1);
    ReloadOptions();
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    mgr->CloseActiveProject();
    mgr->SetActiveDoc(&m_doc);
    ASSERT_EQ(mgr->InitPrjMgr(nullptr), kPrjOk);
    zqStrW_C name(u"Trips");
    int32_t code = 0;
    mgr->CreateProject(name, code);
    ASSERT_NE(Prj(), nullptr);
  }
  void TearDown() override
  {
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    mgr->CloseActiveProject();
    mgr->SetActiveDoc(nullptr);
    setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
    ReloadOptions();
    UnitConv_C::GetInstance().SetUnitSystem(UnitConv_C::kMetric);
  }
  static PrjDB_C* Prj() { return PrjMgr_C::GetInstance()->GetPrjDB(); }
  static void Broadcast(int32_t code, void* data = nullptr) { NotifyHub_C::GetInstance()->Broadcast(-1, code, data); }

  // A short track of that name.
  static qorvLine_C* Track(const char16_t* name)
  {
    qorvLine_C* line = CreateLineObject(Prj(), name, GetRouteType(Prj()), nullptr, nullptr);
    qorvWayPoint_C* pred = nullptr;
    for (int i = 0; i < 5; ++i)
      pred = CreateWayPointInLineWithLog(Prj(), line, IntPoint_S(), GeoPoint_S(8.5 + i * 0.001, 47.0, 400), nullptr,
                                         pred, zqTime_S(kT0 + uint64_t(i) * 10000000), 5);
    line->SetStartTime(zqTime_S(kT0));
    return line;
  }
  // The project's tracks in the order it lists them.
  static std::vector<qorvLine_C*> ProjectTracks()
  {
    zqPtrList_C lines;
    Prj()->ListLines(lines, nullptr, true);
    std::vector<qorvLine_C*> out;
    for (void* item : lines)
      out.push_back(static_cast<qorvLine_C*>(item));
    return out;
  }
  static std::vector<uint32_t> Ids(const std::vector<qorvLine_C*>& lines)
  {
    std::vector<uint32_t> ids;
    for (qorvLine_C* l : lines)
      ids.push_back(l->GetId());
    return ids;
  }
  static void Select(qorvLine_C* line)
  {
    TrackSelectedMsg_S msg{line, 1};
    Broadcast(kNotifyTrackSelected, &msg);
  }
  // Deletes tracks as the track list does (event 11, sub-code 2 after each).
  static void Delete(std::vector<qorvLine_C*> lines)
  {
    zqPtrList_C list;
    for (qorvLine_C* l : lines)
      list.AddTail(l);
    trackCmdObj_C::GetInstance()->DeleteTracks(list, -1);
  }

  zvtest::TempDir m_home;
  std::string m_oldHome;
  NoDoc_C m_doc;
};

} // namespace

TEST_F(GraphChoice, ProjectEventsShowTheFirstTrackAndListThemAll)
{
  GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
  Heard_S heard;
  choice.AddObserver(std::ref(heard));
  EXPECT_FALSE(choice.HasShown());
  Track(u"One");
  Track(u"Two");
  Track(u"Three");
  const std::vector<qorvLine_C*> tracks = ProjectTracks();
  ASSERT_EQ(tracks.size(), 3u);
  for (const int32_t code : {kNotifyProjectChanged, kNotifyContentImported}) {
    Select(tracks[2]);
    Broadcast(code);
    EXPECT_TRUE(choice.HasShown());
    EXPECT_EQ(choice.ShownId(), tracks[0]->GetId()) << code;
    EXPECT_EQ(choice.ShownTrack(), tracks[0]) << code;
    EXPECT_EQ(choice.ListedIds(), Ids(tracks)) << code;
    EXPECT_EQ(choice.ListedTracks(), tracks) << code;
    ASSERT_FALSE(heard.shown.empty());
    EXPECT_EQ(heard.shown.back(), tracks[0]);
  }
  // Without a project nothing changes.
  const size_t before = heard.changes.size();
  PrjMgr_C::GetInstance()->CloseActiveProject();
  Broadcast(kNotifyProjectChanged);
  EXPECT_EQ(heard.changes.size(), before);
  EXPECT_EQ(choice.ShownTrack(), nullptr);  // the track went with its project
  EXPECT_TRUE(choice.ListedTracks().empty());
}

TEST_F(GraphChoice, SelectionShowsTheTrackAndNoneKeepsTheLastShown)
{
  GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
  qorvLine_C* one = Track(u"One");
  qorvLine_C* two = Track(u"Two");
  Select(two);
  EXPECT_EQ(choice.ShownTrack(), two);
  EXPECT_EQ(choice.LastShownId(), two->GetId());
  EXPECT_EQ(choice.ListedIds(), Ids({one, two}));
  // A selection lists the project's tracks again: one made since is listed.
  qorvLine_C* three = Track(u"Three");
  Select(nullptr);
  EXPECT_EQ(choice.ShownId(), 0u);
  EXPECT_EQ(choice.ShownTrack(), nullptr);
  EXPECT_EQ(choice.LastShownId(), two->GetId());
  EXPECT_EQ(choice.ListedIds(), Ids({one, two, three}));
}

// The removal cases the graph follows: which track shows after each deletion, from the
// track shown (or none) and the list as it was last made (places in that list).
TEST_F(GraphChoice, RemovalMovesTheShownTrackAsTheGraphDid)
{
  struct Case_S {
    const char* what;
    int shown;                 // index of the selected track, -1: select one then none
    int lastShown;             // with shown -1: the track shown before none
    std::vector<int> deleted;  // deleted in this order
    int expect;                // the track shown after, -1: none
  } cases[] = {
    {"the shown middle one: the next one", 2, 0, {2}, 3},
    {"the shown last one: the one before", 4, 0, {4}, 3},
    {"the shown one and its next: the one after those", 1, 0, {1, 2}, 3},
    {"the shown last two: the one before them", 3, 0, {3, 4}, 2},
    {"none shown, another removed: the last shown comes back", -1, 1, {3}, 1},
    {"none shown, the last shown removed: the next one", -1, 1, {1}, 2},
    {"all of them: none", 0, 0, {0, 1, 2, 3, 4}, -1},
  };
  for (const Case_S& c : cases) {
    GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
      Track(name);
    // The places are those of the project's list, which has an order of its own.
    const std::vector<qorvLine_C*> t = ProjectTracks();
    ASSERT_EQ(t.size(), 5u) << c.what;
    const uint32_t expectId = c.expect >= 0 ? t[size_t(c.expect)]->GetId() : 0;
    if (c.shown >= 0) {
      Select(t[size_t(c.shown)]);
    } else {
      Select(t[size_t(c.lastShown)]);
      Select(nullptr);
    }
    std::vector<qorvLine_C*> gone;
    for (int i : c.deleted)
      gone.push_back(t[size_t(i)]);
    Delete(gone);
    EXPECT_EQ(choice.ShownId(), expectId) << c.what;
    if (expectId) {
      ASSERT_NE(choice.ShownTrack(), nullptr) << c.what;
      EXPECT_EQ(choice.ShownTrack()->GetId(), expectId) << c.what;
    }
    EXPECT_EQ(choice.ListedIds(), Ids(ProjectTracks())) << c.what;
    Delete(ProjectTracks());
  }
}

// A track removed while another is shown leaves the list; the shown one stays.
TEST_F(GraphChoice, RemovedTrackThatWasNotShownLeavesTheList)
{
  GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
  Heard_S heard;
  choice.AddObserver(std::ref(heard));
  qorvLine_C* one = Track(u"One");
  qorvLine_C* two = Track(u"Two");
  qorvLine_C* three = Track(u"Three");
  Select(one);
  heard.changes.clear();
  const uint32_t twoId = two->GetId();
  Delete({two});
  EXPECT_EQ(choice.ShownTrack(), one);
  EXPECT_EQ(choice.ListedIds(), Ids({one, three}));
  EXPECT_EQ(heard.changes, (std::vector{GraphChoiceChange_E::kListed, GraphChoiceChange_E::kObjectsChanged}));
  // Picking the removed track does nothing.
  EXPECT_FALSE(choice.Pick(twoId));
  EXPECT_EQ(choice.ShownTrack(), one);
}

// A pick tells the other parts with event 8 and shows the track, keeping the list as
// it was (a track made since stays unlisted); the choice does not hear itself.
TEST_F(GraphChoice, PickAnnouncesTheTrackAndKeepsTheList)
{
  GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
  Heard_S heard;
  const int observer = choice.AddObserver(std::ref(heard));
  qorvLine_C* one = Track(u"One");
  qorvLine_C* two = Track(u"Two");
  Select(one);
  Track(u"Later");
  Selections_S others;
  heard.changes.clear();
  ASSERT_TRUE(choice.Pick(two->GetId()));
  EXPECT_EQ(others.tracks, std::vector<qorvLine_C*>{two});
  EXPECT_EQ(choice.ShownTrack(), two);
  EXPECT_EQ(choice.ListedIds(), Ids({one, two}));
  EXPECT_EQ(heard.changes, std::vector{GraphChoiceChange_E::kShown});
  // A removed observer hears nothing more.
  choice.RemoveObserver(observer);
  Select(one);
  EXPECT_EQ(heard.changes.size(), 1u);
}

// A unit announcement is kept and becomes the program's current unit with no window;
// object and photo changes reach the observers for the graph's data.
TEST_F(GraphChoice, UnitsBecomeCurrentAndChangesReachTheObservers)
{
  GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
  Heard_S heard;
  choice.AddObserver(std::ref(heard));
  EXPECT_FALSE(choice.UnitSystem().has_value());
  for (int units : {UnitConv_C::kImperial, UnitConv_C::kNautical, UnitConv_C::kMetric}) {
    Broadcast(kNotifyDistanceUnit, &units);
    EXPECT_EQ(choice.UnitSystem(), units);
    EXPECT_EQ(UnitConv_C::GetInstance().GetUnitSystem(), units);
  }
  heard.changes.clear();
  int32_t added = 0;
  Broadcast(kNotifyPhotoListChanged, &added);
  ObjChangedMsg_S moved{kObjWaypointMoved, nullptr, 0};
  Broadcast(kNotifyObjectChanged, &moved);
  EXPECT_EQ(heard.changes, (std::vector{GraphChoiceChange_E::kPhotosChanged, GraphChoiceChange_E::kObjectsChanged}));
}
