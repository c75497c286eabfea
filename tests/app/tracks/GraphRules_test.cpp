// GraphRules_test.cpp: the speed/altitude graph's small cases on data made in place:
// value axes, zoom limits, scroll ends, stopped time and climbs, signed times on tracks
// that run backwards, clicks against drags, the x ticks, the cursor's ends, the read-out
// box's side and the panel's texts. The random tracks are checked in Graph_test.cpp.
#include <cmath>

#include <gtest/gtest.h>

#include "app/tracks/GraphModel_C.h"
#include "app/tracks/GraphPaint.h"

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;
constexpr uint64_t kSec = 10000000;
int g_tags[4096];

// Points 0.001 degrees of longitude apart at the given seconds, speeds and altitudes.
GraphTrackIn_S Data(const std::vector<int64_t>& secs, const std::vector<double>& speeds,
                    const std::vector<double>& alts)
{
  GraphTrackIn_S d;
  for (size_t i = 0; i < secs.size(); ++i) {
    GraphPointIn_S p;
    p.m_hasLog = true;
    p.m_time = zqTime_S(kT0 + uint64_t(secs[i]) * kSec);
    p.m_speed = speeds.empty() ? 5 : speeds[i];
    p.m_coord = GeoPoint_S(8.0 + 0.001 * double(i), 47.0, alts.empty() ? 100 : alts[i]);
    p.m_point = &g_tags[i];
    d.m_points.push_back(p);
    d.m_totalKm += i ? GeoPoint_S::DistanceKm(d.m_points[i - 1].m_coord, p.m_coord) : 0;
  }
  d.m_hasStart = d.m_hasEnd = !secs.empty();
  if (!secs.empty()) {
    d.m_start = d.m_points.front().m_time;
    d.m_end = d.m_points.back().m_time;
  }
  return d;
}

std::vector<double> Rising(int n)
{
  std::vector<double> v;
  for (int i = 0; i < n; ++i)
    v.push_back(5 + 3 * i);
  return v;
}

std::vector<int64_t> Seconds(int n, int64_t step = 1)
{
  std::vector<int64_t> s;
  for (int i = 0; i < n; ++i)
    s.push_back(i * step);
  return s;
}

struct Shown_S {
  GraphModel_C g{0};
  explicit Shown_S(const GraphTrackIn_S& d, bool byTime = true, int w = 645, int h = 300)
  {
    g.SetClientSize(w, h);
    g.SetXByTime(byTime);
    g.ShowData(d);
    g.Update();
  }
};

// Records what is drawn.
struct Canvas_C : GraphCanvas_V {
  struct Text_S {
    std::u16string text;
    GraphRect_S r;
    Align align;
  };
  std::vector<Text_S> texts;
  std::vector<std::array<int, 5>> lines;  // x1 y1 x2 y2 rgb
  void FillRect(const GraphRect_S&, uint32_t) override {}
  void Line(int x1, int y1, int x2, int y2, uint32_t rgb, int, bool) override
  {
    lines.push_back({x1, y1, x2, y2, int(rgb)});
  }
  void Polyline(const std::vector<GraphPixel_S>&, uint32_t, int) override {}
  void Mark(int, int, uint32_t) override {}
  void TextExtent(const std::u16string& t, int& w, int& h) override
  {
    w = int(t.size()) * 7;
    h = 14;
  }
  void Text(const std::u16string& t, const GraphRect_S& r, Align a, uint32_t, uint32_t) override
  {
    texts.push_back({t, r, a});
  }
  void Thumbnail(const std::u16string&, int, int) override {}
};

} // namespace

