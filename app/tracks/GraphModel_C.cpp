// GraphModel_C.cpp: samples, statistics, axes, view window, thinning and hit tests of
// the speed/altitude graph. All view arithmetic is signed 64-bit with truncating
// divisions; doubles become integers through saturating truncation, so a broken record
// (NaN, absurd speed) shows as a number instead of undefined behaviour.
#include "app/tracks/GraphModel_C.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <system_error>
#include <limits>

#include "base/util/UnitConv_C.h"
#include "projdb/track/qorvLine_C.h"

namespace {

// zqTime_S counts in 100-ns units, so this many make a second; dividing a time difference by it
// gives whole seconds, truncated toward zero.
constexpr int64_t kUnitsPerSecond = 10000000;
// Pixels reserved at the top of the client area while the statistics are shown; GraphArea starts
// the graph below them.
constexpr int kStatsHeight = 80;
// From this many samples a rebuild uses a second thread.
constexpr size_t kParallelFrom = 100000;

// NaN becomes 0, and values beyond ±9.2e18 saturate to the int64_t limits, which keeps the cast
// inside the type's range. Anything else truncates toward zero, e.g. -2.7 gives -2.
int64_t TruncI64(double v)
{
  if (std::isnan(v))
    return 0;
  if (v <= -9.2e18)
    return std::numeric_limits<int64_t>::min();
  if (v >= 9.2e18)
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(v);
}

// Narrows to int by clamping rather than wrapping, e.g. 3e9 gives INT_MAX.
int ClampInt(int64_t v)
{
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Signed difference of two times in 100-ns units.
int64_t TimeDiff(zqTime_S a, zqTime_S b)
{
  // Positive when a is later than b; a second apart gives 10000000, which kUnitsPerSecond turns
  // into 1.
  return static_cast<int64_t>(a.GetCount() - b.GetCount());
}

std::u16string Widen(const char* s)
{
  // Each byte becomes one char16_t of the same value; the strings passed in here are built by
  // snprintf from digits, colons and ASCII letters.
  return std::u16string(s, s + std::char_traits<char>::length(s));
}

// A UnitConv_C with only its unit system set; every distance, speed and altitude conversion in the
// model goes through one.
UnitConv_C Converter(int system)
{
  UnitConv_C c;
  c.m_unitSystem = system;
  return c;
}

// A 10×10 pixel box, half-open: px from mx-5 up to and including mx+4, and the same for py.
bool InBox(int px, int py, int mx, int my)
{
  return px >= mx - 5 && px < mx + 5 && py >= my - 5 && py < my + 5;
}

// The great-circle steps along a track as GeoPoint_S::DistanceKm computes them (the same
// operations in the same order, so the same sums), each point's latitude sine and cosine
// computed once instead of once per neighbour.
class StepDistance_C
{
public:
  // Returns the km from the coordinate given to the previous call to this one; the first call
  // returns 0. An identical coordinate returns 0 without any trigonometry, and the cached values
  // still belong to that same position.
  double Next(const GeoPoint_S& to)
  {
    double km = 0.0;
    const bool moved = !m_have || to.m_lon != m_lon || to.m_lat != m_lat;
    if (moved) {
      const double rLon = GeoDegToRad(to.m_lon), rLat = GeoDegToRad(to.m_lat);
      const double sinLat = std::sin(rLat), cosLat = std::cos(rLat);
      if (m_have) {
        double c = std::cos(m_rLon - rLon) * (cosLat * m_cosLat) + sinLat * m_sinLat;
        // Rounding can push the cosine a hair past ±1, where acos would return NaN.
        c = std::clamp(c, -1.0, 1.0);
        km = GeoRadToDeg(std::acos(c)) * 60 * 1.1515 * 1.609344;
      }
      m_rLon = rLon;
      m_sinLat = sinLat;
      m_cosLat = cosLat;
    }
    // Recorded even when nothing moved, so the next comparison is against this point's raw
    // degrees.
    m_have = true;
    m_lon = to.m_lon;
    m_lat = to.m_lat;
    return km;
  }

private:
  // m_lon and m_lat keep the raw degrees for the exact-equality test; the radians and the sine and
  // cosine are kept so the next step need not recompute them.
  bool m_have = false;
  double m_lon = 0, m_lat = 0, m_rLon = 0, m_sinLat = 0, m_cosLat = 0;
};

int64_t Sq(int64_t v)
{
  return v * v;
}

} // namespace

// Speed values are stored in hundredths (GetSeriesValue multiplies by 100), so labels divide by
// 100; every other kind is stored in whole units.
int GraphKindScale(int kind)
{
  return kind == kGraphSpeed ? 100 : 1;
}

// Candidate axis steps in increasing order, in the stored units of the series. Any other kind gets
// the empty list, which sends ComputeAxisScale straight to its fallback.
const std::vector<int64_t>& GraphKindSteps(int kind)
{
  static const std::vector<int64_t> none;
  static const std::vector<int64_t> speed = {100,  200,  300,  400,  500,   1000,  1500,  2000,   2500,  3000,
                                             3500, 4000, 5000, 10000, 20000, 25000, 50000, 100000, 200000};
  static const std::vector<int64_t> altitude = {10,  20,  25,  30,  40,   50,   100,  200,  250,  300,  350,  500,
                                                600, 700, 800, 900, 1000, 1500, 2000, 2500, 5000, 10000, 20000, 50000};
  return kind == kGraphSpeed ? speed : kind == kGraphAltitude ? altitude : none;
}

// Takes the first step whose five intervals from base reach max; the axis then spans base to
// base+5*step. For altitude with min 123 and max 180, step 10 gives base 120 and 170 < 180, so it
// moves on; step 20 gives base 120 and 220 ≥ 180, so it stops there.
void ComputeAxisScale(int kind, int64_t min, int64_t max, int64_t& step, int64_t& base)
{
  step = 10;
  base = 0;
  for (int64_t cand : GraphKindSteps(kind)) {
    step = cand;
    // The multiple of the step at or below the minimum (the loops of old, in one go).
    if (min < 0)
      base = -((-min + cand - 1) / cand) * cand;
    else
      base = (min / cand) * cand;
    if (max <= base + 5 * cand)
      return;
  }
  // No step fitted, or the list was empty (step stays 10, base becomes -20): the axis then starts
  // two steps below zero.
  base = -2 * step;
}

// Points sharing one x column are gathered: the column's first and latest points, its lowest and
// highest, and a count. m_lastIn always holds the most recent input for Finish. A point with a
// different x flushes the open column and starts a new one.
void CurveThinner_C::Add(const GraphCurvePoint_S& r)
{
  m_lastIn = r;
  // Only equality with the column's first x keeps the column open, so an x that changes back and
  // forth opens a new column each time.
  if (m_open && r.m_x == m_first.m_x) {
    m_last = r;
    if (r.m_height < m_low.m_height)
      m_low = r;
    if (r.m_height > m_high.m_height)
      m_high = r;
    ++m_count;
    return;
  }
  i_Flush();
  m_open = true;
  m_first = m_last = m_low = m_high = r;
  m_count = 1;
}

// Writes at most four points per column. The first point always; the low only if it dips below
// both ends; the high only if it rises above both ends; the last if its height differs from the
// point written just before it. Heights 5,2,9,6 give all four. Heights 5,5 give the first point
// only.
void CurveThinner_C::i_Flush()
{
  if (!m_open)
    return;
  m_out.push_back(m_first);
  if (m_count > 1) {
    if (m_low.m_height < m_first.m_height && m_low.m_height < m_last.m_height)
      m_out.push_back(m_low);
    if (m_high.m_height > m_first.m_height && m_high.m_height > m_last.m_height)
      m_out.push_back(m_high);
    // The comparison is with whatever was written last (the high, the low or the first), so a last
    // point equal to it adds nothing.
    if (m_last.m_height != m_out.back().m_height)
      m_out.push_back(m_last);
  }
  m_open = false;
}

// After the final flush the curve is made to end on the very last input. A column with samples 0
// and 1, both of height 5, writes only sample 0, so sample 1 is appended here.
void CurveThinner_C::Finish()
{
  i_Flush();
  if (m_out.empty())
    return;
  const GraphCurvePoint_S& end = m_out.back();
  if (end.m_x != m_lastIn.m_x || end.m_height != m_lastIn.m_height || end.m_sample != m_lastIn.m_sample)
    m_out.push_back(m_lastIn);
}

// Below kThinFrom the vector is left as it is. Otherwise it is replaced by the thinned copy, so
// any pointers or iterators into it go stale.
void ThinCurvePoints(std::vector<GraphCurvePoint_S>& r)
{
  if (r.size() < kThinFrom)
    return;
  std::vector<GraphCurvePoint_S> out;
  CurveThinner_C thin(out);
  for (const GraphCurvePoint_S& p : r)
    thin.Add(p);
  thin.Finish();
  r.swap(out);
}

// span is in 100-ns units: 36000000000 is 3600 × kUnitsPerSecond, one hour, and 600000000 is one
// minute. Negative spans count as 0 and leftover seconds are dropped, e.g. 5400 s gives "1hr
// 30min" and 59 s gives "0min".
std::u16string FormatDurationHrMin(int64_t span)
{
  if (span < 0)
    span = 0;
  const int64_t hours = span / 36000000000LL;
  const int64_t minutes = (span - hours * 36000000000LL) / 600000000LL;
  char buf[64];
  if (hours == 0)
    std::snprintf(buf, sizeof buf, "%lldmin", static_cast<long long>(minutes));
  else
    std::snprintf(buf, sizeof buf, "%lldhr %lldmin", static_cast<long long>(hours), static_cast<long long>(minutes));
  return Widen(buf);
}

// s is whole seconds, and hours keep counting past 24; for non-negative s, 3725 gives "01:02:05",
// or "01:02" without seconds.
std::u16string FormatSecondsClock(int64_t s, bool withSeconds)
{
  const long long h = s / 3600, m = (s - h * 3600) / 60, sec = s - h * 3600 - m * 60;
  char buf[96];
  if (withSeconds)
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, sec);
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", h, m);
  return Widen(buf);
}

