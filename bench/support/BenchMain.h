// BenchMain.h: the main function of the benchmarks whose cases fail loudly: Google
// Benchmark's own main, except that a case that could not run (it set failed) makes the
// exit status 1 after the others ran. Header only; used by the big-project benchmarks.
#pragma once

#include <cstdio>

#include <benchmark/benchmark.h>

namespace zvbench
{

inline int RunBenchmarksFailingLoudly(int argc, char** argv, const char* name, const bool& failed)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (failed)
    std::fprintf(stderr, "%s: FAILED: a case could not run\n", name);
  return failed ? 1 : 0;
}

} // namespace zvbench
