// BenchHome.h: a benchmark's own program home with the headless start-up run in it, so
// that the photo benchmarks work in a project ("New Project") of a fresh home.
// Bench-only; used by the photo benchmarks with and without windows.
#pragma once

#include <filesystem>

namespace zvbench
{

// Points ZELVORAN_HOME at home (made when missing), reloads the options and runs the
// headless start-up without a debug log; false when the start-up failed.
bool StartHeadlessHome(const std::filesystem::path& home);

} // namespace zvbench
