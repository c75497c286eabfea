// photo_bench.cpp: the photo layer against exiftool in the same run, on 1,000 copies of a
// real camera photo (a Canon JPEG with its maker note and thumbnail and no GPS block, from
// the shared fixtures; capture times written by exiv2 before timing) and a 10,000-point
// track in a headless project.  Goals: binding and writing positions (BM_BindAndGeoTag)
// within 1.0x of "exiftool -geotag" on the same copies (BM_ExiftoolGeotag); adding a folder
// (BM_AddFolder) not slower than "exiftool -fast -n -j" reading it (BM_ExiftoolFastJson).
// Reported beside: one exiftool process per photo (BM_ExiftoolPerPhoto, 100 photos) and
// the whole addPhotoFromFolder + photoGeoTag road of the commands (BM_CommandRoad).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoTime.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/Options.h"
#include "bench/support/BenchHome.h"
#include "platform/ExifData.h"
#include "platform/ExiftoolRunner.h"
#include "platform/ProcessRunner.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/track/qorvLine_C.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 1000;
constexpr int kPoints = 10000;
// The track starts at 2008-05-01 10:00:00 UTC, one point a second.
constexpr int64_t kStartUnix = 1209636000;

// pristine keeps untouched photos, work is rebuilt for runs that write into photos, gpx feeds
// exiftool; ok turns true only once every set-up step has succeeded.
struct World_S {
  fs::path root, pristine, work, gpx;
  bool ok = false;
};

std::string ExifText(int64_t unix)
{
  zqTime_S t;
  zqTime_S::FromUnixTime(unix, t);
  return FormatExifDateTime(t.GetCount());
}

// Point i sits at lat 45 + i*1e-5, lon 7 + i*1e-5, elevation 100 + i*0.01, one second apart: point
// 1000 is at 45.01, 7.01, 110.
void MakeGpx(const fs::path& path)
{
  FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\"><trk><trkseg>\n");
  for (int i = 0; i < kPoints; ++i) {
    const time_t t = static_cast<time_t>(kStartUnix + i);
    char when[32];
    // gmtime gives UTC, matching the trailing Z.
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    std::fprintf(f, "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%.6f</ele><time>%s</time></trkpt>\n", 45 + i * 1e-5,
                 7 + i * 1e-5, 100 + i * 0.01, when);
  }
  std::fprintf(f, "</trkseg></trk></gpx>\n");
  std::fclose(f);
}

void MakeTrack()
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvLine_C* line = CreateLineObject(prj, u"bench", GetRouteType(prj), nullptr, nullptr);
  qorvWayPoint_C* prev = nullptr;
  for (int i = 0; i < kPoints; ++i) {
    zqTime_S t;
    zqTime_S::FromUnixTime(kStartUnix + i, t);
    // GeoPoint_S takes lon first, so this is the same track as the GPX file and both tools match
    // photos against identical points.
    prev = CreateWayPointInLineWithLog(prj, line, IntPoint_S(i, 0), GeoPoint_S(7 + i * 1e-5, 45 + i * 1e-5, 100 + i * 0.01),
                                       prj->GetGlobalMap(), prev, t, 0.0);
    if (i == 0)
      line->SetStartTime(t);
  }
}

World_S& World()
{
  // Built once per process; any early return leaves ok false and every benchmark skips.
  static World_S w = [] {
    World_S world;
    // The process id keeps simultaneous runs in separate folders.
    world.root = fs::temp_directory_path() / ("zv_photo_bench_" + std::to_string(getpid()));
    if (!zvbench::StartHeadlessHome(world.root / "home"))
      return world;
    MakeTrack();
    world.pristine = world.root / "pristine";
    world.work = world.root / "work";
    world.gpx = world.root / "track.gpx";
    fs::create_directories(world.pristine);
    MakeGpx(world.gpx);
    const fs::path templ = fs::path(ZV_FIXTURES_DIR) / "photos" / "canon-ixus400-nogps.jpg";
    if (!fs::is_regular_file(templ)) {
      std::fprintf(stderr, "photo_bench: the camera photo %s is missing\n", templ.c_str());
      return world;
    }
    for (int i = 0; i < kPhotos; ++i) {
      const fs::path p = world.pristine / ("p" + std::to_string(i) + ".jpg");
      fs::copy_file(templ, p);
      // Each copy is made writable by its owner before its capture time is written into it.
      fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
      // Photo i is taken at start + 9i + 3 seconds: photo 0 at 3 s, photo 999 at 8,994 s, all
      // inside the 10,000-second track.
      ZvExif::Write(p.string(), {{"Exif.Photo.DateTimeOriginal", ZvExif::kAscii, ExifText(kStartUnix + i * 9 + 3)}});
    }
    CPhotoManager::GetInstance()->SetMaxPhotoDiffTime(120);
    world.ok = true;
    return world;
  }();
  return w;
}

