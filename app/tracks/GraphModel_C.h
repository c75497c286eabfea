// GraphModel_C.h: the data behind the speed/altitude graph window: samples and
// statistics of one track, the value axes, the view window over the x range (zoom,
// scroll, drag zoom), the pixel records with their thinning, the visible points and the
// hit tests. Headless: the window in ui/ feeds it sizes and mouse points and paints what
// it holds (GraphPaint.h). Times are signed, so a track whose clock runs backwards
// gives no wrapped spans.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqTime_S.h"

class qorvLine_C;

// One track point as the graph reads it.
struct GraphPointIn_S {
  bool m_hasLog = false;
  zqTime_S m_time;
  double m_speed = 0.0;  // km/h as logged
  GeoPoint_S m_coord;
  const void* m_point = nullptr;  // the waypoint
};

// One placemark link of the track.
struct GraphMarkIn_S {
  const void* m_placemark = nullptr;
  const void* m_point = nullptr;
  std::u16string m_photoPath;  // the placemark's first photo, empty without one
  bool m_hasLog = false;
  zqTime_S m_time;
  double m_distanceKm = 0.0;  // along the track to the point
};

// What the rebuild reads of the shown track.
struct GraphTrackIn_S {
  bool m_hasStart = false, m_hasEnd = false;
  zqTime_S m_start, m_end;
  double m_totalKm = 0.0;
  std::vector<GraphPointIn_S> m_points;
  std::vector<GraphMarkIn_S> m_marks;
};

// Reads a track's points, its placemark links (photo through the photo link) and times
// into out (whose vectors keep their room).
void ReadGraphTrack(qorvLine_C* line, GraphTrackIn_S& out);
// Only the start and end times and the total distance (what the x range needs).
void ReadGraphTotals(qorvLine_C* line, GraphTrackIn_S& out);

struct GraphSample_S {
  int64_t m_elapsed = 0;   // seconds from the start time
  int64_t m_distance = 0;  // thousandths of the display distance unit
  const void* m_point = nullptr;
  std::array<int64_t, 2> m_value{};
  double m_speed = 0.0, m_altitude = 0.0;  // as logged: km/h, metres
};

struct GraphCurvePoint_S {
  int64_t m_x = 0;
  int64_t m_height = 0;
  int m_sample = 0;
};

struct GraphPixel_S {
  int m_x = 0, m_y = 0;
  bool operator==(const GraphPixel_S&) const = default;
};

struct GraphMark_S {
  const void* m_placemark = nullptr;
  const void* m_point = nullptr;
  std::u16string m_photoPath;
  int64_t m_elapsed = 0, m_distance = 0;
  int m_pixelX = 0, m_screenX = 0;
  std::array<int64_t, 2> m_value{};
  std::array<int64_t, 2> m_screenY{};
  int m_sample = -1;
};

struct GraphRect_S {
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int Width() const { return m_right - m_left; }
  int Height() const { return m_bottom - m_top; }
  bool Contains(int x, int y) const { return x >= m_left && x < m_right && y >= m_top && y < m_bottom; }
};

struct GraphCurve_S {
  int m_kind = 0;
  uint32_t m_rgb = 0;
  int m_width = 2;
  int64_t m_step = 10, m_base = 0;
  int64_t m_min = 0, m_max = 0;
  std::array<std::u16string, 6> m_labels;
  std::vector<GraphCurvePoint_S> m_records;
  std::vector<GraphPixel_S> m_visible;
  int m_firstVisible = 0;
  int m_hovered = -1;
};

// The texts the graph shows, English until the pane hands it the string table's.
struct GraphTexts_S {
  std::u16string speed = u"Speed", altitude = u"Altitude", time = u"Time", distance = u"Distance",
                 moving = u"Moving Time", stopped = u"Stopped Time", maxSpeed = u"Max Speed",
                 avgSpeed = u"Average Speed", ascent = u"Total Ascent", descent = u"Total Descent",
                 km = u"km", mi = u"mi";
  std::u16string speedUnit[3] = {u"km/h", u"mi/h", u"kn"};
  std::u16string altitudeUnit[3] = {u"m", u"ft", u"ft"};
};

