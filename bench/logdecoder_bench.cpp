// logdecoder_bench.cpp: decoding 16 MiB dumps made of real fixture sectors (each
// fixture's sector 256 times) from memory and file, both walks and the raw CSV, beside
// gpsbabel reading the same dump (`-i mtk-bin ... -o unicsv -F /dev/null`) in the same
// run. Goal: our decoder at least 10 times faster. The points of one decode take ~13 MB
// of fresh memory; where page faults are dear (virtual machines) they dominate the
// first figure, so the walk is also timed without keeping points.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/logger/BinLogParser_C.h"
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

// The two dumps, made once, and written to temporary files for the file reader and
// for gpsbabel; the files go when the program ends.
struct Dumps_S {
    std::vector<uint8_t> m_standard = i_Repeat("mtk_logger.bin");
    std::vector<uint8_t> m_m241 = i_Repeat("mtk_logger_m241.bin");
    std::string m_standardPath;

    Dumps_S()
    {
        char name[] = "/tmp/zv-logbench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) {
            m_standardPath = name;
            const bool ok = write(fd, m_standard.data(), m_standard.size()) ==
                            static_cast<ssize_t>(m_standard.size());
            close(fd);
            if (!ok)
                m_standardPath.clear();
        }
    }
    ~Dumps_S()
    {
        if (!m_standardPath.empty())
            unlink(m_standardPath.c_str());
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
void i_RunPeer(benchmark::State& state, bool tracks)
{
    const Dumps_S& d = i_Dumps();
    std::vector<std::string> argv = {"gpsbabel", "-i", "mtk-bin", "-f", d.m_standardPath,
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
    state.SetBytesProcessed(static_cast<int64_t>(d.m_standard.size()) * state.iterations());
}

void BM_GpsbabelMtkBinSameDump(benchmark::State& state)
{
    i_RunPeer(state, false);
}
BENCHMARK(BM_GpsbabelMtkBinSameDump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GpsbabelMtkBinTracksSameDump(benchmark::State& state)
{
    i_RunPeer(state, true);
}
BENCHMARK(BM_GpsbabelMtkBinTracksSameDump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