// Curve 0 starts as speed and curve 1 as altitude, each with its own colour.
GraphModel_C::GraphModel_C(int unitSystem) : m_unitSystem(unitSystem)
{
  m_curve[0].m_kind = kGraphSpeed;
  m_curve[0].m_rgb = 0x009600;  // RGB(0, 150, 0) as 0xRRGGBB
  m_curve[1].m_kind = kGraphAltitude;
  m_curve[1].m_rgb = 0x0000A0;
}

// Indexes other than 0 and 1 are ignored. The data is marked dirty because each sample's stored
// values, each curve's min and max, and each axis depend on the kind.
void GraphModel_C::SetCurveKind(int curve, int kind)
{
  if (curve < 0 || curve > 1)
    return;
  m_curve[curve].m_kind = kind;
  m_dataDirty = true;
}

// Every converted distance, speed and altitude changes, so the next Update rebuilds everything.
void GraphModel_C::SetUnitSystem(int system)
{
  m_unitSystem = system;
  m_dataDirty = true;
}

// UpdateXRange also resets the view to the whole track and marks the data dirty; the scroll
// position follows the new start.
void GraphModel_C::SetXByTime(bool byTime)
{
  m_byTime = byTime;
  UpdateXRange();
  i_UpdateScroll();
}

// Only the layout is invalidated; Update recomputes the plot rectangle from the new size before it
// rebuilds anything.
void GraphModel_C::SetClientSize(int width, int height)
{
  m_clientW = width;
  m_clientH = height;
  m_layoutDirty = true;
}

