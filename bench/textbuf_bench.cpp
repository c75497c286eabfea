// textbuf_bench.cpp: building then saving a 100 MB UTF-8 export text through TextBuf_C
// (UTF-16 appends, saved in encoding 1), beside the same work done with a plain UTF-8
// std::string and fwrite in the same run. Goal: within 2x of the plain side.
// The lines are GPX-like track points with some non-ASCII names, made before timing so
// only buffering, conversion and writing are measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/doDI/TextBuf_C.h"
#include "base/zqSys/zqUtf.h"

namespace {

constexpr std::size_t kTargetBytes = 100u * 1000u * 1000u;  // UTF-8 bytes written

struct Lines {
    std::vector<std::u16string> wide;
    std::vector<std::string> utf8;
};

const Lines& SampleLines()
{
    static const Lines lines = [] {
        Lines l;
        const char* names[] = {"Trail", "Caf\xC3\xA9 Alpenblick", "\xE5\x8C\x97\xE4\xBA\xAC",
                               "Gipfel \xF0\x9F\x8F\x94"};
        for (int i = 0; i < 1000; ++i) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "      <trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%.1f</ele>"
                          "<time>2008-07-%02dT%02d:%02d:%02dZ</time><name>%s</name></trkpt>\r\n",
                          47.0 + i * 1.234567e-4, 8.0 + i * 7.654321e-5, 400.0 + i % 97 * 0.5,
                          1 + i % 28, i % 24, i % 60, (i * 7) % 60, names[i % 4]);
            l.utf8.emplace_back(line);
            l.wide.push_back(SysUtf8ToUtf16(line));
        }
        return l;
    }();
    return lines;
}

std::string OutPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_TextBufBuildAndSaveUtf8(benchmark::State& state)
{
    const Lines& lines = SampleLines();
    const std::u16string path = SysUtf8ToUtf16(OutPath("zv_textbuf_bench.txt"));
    std::size_t written = 0;
    for (auto _ : state) {
        TextBuf_C buf;
        std::size_t bytes = 0;
        for (std::size_t i = 0; bytes < kTargetBytes; ++i) {
            const std::size_t k = i % lines.wide.size();
            buf.Append(lines.wide[k]);
            bytes += lines.utf8[k].size();
        }
        if (!buf.SaveToFile(path.c_str(), 1))
            state.SkipWithError("save failed");
        written = bytes;
    }
    state.SetBytesProcessed(static_cast<int64_t>(written) * state.iterations());
    std::filesystem::remove(std::filesystem::path(SysUtf16ToUtf8(path)));
}

void BM_PlainStringBuildAndFwrite(benchmark::State& state)
{
    const Lines& lines = SampleLines();
    const std::string path = OutPath("zv_plain_bench.txt");
    std::size_t written = 0;
    for (auto _ : state) {
        std::string text;
        for (std::size_t i = 0; text.size() < kTargetBytes; ++i)
            text += lines.utf8[i % lines.utf8.size()];
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
            state.SkipWithError("write failed");
        written = text.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(written) * state.iterations());
    std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_TextBufBuildAndSaveUtf8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainStringBuildAndFwrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
