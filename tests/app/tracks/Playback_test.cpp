// Playback_test.cpp: the track slider and the playback state machine on real tracks:
// positions, times and points of the slider, the events of a playback tick (9 then 13,
// rising times), the stop after the end, and the photo slide show's pauses with fake
// photos and a recording listener on a bus of the test's own.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackPlayback_C.h"
#include "app/tracks/TrackSlider_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::Project;

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;
constexpr uint64_t kSec = 10000000;

// A track of n points, seconds[i] apart from kT0 (1 s each without a list).
qorvLine_C* Track(Project& p, int n, int64_t step = 1)
{
  qorvLine_C* line = CreateLineObject(p.Prj(), u"T", p.LineType(), nullptr, nullptr);
  qorvWayPoint_C* pred = nullptr;
  for (int i = 0; i < n; ++i)
    pred = CreateWayPointInLineWithLog(p.Prj(), line, IntPoint_S(), GeoPoint_S(8 + i * 1e-4, 47, 300), nullptr, pred,
                                       zqTime_S(kT0 + uint64_t(i * step) * kSec), 5);
  line->SetStartTime(zqTime_S(kT0));
  return line;
}

zqTime_S TimeOf(const qorvWayPoint_C* p)
{
  zqTime_S t;
  double s = 0;
  p->GetGPSLogData(t, s);
  return t;
}

struct Listener_S {
  explicit Listener_S(NotifyHub_C& hub) : m_hub(hub) { m_id = hub.AddListener(&Listener_S::On, this); }
  ~Listener_S() { m_hub.RemoveListener(m_id); }
  static int32_t On(int32_t, int32_t code, void* data, void* user)
  {
    auto* self = static_cast<Listener_S*>(user);
    std::string e = std::to_string(code);
    if (code == 9)
      self->m_times.push_back(TimeOf(static_cast<PointMsg_S*>(data)->m_point).GetCount());
    if (code == 13)
      self->m_lastLon = static_cast<PointCoordMsg_S*>(data)->m_lon;
    if (code == 17)
      e += static_cast<SlideShowMsg_S*>(data)->m_show ? "/show" : "/hide";
    self->m_events.push_back(e);
    return 0;
  }
  NotifyHub_C& m_hub;
  int32_t m_id = 0;
  std::vector<std::string> m_events;
  std::vector<uint64_t> m_times;
  double m_lastLon = 0;
};

// Photos at fixed UTC times, named by key; each on the heap, so a removed one is freed
// and a stale pointer to it shows under the address sanitizer.
struct Photos_C : SlideShowPhotos_V {
  struct Photo_S {
    std::u16string key;
    zqTime_S time;
  };
  std::vector<std::unique_ptr<Photo_S>> list;
  void Set(std::vector<Photo_S> photos)
  {
    list.clear();
    for (auto& p : photos)
      list.push_back(std::make_unique<Photo_S>(p));
  }
  void Remove(const std::u16string& key)
  {
    std::erase_if(list, [&](const auto& p) { return p->key == key; });
  }
  void* First() override { return list.empty() ? nullptr : list[0].get(); }
  void* Next(void* p) override
  {
    for (size_t i = 0; i + 1 < list.size(); ++i)
      if (list[i].get() == p)
        return list[i + 1].get();
    return nullptr;
  }
  zqTime_S UtcTime(void* p) override { return static_cast<Photo_S*>(p)->time; }
  std::u16string KeyOf(void* p) override { return static_cast<Photo_S*>(p)->key; }
  void* Find(const std::u16string& key) override
  {
    for (const auto& p : list)
      if (p->key == key)
        return p.get();
    return nullptr;
  }
};

zqTime_S At(int64_t seconds)
{
  return zqTime_S(kT0 + uint64_t(seconds) * kSec);
}

} // namespace

