// str_bench.cpp: baseline timings of zqStrW_C appends and Format against the same work
// done with std::u16string, in one run so the numbers compare. Run by hand
// (scripts/bench); no thresholds here. Args: number of appends / text length.
#include <charconv>
#include <string>

#include <benchmark/benchmark.h>

#include "base/zqSys/zqStrW_C.h"

namespace {

void BM_StrW_AppendChar(benchmark::State& state)
{
    for (auto _ : state) {
        zqStrW_C s;
        for (int64_t i = 0; i < state.range(0); ++i) s.AppendChar(static_cast<char16_t>(u'a' + i % 26));
        benchmark::DoNotOptimize(s.GetText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_U16_AppendChar(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string s;
        for (int64_t i = 0; i < state.range(0); ++i) s.push_back(static_cast<char16_t>(u'a' + i % 26));
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Appending short texts, as the writers do with element names and values.
void BM_StrW_AppendText(benchmark::State& state)
{
    for (auto _ : state) {
        zqStrW_C s;
        for (int64_t i = 0; i < state.range(0); ++i) s.AppendText(u"<trkpt lat=\"");
        benchmark::DoNotOptimize(s.GetText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_U16_AppendText(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string s;
        for (int64_t i = 0; i < state.range(0); ++i) s.append(u"<trkpt lat=\"");
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One journal-style line: a name, a JSON text, a number and a coordinate. The JSON text
// is passed as a zqStrW_C, whose length is known; a raw pointer is scanned for its end.
void BM_StrW_Format(benchmark::State& state)
{
    zqStrW_C json(std::u16string(static_cast<std::size_t>(state.range(0)), u'x'));
    zqStrW_C s;
    for (auto _ : state) {
        s.Format(u"%s(%s);%d,%.6f\r\n", u"splitTrack", json, 12345, 24.123456);
        benchmark::DoNotOptimize(s.GetText());
    }
}

// The same line built with std::u16string appends and std::to_chars.
void BM_U16_AppendEquivalent(benchmark::State& state)
{
    std::u16string json(static_cast<std::size_t>(state.range(0)), u'x');
    for (auto _ : state) {
        std::u16string s;
        s.append(u"splitTrack").append(u"(").append(json).append(u");");
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, 12345);
        s.append(buf, r.ptr).push_back(u',');
        r = std::to_chars(buf, buf + sizeof buf, 24.123456, std::chars_format::fixed, 6);
        s.append(buf, r.ptr).append(u"\r\n");
        benchmark::DoNotOptimize(s.c_str());
    }
}

void BM_StrW_FormatDouble(benchmark::State& state)
{
    zqStrW_C s;
    double v = 1.0 / 3.0;
    for (auto _ : state) {
        s.Format(u"%G", v);
        benchmark::DoNotOptimize(s.GetText());
        v += 1e-7;
    }
}

} // namespace

BENCHMARK(BM_StrW_AppendChar)->Arg(64)->Arg(4096)->Arg(65536);
BENCHMARK(BM_U16_AppendChar)->Arg(64)->Arg(4096)->Arg(65536);
BENCHMARK(BM_StrW_AppendText)->Arg(64)->Arg(4096);
BENCHMARK(BM_U16_AppendText)->Arg(64)->Arg(4096);
BENCHMARK(BM_StrW_Format)->Arg(16)->Arg(1024)->Arg(100000);
BENCHMARK(BM_U16_AppendEquivalent)->Arg(16)->Arg(1024)->Arg(100000);
BENCHMARK(BM_StrW_FormatDouble);
