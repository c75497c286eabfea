// GraphPaint.cpp: the graph's layers in painting order, from the model's members.
#include "app/tracks/GraphPaint.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/util/UnitConv_C.h"

namespace {

// Colours passed to the canvas. The layer functions below pick from these, while the window
// background comes from the caller.
constexpr uint32_t kPanel = 0xE6E6EC, kGrid = 0xDCDCDC, kBand = 0xC8C8FF, kTick = 0xB4B4B4, kTickText = 0x787878,
                   kTitle = 0x1E1E1E, kCursor = 0x800080, kReadout = 0xF0F0F5, kBlack = 0;

// Each byte becomes one UTF-16 unit. The inputs here are snprintf results and Narrow output.
std::u16string Widen(const std::string& s)
{
  return std::u16string(s.begin(), s.end());
}

// Any unit at or above 0x80 becomes '?', so the result is plain ASCII and survives a round trip
// through Widen unchanged.
std::string Narrow(const std::u16string& s)
{
  std::string out;
  for (char16_t c : s)
    out += c < 0x80 ? char(c) : '?';
  return out;
}

// Output longer than the 511 characters the buffer holds is cut off by snprintf before widening.
std::u16string Fmt(const char* fmt, auto... args)
{
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return Widen(buf);
}

// Only the unit system is set on the converter; every other member keeps its default.
UnitConv_C Converter(int system)
{
  UnitConv_C c;
  c.m_unitSystem = system;
  return c;
}

// The unit system is clamped to 0..2 to index the three-entry unit arrays, so system 5 reads entry
// 2. kGraphNone gets a static empty string, so the returned reference stays valid.
const std::u16string& UnitText(const GraphModel_C& g, GraphModel_C& mut, int kind)
{
  static const std::u16string none;
  const int u = std::clamp(g.GetUnitSystem(), 0, 2);
  if (kind == kGraphSpeed)
    return mut.Texts().speedUnit[u];
  if (kind == kGraphAltitude)
    return mut.Texts().altitudeUnit[u];
  return none;
}

// On the curves' pixel grid, so that a tick moves by exactly as many pixels as the
// curves when the view scrolls.
int TickX(const GraphModel_C& g, int64_t value)
{
  const GraphRect_S& p = g.PlotRect();
  // Example: width 500, view length 1000, value 1200 gives pixel 600. If StartPixel is 500, the
  // tick lands at left + 100.
  return int(p.m_left + int64_t(p.Width()) * value / g.ViewLength() - g.StartPixel());
}

// Minimum free pixels between neighbouring x tick labels, added to the label width in
// XTicksThatFit.
constexpr int kLabelGap = 12;

// 1, 2, 5, 10, 20, 50, 100, ...
int64_t NextRoundFactor(int64_t k)
{
  // The decade of k's leading digit decides the step. A leading 2 goes to 5 (20 becomes 50);
  // anything else doubles (5 becomes 10, 10 becomes 20).
  int64_t decade = 1;
  while (k / decade >= 10)
    decade *= 10;
  return k / decade == 2 ? k / 2 * 5 : k * 2;
}

bool Reaches(int left, int right, int fromX, int toX)
{
  // True when the span left..right overlaps the repainted columns fromX..toX, toX excluded.
  return right >= fromX && left < toX;
}

void DrawStatistics(GraphModel_C& g, GraphCanvas_V& dc)
{
  // The 80-pixel panel is filled even without a track, so stale statistics are cleared.
  const GraphRect_S panel{0, 0, g.ClientWidth(), 80};
  dc.FillRect(panel, kPanel);
  if (!g.HasTrack())
    return;
  const std::vector<std::u16string> t = StatisticsTexts(g);
  // Texts pair up two per row, 20 pixels apart. The second of each pair starts 10 pixels after the
  // first one's width. Six texts give three rows; with ascent and descent, eight texts give four
  // rows, which fit the 80-pixel panel.
  for (size_t row = 0; row * 2 + 1 < t.size(); ++row) {
    int w = 0, h = 0;
    dc.TextExtent(t[row * 2], w, h);
    const int top = int(row) * 20;
    dc.Text(t[row * 2], GraphRect_S{0, top, panel.m_right, top + h}, GraphCanvas_V::kLeft, kBlack);
    dc.Text(t[row * 2 + 1], GraphRect_S{w + 10, top, panel.m_right, top + h}, GraphCanvas_V::kLeft, kBlack);
  }
}

void DrawGrid(const GraphModel_C& g, GraphCanvas_V& dc, uint32_t background)
{
  dc.FillRect(g.GraphArea(), background);
  const GraphRect_S& p = g.PlotRect();
  // Integer division keeps the lines evenly spaced. With height 203, h is 40, so the top line sits
  // at bottom - 200, three pixels below the plot top.
  const int h = p.Height() / 5;
  for (int k = 1; k <= 5; ++k)
    dc.Line(p.m_left, p.m_bottom - k * h, p.m_right, p.m_bottom - k * h, kGrid, 1, false);
}

void DrawXAxis(const GraphModel_C& g, GraphCanvas_V& dc, int fromX, int toX)
{
  const GraphRect_S& p = g.PlotRect();
  // Half a label width plus 2 pixels, so a tick just outside the repaint columns is still redrawn
  // when its label overhangs into them.
  const int half = XTickLabelWidth(g, dc) / 2 + 2;
  for (int64_t v : XTicksThatFit(g, dc)) {
    const int x = TickX(g, v);
    if (!Reaches(x - half, x + half, fromX, toX))
      continue;
    dc.Line(x, p.m_top, x, p.m_bottom, kTick, 1, true);
    // A 600-pixel-wide box centred on the tick, starting 3 pixels below the plot.
    dc.Text(XTickLabel(g, v), GraphRect_S{x - 300, p.m_bottom + 3, x + 300, p.m_bottom + 50}, GraphCanvas_V::kCentre,
            kTickText);
  }
}

// The curve's polyline, or of it the runs of segments that reach the columns.
void DrawCurve(const GraphCurve_S& cv, GraphCanvas_V& dc, int fromX, int toX)
{
  const std::vector<GraphPixel_S>& pts = cv.m_visible;
  // A full repaint, as PaintGraphBase asks for, draws the whole polyline in one call.
  if (fromX == INT_MIN && toX == INT_MAX) {
    dc.Polyline(pts, cv.m_rgb, cv.m_width);
    return;
  }
  // A segment's pen and its joins reach a few pixels beyond its ends.
  const int reach = cv.m_width + 3;
  std::vector<GraphPixel_S> run;
  // Consecutive segments that reach the columns are gathered into one run. The first segment that
  // misses ends the run and draws it, so joins inside a run stay intact.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const int lo = std::min(pts[i].m_x, pts[i + 1].m_x), hi = std::max(pts[i].m_x, pts[i + 1].m_x);
    if (Reaches(lo - reach, hi + reach, fromX, toX)) {
      if (run.empty())
        run.push_back(pts[i]);
      run.push_back(pts[i + 1]);
    } else if (!run.empty()) {
      dc.Polyline(run, cv.m_rgb, cv.m_width);
      run.clear();
    }
  }
  if (!run.empty())
    dc.Polyline(run, cv.m_rgb, cv.m_width);
}