TEST(TrackSlider, PositionsTimesAndPoints)
{
  Project p;
  qorvLine_C* line = Track(p, 101, 10);  // 1000 s
  TrackSlider_C s;
  EXPECT_EQ(s.GetTimeOffset(), 0);
  EXPECT_EQ(s.GetWayPointAtPos(), nullptr);
  s.SetTrack(line);
  s.SetPos(1000);
  EXPECT_EQ(s.TimeText(), u"0hr 16min 40sec");
  // 1000 s / 1000 positions: position 15 is 15 s, between the points at 10 and 20 s.
  s.SetPos(15);
  EXPECT_EQ(TimeOf(s.GetWayPointAtPos()).GetCount(), kT0 + 20 * kSec);
  struct { int64_t seconds; int pos; } times[] = {{-5, 0}, {0, 0}, {500, 500}, {1500, 1500}};
  for (const auto& t : times)
    EXPECT_EQ(s.PositionOfTime(zqTime_S(kT0 + uint64_t(t.seconds * int64_t(kSec)))), t.pos) << t.seconds;
  // Advance: 995 + 40 lands on 1000, the next call goes to 0 and says so.
  s.SetPos(995);
  EXPECT_TRUE(s.Advance(40));
  EXPECT_EQ(s.GetPos(), 1000);
  EXPECT_FALSE(s.Advance(40));
  EXPECT_EQ(s.GetPos(), 0);
  // A point of another track inside the span moves the slider.
  qorvLine_C* other = Track(p, 3, 300);
  zqPtrList_C pts;
  other->CollectWayPoints(pts, false, -1);
  EXPECT_TRUE(s.FollowPoint(static_cast<qorvWayPoint_C*>(pts.GetAt(1))));
  EXPECT_EQ(s.GetPos(), 300);
}

TEST(TrackSlider, JointPointIsFoundInTheEarlierSegment)
{
  Project p;
  qorvLine_C* line = Track(p, 1000, 1);  // segments of 512 points sharing a joint
  LineSegment_S* first = line->GetFirstSegment();
  ASSERT_NE(first, nullptr);
  TrackSlider_C s;
  s.SetTrack(line);
  // The joint's time, 511 s of 999: a position whose offset lands on it exactly.
  const qorvWayPoint_C* joint = first->m_last;
  const int64_t jointOffset = int64_t(TimeOf(joint).GetCount() - kT0);
  for (int pos = 0; pos <= 1000; ++pos) {
    s.SetPos(pos);
    if (s.GetTimeOffset() == jointOffset) {
      EXPECT_EQ(s.GetWayPointAtPos(), joint);
      return;
    }
  }
  // No position lands on the joint exactly: the point found is the first at or after it.
  s.SetPos(512);
  EXPECT_GE(TimeOf(s.GetWayPointAtPos()).GetCount(), kT0 + uint64_t(s.GetTimeOffset()));
}

TEST(TrackSlider, ZeroDurationAndMissingTimes)
{
  Project p;
  qorvLine_C* single = Track(p, 1);
  TrackSlider_C s;
  s.SetTrack(Track(p, 11, 100));
  s.SetTrack(single);
  EXPECT_EQ(s.GetDuration(), 0);
  EXPECT_EQ(s.PositionOfTime(zqTime_S(kT0 + 50 * kSec)), 0);
  // A track without any record: start and end are 0, not the previous track's.
  qorvLine_C* bare = CreateLineObject(p.Prj(), u"B", p.LineType(), nullptr, nullptr);
  CreateWayPointInLine(p.Prj(), bare, IntPoint_S(), GeoPoint_S(8, 47, 0), nullptr, nullptr);
  s.SetTrack(Track(p, 11, 100));
  s.SetTrack(bare);
  EXPECT_EQ(s.GetStart().GetCount(), 0u);
  EXPECT_EQ(s.GetDuration(), 0);
  s.SetPos(500);
  EXPECT_EQ(s.GetWayPointAtPos(), nullptr);
}

TEST(TrackPlayback, TicksSendPointsThenStopAfterTheEnd)
{
  Project p;
  NotifyHub_C hub;
  Listener_S rec(hub);
  TrackSlider_C slider;
  slider.SetTrack(Track(p, 101, 10));
  TrackPlayback_C play(slider, &hub, 100, 101);
  play.SetSpeedIndex(0);  // 40 a tick
  play.Toggle();
  ASSERT_TRUE(play.IsPlaying());
  int ticks = 0;
  while (play.IsPlaying() && ticks < 100) {
    play.Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 26);  // 25 ticks to 1000, the 26th goes to 0 and stops
  EXPECT_EQ(slider.GetPos(), 0);
  ASSERT_GE(rec.m_events.size(), 4u);
  EXPECT_EQ(rec.m_events[0], "9");
  EXPECT_EQ(rec.m_events[1], "13");
  for (size_t i = 1; i + 1 < rec.m_times.size(); ++i)
    EXPECT_LT(rec.m_times[i - 1], rec.m_times[i]);
  // Play resumes from the slider's position; a second Toggle stops.
  slider.SetPos(600);
  play.Toggle();
  play.Tick();
  EXPECT_EQ(slider.GetPos(), 640);
  play.Toggle();
  EXPECT_FALSE(play.IsPlaying());
  EXPECT_EQ(TrackPlayback_C::StepOfSpeed(-1), 10);
}

