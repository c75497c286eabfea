// projdb_bench.cpp: the object store on a log download's worth of data: 1,000,000
// waypoints with their GPS log records created and flushed, and that file opened again,
// each beside the same rows inserted (read) with plain prepared statements on the same
// schema in the same run. Goals: the store reaches at least half the plain insert rate,
// and reopening 1,000,000 points takes under 2 seconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "base/zqSys/zqUtf.h"
#include "projdb/qorvDB_C.h"

namespace
{

// PROJDB_BENCH_POINTS overrides the count (for profiling runs).
const int kPoints = [] {
  const char* env = std::getenv("PROJDB_BENCH_POINTS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 1000000;
}();
constexpr uint64_t kStart = 128895408000000000ULL;  // 2009-06-15 12:00:00 UTC

// Values of waypoint i (1-based), the same on both sides.
struct Row_S {
  int32_t posX, posY, order;
  double lon, lat, alt, speed;
  zqTime_S time;
};
Row_S RowOf(int i)
{
  return {i % 4096, i / 4096, i, 8.0 + i * 1e-6, 47.0 + i * 1e-6, 400.0 + i % 100, (i % 50) * 0.5,
          zqTime_S(kStart + uint64_t(i) * 10000000ULL)};
}

std::filesystem::path BenchDir()
{
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "projdb-bench";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void Remove(const std::filesystem::path& p)
{
  std::filesystem::remove(p);
  std::filesystem::remove(p.string() + "-journal");
}

// Through the object store: one line, then a GPS log record and a waypoint per point.
bool StoreCreate(const std::filesystem::path& file)
{
  const std::u16string path = SysUtf8ToUtf16(file.string());
  qorvDB_C db;
  if (!db.Open(GetProjectTypeTable(), path.c_str(), nullptr))
    return false;
  const qorvObject_C* line = db.NewLine(kTypeLine, u"Log", nullptr, nullptr, nullptr, nullptr, 0);
  for (int i = 1; i <= kPoints; ++i) {
    const Row_S r = RowOf(i);
    const qorvObject_C* log = db.NewGPSLog(kTypeGPSLog, r.time, r.speed);
    if (!log || !db.NewWayPoint(kTypeWayPoint, line, IntPoint_S(r.posX, r.posY), GeoPoint_S(r.lon, r.lat, r.alt),
                                nullptr, nullptr, log, r.order))
      return false;
  }
  return db.Flush();
}

// The same rows with two prepared statements in one transaction, on an empty project
// file made by the store beforehand (its schema and pragmas are the same).
bool PlainInsert(const std::filesystem::path& file)
{
  sqlite3* db = nullptr;
  const std::u16string path = SysUtf8ToUtf16(file.string());
  if (sqlite3_open16(path.c_str(), &db) != SQLITE_OK)
    return false;
  sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* log = nullptr;
  sqlite3_stmt* wp = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO GPSLog VALUES (?, 0, ?, ?, ?);", -1, &log, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO WP VALUES (?, 0, 1, 0, ?, 0, ?, ?, ?, ?, ?, ?);", -1, &wp, nullptr);
  bool ok = log && wp;
  for (int i = 1; ok && i <= kPoints; ++i) {
    const Row_S r = RowOf(i);
    sqlite3_bind_int(log, 1, i);
    sqlite3_bind_int(log, 2, static_cast<int32_t>(r.time.GetLow()));
    sqlite3_bind_int(log, 3, static_cast<int32_t>(r.time.GetHigh()));
    sqlite3_bind_double(log, 4, r.speed);
    ok = sqlite3_step(log) == SQLITE_DONE;
    sqlite3_reset(log);
    const int vals[] = {i, i, r.posX, r.posY};
    for (int k = 0; k < 4; ++k)
      sqlite3_bind_int(wp, 1 + k, vals[k]);
    sqlite3_bind_double(wp, 5, r.lon);
    sqlite3_bind_double(wp, 6, r.lat);
    sqlite3_bind_double(wp, 7, r.alt);
    sqlite3_bind_int(wp, 8, r.order);
    ok = ok && sqlite3_step(wp) == SQLITE_DONE;
    sqlite3_reset(wp);
  }
  sqlite3_finalize(log);
  sqlite3_finalize(wp);
  ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

bool MakeEmptyProject(const std::filesystem::path& file)
{
  const std::u16string path = SysUtf8ToUtf16(file.string());
  qorvDB_C db;
  return db.Open(GetProjectTypeTable(), path.c_str(), nullptr);
}

void BM_StoreCreateAndFlush(benchmark::State& state)
{
  const std::filesystem::path file = BenchDir() / "store.poi";
  for (auto _ : state) {
    state.PauseTiming();
    Remove(file);
    state.ResumeTiming();
    if (!StoreCreate(file))
      state.SkipWithError("store create failed");
  }
  state.counters["points/s"] = benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PlainInsert(benchmark::State& state)
{
  const std::filesystem::path file = BenchDir() / "plain.poi";
  for (auto _ : state) {
    state.PauseTiming();
    Remove(file);
    MakeEmptyProject(file);
    state.ResumeTiming();
    if (!PlainInsert(file))
      state.SkipWithError("plain insert failed");
  }
  state.counters["points/s"] = benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

// The store file of BM_StoreCreateAndFlush, made again when it is missing.
std::filesystem::path LoadedFile()
{
  const std::filesystem::path file = BenchDir() / "store.poi";
  if (!std::filesystem::exists(file))
    StoreCreate(file);
  return file;
}

void BM_StoreReopen(benchmark::State& state)
{
  const std::u16string path = SysUtf8ToUtf16(LoadedFile().string());
  for (auto _ : state) {
    qorvDB_C db;
    if (!db.Open(GetProjectTypeTable(), path.c_str(), nullptr) || db.CountObjects(kTypeWayPoint, true) != kPoints)
      state.SkipWithError("reopen failed");
    state.PauseTiming();
    db.Close();
    state.ResumeTiming();
  }
  state.counters["points/s"] = benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

// Reading the same two tables with plain prepared statements, every column of every row.
void BM_PlainSelect(benchmark::State& state)
{
  const std::u16string path = SysUtf8ToUtf16(LoadedFile().string());
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open16(path.c_str(), &db);
    double sum = 0;
    int64_t rows = 0;
    for (const char* sql : {"SELECT * FROM GPSLog;", "SELECT * FROM WP;"}) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c)
          sum += sqlite3_column_type(st, c) == SQLITE_FLOAT ? sqlite3_column_double(st, c) : sqlite3_column_int(st, c);
        ++rows;
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    if (rows != 2 * kPoints)
      state.SkipWithError("unexpected row count");
  }
  state.counters["points/s"] = benchmark::Counter(double(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_StoreCreateAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StoreReopen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