// right and bottom are the client width and height, so the area starts at the client origin.
GraphRect_S GraphModel_C::GraphArea() const
{
  return GraphRect_S{0, m_showStats ? kStatsHeight : 0, m_clientW, m_clientH};
}

// Only the totals are read now. Because m_fromLine is set, the points are read from the line
// later, in RebuildSeries. A null line leaves the model without a track.
void GraphModel_C::ShowLine(qorvLine_C* line)
{
  m_line = line;
  m_fromLine = true;
  m_hasTrack = line != nullptr;
  m_data = GraphTrackIn_S();
  if (line)
    ReadGraphTotals(line, m_data);
  UpdateXRange();
  i_UpdateScroll();
}

// The data is used exactly as given; RebuildSeries never reads a line for it.
void GraphModel_C::ShowData(const GraphTrackIn_S& data)
{
  m_line = nullptr;
  m_fromLine = false;
  m_hasTrack = true;
  m_data = data;
  UpdateXRange();
  i_UpdateScroll();
}

// The full range is the x extent of the whole track. By time it is the seconds from start to end
// (0 if either is missing or the end comes first); by distance it is the total metres converted by
// the unit system and truncated. Without a track the range is left unchanged but the data is still
// marked dirty.
void GraphModel_C::UpdateXRange()
{
  m_dataDirty = true;
  if (!m_hasTrack)
    return;
  if (m_byTime) {
    const int64_t span = m_data.m_hasStart && m_data.m_hasEnd ? TimeDiff(m_data.m_end, m_data.m_start) : 0;
    m_fullRange = std::max<int64_t>(span / kUnitsPerSecond, 0);
  } else {
    m_fullRange = TruncI64(Converter(m_unitSystem).ConvertDistance(m_data.m_totalKm * 1000));
  }
  m_viewStart = 0;
  m_viewLength = m_fullRange;
}

// The plot is inset 45 px left and right, 35 px at the top and 20 px at the bottom, and it is set
// before any rebuild so that rebuild uses it. RebuildSeries calls BuildCurvePoints itself, which
// clears m_layoutDirty, and BuildCurvePoints calls BuildVisiblePoints, so each stage runs at most
// once per Update.
void GraphModel_C::Update()
{
  const GraphRect_S area = GraphArea();
  m_plot = GraphRect_S{area.m_left + 45, area.m_top + 35, area.m_right - 45, area.m_bottom - 20};
  RebuildSeries();
  if (m_layoutDirty)
    BuildCurvePoints();
  if (m_viewDirty)
    BuildVisiblePoints();
}

// An index past the samples gives 0. Speed is kept in hundredths, truncated, with negatives raised
// to 0: 12.345 gives 1234, converted only for non-metric systems. Altitudes below -500 count as 0
// before conversion.
int64_t GraphModel_C::GetSeriesValue(int kind, size_t i) const
{
  if (i >= m_samples.size())
    return 0;
  const UnitConv_C conv = Converter(m_unitSystem);
  if (kind == kGraphSpeed) {
    int64_t v = std::max<int64_t>(TruncI64(m_samples[i].m_speed * 100), 0);
    return m_unitSystem != UnitConv_C::kMetric ? TruncI64(conv.ConvertSpeed(double(v))) : v;
  }
  if (kind == kGraphAltitude) {
    int64_t v = TruncI64(m_samples[i].m_altitude);
    if (v < -500)
      v = 0;
    return m_unitSystem != UnitConv_C::kMetric ? TruncI64(conv.ConvertAltitude(double(v))) : v;
  }
  return 0;
}