TEST(TrackPlayback, SlideShowPausesAtPhotos)
{
  Project p;
  NotifyHub_C hub;
  Listener_S rec(hub);
  TrackSlider_C slider;
  slider.SetTrack(Track(p, 101, 10));  // 1 s a position
  Photos_C photos;
  photos.Set({{u"a", At(5)}, {u"b", At(2000)}});
  TrackPlayback_C play(slider, &hub, 100, 101);
  play.SetPhotos(&photos);
  play.SetSlideShow(true);
  play.SetSpeedIndex(0);
  play.Toggle();
  // Five positions ahead on "Very fast": one tick moves exactly five, the next pauses.
  EXPECT_TRUE(play.Tick());
  EXPECT_EQ(slider.GetPos(), 5);
  rec.m_events.clear();
  EXPECT_FALSE(play.Tick());
  EXPECT_TRUE(play.IsPaused());
  EXPECT_EQ(play.Countdown(), 35);
  std::vector<std::string> events = rec.m_events;
  for (int i = 2; i <= 36; ++i) {
    EXPECT_FALSE(play.Tick());
    EXPECT_EQ(slider.GetPos(), 5);
    if (i == 6 || i == 30)
      events.push_back(rec.m_events.back());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"4", "17/show", "17/hide"}));
  EXPECT_FALSE(play.IsPaused());
  EXPECT_EQ(play.SlidePhoto(), u"b");
  // The next photo lies after the track's end: never reached, playback runs to the end.
  int ticks = 0;
  while (play.IsPlaying() && ticks < 100) {
    play.Tick();
    ++ticks;
  }
  EXPECT_FALSE(play.IsPaused());
  EXPECT_EQ(slider.GetPos(), 0);

  // A photo before the slider's position pauses at once, where the slider stands.
  photos.Set({{u"a", At(1)}});
  slider.SetPos(300);
  play.Toggle();
  play.Tick();
  EXPECT_TRUE(play.IsPaused());
  EXPECT_EQ(slider.GetPos(), 300);
}

// A photo removed while the show waits at it or shows it: the pause ends (a shown photo
// is hidden), nothing touches the removed photo, and the show goes on to the next photo
// after its time. Removing the photo still ahead moves on the same way.
TEST(TrackPlayback, PhotoRemovedDuringAPause)
{
  struct Case {
    int pauseTicks;  // ticks into the pause before the removal
    std::vector<std::string> events;
  };
  const Case cases[] = {
    {2, {"4"}},                     // before it is shown
    {10, {"4", "17/show", "17/hide"}},  // while shown: hidden at once
    {32, {"4", "17/show", "17/hide"}},  // after the hide
  };
  for (const Case& c : cases) {
    Project p;
    NotifyHub_C hub;
    Listener_S rec(hub);
    TrackSlider_C slider;
    slider.SetTrack(Track(p, 101, 10));
    Photos_C photos;
    photos.Set({{u"a", At(5)}, {u"b", At(5)}, {u"c", At(40)}});
    TrackPlayback_C play(slider, &hub, 100, 101);
    play.SetPhotos(&photos);
    play.SetSlideShow(true);
    play.SetSpeedIndex(0);
    play.Toggle();
    play.Tick();
    rec.m_events.clear();
    for (int i = 0; i < c.pauseTicks; ++i)
      play.Tick();
    ASSERT_TRUE(play.IsPaused());
    ASSERT_EQ(play.SlidePhoto(), u"a");
    photos.Remove(u"a");
    play.Tick();
    std::vector<std::string> slideEvents;
    for (const std::string& e : rec.m_events)
      if (e == "4" || e.starts_with("17"))
        slideEvents.push_back(e);
    EXPECT_EQ(slideEvents, c.events) << c.pauseTicks;
    // "b" shares the removed photo's time and is skipped; "c" (40 s) is next.
    EXPECT_EQ(play.SlidePhoto(), u"c") << c.pauseTicks;
    EXPECT_FALSE(play.IsPaused()) << c.pauseTicks;
    int ticks = 0;
    while (!play.IsPaused() && ticks++ < 100)
      play.Tick();
    EXPECT_EQ(slider.GetPos(), 40) << c.pauseTicks;

    // The photo ahead removed: the next one takes its place, none left ends the show.
    photos.Remove(u"c");
    play.Tick();
    EXPECT_EQ(play.SlidePhoto(), u"") << c.pauseTicks;
    EXPECT_FALSE(play.IsPaused()) << c.pauseTicks;
  }
}