void DrawYAxes(GraphModel_C& g, GraphCanvas_V& dc)
{
  const GraphRect_S& p = g.PlotRect();
  const GraphRect_S a = g.GraphArea();
  const int h = p.Height() / 5;
  // Labels are only drawn with a track. The axis lines below are drawn either way.
  for (int c = 0; c < 2 && g.HasTrack(); ++c) {
    const GraphCurve_S& cv = g.Curve(c);
    if (cv.m_kind == kGraphNone)
      continue;
    for (int k = 0; k <= 5; ++k) {
      // Label k sits on grid line k, in a box from 10 pixels above it to 40 below. Curve 0 is
      // right-aligned left of the plot; curve 1 is left-aligned right of it.
      const int top = p.m_bottom - 10 - k * h, bottom = p.m_bottom + 40 - k * h;
      if (c == 0)
        dc.Text(cv.m_labels[k], GraphRect_S{a.m_left, top, p.m_left - 3, bottom}, GraphCanvas_V::kRight, cv.m_rgb);
      else
        dc.Text(cv.m_labels[k], GraphRect_S{p.m_right + 3, top, a.m_right, bottom}, GraphCanvas_V::kLeft, cv.m_rgb);
    }
  }
  // Each side axis takes its curve's colour, even when that curve is kGraphNone.
  dc.Line(p.m_left, p.m_bottom, p.m_left, p.m_top, g.Curve(0).m_rgb, 2, false);
  dc.Line(p.m_right, p.m_top, p.m_right, p.m_bottom, g.Curve(1).m_rgb, 2, false);
  dc.Line(p.m_left, p.m_bottom, p.m_right, p.m_bottom, kBlack, 2, false);
}

