// link_download_bench.cpp: a 2 MiB memory download from loggersim at 115200 baud over a
// pseudo-terminal, timed against the line-rate minimum for the bytes that crossed the
// line (10 bits a byte). Reports the counter "ratio" (goal: at most 1.10, the
// protocol's fixed pauses included). Takes about six minutes; ZV_LINK_BENCH_KIB sets
// another size. Run by hand: build/<dir>/bench/link_download_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/logger/LoggerLink_C.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path SimPath()
{
    if (const char* p = std::getenv("ZV_LOGGERSIM"))
        return p;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools/loggersim";
}

// The fixture dump repeated to the size asked.
fs::path MakeImage(const fs::path& dir, std::size_t bytes)
{
    std::ifstream in(std::string(ZV_FIXTURES_DIR) + "/logger/mtk_logger.bin", std::ios::binary);
    const std::string sector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path p = dir / "image.bin";
    std::ofstream out(p, std::ios::binary);
    for (std::size_t n = 0; n < bytes && !sector.empty(); n += sector.size())
        out.write(sector.data(), static_cast<std::streamsize>(std::min(sector.size(), bytes - n)));
    return p;
}

struct Sim {
    pid_t pid = -1;
    std::string pty;
    ~Sim()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool StartSim(Sim& sim, const fs::path& image)
{
    std::vector<std::string> args = {SimPath().string(), "--memory", image.string(), "--baud",
                                     "115200"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    const int rc = posix_spawn(&sim.pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    for (char c = 0; rc == 0;) {
        pollfd p {out[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0 || read(out[0], &c, 1) != 1 || c == '\n')
            break;
        sim.pty += c;
    }
    close(out[0]);
    return rc == 0 && !sim.pty.empty();
}

void BM_LinkDownloadAt115200(benchmark::State& state)
{
    const char* kib = std::getenv("ZV_LINK_BENCH_KIB");
    const std::size_t bytes = (kib ? std::strtoul(kib, nullptr, 10) : 2048) * 1024;
    const fs::path dir = fs::temp_directory_path() / ("zv-link-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path image = MakeImage(dir, bytes);
    for (auto _ : state) {
        Sim sim;
        if (!StartSim(sim, image)) {
            state.SkipWithError("loggersim did not start");
            break;
        }
        setenv("ZELVORAN_PORTS", ("5=" + sim.pty).c_str(), 1);
        LoggerLink_C link;
        link.Init(5, 5, 115200);
        LogProgress_S progress;
        if (link.Connect(progress) != 0) {
            state.SkipWithError("no connection");
            break;
        }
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
