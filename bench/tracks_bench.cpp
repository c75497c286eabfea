// tracks_bench.cpp: the track edits on a 1,000,000-point track (a fix every second,
// spikes, a two-hour stop), each beside a plain baseline measured in the same run:
// - drift detection (goal: within 6x of one walk reading each point's coordinate, time
//   and speed and summing distances);
// - drift correction (goal: within 3x of detection plus prepared UPDATEs that delete the
//   same rows and relink their neighbours);
// - a split in the middle and its undo (goal: within 2x of a prepared UPDATE of the moved
//   rows plus their detail levels);
// - a point dragged at zoom level 3 and its undo (goal: within 3x of a prepared INSERT of
//   the re-created rows).
// Compare the ratios of one run: machine load moves all figures together.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <unistd.h>

#include "app/shell/UndoObj_V.h"
#include "app/tracks/DriftFilter.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/TrackLevels.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// TRACKS_BENCH_POINTS overrides the count (for quick runs).
const std::size_t kPoints = [] {
  const char* env = std::getenv("TRACKS_BENCH_POINTS");
  return env && std::atoi(env) > 0 ? static_cast<std::size_t>(std::atoi(env)) : std::size_t{1000000};
}();

// The logged points: driving at 10 to 40 km/h, a spike 1 km off every 5,000 fixes and a
// stay of two hours (7,200 fixes wandering 20 m) in the middle.
std::vector<TrackPointIn_S> MakePoints()
{
  std::vector<TrackPointIn_S> pts(kPoints);
  std::mt19937 rng(5);
  std::normal_distribution<double> turn(0.0, 0.05);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  double lon = 8.5, lat = 47.3, dir = 0.3;
  const uint64_t t0 = 0x01D9'0000'0000'0000ULL;
  const std::size_t stay = kPoints / 2;
  for (std::size_t i = 0; i < kPoints; ++i) {
    TrackPointIn_S& p = pts[i];
    const bool resting = i >= stay && i < stay + 7200;
    const double speed = resting ? u(rng) : 10 + 30 * u(rng);
    if (!resting) {
      dir += turn(rng);
      const double step = speed / 3.6 / 111195.0;
      lon += step * std::cos(dir) / 0.68;
      lat += step * std::sin(dir);
    }
    p.m_coord = GeoPoint_S(lon + (resting ? (u(rng) - 0.5) * 0.0004 : 0), lat + (resting ? (u(rng) - 0.5) * 0.0003 : 0),
                           400.0);
    if (i % 5000 == 2500)
      p.m_coord = GeoPoint_S(lon + 0.013, lat + 0.009, 400.0);
    p.m_time = zqTime_S(t0 + i * zqTime_S::kPerSecond);
    p.m_speed = speed;
  }
  return pts;
}

class BenchProject {
public:
  explicit BenchProject(const char* name)
  {
    m_dir = std::filesystem::temp_directory_path() / ("tracks-bench-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    m_path = SysUtf8ToUtf16((m_dir / "qjuser.poi").string());
    m_prj = std::make_unique<PrjDB_C>();
    m_prj->Open(m_path.c_str());
    m_type = PrjDB_C::AddType(m_prj.get(), u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, false);
  }
  ~BenchProject()
  {
    ClearUndoStacks();
    m_prj.reset();
    std::filesystem::remove_all(m_dir);
    std::error_code ec;
    std::filesystem::remove(m_dir.parent_path(), ec);  // the run's folder, once empty
  }
  qorvLine_C* AddTrack(const std::vector<TrackPointIn_S>& pts)
  {
    qorvLine_C* line = CreateLineObject(m_prj.get(), u"T", m_type, nullptr, nullptr);
    std::vector<qorvWayPoint_C*> made(pts.size());
    if (!AppendWayPointsWithLog(m_prj.get(), line, pts.data(), pts.size(), nullptr, made.data()))
      std::abort();
    line->SetStartTime(pts.front().m_time);
    line->ComputeWayPointLevels();
    return line;
  }
  // A committed copy of the file for the plain SQL baselines.
  std::filesystem::path CommittedCopy(const char* name)
  {
    m_prj->Commit();
    const std::filesystem::path copy = m_dir / name;
    std::filesystem::copy_file(m_dir / "qjuser.poi", copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
  }
  PrjDB_C* Prj() { return m_prj.get(); }

private:
  std::filesystem::path m_dir;
  std::u16string m_path;
  std::unique_ptr<PrjDB_C> m_prj;
  qorvType_C* m_type = nullptr;
};

const std::vector<TrackPointIn_S>& Points()
{
  static const std::vector<TrackPointIn_S> s_points = MakePoints();
  return s_points;
}

struct Fixture_S {
  BenchProject project{"main"};
  qorvLine_C* line = project.AddTrack(Points());
};

Fixture_S& Main()
{
  static Fixture_S f;
  return f;
}

std::vector<qorvWayPoint_C*> Chain(qorvLine_C* line)
{
  std::vector<qorvWayPoint_C*> pts;
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p; p = p->GetNextWayPoint(-1))
    pts.push_back(p);
  return pts;
}

// ---- Plain SQL on a committed copy, inside a transaction that is rolled back ----

class PlainDb {
public:
  explicit PlainDb(const std::filesystem::path& file)
  {
    sqlite3_open(file.c_str(), &m_db);
    sqlite3_exec(m_db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
  }
  ~PlainDb() { sqlite3_close(m_db); }
  sqlite3_stmt* Prepare(const char* sql)
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr);
    return s;
  }
  void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
  static void Run(sqlite3_stmt* s, std::initializer_list<int64_t> values)
  {
    int i = 1;
    for (int64_t v : values)
      sqlite3_bind_int64(s, i++, v);
    sqlite3_step(s);
    sqlite3_reset(s);
  }

private:
  sqlite3* m_db = nullptr;
};