void DrawTitles(GraphModel_C& g, GraphCanvas_V& dc)
{
  const GraphRect_S a = g.GraphArea();
  const GraphTexts_S& t = g.Texts();
  std::u16string x;
  if (g.IsXByTime())
    x = t.time + u" (hr:min:sec)";
  else
    x = t.distance + u" (" + (g.GetUnitSystem() == 0 ? t.km : g.GetUnitSystem() == 1 ? t.mi : u"NM") + u")";
  dc.Text(x, GraphRect_S{a.m_left, a.m_top + 5, a.m_right, a.m_bottom}, GraphCanvas_V::kCentre, kTitle);
  const GraphRect_S r{a.m_left + 5, a.m_top + 5, a.m_right - 5, a.m_bottom};
  for (int c = 0; c < 2; ++c) {
    const GraphCurve_S& cv = g.Curve(c);
    if (cv.m_kind == kGraphNone)
      continue;
    const std::u16string& label = cv.m_kind == kGraphSpeed ? t.speed : t.altitude;
    dc.Text(label + u"(" + UnitText(g, g, cv.m_kind) + u")", r, c == 0 ? GraphCanvas_V::kLeft : GraphCanvas_V::kRight,
            cv.m_rgb);
  }
}

void DrawHoverInfo(GraphModel_C& g, GraphCanvas_V& dc)
{
  const GraphRect_S& p = g.PlotRect();
  for (int c = 0; c < 2; ++c) {
    const std::vector<std::u16string> texts = HoverTexts(g, c);
    // An empty result means nothing valid is hovered, so the indexing of m_visible below only runs
    // after HoverTexts has checked the index.
    if (texts.empty())
      continue;
    const GraphCurve_S& cv = g.Curve(c);
    const GraphPixel_S pt = cv.m_visible[size_t(cv.m_hovered)];
    dc.Mark(pt.m_x, pt.m_y, cv.m_rgb);
    int w = 0;
    std::vector<std::pair<int, int>> sizes;
    for (const std::u16string& t : texts) {
      int tw = 0, th = 0;
      dc.TextExtent(t, tw, th);
      sizes.emplace_back(tw, th);
      w = std::max(w, tw);
    }
    // The read-out flips to the left of the point when its widest line, placed 20 pixels to the
    // right, would pass the plot's right edge.
    const bool left = p.m_right < pt.m_x + 20 + w;
    // Lines stack downward from 30 pixels above the point, each advancing by its own height.
    int top = pt.m_y - 30;
    for (size_t i = 0; i < texts.size(); ++i) {
      const auto [tw, th] = sizes[i];
      const GraphRect_S r = left ? GraphRect_S{pt.m_x - 20 - tw, top, pt.m_x - 20, top + th}
                                 : GraphRect_S{pt.m_x + 20, top, pt.m_x + 20 + tw, top + th};
      dc.Text(texts[i], r, left ? GraphCanvas_V::kRight : GraphCanvas_V::kLeft, cv.m_rgb, kReadout);
      top += th;
    }
  }
}

} // namespace

int XTickLabelWidth(const GraphModel_C& g, GraphCanvas_V& dc)
{
  int w = 0, h = 0;
  // The label of the largest x that can appear (the full range, or the view end if larger) serves
  // as the widest label.
  dc.TextExtent(XTickLabel(g, std::max(g.FullRange(), g.ViewStart() + g.ViewLength())), w, h);
  return w;
}

std::vector<int64_t> XTicksThatFit(const GraphModel_C& g, GraphCanvas_V& dc)
{
  const int64_t step = g.TickStep(), length = g.ViewLength(), width = g.PlotRect().Width();
  if (step <= 0 || length <= 0 || width <= 0)
    return XTickValues(g);
  const double need = XTickLabelWidth(g, dc) + kLabelGap;
  int64_t every = step;
  // The spacing grows by round factors of the step until the label fits or the spacing covers the
  // view. Example: width 600, length 3600, step 60, need 62. Every 60 gives 10 pixels; 120 gives
  // 20; 300 gives 50; 600 gives 100, so ticks fall every 600.
  for (int64_t k = 1; double(width) * double(every) / double(length) < need && every < length;) {
    k = NextRoundFactor(k);
    every = step * k;
  }
  if (every == step)
    return XTickValues(g);
  std::vector<int64_t> out;
  const int64_t start = g.ViewStart(), end = start + length;
  // Same start rule and 200-value cap as XTickValues, using the widened spacing.
  for (int64_t v = start >= 0 ? (start / every + 1) * every : 0; v < end && out.size() < 200; v += every)
    if (v > start)
      out.push_back(v);
  return out;
}

