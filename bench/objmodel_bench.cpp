// objmodel_bench.cpp: the track model and the area queries at log-download scale.
// Detail levels of one 1,000,000-point track (goal: under 1 s), beside the exhaustive
// farthest-point scan on the same points; ListObjectsInArea for a map viewport over a
// project of 1,000,000 points (goal: under 5 ms per query), beside the two naive answers
// (the table scan of the SQL selection, and a walk over every waypoint in memory).
// Projects are built once per run in a temporary folder and removed at exit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/TrackLevels.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// OBJMODEL_BENCH_POINTS overrides the count (for profiling runs).
const std::size_t kPoints = [] {
  const char* env = std::getenv("OBJMODEL_BENCH_POINTS");
  return env && std::atoi(env) > 0 ? static_cast<std::size_t>(std::atoi(env)) : std::size_t{1000000};
}();

class BenchProject {
public:
  explicit BenchProject(const char* name)
  {
    m_dir = std::filesystem::temp_directory_path() / "objmodel-bench" / name;
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    m_path = SysUtf8ToUtf16((m_dir / "qjuser.poi").string());
    m_prj = std::make_unique<PrjDB_C>();
    m_prj->Open(m_path.c_str());
    m_type = PrjDB_C::AddType(m_prj.get(), u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, false);
  }
  ~BenchProject()
  {
    m_prj.reset();
    std::filesystem::remove_all(m_dir);
  }
  PrjDB_C* Prj() { return m_prj.get(); }
  // A GPS-like random walk of n points starting at (lon0, lat0).
  qorvLine_C* AddWalk(std::size_t n, uint32_t seed, double lon0, double lat0, double step)
  {
    qorvLine_C* line = CreateLineObject(m_prj.get(), u"walk", m_type, nullptr, nullptr);
    std::mt19937 rng(seed);
    std::normal_distribution<double> turn(0.0, 0.3);
    double lon = lon0, lat = lat0, dir = static_cast<double>(seed % 7);
    qorvWayPoint_C* prev = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      prev = CreateWayPointInLine(m_prj.get(), line, IntPoint_S(static_cast<int>(i % 4096), 0),
                                  GeoPoint_S(lon, lat, 400.0), nullptr, prev);
      dir += turn(rng);
      lon += step * std::cos(dir);
      lat += step * std::sin(dir);
    }
    return line;
  }

private:
  std::filesystem::path m_dir;
  std::u16string m_path;
  std::unique_ptr<PrjDB_C> m_prj;
  qorvType_C* m_type = nullptr;
};

// One track of kPoints points: a meandering walk with a fix every two metres or so.
struct LevelsFixture {
  BenchProject project{"levels"};
  qorvLine_C* line = project.AddWalk(kPoints, 1, 8.5, 47.3, 0.00002);
  std::vector<double> lon, lat;
  LevelsFixture()
  {
    zqPtrList_C pts;
    line->CollectWayPoints(pts, false, -1);
    for (void* p : pts) {
      lon.push_back(static_cast<qorvWayPoint_C*>(p)->GetLon());
      lat.push_back(static_cast<qorvWayPoint_C*>(p)->GetLat());
    }
  }
};

LevelsFixture& Levels()
{
  static LevelsFixture f;
  return f;
}

// kPoints points in 100 tracks spread over about one degree square.
struct AreaFixture {
  BenchProject project{"area"};
  AreaFixture()
  {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> at(0.0, 1.0);
    for (uint32_t t = 0; t < 100; ++t)
      project.AddWalk(kPoints / 100, 10 + t, 8.0 + at(rng), 47.0 + at(rng), 0.0002);
  }
};

AreaFixture& Area()
{
  static AreaFixture f;
  return f;
}

// A viewport of about one percent of the area (the map zoomed in to a town).
GeoBounds_S Viewport(int i)
{
  GeoBounds_S b;
  const double lon = 8.2 + 0.05 * (i % 10), lat = 47.2 + 0.05 * ((i / 10) % 10);
  b.SetRect(lon, lat, lon + 0.1, lat + 0.07);
  return b;
}

ObjTypeSet_S WayPointsAndLines()
{
  ObjTypeSet_S s;
  s.Add(kTypeWayPoint);
  s.Add(kTypeLine);
  return s;
}

void BM_DetailLevels_Track(benchmark::State& state)
{
  qorvLine_C* line = Levels().line;
  for (auto _ : state)
    benchmark::DoNotOptimize(line->ComputeWayPointLevels());
  state.counters["points"] = static_cast<double>(kPoints);
}
BENCHMARK(BM_DetailLevels_Track)->Unit(benchmark::kMillisecond)->Iterations(5);