// ---- Drift ----

void BM_Walk_Baseline(benchmark::State& state)
{
  qorvLine_C* line = Main().line;
  for (auto _ : state) {
    double sum = 0.0;
    int64_t times = 0;
    double speeds = 0.0;
    GeoPoint_S prev;
    bool first = true;
    for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p; p = p->GetNextWayPoint(-1)) {
      const GeoPoint_S c = p->GetCoord();
      zqTime_S t;
      double v = 0.0;
      if (p->GetGPSLogData(t, v)) {
        times += static_cast<int64_t>(t.GetCount() & 0xFFFF);
        speeds += v;
      }
      if (!first)
        sum += GeoPoint_S::DistanceKm(prev, c);
      prev = c;
      first = false;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(times);
    benchmark::DoNotOptimize(speeds);
  }
}

void BM_DriftDetect(benchmark::State& state)
{
  qorvLine_C* line = Main().line;
  int32_t count = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(count = RunDriftFilter(line, nullptr, false));
  state.counters["drift"] = count;
}

// The ids the correction deletes, found on a track of its own.
std::vector<uint32_t> CorrectedIds()
{
  BenchProject p("ids");
  qorvLine_C* line = p.AddTrack(Points());
  std::vector<uint32_t> before;
  for (qorvWayPoint_C* w : Chain(line))
    before.push_back(w->GetId());
  RunDriftFilter(line, nullptr, true);
  std::vector<bool> kept(before.size() + 2, false);
  for (qorvWayPoint_C* w : Chain(line))
    kept[w->GetId()] = true;
  std::vector<uint32_t> gone;
  for (uint32_t id : before)
    if (!kept[id])
      gone.push_back(id);
  return gone;
}

void BM_DriftCorrect(benchmark::State& state)
{
  BenchProject p("correct");
  int32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qorvLine_C* line = p.AddTrack(Points());
    state.ResumeTiming();
    count = RunDriftFilter(line, nullptr, true);
    state.PauseTiming();
    DeleteLineTree(line, true);
    state.ResumeTiming();
  }
  state.counters["drift"] = count;
}

