// bigproject_bench.cpp: a year of logging as a user meets it: N downloads of a full
// logger memory (4 MiB: the fixture's 64 KiB sector repeated, 803 points and 3 button
// placemarks a sector) into one project, N = 4 and 16, each a run of "zvtool import" as a
// whole process (open the project, build the tracks, save, close); then the open of that
// project (alone, after another project's, and with every track's points read), the
// exportTrack drivers over every track in each format and the project-file export.
// Beside them: gpsbabel reading the same bytes (16 memories: 64 MiB) to GPX, the GPX
// export's bytes written and synced, the project folder's bytes copied.
// Goals: 16 downloads at most 4.5x 4 downloads (a download costs what it brings, not what
// the project holds) and at most 1.5x the peer reading the same 64 MiB; opening under 1 s.
// A case that cannot run fails the program (exit status 1) after the others ran.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/export/KmlExport.h"
#include "app/export/TrackExport.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqUtf.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchProjects.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

namespace fs = std::filesystem;

constexpr int kMemoryMiB = 4;

// Set by every case that could not run: the program then exits with 1.
bool g_failed = false;

void Fail(benchmark::State& state, const std::string& why)
{
  g_failed = true;
  std::fprintf(stderr, "bigproject_bench: a case could not run: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

fs::path& FolderPath()
{
  static fs::path dir;
  return dir;
}

// The run's temporary folder (dumps, projects, exports: several hundred MiB), removed
// when the program ends.
fs::path Folder()
{
  fs::path& dir = FolderPath();
  if (dir.empty()) {
    std::string t = (fs::temp_directory_path() / "zv-bigproject-bench-XXXXXX").string();
    dir = mkdtemp(t.data()) ? fs::path(t) : fs::path("/tmp/zv-bigproject-bench");
    fs::create_directories(dir / "home");
    // The workspace of this process and of every zvtool it starts.
    setenv("ZELVORAN_HOME", (dir / "home").c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(FolderPath(), ec);
    });
  }
  return dir;
}

// Writes of the step before (a 64 MiB import leaves 150 MiB of dirty pages) reach the
// disk before the next timed step, on both sides of a comparison alike.
void Settle(benchmark::State& state)
{
  state.PauseTiming();
  sync();
  state.ResumeTiming();
}

// The fixture's 64 KiB repeated to `mib` MiB, made once: one logger memory (4 MiB), or
// `mib` / 4 of them one after the other (what the peer reads in one run).
fs::path Dump(int mib)
{
  return zvbench::LoggerMemory(Folder(), mib);
}

std::string ProjectName(int downloads)
{
  return "Year" + std::to_string(downloads);
}

fs::path ProjectFolder(const std::string& name)
{
  return zvbench::WorkspaceProject(name);
}

// One download: a full logger memory into the project, as "zvtool import" does it.
bool Download(const std::string& project)
{
  return zvbench::RunQuiet({ZV_ZVTOOL_PATH, "import", Dump(kMemoryMiB).string(), "--project", project});
}

// A new project of `downloads` downloads; false when one of them failed.
bool MakeProject(const std::string& name, int downloads)
{
  return zvbench::MakeDownloadsProject(ZV_ZVTOOL_PATH, Folder(), name, downloads);
}

// The project of `downloads` downloads, made once and kept for the cases that read it.
bool EnsureProject(int downloads)
{
  static std::map<int, bool> made;
  const auto it = made.find(downloads);
  if (it != made.end())
    return it->second;
  return made[downloads] = MakeProject(ProjectName(downloads), downloads);
}

// ---- The peer ----

// gpsbabel reading `downloads` logger memories (one file) to GPX.
void BM_PeerDumpToGpx(benchmark::State& state)
{
  const int downloads = static_cast<int>(state.range(0));
  const std::string dump = Dump(downloads * kMemoryMiB).string();
  const std::string out = (Folder() / "peer.gpx").string();
  for (auto _ : state) {
    Settle(state);
    if (!zvbench::RunQuiet({"gpsbabel", "-t", "-i", "mtk-bin", "-f", dump, "-o", "gpx", "-F", out})) {
      Fail(state, "gpsbabel failed (is it installed?)");
      break;
    }
  }
  state.SetLabel(std::to_string(downloads * kMemoryMiB) + " MiB");
}

// ---- Downloads: N full logger memories into one new project (whole processes) ----

// The milliseconds `downloads` downloads into a new project take; none when one failed.
std::optional<double> TimedDownloads(int downloads)
{
  const std::string name = ProjectName(downloads) + "_timed";
  fs::remove_all(ProjectFolder(name));
  sync();
  const auto t0 = std::chrono::steady_clock::now();
  const bool made = MakeProject(name, downloads);
  const auto t1 = std::chrono::steady_clock::now();
  fs::remove_all(ProjectFolder(name));
  if (!made)
    return std::nullopt;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// 16 downloads beside 4: each iteration makes both projects, the first of the two taking
// turns, so that a change in the machine's load falls on both alike (a single 4-download
// run lasts about a second, and a load that comes and goes moved the ratio of separate
// runs by more than the goal's margin). The time shown is the 16 downloads'; the counters
// give the 4 downloads' mean and the ratio of the two means.
void BM_SixteenDownloadsBesideFour(benchmark::State& state)
{
  double sixteenMs = 0, fourMs = 0;
  int round = 0;
  for (auto _ : state) {
    const bool sixteenFirst = round++ % 2 == 0;
    const std::optional<double> first = TimedDownloads(sixteenFirst ? 16 : 4);
    const std::optional<double> second = first ? TimedDownloads(sixteenFirst ? 4 : 16) : std::nullopt;
    if (!second) {
      Fail(state, "zvtool import failed");
      return;
    }
    const double sixteen = sixteenFirst ? *first : *second;
    state.SetIterationTime(sixteen / 1000.0);
    sixteenMs += sixteen;
    fourMs += sixteenFirst ? *second : *first;
  }
  state.counters["four_ms"] = fourMs / round;
  state.counters["ratio"] = sixteenMs / fourMs;
  state.SetLabel("16 and 4 x " + std::to_string(kMemoryMiB) + " MiB");
}

// The last of 16 downloads on its own: what one more download costs a project of 15.
void BM_OneMoreDownload(benchmark::State& state)
{
  const int before = static_cast<int>(state.range(0));
  const std::string name = ProjectName(before) + "_plus1";
  for (auto _ : state) {
    state.PauseTiming();
    const bool made = MakeProject(name, before);
    sync();
    state.ResumeTiming();
    if (!made || !Download(name)) {
      Fail(state, "zvtool import failed");
      break;
    }
  }
  fs::remove_all(ProjectFolder(name));
  state.SetLabel("into a project of " + std::to_string(before));
}

// ---- Open, the exports of every track, the project file (in this process) ----

class OpenProject_C {
public:
  explicit OpenProject_C(const std::string& name)
  {
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    mgr->SetActiveDoc(nullptr);
    if (mgr->InitPrjMgr(nullptr) != kPrjOk)
      return;
    int32_t code = 0;
    const zqStrW_C wide = zqStrW_C::FromUtf8(name);
    m_ok = mgr->OpenProject(wide.GetText(), code) != nullptr && mgr->GetPrjDB();
  }
  ~OpenProject_C() { PrjMgr_C::GetInstance()->CloseActiveProject(); }
  OpenProject_C(const OpenProject_C&) = delete;
  OpenProject_C& operator=(const OpenProject_C&) = delete;
  bool Ok() const { return m_ok; }

private:
  bool m_ok = false;
};

// The open of the project of state.range(0) downloads, then every track's points counted
// (the open defers reading them until first asked for); readTimed: the counting is timed
// too, as a view that shows every track pays it. The close is never timed. An open right
// after the project's own close takes back the database that close kept; afterAnother:
// another project is opened and closed first (untimed), so the open copies the saved
// database, as the first open after a switch does.
void i_OpenCase(benchmark::State& state, bool readTimed, bool afterAnother = false)
{
  const int downloads = static_cast<int>(state.range(0));
  const int other = downloads == 4 ? 16 : 4;
  if (!EnsureProject(downloads) || (afterAnother && !EnsureProject(other))) {
    Fail(state, "zvtool import failed");
    return;
  }
  int64_t points = 0;
  for (auto _ : state) {
    if (afterAnother) {
      state.PauseTiming();
      const bool ok = OpenProject_C(ProjectName(other)).Ok();
      state.ResumeTiming();
      if (!ok) {
        Fail(state, "open failed");
        break;
      }
    }
    Settle(state);
    std::optional<OpenProject_C> open;
    open.emplace(ProjectName(downloads));
    if (!readTimed)
      state.PauseTiming();
    if (!open->Ok()) {
      Fail(state, "open failed");
      break;
    }
    zqPtrList_C lines;
    PrjMgr_C::GetInstance()->GetPrjDB()->ListLines(lines, nullptr, true);
    points = 0;
    for (void* l : lines)
      points += static_cast<qorvLine_C*>(l)->CountPoints();
    if (readTimed)
      state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(downloads) + " downloads, " + std::to_string(points) + " points");
}

void BM_Open(benchmark::State& state)
{
  i_OpenCase(state, false);
}

void BM_OpenAfterAnother(benchmark::State& state)
{
  i_OpenCase(state, false, true);
}

void BM_OpenAndReadPoints(benchmark::State& state)
{
  i_OpenCase(state, true);
}

const char* const kFormats[] = {"gpx", "kml", "nmea", "csv"};

bool i_Export(int format, PrjDB_C* prj, const std::u16string& path, zqPtrList_C& lines)
{
  switch (format) {
  case 0: return PrjExportGpx(prj, path.c_str(), lines);
  case 1: return PrjExportKml(prj, path.c_str(), lines, false);
  case 2: return PrjExportNmea(prj, path.c_str(), lines);
  default: return PrjExportCsv(prj, path.c_str(), lines, 0);
  }
}

// The exportTrack drivers over every track of the project.
void BM_ExportEveryTrack(benchmark::State& state)
{
  const int format = static_cast<int>(state.range(0));
  const int downloads = static_cast<int>(state.range(1));
  if (!EnsureProject(downloads)) {
    Fail(state, "zvtool import failed");
    return;
  }
  OpenProject_C open(ProjectName(downloads));
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!open.Ok() || !prj) {
    Fail(state, "open failed");
    return;
  }
  const std::string name =
      format == 0 ? "every" + std::to_string(downloads) + ".gpx" : std::string("every.") + kFormats[format];
  const std::u16string path = SysUtf8ToUtf16((Folder() / name).string());
  int32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zqPtrList_C lines;
    count = prj->ListLines(lines, nullptr, true);
    sync();
    state.ResumeTiming();
    if (!i_Export(format, prj, path, lines)) {
      Fail(state, "export failed");
      break;
    }
  }
  state.SetLabel(std::string(kFormats[format]) + ", " + std::to_string(downloads) + " downloads, " +
                 std::to_string(count) + " tracks");
}

