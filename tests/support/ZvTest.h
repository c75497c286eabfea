// ZvTest.h: small helpers shared by the test programs.
// Test-only; gives each test a private temporary folder and the paths of the
// shared read-only fixtures, the test sources and the build tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zvtest {

// A fresh folder under the system temp folder, removed with everything in it
// when the object goes out of scope.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
  std::filesystem::path m_path;
};

// ../shared/fixtures/<rel> (read-only: copy before writing).
std::filesystem::path FixturePath(const std::string& rel);
// tests/<rel> in the source tree (small fixtures beside the tests).
std::filesystem::path TestDataPath(const std::string& rel);
// <build>/<rel>: programs built beside the tests (zvtool, loggersim, zelvoran).
std::filesystem::path BuildPath(const std::string& rel);

// The factor every deadline of the tests is multiplied by: ZV_TEST_TIME_FACTOR when it
// holds a number from 1 to 100 (a slow or loaded machine), else 1.  Deadlines only bound
// how long a failing test takes; a test never waits a fixed time for a state.
double TimeFactor();
// ms times TimeFactor().
int ScaledMs(int ms);

// Runs a shell command line (test oracles: md5sum, python3 scripts) and returns
// what it printed on standard output; empty when it could not be started.
std::string RunCapture(const std::string& cmd);

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// "" when the texts agree, else the first line where they part: "line N: \"a\" vs \"b\""
// (for comparing long texts such as database dumps without printing them whole).
std::string FirstDifference(const std::string& a, const std::string& b);

// What a program run by RunCaptured did.
struct RunResult_S {
  int exitCode = -1;  // -1 when it could not start, 128 + signal when a signal ended it
  std::string out;    // standard output (with mergeErr, standard error too)
  std::string err;    // standard error
};

// Runs argv (argv[0] looked up in PATH when it has no '/') with standard input from
// /dev/null, the given extra environment entries ("NAME=VALUE") on top of this
// process's, and both outputs collected; mergeErr sends standard error into out.
RunResult_S RunCaptured(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                        bool mergeErr = false);

// Starts argv[0] (an absolute path) with argv, waits up to 10 s (scaled) for the first line it
// writes to its standard output and puts it (without '\n') in firstLine. Standard error
// goes to /dev/null when quietStderr. Returns the child's id, or -1 when it did not start.
pid_t SpawnReadingFirstLine(const std::vector<std::string>& argv, std::string& firstLine,
                            bool quietStderr = false);
// Ends a child started above (SIGTERM, then waits); its exit status, -1 when killed.
int StopChild(pid_t pid);

} // namespace zvtest
