// map_bench.cpp: the area map's costs, each beside a plain baseline measured in the same
// run (compare the ratios of one run: machine load moves all figures together):
// - repainting a 100,000-point track with 500 placemarks at levels 10 and 18 (goal:
//   within 2x of projecting the visible points and drawing them as one polyline);
// - the hover hit test at the track (goal: within 2x of a plain scan of those pixels);
// - tiling a 10,000 x 10,000 JPEG (MAP_BENCH_SIDE) (goal: no slower than ImageMagick cutting the same
//   level-0 tiles; peak memory at most 2x the decoded image, printed as a counter).
// The canvas only counts what it is given, so the figures are the view's own work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "app/map/ImageGrid.h"
#include "app/map/MainAreaMapView_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/qorvObjHdl_V.h"
#include "app/shell/ShellApp_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/ImageLayer.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace fs = std::filesystem;

namespace
{

constexpr std::size_t kPoints = 100000;
constexpr int kPlacemarks = 500;

// ---- Tiling ----

// MAP_BENCH_SIDE overrides the side (ImageMagick's default resource policy refuses a
// 10,000-pixel square: 7,000 fits).
const int kSide = [] {
  const char* env = std::getenv("MAP_BENCH_SIDE");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 10000;
}();

const fs::path& BigJpeg()
{
  static const fs::path path = [] {
    const std::string side = std::to_string(kSide);
    const fs::path p = fs::temp_directory_path() / ("mapbench_" + side + ".jpg");
    if (!fs::exists(p))
      std::system(("convert -size " + side + "x" + side + " plasma:fractal -quality 85 " + p.string()).c_str());
    return p;
  }();
  return path;
}

long PeakRssKb()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_TileImage(benchmark::State& state)
{
  const fs::path grid = fs::temp_directory_path() / "mapbench_grid";
  BigJpeg();
  for (auto _ : state) {
    fs::remove_all(grid);
    fs::create_directories(grid);
    benchmark::DoNotOptimize(BuildImageGridForFile(grid, BigJpeg()));
  }
  fs::remove_all(grid);
  // Peak memory of the process against one decoded copy (side x side x 3 bytes).
  state.counters["peak_over_decoded"] = double(PeakRssKb()) * 1024.0 / (double(kSide) * kSide * 3.0);
}
BENCHMARK(BM_TileImage)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TileImageMagick(benchmark::State& state)
{
  const fs::path tiles = fs::temp_directory_path() / "mapbench_im";
  BigJpeg();
  for (auto _ : state) {
    fs::remove_all(tiles);
    fs::create_directories(tiles);
    const std::string cmd = "convert " + BigJpeg().string() + " -crop 240x240 +repage " + (tiles / "t_%d.jpg").string();
    if (std::system(cmd.c_str()) != 0)
      state.SkipWithError("convert failed (resource policy?)");
  }
  fs::remove_all(tiles);
}
BENCHMARK(BM_TileImageMagick)->Unit(benchmark::kSecond)->Iterations(1);

class CountingCanvas_C final : public MapCanvas_V
{
public:
  void StretchImage(const RasterImage_V&, int, int, int, int) override {}
  void Polyline(const std::vector<MapPoint_S>& points, uint32_t, int, MapPen) override { m_points += points.size(); }
  void MarkerRect(const MapRect_S&, uint32_t) override { ++m_other; }
  void FillRect(const MapRect_S&, uint32_t) override { ++m_other; }
  void Text(int, const std::u16string&, int, int, uint32_t) override { ++m_other; }
  void Icon(const std::u16string&, int, int, int, int) override { ++m_other; }
  void FrameIcon(int, int) override { ++m_other; }
  std::size_t m_points = 0, m_other = 0;
};

class Host_C final : public MapWindowHost_V
{
public:
  MapRect_S GetClientRect() const override { return {0, 0, 1024, 768}; }
  void Invalidate(bool) override {}
  void PaintNow() override {}
};

// One project for the whole run: a GPS-like walk and placemarks along it.
struct World_S {
  fs::path dir;
  std::unique_ptr<PrjDB_C> prj;
  qorvLine_C* track = nullptr;
  std::vector<GeoPoint_S> points;
  Host_C host;
  std::unique_ptr<MainAreaMapView_C> view;

