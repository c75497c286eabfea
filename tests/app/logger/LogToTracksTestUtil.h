// LogToTracksTestUtil.h: helpers of the track-building and zvtool decode/import tests:
// the sqlite3 shell as the oracle
// of a project file, and finding a saved workspace project. Test-only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ZvTest.h"

namespace tracktest {

using zvtest::RunCaptured;
using zvtest::RunResult_S;

// The output of `sqlite3 -batch db sql`, without its final line end.
std::string Sqlite(const std::filesystem::path& db, const std::string& sql);

// The saved qjuser.poi of the workspace project with that name under root (working copies
// under "ActiveProject" are skipped); empty when there is none.
std::filesystem::path FindSavedProjectDb(const std::filesystem::path& root, const std::string& name);

// Splits text at line feeds (no empty last line).
std::vector<std::string> Lines(const std::string& text);

} // namespace tracktest
