// link_download_bench.cpp: a 2 MiB memory download from loggersim at 115200 baud over a
// pseudo-terminal, timed against the line-rate minimum for the bytes that crossed the
// line (10 bits a byte). Reports the counter "ratio" (goal: at most 1.10, the
// protocol's fixed pauses included). Takes about six minutes; ZV_LINK_BENCH_KIB sets
// another size. Run by hand: build/<dir>/bench/link_download_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/logger/LoggerLink_C.h"
#include "bench/support/BenchSim.h"

namespace {

namespace fs = std::filesystem;
using zvbench::Sim;

void BM_LinkDownloadAt115200(benchmark::State& state)
{
    const std::size_t bytes = zvbench::BenchImageBytes();
    const fs::path dir = fs::temp_directory_path() / ("zv-link-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path image = zvbench::MakeImage(dir, bytes);
    for (auto _ : state) {
        Sim sim;
        LoggerLink_C link;
        if (const char* error = zvbench::StartAndConnect(sim, image, link)) {
            state.SkipWithError(error);
            break;
        }
        LogProgress_S progress;
        std::FILE* dump = std::tmpfile();
        LoggerStatus_S status;
        zqStrA_C name;
        const LinkStats_S before = link.GetStats();
        const auto t0 = std::chrono::steady_clock::now();
        const int32_t rc = link.DownloadMemory(dump, status, progress, name);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const LinkStats_S after = link.GetStats();
        const long got = std::ftell(dump);
        std::fclose(dump);
        if (rc != 0 || got != static_cast<long>(bytes)) {
            state.SkipWithError("download incomplete");
            break;
        }
        const double crossed = static_cast<double>((after.bytesIn - before.bytesIn) +
                                                   (after.bytesOut - before.bytesOut));
        const double minimum = static_cast<double>(after.bytesIn - before.bytesIn) * 10 / 115200;
        state.counters["seconds"] = secs;
        state.counters["line_min_s"] = minimum;
        state.counters["ratio"] = secs / minimum;
        state.counters["bytes_crossed"] = crossed;
        state.counters["dump_bytes"] = static_cast<double>(got);
    }
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_LinkDownloadAt115200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