std::vector<int64_t> XTickValues(const GraphModel_C& g)
{
  std::vector<int64_t> out;
  const int64_t step = g.TickStep(), start = g.ViewStart(), end = g.ViewStart() + g.ViewLength();
  if (step <= 0 || g.ViewLength() <= 0)
    return out;
  // The first multiple after the start: the loop from 0 would walk millions of values.
  int64_t v = start >= 0 ? (start / step + 1) * step : 0;
  for (; v < end && out.size() < 200; v += step)
    if (v > start)
      out.push_back(v);
  return out;
}

std::u16string XTickLabel(const GraphModel_C& g, int64_t v)
{
  if (!g.IsXByTime())
    return Fmt("%.1f", double(v) / 1000);
  // Seconds become hours, minutes and seconds, each padded to two digits: 3725 gives "01:02:05".
  return Fmt("%.2lld:%.2lld:%.2lld", (long long)(v / 3600), (long long)((v % 3600) / 60), (long long)(v % 60));
}

std::vector<std::u16string> StatisticsTexts(GraphModel_C& g)
{
  const GraphTexts_S& t = g.Texts();
  const UnitConv_C conv = Converter(g.GetUnitSystem());
  zqStrW_C value, unit;
  // Value and unit are joined without a space.
  auto cat = [](const zqStrW_C& a, const zqStrW_C& b) {
    return Narrow(std::u16string(a.View())) + Narrow(std::u16string(b.View()));
  };
  std::vector<std::u16string> out;
  auto add = [&](const std::u16string& label, const std::string& text) {
    out.push_back(label + u": " + Widen(text));
  };
  add(t.time, Narrow(FormatDurationHrMin(g.TimeSpan())));
  conv.FormatDistance(g.TotalKm(), value, unit, false);
  add(t.distance, cat(value, unit));
  add(t.moving, Narrow(FormatDurationHrMin(g.MovingTime())));
  add(t.stopped, Narrow(FormatDurationHrMin(g.StoppedTime())));
  conv.FormatSpeed(g.MaxSpeed(), value, unit, 2);
  add(t.maxSpeed, cat(value, unit));
  conv.FormatSpeed(g.AverageSpeed(), value, unit, 2);
  add(t.avgSpeed, cat(value, unit));
  // Ascent and descent are listed only when either is positive, making eight texts instead of six.
  // They are shown in feet for any unit system other than 0, and int() truncates.
  if (g.Ascent() > 0 || g.Descent() > 0) {
    const char* fmt = g.GetUnitSystem() != 0 ? "%d(ft)" : "%d(m)";
    add(t.ascent, Narrow(Fmt(fmt, int(g.Ascent()))));
    add(t.descent, Narrow(Fmt(fmt, int(g.Descent()))));
  }
  return out;
}

std::vector<std::u16string> HoverTexts(const GraphModel_C& g, int c)
{
  const GraphCurve_S& cv = g.Curve(c);
  if (cv.m_hovered < 0 || size_t(cv.m_hovered) >= cv.m_visible.size())
    return {};
  // The hovered index counts from the first visible record. The record then leads to its sample,
  // and any index out of range gives no texts.
  const size_t rec = size_t(cv.m_firstVisible) + size_t(cv.m_hovered);
  if (rec >= cv.m_records.size())
    return {};
  const int s = cv.m_records[rec].m_sample;
  if (s < 0 || size_t(s) >= g.Samples().size())
    return {};
  const GraphSample_S& smp = g.Samples()[size_t(s)];
  GraphModel_C& mut = const_cast<GraphModel_C&>(g);
  const std::string unit = Narrow(UnitText(g, mut, cv.m_kind));
  const int scale = GraphKindScale(cv.m_kind);
  std::u16string first;
  if (scale == 1) {
    first = Fmt("%lld %s", (long long)smp.m_value[c], unit.c_str());
  } else {
    int d = 0;
    // d is the number of decimal digits in the scale. With scale 100, d is 2, so a value of 1234
    // reads "12.34" followed by the unit.
    for (int s10 = scale; s10 > 1; s10 /= 10)
      ++d;
    first = Fmt("%.*f %s", d, double(smp.m_value[c]) / scale, unit.c_str());
  }
  const UnitConv_C conv = Converter(g.GetUnitSystem());
  return {first, FormatSecondsClock(smp.m_elapsed, true),
          Fmt("%.3f(%s)", double(smp.m_distance) / 1000, Narrow(conv.GetDistanceUnitName()).c_str())};
}

