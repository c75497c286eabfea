// BenchHome.h: a benchmark's own program home with the headless start-up run in it, so
// that a benchmark works in a project ("New Project") of a fresh home, and that home's
// fresh temporary folder. Bench-only; used by the benchmarks with and without windows.
#pragma once

#include <filesystem>
#include <string>

namespace zvbench
{

// Points ZELVORAN_HOME at home (made when missing), reloads the options and runs the
// headless start-up without a debug log; false when the start-up failed.
bool StartHeadlessHome(const std::filesystem::path& home);

// An empty folder <temp>/<name>-<process id> (what an earlier run left there removed).
std::filesystem::path FreshTempDir(const std::string& name);

} // namespace zvbench