// Deleting the same rows: each point's row and its log row marked deleted, and the
// point before it relinked.
void BM_DriftDeleteRows_Baseline(benchmark::State& state)
{
  static const std::vector<uint32_t> gone = CorrectedIds();
  PlainDb db(Main().project.CommittedCopy("plain-delete.poi"));
  sqlite3_stmt* wp = db.Prepare("UPDATE WP SET fZero=1, fNextID=0, fGPSLogID=0 WHERE fID=?;");
  sqlite3_stmt* log = db.Prepare("UPDATE GPSLog SET fZero=1 WHERE fID=?;");
  sqlite3_stmt* link = db.Prepare("UPDATE WP SET fNextID=? WHERE fID=?;");
  for (auto _ : state) {
    db.Exec("BEGIN;");
    for (uint32_t id : gone) {
      PlainDb::Run(wp, {id});
      PlainDb::Run(log, {id});
      PlainDb::Run(link, {id + 1, id - 1});
    }
    state.PauseTiming();
    db.Exec("ROLLBACK;");
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(gone.size());
  sqlite3_finalize(wp);
  sqlite3_finalize(log);
  sqlite3_finalize(link);
}

// ---- Split and drag ----

void BM_SplitMiddleAndUndo(benchmark::State& state)
{
  qorvLine_C* line = Main().line;
  trackCmdObj_C* cmd = trackCmdObj_C::GetInstance();
  for (auto _ : state) {
    qorvWayPoint_C* mid = Chain(line)[kPoints / 2];
    state.PauseTiming();
    state.ResumeTiming();
    cmd->SplitTrack(mid);
    DoUndo();
  }
  ClearUndoStacks();
}

// The moved rows' parent updated by a prepared statement, and the levels of the two
// halves computed from their coordinates.
void BM_SplitRows_Baseline(benchmark::State& state)
{
  PlainDb db(Main().project.CommittedCopy("plain-split.poi"));
  const std::vector<qorvWayPoint_C*> pts = Chain(Main().line);
  std::vector<double> lon, lat;
  for (qorvWayPoint_C* p : pts) {
    lon.push_back(p->GetLon());
    lat.push_back(p->GetLat());
  }
  sqlite3_stmt* parent = db.Prepare("UPDATE WP SET fParentID=? WHERE fID=?;");
  std::vector<double> dist;
  for (auto _ : state) {
    db.Exec("BEGIN;");
    for (std::size_t i = kPoints / 2 + 1; i < pts.size(); ++i)
      PlainDb::Run(parent, {2, pts[i]->GetId()});
    const std::size_t half = kPoints / 2 + 1;
    ComputeChordDistances(lon.data(), lat.data(), half, dist);
    ComputeChordDistances(lon.data() + half, lat.data() + half, pts.size() - half, dist);
    state.PauseTiming();
    db.Exec("ROLLBACK;");
    state.ResumeTiming();
  }
  sqlite3_finalize(parent);
}

// A point visible at zoom level 3 whose hidden neighbours go with the drag.
qorvWayPoint_C* DragPoint()
{
  const std::vector<qorvWayPoint_C*> pts = Chain(Main().line);
  for (std::size_t i = kPoints / 3; i + 1 < pts.size(); ++i)
    if (pts[i]->GetLevel() >= 0 && pts[i]->GetLevel() <= 3)
      return pts[i];
  return pts[kPoints / 3];
}

int32_t HiddenAround(qorvWayPoint_C* p, int level)
{
  int32_t n = 0;
  for (qorvWayPoint_C* q = p->FindPrevAtLevel(level); q && q != p; q = q->GetNextWayPoint(-1))
    ++n;
  for (qorvWayPoint_C* q = p->GetNextWayPoint(-1); q && q != p->GetNextWayPoint(level); q = q->GetNextWayPoint(-1))
    ++n;
  return n > 0 ? n - 1 : 0;
}

void BM_DragZoom3AndUndo(benchmark::State& state)
{
  qorvWayPoint_C* p = DragPoint();
  const GeoPoint_S at = p->GetCoord();
  const int32_t hidden = HiddenAround(p, 3);
  trackCmdObj_C* cmd = trackCmdObj_C::GetInstance();
  for (auto _ : state) {
    cmd->MoveObject(p, GeoPoint_S(at.m_lon + 0.001, at.m_lat, 0), 3);
    DoUndo();
  }
  ClearUndoStacks();
  state.counters["recreated"] = hidden;
}

void BM_InsertRows_Baseline(benchmark::State& state)
{
  const int32_t rows = HiddenAround(DragPoint(), 3);
  PlainDb db(Main().project.CommittedCopy("plain-insert.poi"));
  sqlite3_stmt* log = db.Prepare("INSERT INTO GPSLog VALUES (?, 0, ?, ?, 5.0);");
  sqlite3_stmt* wp = db.Prepare("INSERT INTO WP VALUES (?, 0, 1, ?, ?, 0, -1, -1, 8.5, 47.3, 400.0, 0);");
  const int64_t base = static_cast<int64_t>(kPoints) + 10;
  for (auto _ : state) {
    db.Exec("BEGIN;");
    for (int32_t i = 0; i < rows; ++i) {
      PlainDb::Run(log, {base + i, i, 7});
      PlainDb::Run(wp, {base + i, base + i + 1, base + i});
    }
    state.PauseTiming();
    db.Exec("ROLLBACK;");
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  sqlite3_finalize(log);
  sqlite3_finalize(wp);
}

} // namespace

BENCHMARK(BM_Walk_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriftDetect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriftDeleteRows_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriftCorrect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplitRows_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitMiddleAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRows_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragZoom3AndUndo)->Unit(benchmark::kMillisecond);