TEST(GraphRules, AxisScales)
{
  struct Case_S {
    int kind;
    int64_t min, max, step, base;
  } cases[] = {
    {kGraphAltitude, 120, 120, 10, 120},   // a flat 120 m: 120 to 170
    {kGraphSpeed, 0, 4530, 1000, 0},       // 0 to 45.3 km/h: 0 to 50
    {kGraphAltitude, -30, 200, 50, -50},   // -50 to 200
    {kGraphNone, 0, 0, 10, -20},           // no candidates
    {kGraphAltitude, 0, 900000, 50000, -100000},  // beyond every candidate
  };
  for (const Case_S& c : cases) {
    int64_t step = 0, base = 0;
    ComputeAxisScale(c.kind, c.min, c.max, step, base);
    EXPECT_EQ(step, c.step) << c.min << ".." << c.max;
    EXPECT_EQ(base, c.base) << c.min << ".." << c.max;
  }
  Shown_S s(Data(Seconds(4), {0, 10, 45.3, 20}, {}));
  const auto& labels = s.g.Curve(0).m_labels;
  EXPECT_EQ(std::vector<std::u16string>(labels.begin(), labels.end()),
            (std::vector<std::u16string>{u"0", u"10", u"20", u"30", u"40", u"50"}));
}

TEST(GraphRules, ZoomAndScrollLimits)
{
  Shown_S s(Data(Seconds(101, 10), {}, {}));  // 1000 s
  GraphModel_C& g = s.g;
  EXPECT_EQ(g.FullRange(), 1000);
  EXPECT_FALSE(g.ZoomOutEnabled());
  g.ZoomIn();
  EXPECT_EQ(g.ViewLength(), 500);
  EXPECT_EQ(g.ViewStart(), 250);
  // Scroll to the right end with a page of 250: position 749.
  g.ShowData(Data(Seconds(101, 10), {}, {}));
  g.ZoomIn();
  g.ZoomIn();  // length 250
  EXPECT_EQ(g.GetScrollPage(), 250);
  EXPECT_TRUE(g.OnScroll(7, 0));
  EXPECT_EQ(g.GetScrollPos(), 749);
  EXPECT_EQ(g.ViewStart(), 749);
  EXPECT_FALSE(g.OnScroll(9, 0));  // an unknown code does nothing
  // The page reaching 1000 keeps the position at 0.
  g.ShowData(Data(Seconds(101, 10), {}, {}));
  g.OnScroll(7, 0);
  EXPECT_EQ(g.GetScrollPos(), 0);
  EXPECT_EQ(g.ViewStart(), 0);
  // Zooming in down to the minimum length of 5; at 5 the start still moves by 1.
  for (int i = 0; i < 7; ++i)
    g.ZoomIn();
  EXPECT_EQ(g.ViewLength(), 7);  // 1000 -> 500 -> 250 -> 125 -> 62 -> 31 -> 15 -> 7
  g.ZoomIn();
  EXPECT_EQ(g.ViewLength(), 5);  // 3 would be below the minimum
  const int64_t start = g.ViewStart();
  g.ZoomIn();
  EXPECT_EQ(g.ViewLength(), 5);
  EXPECT_EQ(g.ViewStart(), start + 1);
  EXPECT_TRUE(g.ZoomInEnabled() == (5 * 1000 >= 1000));
  g.OnScroll(6, 0);
  g.ZoomOut();
  EXPECT_EQ(g.ViewStart(), 0);
  EXPECT_EQ(g.ViewLength(), 10);
}