// m_dataGeneration keys the height caches, so bumping it forces fresh heights. The opening bounds
// 30000 and -30000 only matter when an altitude curve exists; both altitude curves then get one
// shared min and max, and so the same axis.
void GraphModel_C::RebuildSeries()
{
  if (!m_dataDirty)
    return;
  m_dataDirty = false;
  m_layoutDirty = true;
  ++m_generation;
  ++m_dataGeneration;
  ++m_layoutGeneration;
  m_samples.clear();
  m_marks.clear();
  m_span = m_stopped = 0;
  m_maxSpeed = m_ascent = m_descent = 0;
  if (m_hasTrack) {
    if (m_fromLine && m_line)
      ReadGraphTrack(m_line, m_data);
    i_ComputeStatsAndSamples();
    i_AscentDescent();
    int64_t amin = 30000, amax = -30000;
    // The shared altitude bounds must come from the freshly computed per-curve min and max, so
    // this runs after the samples are built.
    for (const GraphCurve_S& c : m_curve)
      if (c.m_kind == kGraphAltitude) {
        amin = std::min(amin, c.m_min);
        amax = std::max(amax, c.m_max);
      }
    for (GraphCurve_S& c : m_curve) {
      if (c.m_kind == kGraphAltitude) {
        c.m_min = amin;
        c.m_max = amax;
      }
      ComputeAxisScale(c.m_kind, c.m_min, c.m_max, c.m_step, c.m_base);
    }
    i_BuildMarks();
  }
  // Labels and curve points are rebuilt even without a track, from whatever min, max and axis the
  // curves hold.
  i_BuildYLabels();
  BuildCurvePoints();
}

// One sample is made per point that has a log entry; points without one only add to the distance.
// The stop state is 0 while moving, 1 after one slow log (≤ 1.0), and 2 after further slow logs,
// which move the end time on. A fast log after state 2 adds end minus start to m_stopped, so a
// lone slow log adds nothing. Logs at 0, 10 and 20 s at speed 0, followed by a fast one, add 20 s.
void GraphModel_C::i_ComputeStatsAndSamples()
{
  const GraphTrackIn_S& d = m_data;
  if (d.m_hasStart && d.m_hasEnd)
    m_span = std::max<int64_t>(TimeDiff(d.m_end, d.m_start), 0);
  const zqTime_S t0 = d.m_hasStart ? d.m_start : zqTime_S();
  const UnitConv_C conv = Converter(m_unitSystem);
  int stopState = 0;
  int64_t stopStart = 0, stopEnd = 0;
  double cumKm = 0;
  const std::vector<double>& steps = i_StepDistances();
  auto addStop = [&] {
    if (stopEnd > stopStart)
      m_stopped += stopEnd - stopStart;
  };
  m_samples.reserve(d.m_points.size());
  for (size_t index = 0; index < d.m_points.size(); ++index) {
    const GraphPointIn_S& p = d.m_points[index];
    // Every point, logged or not, counts for the distance along the track.
    const double km = steps[index];
    if (p.m_hasLog) {
      double s = p.m_speed;
      // NaN fails both comparisons and becomes 0 here, as do speeds over 3000; the sample still
      // keeps the raw speed, which GetSeriesValue clamps at 0.
      if (!(s >= 0 && s <= 3000))
        s = 0;
      m_maxSpeed = std::max(m_maxSpeed, s);
      const int64_t t = static_cast<int64_t>(p.m_time.GetCount());
      if (s <= 1.0) {
        if (stopState == 0) {
          stopState = 1;
          stopStart = t;
        } else {
          stopState = 2;
          stopEnd = t;
        }
      } else {
        if (stopState == 2)
          addStop();
        stopState = 0;
      }
      GraphSample_S smp;
      // Measured from the track's start, or from a default zqTime_S when there is no start.
      smp.m_elapsed = TimeDiff(p.m_time, t0) / kUnitsPerSecond;
      if (!m_samples.empty()) {
        const int64_t gap = smp.m_elapsed - m_samples.back().m_elapsed;
        // The gap check sees the state after this point; gaps over 60 s are skipped while a stop
        // is open (state 2), since that stop's span already covers them.
        if (gap > 60 && stopState != 2)
          m_stopped += gap * kUnitsPerSecond;
      }
      // cumKm also carries the steps of the unlogged points that came before this one.
      cumKm += km;
      smp.m_distance = TruncI64(conv.ConvertDistance(cumKm * 1000));
      smp.m_point = p.m_point;
      smp.m_speed = p.m_speed;
      smp.m_altitude = p.m_coord.m_alt;
      m_samples.push_back(smp);
      const size_t n = m_samples.size() - 1;
      for (int c = 0; c < 2; ++c) {
        const int64_t v = GetSeriesValue(m_curve[c].m_kind, n);
        m_samples[n].m_value[c] = v;
        // The first sample sets min and max; each later one widens them.
        m_curve[c].m_min = n == 0 ? v : std::min(m_curve[c].m_min, v);
        m_curve[c].m_max = n == 0 ? v : std::max(m_curve[c].m_max, v);
      }
    }
  }
  // With no samples the curves get the range 0 to 0 instead of their stale bounds.
  if (m_samples.empty())
    for (GraphCurve_S& c : m_curve)
      c.m_min = c.m_max = 0;
  // A stop still open at the end of the track is counted too.
  if (stopState == 2)
    addStop();
}

