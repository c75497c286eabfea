// projectopen_bench.cpp: what the integrity check on open costs. A saved project of
// 1,000,000 waypoints (with their GPS log records) is opened the way the project
// manager opens a working copy: description and database with every table loaded,
// beside the same open preceded by "PRAGMA quick_check", and the check on its own; and
// the project manager's whole open (copy into a working copy, check, open) for scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/zqSys/zqUtf.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/qorvDB_C.h"

namespace
{

// PROJECTOPEN_BENCH_POINTS overrides the count (for quick runs).
const int kPoints = [] {
  const char* env = std::getenv("PROJECTOPEN_BENCH_POINTS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 1000000;
}();
constexpr uint64_t kStart = 128895408000000000ULL; // 2009-06-15 12:00:00 UTC

zqStrW_C W(const std::filesystem::path& p)
{
  return zqStrW_C::FromUtf8(p.string());
}

// A data root and a workspace holding the project "Big", made once per run.
struct BigProject_S {
  std::filesystem::path root = std::filesystem::temp_directory_path() / "projectopen-bench";
  std::filesystem::path workspace = root / "ws";
  std::filesystem::path folder = workspace / "Big";
  bool ok = false;

  BigProject_S()
  {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(workspace);
    PrjMgr_C mgr;
    mgr.InitFolders(W(root / "data").GetText());
    zqStrW_C name(u"Big");
    int32_t code = 0;
    if (mgr.SetWorkspaceFolder(W(workspace).GetText()) != kPrjOk || !mgr.CreateProject(name, code))
      return;
    mgr.CloseActiveProject();
    ok = i_AddPoints((folder / "qjuser.poi").string());
  }
  ~BigProject_S() { std::filesystem::remove_all(root); }

  static bool i_AddPoints(const std::string& file)
  {
    const std::u16string path = SysUtf8ToUtf16(file);
    qorvDB_C db;
    if (!db.Open(GetProjectTypeTable(), path.c_str(), nullptr))
      return false;
    const qorvObject_C* line = db.NewLine(kTypeLine, u"Log", nullptr, nullptr, nullptr, nullptr, 0);
    for (int i = 1; i <= kPoints; ++i) {
      const qorvObject_C* log =
          db.NewGPSLog(kTypeGPSLog, zqTime_S(kStart + uint64_t(i) * 10000000ULL), (i % 50) * 0.5);
      if (!log || !db.NewWayPoint(kTypeWayPoint, line, IntPoint_S(i % 4096, i / 4096),
                                  GeoPoint_S(8.0 + i * 1e-6, 47.0 + i * 1e-6, 400.0 + i % 100), nullptr,
                                  nullptr, log, i))
        return false;
    }
    return db.Flush();
  }
};

BigProject_S& Big()
{
  static BigProject_S s_big;
  return s_big;
}

// The database open of a project folder, as the manager does it on its working copy.
bool OpenFolder(const std::filesystem::path& folder)
{
  zqStrW_C withSlash = W(folder);
  AdjustPathBackslash(withSlash, false);
  PrjFile_C file;
  const bool ok = file.Open(withSlash.GetText()) != nullptr;
  file.Close();
  return ok;
}

void BM_OpenWithoutCheck(benchmark::State& state)
{
  if (!Big().ok)
    state.SkipWithError("project not made");
  for (auto _ : state) {
    if (!OpenFolder(Big().folder))
      state.SkipWithError("open failed");
  }
  state.counters["points/s"] =
      benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_OpenWithCheck(benchmark::State& state)
{
  if (!Big().ok)
    state.SkipWithError("project not made");
  const zqStrW_C db = W(Big().folder / "qjuser.poi");
  for (auto _ : state) {
    if (!PrjDatabaseQuickCheck(db) || !OpenFolder(Big().folder))
      state.SkipWithError("check or open failed");
  }
  state.counters["points/s"] =
      benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_QuickCheckAlone(benchmark::State& state)
{
  if (!Big().ok)
    state.SkipWithError("project not made");
  const zqStrW_C db = W(Big().folder / "qjuser.poi");
  for (auto _ : state) {
    if (!PrjDatabaseQuickCheck(db))
      state.SkipWithError("check failed");
  }
}

// PrjMgr_C::OpenProject: working copy made, files copied, checked, opened; closed again.
void BM_ManagerOpenProject(benchmark::State& state)
{
  if (!Big().ok)
    state.SkipWithError("project not made");
  PrjMgr_C mgr;
  mgr.InitFolders(W(Big().root / "data").GetText());
  mgr.SetWorkspaceFolder(W(Big().workspace).GetText());
  for (auto _ : state) {
    int32_t code = 0;
    if (!mgr.OpenProject(u"Big", code) || mgr.IsOpenProjectDamaged())
      state.SkipWithError("open failed");
    state.PauseTiming();
    mgr.CloseActiveProject();
    state.ResumeTiming();
  }
}

} // namespace

BENCHMARK(BM_OpenWithoutCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OpenWithCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QuickCheckAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ManagerOpenProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
