// logtracks_bench.cpp: track building on a long log: 1,000,000 accepted points (trips of
// 20,000 points one second apart, six hours between trips, a button press every 1,000
// points) turned into lines, waypoints, GPS log records and placemarks in a new project
// file, commit included. Goal: under 5 seconds. LOGTRACKS_BENCH_POINTS overrides the count.
// BM_BuildTracks writes each line's points in runs (what the program does); the
// OneByOne variant writes them one call per point, the reference it replaced.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LogToTracks.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

const int kPoints = [] {
  const char* env = std::getenv("LOGTRACKS_BENCH_POINTS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 1000000;
}();
constexpr int64_t kStart = 1245067200;  // 2009-06-15 12:00:00 UTC
constexpr int kTripPoints = 20000;

void i_FillPoints(LogPointList_C& points)
{
  for (int i = 0; i < kPoints; ++i) {
    LogPoint_S p;
    const int trip = i / kTripPoints;
    p.m_time = kStart + i + int64_t{trip} * 21600;
    p.m_valid = 1;
    p.m_lat = 47.0 + (i % kTripPoints) * 1e-5;
    p.m_lon = 8.0 + trip * 0.01 + (i % 7) * 1e-6;
    p.m_height = 400.0f + static_cast<float>(i % 100);
    p.m_speed = static_cast<float>(i % 50) * 0.5f;
    p.m_button = i % 1000 == 500 ? 1 : 0;
    points.Add(p, false, false);
  }
}

void i_Build(benchmark::State& state, TrackWrite_E write)
{
  LogPointList_C points(1, int64_t{1} << 40);
  i_FillPoints(points);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("logtracks_bench_" + std::to_string(::getpid()));
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / ("run" + std::to_string(run++) + ".poi");
    auto prj = std::make_unique<PrjDB_C>();
    prj->Open(file.u16string().c_str());
    zqPtrList_C lines;
    state.ResumeTiming();
    const int32_t code =
        BuildTracks(prj.get(), GetRouteType(prj.get()), points, "", lines, 0, LogProgress_S(), write);
    if (code != kTracksOk)
      state.SkipWithError("track building failed");
    state.PauseTiming();
    prj.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * int64_t{kPoints});
}
void BM_BuildTracks(benchmark::State& state)
{
  i_Build(state, TrackWrite_E::kRuns);
}
void BM_BuildTracksOneByOne(benchmark::State& state)
{
  i_Build(state, TrackWrite_E::kOneByOne);
}
BENCHMARK(BM_BuildTracks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildTracksOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