  World_S()
  {
    char tmpl[] = "/tmp/mapbench-XXXXXX";
    dir = mkdtemp(tmpl);
    const std::u16string path = SysUtf8ToUtf16((dir / "qjuser.poi").string());
    prj = std::make_unique<PrjDB_C>();
    prj->Open(path.c_str());
    qorvType_C* lineType = PrjDB_C::AddType(prj.get(), u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, false);
    qorvType_C* poiType = PrjDB_C::AddType(prj.get(), u"Place", u"flag.png", nullptr, nullptr, 9, false);
    std::mt19937 rng(7);
    std::normal_distribution<double> turn(0.0, 0.05);
    double lon = 8.5, lat = 47.3, dir0 = 0.3;
    std::vector<TrackPointIn_S> in(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
      dir0 += turn(rng);
      lon += 0.00008 * std::cos(dir0);
      lat += 0.00006 * std::sin(dir0);
      in[i].m_coord = GeoPoint_S(lon, lat, 400);
      in[i].m_time = zqTime_S(0x01D9'0000'0000'0000ULL + i * zqTime_S::kPerSecond);
      in[i].m_speed = 20;
      points.push_back(in[i].m_coord);
    }
    track = CreateLineObject(prj.get(), u"Long", lineType, nullptr, nullptr);
    std::vector<qorvWayPoint_C*> made(in.size());
    AppendWayPointsWithLog(prj.get(), track, in.data(), in.size(), nullptr, made.data());
    track->ComputeWayPointLevels();
    for (int i = 0; i < kPlacemarks; ++i)
      CreatePOIObject(prj.get(), u"Place", poiType, IntPoint_S(0, 0), points[i * (kPoints / kPlacemarks)], nullptr,
                      false);
    prj->InvalidateExtent();
    ShellApp_C::Get().SetViewOptions(false, true, false);
    view = std::make_unique<MainAreaMapView_C>(&host);
    view->SetProject(prj.get());
    view->UpdateViewRect(nullptr);
    view->SetMapObject(prj->GetGlobalMap());
  }
  ~World_S()
  {
    view.reset();
    prj.reset();
    fs::remove_all(dir);
  }

  void CentreAt(int level)
  {
    const GeoPoint_S& c = points[kPoints / 2];
    ZoomProjection_C::GetInstance()->SetView(c.m_lon, c.m_lat, level, 1024, 768);
  }
};

World_S& GetWorld()
{
  static World_S world;
  return world;
}

void BM_Repaint(benchmark::State& state)
{
  World_S& w = GetWorld();
  w.CentreAt(static_cast<int>(state.range(0)));
  CountingCanvas_C canvas;
  for (auto _ : state) {
    w.view->Paint(canvas);
    benchmark::DoNotOptimize(canvas.m_points);
  }
  state.counters["points"] = double(canvas.m_points) / double(state.iterations());
  state.counters["marks"] = double(canvas.m_other) / double(state.iterations());
}
BENCHMARK(BM_Repaint)->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

// The baseline: every point of the track projected, those inside the window kept, one
// polyline drawn.
void BM_RepaintBaseline(benchmark::State& state)
{
  World_S& w = GetWorld();
  w.CentreAt(static_cast<int>(state.range(0)));
  CountingCanvas_C canvas;
  const MapRect_S r = w.host.GetClientRect();
  for (auto _ : state) {
    std::vector<MapPoint_S> pixels;
    for (const GeoPoint_S& g : w.points) {
      const MapPoint_S p = w.view->GeoPointToPixel(g);
      if (r.Contains(p.x, p.y))
        pixels.push_back(p);
    }
    canvas.Polyline(pixels, 0, 3, MapPen::kSolid);
  }
  state.counters["points"] = double(canvas.m_points) / double(state.iterations());
}
BENCHMARK(BM_RepaintBaseline)->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_HoverHitTest(benchmark::State& state)
{
  World_S& w = GetWorld();
  w.CentreAt(16);
  const MapPoint_S p = w.view->GeoPointToPixel(w.points[kPoints / 2 + 3]);
  const MapRect_S box{p.x - 4, p.y - 4, p.x + 4, p.y + 4};
  for (auto _ : state)
    benchmark::DoNotOptimize(w.view->HitTest(box, {p.x + 1, p.y}));
}
BENCHMARK(BM_HoverHitTest)->Unit(benchmark::kMicrosecond);

// The baseline: the distance from the cursor to every visible point's pixel.
void BM_HoverPlainScan(benchmark::State& state)
{
  World_S& w = GetWorld();
  w.CentreAt(16);
  const MapPoint_S p = w.view->GeoPointToPixel(w.points[kPoints / 2 + 3]);
  const MapRect_S r = w.host.GetClientRect();
  std::vector<MapPoint_S> pixels;
  for (const GeoPoint_S& g : w.points) {
    const MapPoint_S q = w.view->GeoPointToPixel(g);
    if (r.Contains(q.x, q.y))
      pixels.push_back(q);
  }
  for (auto _ : state) {
    double best = 1e18;
    for (std::size_t i = 1; i < pixels.size(); ++i)
      best = std::min(best, PointToSegmentDistance({p.x + 1, p.y}, pixels[i - 1], pixels[i]));
    benchmark::DoNotOptimize(best);
  }
  state.counters["pixels"] = double(pixels.size());
}
BENCHMARK(BM_HoverPlainScan)->Unit(benchmark::kMicrosecond);

} // namespace