// Fills m_stepKm[i] with the km from point i-1 to point i, 0 for the first point. It is resized
// before any thread starts, so the threads write into fixed, separate ranges. With n = 100000 the
// stretches are [0,25000), [25000,50000) and so on; if only stretch 1 got a thread, this thread
// measures [0,25000) and then [50000,100000) in one run. The reference stays valid until the next
// call.
const std::vector<double>& GraphModel_C::i_StepDistances()
{
  // Each step hangs on its point and the one before only, so a long track is measured in
  // parallel stretches, each primed with the point before it; the sums stay the same.
  const std::vector<GraphPointIn_S>& pts = m_data.m_points;
  const size_t n = pts.size();
  m_stepKm.resize(n);
  auto measure = [this, &pts](size_t from, size_t to) {
    StepDistance_C step;
    if (from > 0)
      step.Next(pts[from - 1].m_coord);
    for (size_t i = from; i < to; ++i)
      m_stepKm[i] = step.Next(pts[i].m_coord);
  };
  constexpr size_t kStretches = 4;
  std::vector<std::future<void>> running;
  size_t handed = 0;  // stretches 1 to handed run on threads
  if (n >= kParallelFrom) {
    try {
      for (size_t k = 1; k < kStretches; ++k) {
        running.push_back(std::async(std::launch::async, measure, n * k / kStretches, n * (k + 1) / kStretches));
        handed = k;
      }
    } catch (const std::system_error&) {
      // No more threads to be had: the rest is measured here.
    }
  }
  // Stretch 0 is always measured here; when no thread was started this single call covers the
  // whole track.
  measure(0, handed > 0 ? n / kStretches : n);
  if (handed > 0 && handed + 1 < kStretches)
    measure(n * (handed + 1) / kStretches, n);
  // Waits for every stretch before the steps are read; get also passes on an exception thrown
  // inside a stretch.
  for (std::future<void>& f : running)
    f.get();
  return m_stepKm;
}

// Uses the first altitude curve. A change must exceed 9 stored units to count. turn is the last
// committed turning point and cand the furthest extreme since then; a reversal of more than 9 from
// cand books the leg. For 100, 105, 112, 120, 108: at 112 the climb begins, 120 becomes cand, and
// at 108 ascent gets 20 and the state becomes falling; at the end descent gets 12.
void GraphModel_C::i_AscentDescent()
{
  int curve = m_curve[0].m_kind == kGraphAltitude ? 0 : m_curve[1].m_kind == kGraphAltitude ? 1 : -1;
  if (curve < 0 || m_samples.empty())
    return;
  auto v = [&](size_t i) { return m_samples[i].m_value[curve]; };
  int state = 0;
  size_t turn = 0, cand = 0;
  for (size_t i = 1; i < m_samples.size(); ++i) {
    if (state == 0) {
      const int64_t d = v(i) - v(turn);
      if (std::llabs(d) > 9) {
        state = d > 0 ? 1 : 2;
        cand = i;
      }
    } else if (state == 1) {
      const int64_t d = v(i) - v(cand);
      if (d > 0) {
        cand = i;
      } else if (std::llabs(d) > 9) {
        m_ascent += double(v(cand) - v(turn));
        turn = cand;
        cand = i;
        state = 2;
      }
    } else {
      const int64_t d = v(i) - v(cand);
      if (d < 0) {
        cand = i;
      } else if (std::llabs(d) > 9) {
        m_descent += double(v(turn) - v(cand));
        turn = cand;
        cand = i;
        state = 1;
      }
    }
  }
  // The leg still open at the end is booked as well.
  if (state == 1)
    m_ascent += double(v(cand) - v(turn));
  else if (state == 2)
    m_descent += double(v(turn) - v(cand));
}

// Marks without a placemark, a point or a log entry are skipped. The distance starts from the
// input km, but when the mark's point is one of the samples (the first match in a linear search),
// that sample's distance and values are used. If m_sample stays negative, both values are 0.
void GraphModel_C::i_BuildMarks()
{
  const zqTime_S t0 = m_data.m_hasStart ? m_data.m_start : zqTime_S();
  const UnitConv_C conv = Converter(m_unitSystem);
  for (const GraphMarkIn_S& in : m_data.m_marks) {
    if (!in.m_placemark || !in.m_point || !in.m_hasLog)
      continue;
    GraphMark_S m;
    m.m_placemark = in.m_placemark;
    m.m_point = in.m_point;
    m.m_photoPath = in.m_photoPath;
    m.m_elapsed = TimeDiff(in.m_time, t0) / kUnitsPerSecond;
    m.m_distance = TruncI64(conv.ConvertDistance(in.m_distanceKm * 1000));
    for (size_t i = 0; i < m_samples.size(); ++i)
      if (m_samples[i].m_point == in.m_point) {
        m.m_sample = static_cast<int>(i);
        m.m_distance = m_samples[i].m_distance;
        break;
      }
    for (int c = 0; c < 2; ++c)
      m.m_value[c] = m.m_sample < 0 ? 0 : GetSeriesValue(m_curve[c].m_kind, size_t(m.m_sample));
    m_marks.push_back(m);
  }
}

// Six labels per curve, base + k*step divided by the kind's scale and truncated; a speed of 1500
// shows as "15".
void GraphModel_C::i_BuildYLabels()
{
  for (GraphCurve_S& c : m_curve) {
    const int64_t scale = GraphKindScale(c.m_kind);
    for (int k = 0; k <= 5; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>((c.m_base + k * c.m_step) / scale));
      c.m_labels[k] = Widen(buf);
    }
  }
}

