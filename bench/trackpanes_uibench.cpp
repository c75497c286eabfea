// trackpanes_uibench.cpp: the track pages on a 1,000,000-point track, in one run under
// Xvfb. Graph: a full rebuild and paint into an offscreen bitmap, a zoom, a scroll and a
// hover, each beside one plain wxDC::DrawLines of the same points into the same bitmap
// (goals: 2x, 0.5x, 0.1x, 0.1x of it). Track list: the first fill beside one headless
// detection pass (goal 1.5x), a refill after a rename (goal 0.05x). Playback: one tick,
// the point lookup and both events (goal: 0.1 of the 200 ms period).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/DriftFilter.h"
#include "app/tracks/GraphModel_C.h"
#include "app/tracks/TrackGridModel_C.h"
#include "app/tracks/TrackPlayback_C.h"
#include "app/tracks/TrackSlider_C.h"
#include "app/tracks/trackCmdObj_C.h"
#include "app/tracks/ui/CGraphWnd.h"
#include "bench/support/BenchHome.h"
#include "bench/support/UiBenchMain.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

// The track's size; TRACKPANES_POINTS overrides it for a quick run.
int Points()
{
  const char* v = std::getenv("TRACKPANES_POINTS");
  return v && std::atoi(v) > 1 ? std::atoi(v) : 1000000;
}
constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;

struct Scene_S {
  wxFrame* frame = nullptr;
  CQuillaneGraphWnd* graph = nullptr;
  qorvLine_C* line = nullptr;
  std::vector<wxPoint> pixels;
};

Scene_S& Scene()
{
  static Scene_S s;
  if (s.frame)
    return s;
  zvbench::StartHeadlessHome(zvbench::FreshTempDir("trackpanes-bench"));
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  s.line = CreateLineObject(prj, u"Long", GetRouteType(prj), nullptr, nullptr);
  const int points = Points();
  std::vector<TrackPointIn_S> pts(static_cast<size_t>(points));
  for (int i = 0; i < points; ++i) {
    pts[size_t(i)].m_coord = GeoPoint_S(8 + 0.00001 * i + 0.00002 * std::sin(i / 50.0), 47 + 0.00001 * std::cos(i / 300.0),
                                        400 + 100 * std::sin(i / 5000.0));
    pts[size_t(i)].m_time = zqTime_S(kT0 + uint64_t(i) * 10000000);
    pts[size_t(i)].m_speed = 30 + 20 * std::sin(i / 700.0);
  }
  std::vector<qorvWayPoint_C*> made(pts.size());
  AppendWayPointsWithLog(prj, s.line, pts.data(), pts.size(), nullptr, made.data());
  s.line->SetStartTime(zqTime_S(kT0));
  s.line->ComputeWayPointLevels();
  s.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 600));
  s.graph = new CQuillaneGraphWnd(s.frame, wxID_ANY, 0);
  s.graph->SetSize(0, 0, 1000, 500);
  s.graph->Model().SetShowStatistics(true);
  s.graph->ShowLine(s.line, false);
  s.graph->RenderToBitmap();
  for (int i = 0; i < points; ++i)
    s.pixels.emplace_back(45 + int(int64_t(i) * 910 / points), 200 + int(100 * std::sin(i / 700.0)));
  return s;
}

void BM_DrawLinesBaseline(benchmark::State& state)
{
  Scene_S& s = Scene();
  wxBitmap bmp(1000, 500, 24);
  for (auto _ : state) {
    wxMemoryDC dc(bmp);
    dc.SetPen(*wxGREEN_PEN);
    dc.DrawLines(int(s.pixels.size()), s.pixels.data());
  }
}
BENCHMARK(BM_DrawLinesBaseline)->Unit(benchmark::kMillisecond);

void BM_GraphRebuildAndPaint(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state) {
    s.graph->Model().MarkDataDirty();
    benchmark::DoNotOptimize(s.graph->RenderToBitmap());
  }
}
BENCHMARK(BM_GraphRebuildAndPaint)->Unit(benchmark::kMillisecond);

void BM_GraphZoom(benchmark::State& state)
{
  Scene_S& s = Scene();
  bool in = true;
  for (auto _ : state) {
    in ? s.graph->ZoomIn() : s.graph->ZoomOut();
    in = !in;
    benchmark::DoNotOptimize(s.graph->RenderToBitmap());
  }
}
BENCHMARK(BM_GraphZoom)->Unit(benchmark::kMillisecond);

void BM_GraphScroll(benchmark::State& state)
{
  Scene_S& s = Scene();
  // The same view every run: the whole track again, a quarter of it shown, and its series
  // built before the clock starts (showing the track marks them for a rebuild, which the
  // first step would otherwise pay: a tenth of each step's time in a ten-step run).
  s.graph->ShowLine(s.line, false);
  s.graph->ZoomIn();
  s.graph->ZoomIn();
  s.graph->RenderToBitmap();
  int thumb = 0;
  for (auto _ : state) {
    thumb = (thumb + 37) % 700;
    s.graph->OnScroll(5, thumb);
    benchmark::DoNotOptimize(s.graph->RenderToBitmap());
  }
  s.graph->ShowLine(s.line, false);
}
BENCHMARK(BM_GraphScroll)->Unit(benchmark::kMillisecond);

void BM_GraphHover(benchmark::State& state)
{
  Scene_S& s = Scene();
  // The series built before the clock starts (the scroll run ends by showing the track
  // again, which marks them for a rebuild that the first hover would pay).
  s.graph->RenderToBitmap();
  int x = 50;
  for (auto _ : state) {
    x = x >= 900 ? 50 : x + 13;
    s.graph->Model().OnMouseMove(x, 300);
    benchmark::DoNotOptimize(s.graph->RenderToBitmap());
  }
}
BENCHMARK(BM_GraphHover)->Unit(benchmark::kMillisecond);

void BM_DetectionPass(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state)
    benchmark::DoNotOptimize(RunDriftFilterOnce(s.line, nullptr, false));
}
BENCHMARK(BM_DetectionPass)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TrackListFirstFill(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state) {
    TrackGridModel_C grid;
    grid.Fill(PrjMgr_C::GetInstance()->GetPrjDB());
    benchmark::DoNotOptimize(grid.Rows().size());
  }
  (void)s;
}
BENCHMARK(BM_TrackListFirstFill)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TrackListRefillAfterRename(benchmark::State& state)
{
  Scene_S& s = Scene();
  TrackGridModel_C grid;
  grid.Fill(PrjMgr_C::GetInstance()->GetPrjDB());
  int n = 0;
  for (auto _ : state) {
    trackCmdObj_C::GetInstance()->RenameTrack(s.line, (n++ % 2) ? u"Long" : u"Longer", -1);
    grid.Fill(PrjMgr_C::GetInstance()->GetPrjDB());
  }
}
BENCHMARK(BM_TrackListRefillAfterRename)->Unit(benchmark::kMillisecond);

void BM_PlaybackTick(benchmark::State& state)
{
  Scene_S& s = Scene();
  NotifyHub_C hub;
  TrackSlider_C slider;
  slider.SetTrack(s.line);
  TrackPlayback_C play(slider, &hub, 1, 2);
  play.SetSpeedIndex(4);
  play.Toggle();
  for (auto _ : state) {
    if (!play.IsPlaying())
      play.Toggle();
    play.Tick();
  }
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
  return zvbench::RunUiBenchmarks(argc, argv, "trackpanes_uibench", false);
}
