// photostrip_bench.cpp: the thumbnail strip's pool against plain libjpeg-turbo, in one
// run, on 1,000 photos of 1600 x 1200 made here (ImageMagick once, capture times by
// exiv2) and added to a headless project's collection (which writes their 120-pixel
// copies) before timing.  Goal: BM_StripThumbnails (every photo's strip thumbnail at
// the strip's height, through PhotoThumbPool_C with the strip's two workers) makes at
// least 0.8 of the photos per second of BM_PlainDecodeEighth (tjDecompress2 at 1/8 of
// the same files, one thread).  Reported beside: the pool without the small copies
// (BM_StripThumbnailsFromPhotos).  Run by hand: build/bench/bench/photostrip_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <turbojpeg.h>
#include <unistd.h>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoThumbPool_C.h"
#include "bench/support/BenchHome.h"
#include "platform/ExifData.h"
#include "platform/ProcessRunner.h"

namespace fs = std::filesystem;

namespace
{

constexpr int kPhotos = 1000;
// The photo view's strip: 51 dialog units high, about 83 pixels.
constexpr int kStripHeight = 83;

struct Job_S {
  std::string path;
  std::string small;
};

struct World_S {
  fs::path root;
  std::vector<Job_S> jobs;
  bool ok = false;
};

World_S& World()
{
  static World_S w = [] {
    World_S world;
    world.root = fs::temp_directory_path() / ("zv_photostrip_bench_" + std::to_string(getpid()));
    fs::create_directories(world.root / "photos");
    if (!zvbench::StartHeadlessHome(world.root / "home"))
      return world;
    const fs::path templ = world.root / "template.jpg";
    if (ZvProc::Run({"convert", "-size", "1600x1200", "plasma:fractal", "-quality", "90", templ.string()}).exitCode != 0)
      return world;
    CPhotoManager* photos = CPhotoManager::GetInstance();
    for (int i = 0; i < kPhotos; ++i) {
      const fs::path p = world.root / "photos" / ("p" + std::to_string(i) + ".jpg");
      fs::copy_file(templ, p);
      ZvExif::Write(p.string(), {{"Exif.Photo.DateTimeOriginal", ZvExif::kAscii, "2009:06:01 10:00:00"}});
      CPhoto* photo = photos->AddPhoto(zqStrW_C::FromUtf8(p.string()));
      if (!photo)
        return world;
      const zqStrW_C name = photo->MakeCopyName(u"p");
      const std::string small = name.IsEmpty() ? std::string() : photos->GetThumbnailFolder() + "/" + name.ToUtf8();
      world.jobs.push_back(Job_S{p.string(), small});
    }
    world.ok = true;
    return world;
  }();
  return w;
}

void i_RunPool(benchmark::State& state, bool withSmall)
{
  World_S& w = World();
  if (!w.ok) {
    state.SkipWithError("photos not made");
    return;
  }
  PhotoThumbPool_C pool(2);
  for (auto _ : state) {
    pool.Clear();
    for (const Job_S& job : w.jobs)
      pool.Get(job.path, withSmall ? job.small : std::string(), kStripHeight);
    pool.WaitIdle();
  }
  if (pool.CachedCount() != w.jobs.size())
    state.SkipWithError("thumbnails missing");
  state.SetItemsProcessed(state.iterations() * int64_t(w.jobs.size()));
}

void BM_StripThumbnails(benchmark::State& state)
{
  i_RunPool(state, true);
}

void BM_StripThumbnailsFromPhotos(benchmark::State& state)
{
  i_RunPool(state, false);
}

void BM_PlainDecodeEighth(benchmark::State& state)
{
  World_S& w = World();
  if (!w.ok) {
    state.SkipWithError("photos not made");
    return;
  }
  tjhandle tj = tjInitDecompress();
  std::vector<unsigned char> pixels;
  for (auto _ : state) {
    for (const Job_S& job : w.jobs) {
      std::ifstream in(job.path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      int width = 0, height = 0, sub = 0, space = 0;
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      if (tjDecompressHeader3(tj, data, bytes.size(), &width, &height, &sub, &space) != 0) {
        state.SkipWithError("header");
        break;
      }
      const int w8 = (width + 7) / 8, h8 = (height + 7) / 8;
      pixels.resize(size_t(w8) * h8 * 3);
      if (tjDecompress2(tj, data, bytes.size(), pixels.data(), w8, 0, h8, TJPF_RGB, 0) != 0) {
        state.SkipWithError("decode");
        break;
      }
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  tjDestroy(tj);
  state.SetItemsProcessed(state.iterations() * int64_t(w.jobs.size()));
}

BENCHMARK(BM_PlainDecodeEighth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StripThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StripThumbnailsFromPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
