// BenchProjects.cpp: big projects made by zvtool for the benchmarks (BenchProjects.h).
#include "bench/support/BenchProjects.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

// The process's own environment, which StartQuiet copies into every child it starts.
extern char** environ;

namespace zvbench
{

namespace fs = std::filesystem;

// Starts args[0], looked up on PATH, with its output discarded and its error output written to
// errorFile (created or emptied, mode 0600), or discarded when errorFile is empty. Returns the
// child's pid without waiting for it, or -1 when the spawn fails.
pid_t StartQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::string& errorFile)
{
  // The pointers point into args and envText, which both outlive the spawn below.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A variable given replaces the process's own of that name.
  auto named = [&](const std::string& e) {
    // The name keeps its '=', so "HOME=" drops an inherited HOME but not HOMEPATH. For example, an
    // inherited "ZELVORAN_HOME=/old" is dropped when env holds "ZELVORAN_HOME=/tmp/h".
    const std::string name = e.substr(0, e.find('=') + 1);
    return std::any_of(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; });
  };
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (!named(*e))
      envText.emplace_back(*e);
  // Given variables go after the inherited ones that were kept, so each name appears once.
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (const std::string& e : envText)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// True only when the child started, was reaped, and exited normally with status 0; a child ended
// by a signal counts as a failure.
bool RunQuiet(const std::vector<std::string>& args)
{
  const pid_t pid = StartQuiet(args);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Builds a logger memory image of mib MiB from 16 copies of the fixture per MiB (mib 4 gives 64
// copies). A file already present is returned as it is.
fs::path LoggerMemory(const fs::path& dir, int mib)
{
  const fs::path path = dir / ("dump_" + std::to_string(mib) + ".bin");
  if (fs::exists(path))
    return path;
  std::ifstream in(fs::path(ZV_FIXTURES_DIR) / "logger" / "mtk_logger.bin", std::ios::binary);
  const std::string sector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < mib * 16; ++i)
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
  return path;
}

fs::path WorkspaceProject(const std::string& name)
{
  // With ZELVORAN_HOME unset, the path is relative to the current directory.
  const char* home = std::getenv("ZELVORAN_HOME");
  return fs::path(home ? home : "") / "ZelvoranV4_Workspace" / name;
}

// Clears any earlier project of that name, then imports the same 4 MiB memory once per download.
// It stops at the first import that fails.
bool MakeDownloadsProject(const fs::path& zvtool, const fs::path& dir, const std::string& name, int downloads)
{
  fs::remove_all(WorkspaceProject(name));
  const std::string memory = LoggerMemory(dir, 4).string();
  for (int i = 0; i < downloads; ++i) {
    if (!RunQuiet({zvtool.string(), "import", memory, "--project", name}))
      return false;
  }
  return true;
}

namespace
{

// Runs sql on db; true when it succeeded.
bool Exec(sqlite3* db, const char* sql)
{
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The offsets of every line: the line of id n at the n-th point of an additive
// recurrence (the plastic number's), spread over about 4 km of longitude and latitude.
bool FillOffsets(sqlite3* db)
{
  // The fractional part of x: x - CAST(x AS INTEGER) (SQLite's % works on integers).
  const char* sql = "INSERT INTO temp.Offset_T (fLine, fLon, fLat) SELECT fID, "
                    "?1 * (fID * 0.7548776662 - CAST(fID * 0.7548776662 AS INTEGER)), "
                    "?2 * (fID * 0.5698402910 - CAST(fID * 0.5698402910 AS INTEGER)) FROM Line WHERE fIsGroup = 0";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_double(st, 1, 0.065); // about 3.9 km at 57.7 N
  sqlite3_bind_double(st, 2, 0.036); // about 4.0 km
  // The INSERT ... SELECT fills every row in a single step, so success is SQLITE_DONE.
  const bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return ok;
}

} // namespace

bool SpreadTracks(const std::string& name)
{
  sqlite3* db = nullptr;
  const std::string file = (WorkspaceProject(name) / "qjuser.poi").string();
  // Opened without SQLITE_OPEN_CREATE, so a missing project file fails here instead of being made
  // empty.
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  // Every later step runs inside this transaction, so closing after a failure before COMMIT rolls
  // all the updates back.
  ok = ok && Exec(db, "BEGIN; CREATE TEMP TABLE Offset_T (fLine INT PRIMARY KEY, fLon DOUBLE, fLat DOUBLE)");
  ok = ok && FillOffsets(db);
  // Every waypoint moves by its parent line's offset, so the points of one line keep their shape
  // and only the lines spread apart.
  ok = ok && Exec(db, "UPDATE WP SET fLongitude = fLongitude + o.fLon, fLatitude = fLatitude + o.fLat "
                      "FROM temp.Offset_T o WHERE o.fLine = WP.fParentID");
  // Placemarks are reached through VP, which ties each one to its line.
  ok = ok && Exec(db, "UPDATE POI SET fRealLong = fRealLong + o.fLon, fRealLati = fRealLati + o.fLat "
                      "FROM VP JOIN temp.Offset_T o ON o.fLine = VP.fParentID WHERE VP.fPOIID = POI.fID");
  // A placemark's name tells its place, as the download named it.
  ok = ok && Exec(db, "UPDATE POI SET fName = printf('Lat:%.6f, Lon:%.6f, Ele:%.6f', fRealLati, fRealLong, fAltitude)");
  ok = ok && Exec(db, "COMMIT");
  sqlite3_close(db);
  return ok;
}

} // namespace zvbench
