// bigproject_bench.cpp: a year of logging as a user meets it: a real 64 KiB logger sector
// (the fixture dump) repeated to 16 and 64 MiB (256 / 1,024 tracks, 3 button placemarks
// each) run through import, open, the exportTrack drivers over every track in each format
// and the project-file export, each beside gpsbabel reading the same dump to GPX in the
// same run (or beside a plain baseline: the GPX export's bytes written and synced, the
// project folder's bytes copied).
// Goals: import and the GPX export of every track at most 0.5 of the peer, dump -> project
// -> GPX at most 0.7 of it at 64 MiB, 64 MiB at most 4.5x 16 MiB, opening under 1 s.
// Import and dump -> GPX run "zvtool import" as a whole process, as the peer does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/export/KmlExport.h"
#include "app/export/TrackExport.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;

// The fixture whose sector is repeated: 803 points, one track and 3 placemarks a sector.
// Argument 1 of the open benchmark picks the Holux M-241 dump instead (1,193 points and 7
// placemarks a sector); 80 MiB of the first make a project of 1,027,840 points.
const char* const kFixtures[] = {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"};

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

// The dump of `mib` MiB made of the fixture's 64 KiB repeated, made once.
fs::path Dump(int mib, int fixture)
{
  const fs::path path = Folder() / ("dump" + std::to_string(fixture) + "_" + std::to_string(mib) + ".bin");
  if (fs::exists(path))
    return path;
  std::ifstream in(fs::path(ZV_FIXTURES_DIR) / kFixtures[fixture], std::ios::binary);
  const std::string sector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < mib * 16; ++i)
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
  return path;
}

std::string ProjectName(int mib, int fixture)
{
  return "Big" + std::to_string(fixture) + "_" + std::to_string(mib);
}

fs::path ProjectFolder(const std::string& name)
{
  return Folder() / "home" / "ZelvoranV4_Workspace" / name;
}

// Runs a program to its end, its output thrown away; true when it exited with 0.
bool Spawn(const std::vector<std::string>& args)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> ImportArgs(int mib, int fixture)
{
  return {ZV_ZVTOOL_PATH, "import", Dump(mib, fixture).string(), "--project", ProjectName(mib, fixture)};
}

// The project of the dump, imported once and kept for the benchmarks that read it.
bool EnsureProject(int mib, int fixture)
{
  static std::map<std::string, bool> made;
  const std::string name = ProjectName(mib, fixture);
  if (made.count(name))
    return made[name];
  fs::remove_all(ProjectFolder(name));
  return made[name] = Spawn(ImportArgs(mib, fixture));
}

// ---- The peer ----

void BM_PeerDumpToGpx(benchmark::State& state)
{
  const int mib = static_cast<int>(state.range(0));
  const std::string dump = Dump(mib, 0).string();
  const std::string out = (Folder() / "peer.gpx").string();
  for (auto _ : state) {
    Settle(state);
    if (!Spawn({"gpsbabel", "-t", "-i", "mtk-bin", "-f", dump, "-o", "gpx", "-F", out})) {
      state.SkipWithError("gpsbabel failed (is it installed?)");
      break;
    }
  }
  state.SetLabel(std::to_string(mib) + " MiB");
}

// ---- Import: a new project from the dump, saved (whole process) ----

void i_RunImport(benchmark::State& state, const char* gpxFlag)
{
  const int mib = static_cast<int>(state.range(0));
  const std::string name = ProjectName(mib, 0) + "_import";
  std::vector<std::string> args = ImportArgs(mib, 0);
  args.back() = name;
  if (gpxFlag) {
    args.push_back(gpxFlag);
    args.push_back((Folder() / "import.gpx").string());
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(ProjectFolder(name));
    sync();
    state.ResumeTiming();
    if (!Spawn(args)) {
      state.SkipWithError("zvtool import failed");
      break;
    }
  }
  fs::remove_all(ProjectFolder(name));
  state.SetLabel(std::to_string(mib) + " MiB");
}

void BM_Import(benchmark::State& state)
{
  i_RunImport(state, nullptr);
}