// height = h*(value-base)/(5*step), truncated: a value of 150 with base 120, step 20 and h 200
// gives 60 px above the bottom. Values outside the axis give heights outside 0..h;
// BuildVisiblePoints clamps them later. The step is never 0 (table entries, or the fallback of
// 10).
const std::vector<int64_t>& GraphModel_C::i_Heights(size_t curve, int64_t h)
{
  // A curve's heights hang on the samples, the plot's height and the axis only: a zoom
  // or scroll reuses them.
  const GraphCurve_S& c = m_curve[curve];
  HeightCache_S& cache = m_heights[curve];
  const std::array<int64_t, 4> key{int64_t(m_dataGeneration), h, c.m_base, c.m_step};
  if (cache.key != key || cache.heights.size() != m_samples.size()) {
    cache.key = key;
    cache.heights.resize(m_samples.size());
    const double span = double(5 * c.m_step);
    for (size_t i = 0; i < m_samples.size(); ++i)
      cache.heights[i] = TruncI64(double(h) * double(m_samples[i].m_value[curve] - c.m_base) / span);
  }
  return cache.heights;
}

// x pixels are laid out over the whole track at the current zoom, x = w*pos/viewLength; scrolling
// only subtracts StartPixel later, which is why OnScroll needs no rebuild here. With no width or
// an empty view the records are left untouched and m_viewDirty stays set.
void GraphModel_C::BuildCurvePoints()
{
  m_layoutDirty = false;
  m_viewDirty = true;
  ++m_generation;
  ++m_layoutGeneration;
  const int64_t w = m_plot.Width(), h = m_plot.Height();
  if (w <= 0 || m_viewLength == 0)
    return;
  // Both curves share the samples' x pixels: one division per sample. Each curve's
  // records are thinned as they are made, so no full-size list is written and read again.
  const size_t n = m_samples.size();
  std::vector<int64_t>& xs = m_sampleX;
  xs.resize(n);
  for (size_t i = 0; i < n; ++i)
    xs[i] = w * i_SampleX(m_samples[i]) / m_viewLength;
  auto build = [&](size_t curve) {
    GraphCurve_S& c = m_curve[curve];
    const std::vector<int64_t>& heights = i_Heights(curve, h);
    c.m_records.clear();
    if (n < kThinFrom) {
      for (size_t i = 0; i < n; ++i)
        c.m_records.push_back(GraphCurvePoint_S{xs[i], heights[i], static_cast<int>(i)});
      return;
    }
    // Thinned records go straight into the curve's own list.
    CurveThinner_C thin(c.m_records);
    for (size_t i = 0; i < n; ++i)
      thin.Add(GraphCurvePoint_S{xs[i], heights[i], static_cast<int>(i)});
    thin.Finish();
  };
  // The curves share nothing they write: on a long track the second is built beside the
  // first.
  std::future<void> second;
  // Each build writes only its own curve's records and its own height cache; the samples and xs
  // are only read.
  if (n >= kParallelFrom) {
    try {
      second = std::async(std::launch::async, build, size_t(1));
    } catch (const std::system_error&) {
      // No thread to be had: the second curve is built after the first.
    }
  }
  build(0);
  // get waits for curve 1 and passes on any exception from it.
  if (second.valid())
    second.get();
  else
    build(1);
  // Marks use the same x scale as the samples. Their y is computed directly rather than from the
  // height cache, and is not clamped to the plot.
  for (GraphMark_S& m : m_marks) {
    m.m_pixelX = ClampInt(w * (m_byTime ? m.m_elapsed : m.m_distance) / m_viewLength);
    for (int c = 0; c < 2; ++c)
      m.m_screenY[c] =
          m_plot.m_bottom - TruncI64(double(h) * double(m.m_value[c] - m_curve[c].m_base) / double(5 * m_curve[c].m_step));
  }
  i_ChooseXTickStep();
  BuildVisiblePoints();
}

// t is the x units per 100 pixels; the first table step above it keeps ticks at least about 100 px
// apart. By time, a view of 3600 s on 600 px gives t = 600 and a step of 1200. If no entry is
// larger, m_tickStep is left unchanged.
void GraphModel_C::i_ChooseXTickStep()
{
  static const int64_t distance[] = {100,     500,     1000,     1500,     2000,     2500,     3000,    4000,    5000,
                                     10000,   20000,   30000,    40000,    50000,    100000,   200000,  500000,  1000000,
                                     2000000, 5000000, 10000000, 20000000, 25000000, 50000000, 100000000};
  static const int64_t time[] = {60, 120, 300, 600, 1200, 1800, 3600, 7200, 21600, 43200};
  const int64_t w = m_plot.Width();
  if (w <= 0)
    return;
  const int64_t t = m_viewLength * 100 / w;
  auto pick = [&](const int64_t* b, const int64_t* e) {
    const int64_t* it = std::find_if(b, e, [t](int64_t s) { return s > t; });
    if (it != e)
      m_tickStep = *it;
  };
  if (m_byTime)
    pick(std::begin(time), std::end(time));
  else
    pick(std::begin(distance), std::end(distance));
}