TEST(GraphRules, StoppedTimeAndClimbs)
{
  struct Case_S {
    const char* what;
    std::vector<int64_t> secs;
    std::vector<double> speeds;
    int64_t stoppedSeconds;
  } cases[] = {
    {"one slow sample", {0, 10, 20}, {5, 0.5, 5}, 0},
    {"a slow run", {0, 10, 20, 30, 40}, {5, 0.5, 0.8, 0.3, 5}, 20},
    {"61 s apart while moving", {0, 61}, {5, 5}, 61},
    {"60 s apart", {0, 60}, {5, 5}, 0},
    {"3500 km/h counts as slow", {0, 10, 20, 30}, {5, 3500, 3500, 5}, 10},
    {"ends inside a slow run", {0, 10, 20, 35}, {5, 0.2, 0.2, 0.2}, 25},
    {"clock steps back inside a run", {0, 30, 10, 40}, {5, 0.5, 0.5, 5}, 0},
  };
  for (const Case_S& c : cases) {
    Shown_S s(Data(c.secs, c.speeds, {}));
    EXPECT_EQ(s.g.StoppedTime(), c.stoppedSeconds * int64_t(kSec)) << c.what;
  }
  Shown_S fast(Data({0, 10, 20, 30}, {5, 3500, 3500, 5}, {}));
  EXPECT_EQ(fast.g.MaxSpeed(), 5);
  EXPECT_EQ(fast.g.Samples()[1].m_value[0], 350000);  // the curve keeps the logged speed

  Shown_S hills(Data(Seconds(7), {}, {100, 105, 100, 110, 120, 115, 100}));
  EXPECT_EQ(hills.g.Ascent(), 20);
  EXPECT_EQ(hills.g.Descent(), 20);
  Shown_S flat(Data(Seconds(5), {}, {100, 109, 95, 108, 92}));
  EXPECT_EQ(flat.g.Ascent(), 0);
  EXPECT_EQ(flat.g.Descent(), 0);
  EXPECT_EQ(StatisticsTexts(flat.g).size(), 6u);  // three rows
  GraphModel_C speedOnly(0);
  speedOnly.SetCurveKind(1, kGraphNone);
  speedOnly.ShowData(Data(Seconds(7), {}, {100, 105, 100, 110, 120, 115, 100}));
  speedOnly.SetClientSize(500, 300);
  speedOnly.Update();
  EXPECT_EQ(speedOnly.Ascent(), 0);
}

TEST(GraphRules, TrackRunningBackwardsShowsNoWrappedTimes)
{
  // A merged track whose second part was logged earlier: it ends before it starts.
  Shown_S s(Data({100, 110, 120, 20, 30}, {5, 5, 5, 5, 5}, {}));
  EXPECT_EQ(s.g.TimeSpan(), 0);
  EXPECT_EQ(s.g.MovingTime(), 0);
  EXPECT_EQ(s.g.FullRange(), 0);
  EXPECT_EQ(s.g.Samples()[3].m_elapsed, -80);
  EXPECT_EQ(s.g.StoppedTime(), 0);  // the negative gap adds nothing
  EXPECT_EQ(StatisticsTexts(s.g)[0], u"Time: 0min");
}

TEST(GraphRules, ClickPlacesTheCursorAndDragZooms)
{
  Shown_S s(Data(Seconds(11, 100), Rising(11), {}), true, 645, 300);  // 1000 s over 555 px
  GraphModel_C& g = s.g;
  const GraphPixel_S p = g.Curve(0).m_visible[3];
  struct { int moveBy; bool zooms; } cases[] = {{2, false}, {3, true}};
  for (const auto& c : cases) {
    g.ShowData(Data(Seconds(11, 100), Rising(11), {}));
    g.Update();
    g.OnMouseMove(p.m_x, p.m_y);  // hover
    g.OnLButtonDown(p.m_x, p.m_y);
    g.OnMouseMove(p.m_x + c.moveBy, p.m_y);  // the first move runs no hover test
    const void* clicked = g.OnLButtonUp(p.m_x + c.moveBy, p.m_y);
    g.Update();
    if (c.zooms) {
      EXPECT_EQ(clicked, nullptr);
      EXPECT_LT(g.ViewLength(), 1000);
    } else {
      EXPECT_EQ(clicked, &g_tags[3]);
      EXPECT_EQ(g.ViewLength(), 1000);
      EXPECT_TRUE(g.CursorSet());
      EXPECT_EQ(g.CursorX(), 300);
    }
  }
  // A click with no hovered point changes nothing.
  GraphModel_C fresh(0);
  fresh.SetClientSize(645, 300);
  fresh.ShowData(Data(Seconds(11, 100), Rising(11), {}));
  fresh.Update();
  fresh.OnMouseMove(400, 60);
  fresh.OnLButtonDown(400, 60);
  EXPECT_EQ(fresh.OnLButtonUp(400, 60), nullptr);
  EXPECT_FALSE(fresh.CursorSet());
}