// The GPX export's bytes (made by the run of BM_ExportEveryTrack before) written with plain
// buffered I/O in 64 KiB blocks and synced, as the export's side file is: what the disk
// and the page cache cost for that many bytes at each size.
void BM_PlainWriteOfGpxBytes(benchmark::State& state)
{
  const int downloads = static_cast<int>(state.range(0));
  const fs::path made = Folder() / ("every" + std::to_string(downloads) + ".gpx");
  std::error_code ec;
  const uint64_t total = fs::file_size(made, ec);
  if (ec || total == 0) {
    Fail(state, "no GPX export to measure (BM_ExportEveryTrack runs first)");
    return;
  }
  const std::string block(64 * 1024, 'x');
  const fs::path path = Folder() / "plain.gpx";
  for (auto _ : state) {
    Settle(state);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (uint64_t done = 0; file && done < total; done += block.size())
      std::fwrite(block.data(), 1, static_cast<std::size_t>(std::min<uint64_t>(block.size(), total - done)), file);
    if (file) {
      std::fflush(file);
      fsync(fileno(file));
      std::fclose(file);
    }
  }
  state.SetLabel(std::to_string(downloads) + " downloads, " + std::to_string(total >> 20) + " MiB written");
}

// The open project packed into a project file.
void BM_ExportProjectFile(benchmark::State& state)
{
  const int downloads = static_cast<int>(state.range(0));
  if (!EnsureProject(downloads)) {
    Fail(state, "zvtool import failed");
    return;
  }
  const std::string name = ProjectName(downloads);
  OpenProject_C open(name);
  const zqStrW_C wide = zqStrW_C::FromUtf8(name);
  const std::u16string path = SysUtf8ToUtf16((Folder() / "project.qjm").string());
  for (auto _ : state) {
    Settle(state);
    if (!open.Ok() || PrjMgr_C::GetInstance()->ExportProjectFile(wide.GetText(), path.c_str()) != kPrjOk) {
      Fail(state, "project export failed");
      break;
    }
  }
  state.SetLabel(std::to_string(downloads) + " downloads");
}