// The first record is the one at startPx, or the one just before the first record past it, so the
// line enters from the left edge. The last is the first record past endPx, or the one at endPx
// just before it. Records at x 0, 10, 20, 30 with a window of 15..25 give indexes 1 to 3. y is
// clamped into the plot, and x is shifted by startPx.
void GraphModel_C::BuildVisiblePoints()
{
  m_viewDirty = false;
  ++m_generation;
  if (m_viewLength <= 0)
    return;
  const int64_t w = m_plot.Width();
  const int64_t startPx = StartPixel();
  const int64_t endPx = w * (m_viewStart + m_viewLength) / m_viewLength;
  for (GraphCurve_S& c : m_curve) {
    c.m_visible.clear();
    c.m_firstVisible = 0;
    const auto& r = c.m_records;
    if (r.empty())
      continue;
    size_t first = 0, last = r.size() - 1;
    for (size_t i = 0; i < r.size(); ++i) {
      if (r[i].m_x == startPx) {
        first = i;
        break;
      }
      if (r[i].m_x > startPx) {
        first = i > 0 ? i - 1 : 0;
        break;
      }
    }
    for (size_t j = 0; j < r.size(); ++j)
      if (r[j].m_x > endPx) {
        last = j > 0 && r[j - 1].m_x == endPx ? j - 1 : j;
        break;
      }
    c.m_firstVisible = static_cast<int>(first);
    // The second test stops the loop when last ended up before first.
    for (size_t i = first; i <= last && last >= first; ++i) {
      const int64_t y = std::clamp<int64_t>(m_plot.m_bottom - r[i].m_height, m_plot.m_top, m_plot.m_bottom);
      c.m_visible.push_back(GraphPixel_S{ClampInt(m_plot.m_left + r[i].m_x - startPx), static_cast<int>(y)});
    }
  }
  for (GraphMark_S& m : m_marks)
    m.m_screenX = ClampInt(m_plot.m_left + m.m_pixelX - startPx);
}

// The view start on the same pixel scale as the records, so subtracting it gives the left edge of
// the view.
int64_t GraphModel_C::StartPixel() const
{
  return m_viewLength > 0 ? int64_t(m_plot.Width()) * m_viewStart / m_viewLength : 0;
}

// Keeps the centre: a start of 0 and length 1000 become a start of 250 and length 500. The length
// never drops below 5 units.
void GraphModel_C::ZoomIn()
{
  m_viewStart += m_viewLength / 4;
  m_viewLength /= 2;
  if (m_viewLength < 5)
    m_viewLength = 5;
  m_layoutDirty = true;
  i_UpdateScroll();
}

// Widens around the centre with the start held at 0 or above and the end held at the full range:
// start 250 and length 500 become start 0 and length 1000, capped at the full range.
void GraphModel_C::ZoomOut()
{
  m_viewStart -= m_viewLength / 2;
  if (m_viewStart < 0)
    m_viewStart = 0;
  m_viewLength *= 2;
  if (m_viewStart + m_viewLength > m_fullRange)
    m_viewLength = m_fullRange - m_viewStart;
  m_layoutDirty = true;
  i_UpdateScroll();
}

// The view length in thousandths of the full range.
int GraphModel_C::GetScrollPage() const
{
  return m_fullRange > 0 ? ClampInt(m_viewLength * 1000 / m_fullRange) : 0;
}

void GraphModel_C::i_UpdateScroll()
{
  if (m_fullRange > 0)
    m_scrollPos = ClampInt(m_viewStart * 1000 / m_fullRange);
}

// Positions are thousandths of the full range, 0 to 999. Codes 0 and 1 move by 10, 2 and 3 by 100,
// 4 and 5 take thumb, 6 goes to the start and 7 to the end; any other code returns false. The page
// is kept inside 1000: with a full range of 2000 and a length of 500 the page is 250, so code 7
// gives 749 and a start of 1498. The return value is true only if the start changed, and then only
// the view is marked dirty.
bool GraphModel_C::OnScroll(int code, int thumb)
{
  if (m_fullRange <= 0)
    return false;
  int64_t p = m_scrollPos;
  switch (code) {
  case 0: p -= 10; break;
  case 1: p += 10; break;
  case 2: p -= 100; break;
  case 3: p += 100; break;
  case 4:
  case 5: p = thumb; break;
  case 6: p = 0; break;
  case 7: p = 999; break;
  default: return false;
  }
  const int64_t page = m_viewLength * 1000 / m_fullRange;
  if (p < 0)
    p = 0;
  if (p + page >= 1000)
    p = 999 - page;
  if (p < 0)
    p = 0;
  const int64_t start = p * m_fullRange / 1000;
  if (start == m_viewStart)
    return false;
  m_viewStart = start;
  m_viewDirty = true;
  m_scrollPos = static_cast<int>(p);
  return true;
}

// A press outside the plot is ignored; inside it the press only arms a possible drag.
void GraphModel_C::OnLButtonDown(int x, int y)
{
  if (!m_plot.Contains(x, y))
    return;
  m_mouseState = 1;
  m_pressX = x;
  m_pressY = y;
}

// The first move after a press turns it into a drag and skips hit testing; later moves hit-test
// even while dragging.
void GraphModel_C::OnMouseMove(int x, int y)
{
  m_lastX = x;
  m_lastY = y;
  if (m_mouseState == 1) {
    m_mouseState = 2;
    return;
  }
  HitTestCurves(x, y);
  HitTestMarks(x, y);
}