// Dump -> project -> GPX of the new tracks, in one run of the program.
void BM_DumpToProjectToGpx(benchmark::State& state)
{
  i_RunImport(state, "--gpx");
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

void BM_Open(benchmark::State& state)
{
  const int mib = static_cast<int>(state.range(0));
  const int fixture = static_cast<int>(state.range(1));
  if (!EnsureProject(mib, fixture)) {
    state.SkipWithError("import failed");
    return;
  }
  int64_t points = 0;
  for (auto _ : state) {
    Settle(state);
    std::optional<OpenProject_C> open;
    open.emplace(ProjectName(mib, fixture));
    state.PauseTiming();
    if (!open->Ok()) {
      state.SkipWithError("open failed");
      break;
    }
    zqPtrList_C lines;
    PrjMgr_C::GetInstance()->GetPrjDB()->ListLines(lines, nullptr, true);
    points = 0;
    for (void* l : lines)
      points += static_cast<qorvLine_C*>(l)->CountPoints();
    open.reset();  // the close is not timed
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(mib) + " MiB, " + std::to_string(points) + " points");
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
  const int mib = static_cast<int>(state.range(1));
  if (!EnsureProject(mib, 0)) {
    state.SkipWithError("import failed");
    return;
  }
  OpenProject_C open(ProjectName(mib, 0));
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!open.Ok() || !prj) {
    state.SkipWithError("open failed");
    return;
  }
  const std::string name = format == 0 ? "every" + std::to_string(mib) + ".gpx" : std::string("every.") + kFormats[format];
  const std::u16string path = SysUtf8ToUtf16((Folder() / name).string());
  int32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zqPtrList_C lines;
    count = prj->ListLines(lines, nullptr, true);
    sync();
    state.ResumeTiming();
    if (!i_Export(format, prj, path, lines)) {
      state.SkipWithError("export failed");
      break;
    }
  }
  state.SetLabel(std::string(kFormats[format]) + ", " + std::to_string(mib) + " MiB, " + std::to_string(count) +
                 " tracks");
}

// The GPX export's bytes (made by the run of BM_ExportEveryTrack before) written with plain
// buffered I/O in 64 KiB blocks and synced, as the export's side file is: what the disk
// and the page cache cost for that many bytes at each size.
void BM_PlainWriteOfGpxBytes(benchmark::State& state)
{
  const int mib = static_cast<int>(state.range(0));
  const fs::path made = Folder() / ("every" + std::to_string(mib) + ".gpx");
  std::error_code ec;
  const uint64_t total = fs::file_size(made, ec);
  if (ec || total == 0) {
    state.SkipWithError("run BM_ExportEveryTrack first");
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
  state.SetLabel(std::to_string(mib) + " MiB, " + std::to_string(total >> 20) + " MiB written");
}

// The open project packed into a project file.
void BM_ExportProjectFile(benchmark::State& state)
{
  const int mib = static_cast<int>(state.range(0));
  if (!EnsureProject(mib, 0)) {
    state.SkipWithError("import failed");
    return;
  }
  const std::string name = ProjectName(mib, 0);
  OpenProject_C open(name);
  const zqStrW_C wide = zqStrW_C::FromUtf8(name);
  const std::u16string path = SysUtf8ToUtf16((Folder() / "project.qjm").string());
  for (auto _ : state) {
    Settle(state);
    if (!open.Ok() || PrjMgr_C::GetInstance()->ExportProjectFile(wide.GetText(), path.c_str()) != kPrjOk) {
      state.SkipWithError("project export failed");
      break;
    }
  }
  state.SetLabel(std::to_string(mib) + " MiB");
}

// The bytes of the project folder copied into one file with plain buffered I/O.
void BM_PlainCopyOfProjectBytes(benchmark::State& state)
{
  const int mib = static_cast<int>(state.range(0));
  if (!EnsureProject(mib, 0)) {
    state.SkipWithError("import failed");
    return;
  }
  const fs::path folder = ProjectFolder(ProjectName(mib, 0));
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
  state.SetLabel(std::to_string(mib) + " MiB");
}

}  // namespace

BENCHMARK(BM_PeerDumpToGpx)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Import)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DumpToProjectToGpx)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Open)->Args({16, 0})->Args({64, 0})->Args({80, 0})->Args({64, 1})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ExportEveryTrack)->ArgsProduct({{0, 1, 2, 3}, {16, 64}})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_PlainWriteOfGpxBytes)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportProjectFile)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainCopyOfProjectBytes)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