// Recreates work with the first count pristine copies, so every run that writes positions starts
// from untouched files while pristine is never written.
void FreshWork(int count = kPhotos)
{
  World_S& w = World();
  fs::remove_all(w.work);
  fs::create_directories(w.work);
  for (int i = 0; i < count; ++i) {
    const std::string name = "p" + std::to_string(i) + ".jpg";
    fs::copy_file(w.pristine / name, w.work / name);
  }
}

// Empties the collection and the project's photo records.
void ForgetPhotos()
{
  CPhotoManager::GetInstance()->ClearPhotos();
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  zqPtrList_C files;
  prj->ListFiles(files, 0);
  for (void* f : files)
    static_cast<qorvFile_C*>(f)->DeleteWithLinks();
}

void BM_AddFolder(benchmark::State& state)
{
  if (!World().ok)
    return state.SkipWithError("set-up failed");
  // Adding only reads the photos, so it works on pristine with no fresh copies.
  const zqStrW_C folder = zqStrW_C::FromUtf8(World().pristine.string());
  for (auto _ : state) {
    // Only the add is timed; clearing the earlier round's photos is paused out.
    state.PauseTiming();
    ForgetPhotos();
    state.ResumeTiming();
    CPhotoManager::GetInstance()->AddPhotosFromFolder(folder, true, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExiftoolFastJson(benchmark::State& state)
{
  if (!World().ok)
    return state.SkipWithError("set-up failed");
  for (auto _ : state)
    benchmark::DoNotOptimize(ZvExiftool::RunOnce({"-fast", "-n", "-j", World().pristine.string()}, 600000).out);
  state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BM_ExiftoolFastJson)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BindAndGeoTag(benchmark::State& state)
{
  if (!World().ok)
    return state.SkipWithError("set-up failed");
  CPhotoManager* mgr = CPhotoManager::GetInstance();
  for (auto _ : state) {
    state.PauseTiming();
    ForgetPhotos();
    FreshWork();
    // Copying and adding are untimed; the timed part is binding to the track and writing
    // positions.
    mgr->AddPhotosFromFolder(zqStrW_C::FromUtf8(World().work.string()), true, nullptr, nullptr);
    state.ResumeTiming();
    mgr->BindPhotosToTracks();
    mgr->SaveAllGPSData(nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BM_BindAndGeoTag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ExiftoolGeotag(benchmark::State& state)
{
  if (!World().ok)
    return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    state.PauseTiming();
    FreshWork();
    state.ResumeTiming();
    // The +00:00 makes exiftool read capture times as UTC, like the project's track times.
    ZvExiftool::RunOnce({"-q", "-overwrite_original", "-geotag", World().gpx.string(), "-api", "GeoMaxIntSecs=0", "-api",
                         "GeoMaxExtSecs=7200", "-Geotime<${DateTimeOriginal}+00:00", World().work.string()},
                        600000);
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BM_ExiftoolGeotag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ExiftoolPerPhoto(benchmark::State& state)
{
  if (!World().ok)
    return state.SkipWithError("set-up failed");
  // 100 photos with one process each, showing per-process cost without spawning a thousand
  // processes.
  constexpr int kCount = 100;
  for (auto _ : state) {
    state.PauseTiming();
    FreshWork(kCount);
    state.ResumeTiming();
    for (int i = 0; i < kCount; ++i)
      ZvExiftool::RunOnce({"-q", "-overwrite_original", "-GPSLatitude=45.1", "-GPSLatitudeRef=N", "-GPSLongitude=7.1",
                           "-GPSLongitudeRef=E", (World().work / ("p" + std::to_string(i) + ".jpg")).string()});
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ExiftoolPerPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CommandRoad(benchmark::State& state)
{
  if (!World().ok)
    return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    state.PauseTiming();
    ForgetPhotos();
    FreshWork();
    state.ResumeTiming();
    // Adds and tags the same work copies through the command objects instead of the manager calls.
    photoCmdObj_C::GetInstance()->AddPhotoFromFolder(zqStrW_C::FromUtf8(World().work.string()));
    photoCmdObj_C::GetInstance()->PhotoGeoTag();
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
}
BENCHMARK(BM_CommandRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
