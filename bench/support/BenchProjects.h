// BenchProjects.h: big projects for the benchmarks, made as a user makes them: a number
// of downloads of a full logger memory (the fixture's 64 KiB sector repeated to 4 MiB:
// 64 tracks of 803 points with 3 placemarks each), each a run of "zvtool import" as a
// whole process. Bench-only; used by the big-project and area map benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zvbench
{

#include <sys/types.h>

// Starts a program with the environment of this process and env ("NAME=VALUE", in place
// of the process's own of those names), its output thrown away (its error output written
// to errorFile when one is given); its process id, or -1.
pid_t StartQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 const std::string& errorFile = {});
// Runs a program to its end so; true when it exited with 0.
bool RunQuiet(const std::vector<std::string>& args);

// The fixture's sector repeated to mib MiB, written into dir once (kept when there).
std::filesystem::path LoggerMemory(const std::filesystem::path& dir, int mib);

// The project folder of name in the workspace of the home ZELVORAN_HOME names.
std::filesystem::path WorkspaceProject(const std::string& name);

// A new project of name (what was there removed) made of downloads full memories in the
// workspace of ZELVORAN_HOME; false when one download failed.
bool MakeDownloadsProject(const std::filesystem::path& zvtool, const std::filesystem::path& dir,
                          const std::string& name, int downloads);

} // namespace zvbench
