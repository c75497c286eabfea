// BenchSim.h: loggersim for the benchmarks: an image of a given size made from the
// fixture dump, and a simulator started on it at 115200 baud (ended with its object).
// Bench-only; used by the link download benchmarks with and without windows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <sys/types.h>

class LoggerLink_C;

namespace zvbench
{

// tools/loggersim beside the bench folder ($ZV_LOGGERSIM when set).
std::filesystem::path SimPath();
// The fixture dump repeated to bytes, written into dir.
std::filesystem::path MakeImage(const std::filesystem::path& dir, std::size_t bytes);
// The size asked by $ZV_LINK_BENCH_KIB (default 2048 KiB), in bytes.
std::size_t BenchImageBytes();

struct Sim {
  pid_t pid = -1;
  std::string pty;
  ~Sim();
};

// Starts the simulator on image and reads its terminal's path; false when it failed.
bool StartSim(Sim& sim, const std::filesystem::path& image);

// Starts the simulator, puts port 5 on it and connects link at 115200 baud; null when
// that worked, else what failed.
const char* StartAndConnect(Sim& sim, const std::filesystem::path& image, LoggerLink_C& link);

} // namespace zvbench
