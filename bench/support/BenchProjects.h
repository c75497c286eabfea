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

// Moves each track of the project of name (its points and the placemarks on it) by its
// own offset within a box of about 4 x 4 km, so that copies of one log become different
// tracks that still share one view: track n gets the n-th point of a low-discrepancy
// sequence, so a project of 128 tracks and one of 1,280 cover the same box alike. The
// offsets are about 100 m or more apart, so no two tracks lie on top of each other;
// each placemark is named after its new place, as a download names it.
// Written straight into the project's file; false when it could not be.
bool SpreadTracks(const std::string& name);

} // namespace zvbench