// Finds the nearest visible point inside the 10 px box; any point in the box beats the opening
// 10000. A strictly closer point on curve 1 clears curve 0's hover, so at most one curve ends up
// hovered, and ties go to curve 0.
void GraphModel_C::HitTestCurves(int x, int y)
{
  int64_t best = 10000;
  for (int c = 0; c < 2; ++c) {
    m_curve[c].m_hovered = -1;
    if (m_curve[c].m_kind == kGraphNone)
      continue;
    const auto& vis = m_curve[c].m_visible;
    for (size_t i = 0; i < vis.size(); ++i) {
      if (!InBox(vis[i].m_x, vis[i].m_y, x, y))
        continue;
      const int64_t d = Sq(vis[i].m_x - x) + Sq(vis[i].m_y - y);
      if (d < best) {
        if (c == 1)
          m_curve[0].m_hovered = -1;
        m_curve[c].m_hovered = static_cast<int>(i);
        best = d;
      }
    }
  }
}

// Needs a squared distance under 20, about 4.5 px, as well as the box; ties go to the earlier mark
// and curve.
void GraphModel_C::HitTestMarks(int x, int y)
{
  m_hoveredMark = -1;
  int64_t best = 20;
  for (size_t m = 0; m < m_marks.size(); ++m)
    for (int c = 0; c < 2; ++c) {
      if (m_curve[c].m_kind == kGraphNone)
        continue;
      const int sy = ClampInt(m_marks[m].m_screenY[c]);
      if (!InBox(m_marks[m].m_screenX, sy, x, y))
        continue;
      const int64_t d = Sq(m_marks[m].m_screenX - x) + Sq(sy - y);
      if (d < best) {
        m_hoveredMark = static_cast<int>(m);
        best = d;
      }
    }
}

// A drag of more than 2 px zooms to the dragged span: with w 500 and a view of 0 to 1000, a drag
// over 100..350 gives start 200 and length 500. Otherwise a click takes the hovered point.
// m_hovered indexes m_visible, which begins at m_firstVisible in the records. The cursor is placed
// at that sample and its point is returned, with curve 0 checked first.
const void* GraphModel_C::OnLButtonUp(int x, int y)
{
  const void* clicked = nullptr;
  if (m_mouseState == 2 && std::abs(m_pressX - x) > 2) {
    const int64_t w = m_plot.Width();
    int64_t a = std::min(m_pressX, x) - m_plot.m_left, b = std::max(m_pressX, x) - m_plot.m_left;
    a = std::max<int64_t>(a, 0);
    b = std::clamp<int64_t>(b, 0, w);
    if (w > 0) {
      m_viewStart += m_viewLength * a / w;
      m_viewLength = m_viewLength * (b - a) / w;
      if (m_viewLength < 5)
        m_viewLength = 5;
      m_layoutDirty = true;
      i_UpdateScroll();
    }
  } else {
    for (int c = 0; c < 2 && !clicked; ++c) {
      const GraphCurve_S& cv = m_curve[c];
      if (cv.m_hovered < 0 || size_t(cv.m_hovered) >= cv.m_visible.size())
        continue;
      const size_t rec = size_t(cv.m_firstVisible) + size_t(cv.m_hovered);
      if (rec >= cv.m_records.size())
        continue;
      const int s = cv.m_records[rec].m_sample;
      if (s < 0 || size_t(s) >= m_samples.size() || !m_samples[s].m_point)
        continue;
      // The distance goes in divided by 1000; CursorX multiplies it back.
      PlaceCursor(m_samples[s].m_elapsed, double(m_samples[s].m_distance) / 1000);
      clicked = m_samples[s].m_point;
    }
  }
  m_mouseState = 0;
  return clicked;
}

void GraphModel_C::PlaceCursor(int64_t elapsed, double distance)
{
  m_cursorSet = true;
  m_cursorElapsed = elapsed;
  m_cursorDistance = distance;
}

// Gives the cursor in the same x units as the view, truncated.
int64_t GraphModel_C::CursorX() const
{
  return m_byTime ? m_cursorElapsed : TruncI64(m_cursorDistance * 1000);
}

// km × 3600 / seconds gives km per hour, e.g. 10 km over 7200 s gives 5. The result is 0 when the
// moving time is under a second.
double GraphModel_C::AverageSpeed() const
{
  const int64_t seconds = MovingTime() / kUnitsPerSecond;
  return seconds > 0 ? m_data.m_totalKm * 3600 / double(seconds) : 0.0;
}

// The last shown track wins if it is still there. Otherwise the next listed id after it that
// remains, then the nearest one before it. If lastShown is not listed, the first remaining track
// is chosen. With listed 1,2,3,4, last shown 2 and remaining 1 and 4, the result is 4. Entries of
// remaining are dereferenced, so none may be null.
qorvLine_C* PickTrackAfterRemoval(const std::vector<uint32_t>& listed, uint32_t lastShown,
                                  const std::vector<qorvLine_C*>& remaining)
{
  auto find = [&remaining](uint32_t id) -> qorvLine_C* {
    for (qorvLine_C* line : remaining)
      if (line->GetId() == id)
        return line;
    return nullptr;
  };
  if (remaining.empty())
    return nullptr;
  if (qorvLine_C* line = find(lastShown))
    return line;
  const auto at = std::find(listed.begin(), listed.end(), lastShown);
  if (at == listed.end())
    return remaining.front();
  for (auto it = at + 1; it != listed.end(); ++it)
    if (qorvLine_C* line = find(*it))
      return line;
  // Walks back from just before lastShown's position toward the front of the list.
  for (auto it = at; it != listed.begin();)
    if (qorvLine_C* line = find(*--it))
      return line;
  return remaining.front();
}