// Kind codes and their constants.
enum : int { kGraphNone = 0, kGraphSpeed = 1, kGraphAltitude = 2 };
int GraphKindScale(int kind);
const std::vector<int64_t>& GraphKindSteps(int kind);
// Base and step of a value axis spanning five steps over min..max.
void ComputeAxisScale(int kind, int64_t min, int64_t max, int64_t& step, int64_t& base);
// Keeps per pixel column the first, lowest, highest and last record (100 records or more).
void ThinCurvePoints(std::vector<GraphCurvePoint_S>& records);
inline constexpr size_t kThinFrom = 100;

// ThinCurvePoints as records arrive one by one, appending to out: a run of records in
// one pixel column gives its first, lowest (first of equals), highest and last record;
// Finish adds the very last record when it is not already the last kept.
class CurveThinner_C {
public:
  explicit CurveThinner_C(std::vector<GraphCurvePoint_S>& out) : m_out(out) {}
  void Add(const GraphCurvePoint_S& record);
  void Finish();

private:
  void i_Flush();
  std::vector<GraphCurvePoint_S>& m_out;
  bool m_open = false;
  size_t m_count = 0;
  GraphCurvePoint_S m_first, m_last, m_low, m_high, m_lastIn;
};
// "%dmin" / "%dhr %dmin" of a span in 100-ns units (negative spans show as 0).
std::u16string FormatDurationHrMin(int64_t span);
// "%02d:%02d:%02d", or "%02d:%02d" without seconds.
std::u16string FormatSecondsClock(int64_t seconds, bool withSeconds);

class GraphModel_C {
public:
  explicit GraphModel_C(int unitSystem);

  // ---- Settings from the host ----
  void SetCurveKind(int curve, int kind);
  void SetUnitSystem(int system);
  int GetUnitSystem() const { return m_unitSystem; }
  void SetXByTime(bool byTime);
  bool IsXByTime() const { return m_byTime; }
  void SetShowStatistics(bool show) { m_showStats = show; }
  bool GetShowStatistics() const { return m_showStats; }
  void SetClientSize(int width, int height);
  void MarkDataDirty() { m_dataDirty = true; }
  GraphTexts_S& Texts() { return m_texts; }
  const GraphTexts_S& Texts() const { return m_texts; }

  // ---- Track ----
  // The track whose data the next rebuild reads (null: none).
  void ShowLine(qorvLine_C* line);
  qorvLine_C* GetLine() const { return m_line; }
  // As ShowLine, from data read beforehand (tests, benchmarks).
  void ShowData(const GraphTrackIn_S& data);
  bool HasTrack() const { return m_hasTrack; }
  // Full range and whole view from the shown track; marks the data dirty.
  void UpdateXRange();

  // ---- Rebuilds (each only when its flag asks) ----
  void Update();  // data, layout, view in that order
  void RebuildSeries();
  void BuildCurvePoints();
  void BuildVisiblePoints();

  // ---- View window ----
  void ZoomIn();
  void ZoomOut();
  // Scroll codes 0-7 as a horizontal scroll bar sends them; true when the view moved.
  bool OnScroll(int code, int thumb);
  int GetScrollPos() const { return m_scrollPos; }
  int GetScrollPage() const;
  bool CanScroll() const { return m_fullRange > 0 && m_viewLength < m_fullRange; }
  bool ZoomInEnabled() const { return m_viewLength * 1000 >= m_fullRange; }
  bool ZoomOutEnabled() const { return m_viewLength != m_fullRange; }

  // ---- Mouse (client coordinates) ----
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  // The clicked sample's point, or null (a drag zoom, or no hovered point).
  const void* OnLButtonUp(int x, int y);
  void OnRButtonUp() { m_mouseState = 0; }
  void HitTestCurves(int x, int y);
  void HitTestMarks(int x, int y);
  void PlaceCursor(int64_t elapsed, double distance);