// What opening the project does for this track besides the levels.
void BM_RebuildSegments_Track(benchmark::State& state)
{
  qorvLine_C* line = Levels().line;
  for (auto _ : state)
    line->RebuildSegments();
  benchmark::DoNotOptimize(line->GetTotalDistance());
}
BENCHMARK(BM_RebuildSegments_Track)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChordDistances_Pruned(benchmark::State& state)
{
  LevelsFixture& f = Levels();
  std::vector<double> dist;
  for (auto _ : state) {
    ComputeChordDistances(f.lon.data(), f.lat.data(), f.lon.size(), dist, false);
    benchmark::DoNotOptimize(dist.data());
  }
}
BENCHMARK(BM_ChordDistances_Pruned)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChordDistances_ExhaustiveScan(benchmark::State& state)
{
  LevelsFixture& f = Levels();
  std::vector<double> dist;
  for (auto _ : state) {
    ComputeChordDistances(f.lon.data(), f.lat.data(), f.lon.size(), dist, true);
    benchmark::DoNotOptimize(dist.data());
  }
}
BENCHMARK(BM_ChordDistances_ExhaustiveScan)->Unit(benchmark::kMillisecond)->Iterations(2);

// A zigzag whose teeth grow: pairs nest as deep as the track is long.
void ZigZag(std::size_t n, std::vector<double>& lon, std::vector<double>& lat)
{
  lon.resize(n);
  lat.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    lon[i] = static_cast<double>(i) * 1e-5;
    lat[i] = (i % 2 ? 1.0 : -1.0) * (0.001 + static_cast<double>(i) * 2e-6);
  }
}

void BM_ChordDistances_Zigzag(benchmark::State& state)
{
  std::vector<double> lon, lat, dist;
  ZigZag(static_cast<std::size_t>(state.range(0)), lon, lat);
  const bool exhaustive = state.range(1) != 0;
  for (auto _ : state) {
    ComputeChordDistances(lon.data(), lat.data(), lon.size(), dist, exhaustive);
    benchmark::DoNotOptimize(dist.data());
  }
  state.SetLabel(exhaustive ? "exhaustive scan" : "pruned");
}
BENCHMARK(BM_ChordDistances_Zigzag)->Args({40000, 0})->Args({40000, 1})->Args({200000, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListObjectsInArea(benchmark::State& state)
{
  PrjDB_C* prj = Area().project.Prj();
  const int maxLevel = static_cast<int>(state.range(0));
  int i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    zqPtrList_C list;
    found += static_cast<std::size_t>(
        prj->ListObjectsInArea(list, nullptr, Viewport(i++), WayPointsAndLines(), nullptr, maxLevel));
  }
  state.counters["objects/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetLabel(maxLevel < 0 ? "all levels" : "zoom level filter");
}
BENCHMARK(BM_ListObjectsInArea)->Arg(-1)->Arg(13)->Unit(benchmark::kMillisecond);

void BM_AreaNaive_TableScan(benchmark::State& state)
{
  qorvDB_C* db = Area().project.Prj()->GetDB();
  int i = 0;
  for (auto _ : state) {
    zqPtrList_C list;
    benchmark::DoNotOptimize(
        db->QueryWayPoints(list, kTypeWayPoint, 0, 0, IntRect_S(), Viewport(i++), IntPoint_S(0, -1)));
  }
}
BENCHMARK(BM_AreaNaive_TableScan)->Unit(benchmark::kMillisecond);

void BM_AreaNaive_MemoryWalk(benchmark::State& state)
{
  qorvDB_C* db = Area().project.Prj()->GetDB();
  int i = 0;
  for (auto _ : state) {
    const GeoBounds_S area = Viewport(i++);
    zqPtrList_C list;
    for (qorvObject_C* o = db->FirstLive(kTypeWayPoint); o; o = db->NextLive(o)) {
      const auto* w = o->As<qorvWayPoint_C>();
      if (w->GetLon() >= area.m_min.m_lon && w->GetLon() <= area.m_max.m_lon && w->GetLat() >= area.m_min.m_lat &&
          w->GetLat() <= area.m_max.m_lat)
        list.AddTail(o);
    }
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_AreaNaive_MemoryWalk)->Unit(benchmark::kMillisecond);

} // namespace
