// progress_window_bench.cpp: what the progress window costs a long operation on the UI
// thread, against the headless progress display.  BM_ProgressCallbacks: 1,000,000
// calls of the progress callback (goal: the window form within 1.5x of the headless
// one; the window is up before the timing starts, and pumps during it).  BM_Download: a loggersim memory
// download at 115200 baud with each display (goal: within 1.05x; 2 MiB by default,
// ZV_LINK_BENCH_KIB sets another size, about 3 minutes per MiB and form).  Needs an X
// display (xvfb-run).  Run by hand: build/<dir>/bench/progress_window_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>


#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/logger/GpsConfig.h"
#include "app/logger/LoggerLink_C.h"
#include "app/shell/PDlgCtrl_C.h"
#include "app/shell/ui/CShellUi_C.h"
#include "bench/support/BenchSim.h"
#include "bench/support/UiBenchMain.h"
#include "platform/ui/ZvApp_C.h"

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Arg 0: the headless form; 1: the window form.
ShellUi_V* FormOf(int64_t arg)
{
  return arg ? static_cast<ShellUi_V*>(GetWindowShellUi()) : GetHeadlessUi();
}

void BM_ProgressCallbacks(benchmark::State& state)
{
  constexpr int kCalls = 1000000;
  SetShellUi(FormOf(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming(); // the window's creation is not the reports' cost
    PDlgCtrl_C ctrl;
    ctrl.SetTitle(u"Reading log");
    ctrl.SetMessage(1, u"Reading log");
    ctrl.Run();
    // The window shows at the first report 500 ms after Run.
    std::this_thread::sleep_for(510ms);
    PDlgCtrl_C::ProgressCallback(0, u"Retrieve log data", &ctrl);
    state.ResumeTiming();
    for (int i = 0; i < kCalls; ++i)
      PDlgCtrl_C::ProgressCallback(int32_t(int64_t(i) * 100 / kCalls), u"Retrieve log data", &ctrl);
    state.PauseTiming();
    ctrl.Close();
    state.ResumeTiming();
  }
  SetShellUi(nullptr);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_Download(benchmark::State& state)
{
  SetShellUi(FormOf(state.range(0)));
  const std::size_t bytes = zvbench::BenchImageBytes();
  const fs::path dir = fs::temp_directory_path() / ("zv-progress-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path image = zvbench::MakeImage(dir, bytes);
  for (auto _ : state) {
    zvbench::Sim sim;
    LoggerLink_C link;
    if (const char* error = zvbench::StartAndConnect(sim, image, link)) {
      state.SkipWithError(error);
      break;
    }
    std::unique_ptr<UiProgress_V> display = GetShellUi()->BeginProgress(u"Reading log", u"Cancel");
    LogProgress_S progress;
    progress.Init(GpsConfigProgressCallback, display.get(), 0, 100);
    std::FILE* dump = std::tmpfile();
    LoggerStatus_S status;
    zqStrA_C name;
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t rc = link.DownloadMemory(dump, status, progress, name);
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long got = std::ftell(dump);
    std::fclose(dump);
    display->Close();
    if (rc != 0 || got != long(bytes)) {
      state.SkipWithError("download incomplete");
      break;
    }
  }
  fs::remove_all(dir);
  SetShellUi(nullptr);
}

} // namespace

BENCHMARK(BM_ProgressCallbacks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
  return zvbench::RunUiBenchmarks(argc, argv, "progress_window_bench", true);
}