TEST(GraphRules, TicksCursorAndReadout)
{
  Shown_S s(Data(Seconds(11, 100), Rising(11), {}), true, 390, 300);  // 300 px: step 600 -> use explicit
  GraphModel_C& g = s.g;
  // The tick at the view start is not drawn: 0..1000 with step 300 gives 300, 600, 900.
  g.SetClientSize(1090, 300);  // plot width 1000: t = 100, step 120
  g.Update();
  EXPECT_EQ(g.TickStep(), 120);
  EXPECT_EQ(XTickValues(g).front(), 120);
  EXPECT_EQ(XTickLabel(g, 3725), u"01:02:05");
  GraphModel_C wide(0);
  wide.SetClientSize(390, 300);  // plot 300: t = 333, step 600
  wide.SetXByTime(true);
  wide.ShowData(Data(Seconds(11, 100), Rising(11), {}));
  wide.Update();
  EXPECT_EQ(XTickValues(wide), (std::vector<int64_t>{600}));
  // A view far into a long track starts at the first multiple after it, at most 200 ticks.
  GraphModel_C longTrack(0);
  longTrack.SetClientSize(390, 300);
  longTrack.SetXByTime(false);
  longTrack.ShowData(Data(Seconds(2), {}, {}));
  EXPECT_TRUE(XTickValues(longTrack).size() <= 200);

  // Cursor at the view's end is drawn, a unit beyond is not.
  for (int64_t at : {1000, 1001}) {
    g.PlaceCursor(at, 0);
    Canvas_C dc;
    PaintGraph(g, dc, 0xFFFFFF);
    const bool drawn = std::any_of(dc.lines.begin(), dc.lines.end(), [](const auto& l) { return l[4] == 0x800080; });
    EXPECT_EQ(drawn, at == 1000);
  }
  // The read-out goes left of a point near the right edge, right of one near the left.
  for (int idx : {1, 10}) {
    const GraphPixel_S p = g.Curve(0).m_visible[size_t(idx)];
    g.OnMouseMove(p.m_x, p.m_y);
    Canvas_C dc;
    PaintGraph(g, dc, 0xFFFFFF);
    const auto it = std::find_if(dc.texts.begin(), dc.texts.end(),
                                 [](const Canvas_C::Text_S& t) { return t.text.find(u" km/h") != std::u16string::npos; });
    ASSERT_NE(it, dc.texts.end());
    if (idx == 10)
      EXPECT_EQ(it->r.m_right, p.m_x - 20);
    else
      EXPECT_EQ(it->r.m_left, p.m_x + 20);
    EXPECT_EQ(it->r.m_top, p.m_y - 30);
  }
}