  // ---- What the painting reads ----
  int64_t GetSeriesValue(int kind, size_t sample) const;
  const GraphRect_S& PlotRect() const { return m_plot; }
  GraphRect_S GraphArea() const;
  int ClientWidth() const { return m_clientW; }
  int ClientHeight() const { return m_clientH; }
  const GraphCurve_S& Curve(int c) const { return m_curve[c]; }
  GraphCurve_S& CurveRef(int c) { return m_curve[c]; }
  const std::vector<GraphSample_S>& Samples() const { return m_samples; }
  const std::vector<GraphMark_S>& Marks() const { return m_marks; }
  int HoveredMark() const { return m_hoveredMark; }
  int64_t FullRange() const { return m_fullRange; }
  int64_t ViewStart() const { return m_viewStart; }
  int64_t ViewLength() const { return m_viewLength; }
  int64_t TickStep() const { return m_tickStep; }
  int MouseState() const { return m_mouseState; }
  int PressX() const { return m_pressX; }
  int LastX() const { return m_lastX; }
  bool CursorSet() const { return m_cursorSet; }
  int64_t CursorX() const;
  // Statistics: span and stopped time in 100-ns units, speeds km/h, climbs in curve units.
  int64_t TimeSpan() const { return m_span; }
  int64_t StoppedTime() const { return m_stopped; }
  int64_t MovingTime() const { return m_span - m_stopped > 0 ? m_span - m_stopped : 0; }
  double TotalKm() const { return m_data.m_totalKm; }
  double MaxSpeed() const { return m_maxSpeed; }
  double AverageSpeed() const;
  double Ascent() const { return m_ascent; }
  double Descent() const { return m_descent; }
  // Grows whenever a rebuild changed what the layers below the hover read-out show.
  uint64_t Generation() const { return m_generation; }
  // Grows whenever the samples or the curves' pixel records were rebuilt: what a scroll
  // leaves alone.
  uint64_t LayoutGeneration() const { return m_layoutGeneration; }
  // The view start's pixel column counted from the start of the full range: a screen x
  // is plot left + a pixel x at the current zoom - this.
  int64_t StartPixel() const;
  bool DataDirty() const { return m_dataDirty; }
  bool LayoutDirty() const { return m_layoutDirty; }
  bool ViewDirty() const { return m_viewDirty; }

private:
  void i_ComputeStatsAndSamples();
  void i_AscentDescent();
  void i_BuildMarks();
  void i_BuildYLabels();
  void i_ChooseXTickStep();
  void i_UpdateScroll();
  int64_t i_SampleX(const GraphSample_S& s) const { return m_byTime ? s.m_elapsed : s.m_distance; }
  int64_t i_Ticks(int64_t seconds100ns) const;
  const std::vector<int64_t>& i_Heights(size_t curve, int64_t plotHeight);
  // The great-circle step from each point's predecessor to it, in km (0 for the first).
  const std::vector<double>& i_StepDistances();

  int m_unitSystem;
  bool m_byTime = false;
  bool m_showStats = false;
  int m_clientW = 0, m_clientH = 0;
  GraphRect_S m_plot;
  GraphTexts_S m_texts;
  std::array<GraphCurve_S, 2> m_curve;
  qorvLine_C* m_line = nullptr;
  bool m_hasTrack = false;
  bool m_fromLine = false;
  GraphTrackIn_S m_data;
  std::vector<GraphSample_S> m_samples;
  std::vector<GraphMark_S> m_marks;
  std::vector<double> m_stepKm;    // i_StepDistances' result (kept for its room)
  std::vector<int64_t> m_sampleX;  // BuildCurvePoints' x pixel per sample (kept for its room)
  int64_t m_fullRange = 0, m_viewStart = 0, m_viewLength = 1, m_tickStep = 10000;
  bool m_dataDirty = false, m_layoutDirty = false, m_viewDirty = false;
  uint64_t m_generation = 0;
  uint64_t m_dataGeneration = 0;  // grows with every rebuild of the samples
  uint64_t m_layoutGeneration = 0;
  struct HeightCache_S {
    std::array<int64_t, 4> key{-1, -1, -1, -1};
    std::vector<int64_t> heights;
  };
  std::array<HeightCache_S, 2> m_heights;
  int m_scrollPos = 0;
  int m_hoveredMark = -1;
  int m_mouseState = 0, m_pressX = 0, m_pressY = 0, m_lastX = 0, m_lastY = 0;
  bool m_cursorSet = false;
  int64_t m_cursorElapsed = 0;
  double m_cursorDistance = 0.0;
  int64_t m_span = 0, m_stopped = 0;
  double m_maxSpeed = 0.0, m_ascent = 0.0, m_descent = 0.0;
};

// The track a graph shows once a track was removed: lastShown when it remains, else the
// first remaining track that the graph's track list (listed, ids in its order) had after
// it, else the nearest remaining one before it, else the first remaining track; null
// when none remains.
qorvLine_C* PickTrackAfterRemoval(const std::vector<uint32_t>& listed, uint32_t lastShown,
                                  const std::vector<qorvLine_C*>& remaining);
