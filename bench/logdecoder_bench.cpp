// logdecoder_bench.cpp: decoding 16 MiB dumps made of real fixture sectors (each
// fixture's sector 256 times) from memory and file, both walks and the raw CSV, beside
// gpsbabel reading the same dump (`-i mtk-bin ... -o unicsv -F /dev/null`) in the same
// run. Goal: the whole decode (BM_DecodeDumpFile: file on disk to accepted points in
// the list, as DecodeDump and zvtool do it) at least 10 times faster than gpsbabel.
// The points take ~11.5 MB of fresh memory; where page faults are dear (virtual
// machines) that memory is most of the cost, so the walk is also timed without keeping
// points, and one decode is timed in a fresh process (where no memory is warm yet).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/logger/BinLogParser_C.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogStore_C.h"

extern char** environ;

namespace
{

constexpr std::size_t kSectors = 256;  // 256 x 64 KiB = 16 MiB

std::vector<uint8_t> i_Repeat(const char* fixture)
{
    std::ifstream in(std::string(ZV_FIXTURES_DIR) + "/logger/" + fixture, std::ios::binary);
    const std::vector<uint8_t> sector((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> dump;
    dump.reserve(sector.size() * kSectors);
    for (std::size_t i = 0; i < kSectors; ++i)
        dump.insert(dump.end(), sector.begin(), sector.end());
    return dump;
}

// A temporary file holding bytes; empty path when it cannot be made.
std::string i_TempFile(const std::vector<uint8_t>& bytes)
{
    char name[] = "/tmp/zv-logbench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (!ok)
        unlink(name);
    return ok ? name : "";
}

// The two dumps, made once, and written to temporary files for the file reader and
// for gpsbabel, with an erased sector (a dump without records) for gpsbabel's
// start-up; the files go when the program ends.
struct Dumps_S {
    std::vector<uint8_t> m_standard = i_Repeat("mtk_logger.bin");
    std::vector<uint8_t> m_m241 = i_Repeat("mtk_logger_m241.bin");
    std::string m_standardPath = i_TempFile(m_standard);
    std::string m_erasedPath = i_TempFile(std::vector<uint8_t>(0x10000, 0xFF));

    Dumps_S() = default;
    ~Dumps_S()
    {
        for (const std::string* path : {&m_standardPath, &m_erasedPath}) {
            if (!path->empty())
                unlink(path->c_str());
        }
    }
};

Dumps_S& i_Dumps()
{
    static Dumps_S dumps;
    return dumps;
}

void i_Counters(benchmark::State& state, int64_t points, std::size_t bytes)
{
    state.counters["points"] = static_cast<double>(points);
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_DecodeStandardFromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& dump = i_Dumps().m_standard;
    int64_t points = 0;
    for (auto _ : state) {
        LogDumpMemory_C source(dump);
        LogPointList_C list;
        points = BinLogParser_C(source, BinLogParser_C::kFamilyStandard).Decode(list);
        benchmark::DoNotOptimize(list.At(points - 1));
    }
    i_Counters(state, points, dump.size());
}
BENCHMARK(BM_DecodeStandardFromMemory)->Unit(benchmark::kMillisecond);

// The same walk (checksums, fields, acceptance test) into a list whose time window
// takes no point: the decoding cost without the memory for the points.
void BM_DecodeStandardNoStore(benchmark::State& state)
{
    const std::vector<uint8_t>& dump = i_Dumps().m_standard;
    LogDumpMemory_C counted(dump);
    LogPointList_C all;
    const int64_t points = BinLogParser_C(counted, BinLogParser_C::kFamilyStandard).Decode(all);
    for (auto _ : state) {
        LogDumpMemory_C source(dump);
        LogPointList_C none(0, 1);
        benchmark::DoNotOptimize(BinLogParser_C(source, BinLogParser_C::kFamilyStandard).Decode(none));
    }
    i_Counters(state, points, dump.size());
}
BENCHMARK(BM_DecodeStandardNoStore)->Unit(benchmark::kMillisecond);

void BM_DecodeStandardFromFile(benchmark::State& state)
{
    const Dumps_S& d = i_Dumps();
    std::FILE* f = std::fopen(d.m_standardPath.c_str(), "rb");
    if (!f) {
        state.SkipWithError("no temporary dump file");
        return;
    }
    int64_t points = 0;
    for (auto _ : state) {
        LogDumpFile_C source(f);
        LogPointList_C list;
        points = BinLogParser_C(source, BinLogParser_C::kFamilyStandard).Decode(list);
    }
    std::fclose(f);
    i_Counters(state, points, d.m_standard.size());
}
BENCHMARK(BM_DecodeStandardFromFile)->Unit(benchmark::kMillisecond);

// The whole call as zvtool makes it: open the dump file, decode it into a new list,
// close it; the list's memory is given back at the end of each round.
void BM_DecodeDumpFile(benchmark::State& state)
{
    const Dumps_S& d = i_Dumps();
    int64_t points = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(d.m_standardPath.c_str(), "rb");
        if (!f) {
            state.SkipWithError("no temporary dump file");
            return;
        }
        LogPointList_C list;
        DecodeDump(f, list, BinLogParser_C::kFamilyStandard);
        std::fclose(f);
        points = list.GetCount();
    }
    i_Counters(state, points, d.m_standard.size());
}
BENCHMARK(BM_DecodeDumpFile)->Unit(benchmark::kMillisecond);

// Started with ZV_LOGBENCH_ONCE=<dump> in its environment, this program decodes that
// dump once as BM_DecodeDumpFile does, prints the nanoseconds it took and ends before
// any benchmark runs: the figure of a first decode in a fresh process.
[[maybe_unused]] const bool g_decodeOnce = [] {
    const char* path = std::getenv("ZV_LOGBENCH_ONCE");
    if (!path)
        return false;
    const auto start = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(path, "rb");
    LogPointList_C list;
    if (f) {
        DecodeDump(f, list, BinLogParser_C::kFamilyStandard);
        std::fclose(f);
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%lld %d\n", static_cast<long long>(ns.count()), list.GetCount());
    std::fflush(stdout);
    std::_Exit(f ? 0 : 1);
}();

// Runs this program with ZV_LOGBENCH_ONCE and reads back its time; false on failure.
bool i_DecodeInChild(const std::string& dump, double& seconds, int& points)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env = {"ZV_LOGBENCH_ONCE=" + dump};
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(env[0].data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[64] = {};
    const ssize_t got = rc == 0 ? read(out[0], text, sizeof text - 1) : -1;
    close(out[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || got <= 0)
        return false;
    long long ns = 0;
    if (std::sscanf(text, "%lld %d", &ns, &points) != 2)
        return false;
    seconds = static_cast<double>(ns) * 1e-9;
    return true;
}

void BM_DecodeDumpFileFreshProcess(benchmark::State& state)
{
    const Dumps_S& d = i_Dumps();
    int points = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!i_DecodeInChild(d.m_standardPath, seconds, points)) {
            state.SkipWithError("the decoding child did not run");
            return;
        }
        state.SetIterationTime(seconds);
    }
    i_Counters(state, points, d.m_standard.size());
}
BENCHMARK(BM_DecodeDumpFileFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DecodeM241FromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& dump = i_Dumps().m_m241;
    int64_t points = 0;
    for (auto _ : state) {
        LogDumpMemory_C source(dump);
        LogPointList_C list;
        points = BinLogParser_C(source, BinLogParser_C::kFamilyM241).Decode(list);
    }
    i_Counters(state, points, dump.size());
}
BENCHMARK(BM_DecodeM241FromMemory)->Unit(benchmark::kMillisecond);

void BM_DecodeRawStandard(benchmark::State& state)
{
    const std::vector<uint8_t>& dump = i_Dumps().m_standard;
    int64_t records = 0;
    for (auto _ : state) {
        LogDumpMemory_C source(dump);
        RawLogStore_C store;
        records = store.LoadFromSource(source);
    }
    i_Counters(state, records, dump.size());
}
BENCHMARK(BM_DecodeRawStandard)->Unit(benchmark::kMillisecond);

void BM_RawCsvStandard(benchmark::State& state)
{
    const std::vector<uint8_t>& dump = i_Dumps().m_standard;
    LogDumpMemory_C source(dump);
    RawLogStore_C store;
    const int64_t records = store.LoadFromSource(source);
    std::FILE* out = std::fopen("/dev/null", "wb");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.ExportCsv(out, LogFormat_S(LogFormat_S::kPresetAll), 60));
    std::fclose(out);
    i_Counters(state, records, dump.size());
}
BENCHMARK(BM_RawCsvStandard)->Unit(benchmark::kMillisecond);

// gpsbabel on the same standard dump, started without a shell; its start-up is part
// of what a user waits for, so it is counted. As given, the command parses every
// record but keeps only the waypoints (button presses); with -t it also builds every
// track point, which is the work our Decode does.
void i_RunPeer(benchmark::State& state, bool tracks, const std::string& dump, std::size_t bytes)
{
    std::vector<std::string> argv = {"gpsbabel", "-i", "mtk-bin", "-f", dump,
                                     "-o", "unicsv", "-F", "/dev/null"};
    if (tracks)
        argv.insert(argv.begin() + 1, "-t");
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, "gpsbabel", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("gpsbabel did not run");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_GpsbabelMtkBinSameDump(benchmark::State& state)
{
    i_RunPeer(state, false, i_Dumps().m_standardPath, i_Dumps().m_standard.size());
}
BENCHMARK(BM_GpsbabelMtkBinSameDump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GpsbabelMtkBinTracksSameDump(benchmark::State& state)
{
    i_RunPeer(state, true, i_Dumps().m_standardPath, i_Dumps().m_standard.size());
}
BENCHMARK(BM_GpsbabelMtkBinTracksSameDump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same command on an erased sector: how much of the figures above is gpsbabel's own
// start-up rather than reading the dump.
void BM_GpsbabelMtkBinEmptyDump(benchmark::State& state)
{
    i_RunPeer(state, false, i_Dumps().m_erasedPath, 0x10000);
}
BENCHMARK(BM_GpsbabelMtkBinEmptyDump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