TEST(GraphRules, DurationTexts)
{
  struct { int64_t seconds; const char16_t* text; } cases[] = {
    {59 * 60 + 59, u"59min"}, {2 * 3600 + 5 * 60, u"2hr 5min"}, {0, u"0min"}, {-100, u"0min"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDurationHrMin(c.seconds * int64_t(kSec)), c.text);
  EXPECT_EQ(FormatSecondsClock(3725, true), u"01:02:05");
  EXPECT_EQ(FormatSecondsClock(3725, false), u"01:02");
}

TEST(GraphRules, NauticalUnits)
{
  GraphModel_C g(2);
  g.SetClientSize(600, 300);
  g.ShowData(Data(Seconds(3), {10, 20, 30}, {100, 100, 100}));
  g.Update();
  EXPECT_EQ(g.Samples()[1].m_value[0], 1079);  // 2000 x 0.5399568 knots x 100
  EXPECT_EQ(g.Samples()[1].m_value[1], 328);   // feet
  const std::vector<std::u16string> t = StatisticsTexts(g);
  EXPECT_NE(t[1].find(u"NM"), std::u16string::npos);
  EXPECT_NE(t[4].find(u"knot"), std::u16string::npos);
}

// A long track's distances, measured in parallel stretches, are the sums a walk from the
// first point gives: each logged point adds the step from the point before it, logged or
// not; repeated positions add nothing.
TEST(GraphRules, LongTrackDistancesAreTheWalkingSums)
{
  constexpr int kPoints = 150001;
  GraphTrackIn_S d;
  d.m_points.resize(kPoints);
  double lon = 8.0, lat = 47.0;
  for (int i = 0; i < kPoints; ++i) {
    GraphPointIn_S& p = d.m_points[size_t(i)];
    p.m_hasLog = i % 7 != 3;
    p.m_time = zqTime_S(kT0 + uint64_t(i) * kSec);
    p.m_speed = 20;
    if (i % 11 != 5) {
      lon += 0.00003 * std::sin(i / 97.0);
      lat += 0.00002 * std::cos(i / 131.0);
    }
    p.m_coord = GeoPoint_S(lon, lat, 300);
    d.m_totalKm += i ? GeoPoint_S::DistanceKm(d.m_points[size_t(i) - 1].m_coord, p.m_coord) : 0;
  }
  d.m_hasStart = d.m_hasEnd = true;
  d.m_start = d.m_points.front().m_time;
  d.m_end = d.m_points.back().m_time;
  Shown_S shown(d, false);
  std::vector<int64_t> want;
  double km = 0;
  for (size_t i = 0; i < d.m_points.size(); ++i) {
    if (!d.m_points[i].m_hasLog)
      continue;
    if (i > 0)
      km += GeoPoint_S::DistanceKm(d.m_points[i - 1].m_coord, d.m_points[i].m_coord);
    want.push_back(static_cast<int64_t>(km * 1000));
  }
  const std::vector<GraphSample_S>& samples = shown.g.Samples();
  ASSERT_EQ(samples.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(samples[i].m_distance, want[i]) << i;
}

// A track of two years on a narrow plot: the table's largest time step (12 h) would put
// 200 labels into the first hundred days. The labels drawn never overlap and spread
// over the whole axis; a short track keeps the table's step.
TEST(GraphRules, TimeAxisLabelsThinToTheSpace)
{
  const int64_t twoYears = 2 * 365 * 86400;
  Shown_S s(Data({0, twoYears / 2, twoYears}, {}, {}), true, 390, 300);
  Canvas_C dc;
  PaintGraph(s.g, dc, 0xFFFFFF);
  const GraphRect_S& p = s.g.PlotRect();
  std::vector<std::pair<int, int>> spans;  // each tick label's left and right edge
  for (const Canvas_C::Text_S& t : dc.texts)
    if (t.r.m_top == p.m_bottom + 3) {
      const int w = int(t.text.size()) * 7, centre = (t.r.m_left + t.r.m_right) / 2;
      spans.emplace_back(centre - w / 2, centre + w / 2);
    }
  ASSERT_GE(spans.size(), 2u);
  for (size_t i = 1; i < spans.size(); ++i)
    EXPECT_LT(spans[i - 1].second, spans[i].first) << "labels " << i - 1 << " and " << i << " overlap";
  EXPECT_GT(spans.back().first, p.m_left + p.Width() / 2);

  // An hour on 1000 pixels keeps the table's 120 s ticks.
  Shown_S hour(Data(Seconds(11, 360), {}, {}), true, 1090, 300);
  Canvas_C hourDc;
  EXPECT_EQ(XTicksThatFit(hour.g, hourDc), XTickValues(hour.g));
  EXPECT_EQ(XTickValues(hour.g).front(), 600);
}