void PaintGraph(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background)
{
  PaintGraphBase(g, dc, background);
  PaintGraphOverlay(g, dc);
}

void PaintGraphBase(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background)
{
  // Update runs first so that every layer reads rebuilt samples, records and visible points.
  g.Update();
  PaintGraphStatistics(g, dc);
  PaintGraphScrolling(g, dc, background, INT_MIN, INT_MAX);
  PaintGraphFrame(g, dc, background);
}

void PaintGraphStatistics(GraphModel_C& g, GraphCanvas_V& dc)
{
  if (g.GetShowStatistics())
    DrawStatistics(g, dc);
}

void PaintGraphScrolling(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background, int fromX, int toX)
{
  const GraphRect_S& p = g.PlotRect();
  DrawGrid(g, dc, background);
  // While the mouse state is 2, a band spans from the press column to the last mouse column, drawn
  // under the ticks and curves.
  if (g.MouseState() == 2)
    dc.FillRect(GraphRect_S{std::min(g.PressX(), g.LastX()), p.m_top, std::max(g.PressX(), g.LastX()), p.m_bottom},
                kBand);
  DrawXAxis(g, dc, fromX, toX);
  for (int c = 0; c < 2; ++c)
    if (g.Curve(c).m_kind != kGraphNone)
      DrawCurve(g.Curve(c), dc, fromX, toX);
  // Each mark is drawn once per active curve, at that curve's y.
  for (int c = 0; c < 2; ++c)
    if (g.Curve(c).m_kind != kGraphNone)
      for (const GraphMark_S& m : g.Marks())
        if (Reaches(m.m_screenX - 6, m.m_screenX + 6, fromX, toX))
          dc.Mark(m.m_screenX, int(m.m_screenY[c]), g.Curve(c).m_rgb);
}

void PaintGraphFrame(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background)
{
  const GraphRect_S& p = g.PlotRect();
  const GraphRect_S a = g.GraphArea();
  // These strips beside the plot, one pixel clear of its edges, cover whatever the scrolling layer
  // drew past the plot. The axes and titles then go on top.
  dc.FillRect(GraphRect_S{a.m_left, a.m_top, p.m_left - 1, a.m_bottom}, background);
  dc.FillRect(GraphRect_S{p.m_right + 1, a.m_top, a.m_right, a.m_bottom}, background);
  DrawYAxes(g, dc);
  DrawTitles(g, dc);
}

int ScrollEdgeMargin(const GraphModel_C& g, GraphCanvas_V& dc)
{
  const int pen = std::max(g.Curve(0).m_width, g.Curve(1).m_width);
  // The margin is the larger of a half tick label plus 4 and the pen width plus 8, which covers
  // DrawCurve's reach of width + 3.
  return std::max(XTickLabelWidth(g, dc) / 2 + 4, pen + 8);
}

void PaintGraphOverlay(GraphModel_C& g, GraphCanvas_V& dc)
{
  const GraphRect_S& p = g.PlotRect();
  DrawHoverInfo(g, dc);
  // Only a hovered mark with a photo shows a thumbnail, anchored 10 pixels in from the top-right
  // corner.
  if (g.HoveredMark() >= 0 && !g.Marks()[size_t(g.HoveredMark())].m_photoPath.empty())
    dc.Thumbnail(g.Marks()[size_t(g.HoveredMark())].m_photoPath, g.ClientWidth() - 10, 10);
  if (g.CursorSet()) {
    const int64_t x = g.CursorX();
    // The cursor line is drawn only when the cursor's x lies inside the view, both ends included.
    if (g.ViewLength() > 0 && x >= g.ViewStart() && x <= g.ViewStart() + g.ViewLength())
      dc.Line(TickX(g, x), p.m_top, TickX(g, x), p.m_bottom, kCursor, 1, false);
  }
}