// The bytes of the project folder copied into one file with plain buffered I/O.
void BM_PlainCopyOfProjectBytes(benchmark::State& state)
{
  const int downloads = static_cast<int>(state.range(0));
  if (!EnsureProject(downloads)) {
    Fail(state, "zvtool import failed");
    return;
  }
  const fs::path folder = ProjectFolder(ProjectName(downloads));
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    Settle(state);
    std::FILE* out = std::fopen((Folder() / "plain.bin").c_str(), "wb");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file())
        continue;
      std::FILE* in = std::fopen(e.path().c_str(), "rb");
      for (std::size_t n; in && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
        std::fwrite(buffer.data(), 1, n, out);
      if (in)
        std::fclose(in);
    }
    std::fclose(out);
  }
  state.SetLabel(std::to_string(downloads) + " downloads");
}

}  // namespace

BENCHMARK(BM_PeerDumpToGpx)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SixteenDownloadsBesideFour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(BM_OneMoreDownload)->Arg(0)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Open)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenAfterAnother)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenAndReadPoints)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportEveryTrack)->ArgsProduct({{0, 1, 2, 3}, {4, 16}})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_PlainWriteOfGpxBytes)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportProjectFile)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainCopyOfProjectBytes)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
  return zvbench::RunBenchmarksFailingLoudly(argc, argv, "bigproject_bench", g_failed);
}
