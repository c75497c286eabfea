// mapdialogs_bench.cpp: the placemark properties dialog and the icon manager under Xvfb,
// each beside its floor in the same run.  Opening the dialog on a placemark with 50 photos
// of 12 megapixels (BM_PlacemarkDialogOpen; goal: within 1.5x of BM_DecodeAndScale50,
// the same photos decoded and scaled to their thumbnail size headless); filling the icon
// manager with a pool of 500 icons (BM_IconManagerFill; goal: within 2x of
// BM_LoadIconFiles500, the same files loaded as images).  Inputs are made here once
// (ImageMagick, exiftool) in a temporary home.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/map/PlacemarkProp.h"
#include "app/map/ui/CIconMgrDlg.h"
#include "app/map/ui/CPlacemarkPropDlg.h"
#include "app/shell/ui/CIconImageList.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/CCmdLineParser.h"
#include "app/shell/ShellApp_C.h"
#include "platform/ImageLayer.h"
#include "platform/ProcessRunner.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/IconPoolListHdl_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"

namespace fs = std::filesystem;

namespace
{

// Fifty copies of one photo go on the placemark, so every decode in a loop costs the same.
constexpr int kPhotos = 50;
// Size of the icon pool: icon0.png up to icon499.png, all copies of one 32 x 32 PNG.
constexpr int kIcons = 500;

// Shared by every benchmark and built once by Scene(); a non-null frame marks it as complete,
// because the frame is the last thing Scene() sets.
struct Scene_S {
  fs::path home;
  std::vector<std::string> photos;
  std::vector<std::string> icons;
  qorvPOI_C* poi = nullptr;
  wxFrame* frame = nullptr;
  SystemPoolIconMgr pool;
};

// Runs an external tool and gives back its exit code alone.
int Run(const std::vector<std::string>& argv)
{
  return ZvProc::Run(argv).exitCode;
}

// One picture is made and stamped, then copied, so all 50 files carry the same pixels and the same
// EXIF tag; p0.jpg is the original and the loop adds p1 to p49.
void MakePhotos(Scene_S& s)
{
  const fs::path first = s.home / "photos" / "p0.jpg";
  fs::create_directories(first.parent_path());
  // A 4000 x 3000 picture with detail, so that decoding does real work.
  Run({"convert", "-size", "4000x3000", "gradient:#305080-#e0c070", "-attenuate", "0.3", "+noise", "Uniform",
       "-quality", "90", first.string()});
  Run({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2009:03:09 10:00:00", first.string()});
  s.photos.push_back(first.string());
  for (int i = 1; i < kPhotos; ++i) {
    const fs::path p = first.parent_path() / ("p" + std::to_string(i) + ".jpg");
    // copy_file without options fails on an existing target, which cannot happen here because
    // Scene() removed the home before.
    fs::copy_file(first, p);
    s.photos.push_back(p.string());
  }
}

void MakeIcons(Scene_S& s)
{
  const fs::path pool = s.home / "icon";
  fs::create_directories(pool);
  const fs::path first = pool / "icon0.png";
  Run({"convert", "-size", "32x32", "radial-gradient:#d04030-#ffffff", first.string()});
  for (int i = 1; i < kIcons; ++i)
    fs::copy_file(first, pool / ("icon" + std::to_string(i) + ".png"));
  // The list follows directory order, which std::filesystem leaves unspecified, so it need not run
  // from icon0 to icon499.
  for (const auto& e : fs::directory_iterator(pool))
    s.icons.push_back(e.path().string());
  s.pool.SetFolder(zqStrW_C::FromUtf8(s.home.string()).GetText());
}

// Builds the scene on the first call and returns it unchanged afterwards; since every benchmark
// calls it before its timed loop, the setup never enters a measurement.
Scene_S& Scene()
{
  static Scene_S s;
  if (s.frame)
    return s;
  // The process id keeps parallel runs apart; removing first clears a leftover home of the same
  // name.
  s.home = fs::temp_directory_path() / ("mapdialogs-bench-" + std::to_string(::getpid()));
  fs::remove_all(s.home);
  fs::create_directories(s.home);
  // Set before start-up so the headless shell works in the temporary home; the 1 overwrites any
  // value already in the environment.
  setenv("ZELVORAN_HOME", s.home.c_str(), 1);
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{"-log:"});
  ShellApp_C::Get().RunHeadlessStartUp(args);
  // The project database is taken only after start-up, and the placemark is made in it.
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  s.poi = CreatePOIObject(prj, u"Fifty", GetPlaceMarkType(), IntPoint_S(0, 0), GeoPoint_S(11.9, 57.7, 10.0),
                          nullptr, false);
  MakePhotos(s);
  std::vector<zqStrW_C> paths;
  for (const std::string& p : s.photos)
    paths.push_back(zqStrW_C::FromUtf8(p));
  // All 50 paths go to the placemark in one call, after the files exist on disk.
  photoCmdObj_C::GetInstance()->AttachPhoto(s.poi, paths);
  MakeIcons(s);
  s.frame = new wxFrame(nullptr, wxID_ANY, "bench");
  s.frame->Show();
  return s;
}

// Floor for BM_PlacemarkDialogOpen: each photo is decoded, FitThumbnail gives the thumbnail size,
// and Resize scales into it; three fixed iterations each do 50 full decodes.
void BM_DecodeAndScale50(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state) {
    for (const std::string& p : s.photos) {
      ZvImage::Image_S image, thumb;
      ZvImage::Load(p, image);
      const ThumbFit_S fit = FitThumbnail(image.width, image.height);
      ZvImage::Resize(image, fit.width, fit.height, thumb);
      benchmark::DoNotOptimize(thumb.rgb.data());
    }
  }
}
BENCHMARK(BM_DecodeAndScale50)->Unit(benchmark::kMillisecond)->Iterations(3);

// Decoding alone, for reference.
void BM_Decode50(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state) {
    for (const std::string& p : s.photos) {
      ZvImage::Image_S image;
      ZvImage::Load(p, image);
      benchmark::DoNotOptimize(image.rgb.data());
    }
  }
}
BENCHMARK(BM_Decode50)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlacemarkDialogOpen(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state) {
    auto* dialog = new CPlacemarkPropDlg(s.frame, s.poi);
    dialog->TransferDataToWindow();
    benchmark::DoNotOptimize(dialog->GetThumbnails());
    // Destroy only queues a top-level window for deletion; ProcessIdle runs the queue, so each
    // dialog is freed inside its own iteration instead of piling up.
    dialog->Destroy();
    wxTheApp->ProcessIdle();
  }
}
BENCHMARK(BM_PlacemarkDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadIconFiles500(benchmark::State& state)
{
  Scene_S& s = Scene();
  // Silences wxWidgets log messages from the loads for as long as this benchmark runs.
  wxLogNull quiet;
  for (auto _ : state) {
    for (const std::string& f : s.icons) {
      wxImage image;
      image.LoadFile(f);
      benchmark::DoNotOptimize(image.GetData());
    }
  }
}
BENCHMARK(BM_LoadIconFiles500)->Unit(benchmark::kMillisecond);

// The icon list's own rebuild (names to pictures), part of every fill.
void BM_IconListRebuild(benchmark::State& state)
{
  Scene_S& s = Scene();
  // A handler over the pool and a fresh image list, built once; only the repeated rebuild is
  // timed.
  CIconImageList images;
  IconPoolListHdl_C icons(&s.pool, &images);
  for (auto _ : state)
    icons.UpdateListFromIconMgr();
}
BENCHMARK(BM_IconListRebuild)->Unit(benchmark::kMillisecond);

void BM_IconManagerFill(benchmark::State& state)
{
  Scene_S& s = Scene();
  // One handler is made outside the loop and passed to each new dialog, so its construction is not
  // timed.
  IconPoolListHdl_C icons(&s.pool);
  for (auto _ : state) {
    auto* dialog = new CIconMgrDlg(s.frame, &s.pool, &icons);
    dialog->TransferDataToWindow();
    dialog->Destroy();
    wxTheApp->ProcessIdle();
  }
}
BENCHMARK(BM_IconManagerFill)->Unit(benchmark::kMillisecond);

} // namespace

// wxWidgets gets only the program name, leaving the benchmark flags for benchmark::Initialize; the
// image handlers are registered before any benchmark loads a PNG.
int main(int argc, char** argv)
{
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit())
    return 1;
  wxInitAllImageHandlers();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The frame is destroyed and the temporary home removed before wxWidgets is shut down.
  if (Scene().frame)
    Scene().frame->Destroy();
  fs::remove_all(Scene().home);
  wxEntryCleanup();
  return 0;
}
