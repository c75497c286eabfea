// uploadselect_uibench.cpp: the upload wizard's photo selection page filled with 500
// photos (2048 x 1536 JPEGs with an EXIF thumbnail, as cameras write them), with its
// progress display (Flickr) and without (locr), until the visible cells are painted,
// beside the exiv2 program extracting the 500 EXIF thumbnails, in the same run (goal:
// the page within 2x of exiv2).  Each fill starts from photos whose thumbnails were not
// read yet; the files are read once before, so both run warm.  Two parts of a fill are
// measured on their own: the 500 thumbnails read one after another, and 500 cells drawn.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/uploadselect_uibench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "app/export/UploadPhotoAdapter.h"
#include "app/export/ui/CThumbListCtrl.h"
#include "app/export/ui/CUploadSelPhotoDlg.h"
#include "app/photos/CPhoto.h"
#include "app/shell/CCmdLineParser.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ui/CShellUi_C.h"
#include "platform/ProcessRunner.h"
#include "projdb/qorvFile_C.h"

namespace
{

namespace fs = std::filesystem;
constexpr int kPhotos = 500;

int i_Run(const std::vector<std::string>& args)
{
  ZvProc::RunOptions_S options;
  options.timeoutMs = 0;
  return ZvProc::Run(args, options).exitCode;
}

struct Scene_S {
  fs::path dir;
  std::vector<std::string> paths;
  wxFrame* frame = nullptr;
};

Scene_S& Scene()
{
  static Scene_S s;
  if (s.frame)
    return s;
  const fs::path home = fs::temp_directory_path() / ("uploadselect-bench-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "photos");
  setenv("ZELVORAN_HOME", home.c_str(), 1);
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{"-log:"});
  ShellApp_C::Get().RunHeadlessStartUp(args);
  InstallWindowShellUi(); // the real progress window
  s.dir = home / "photos";
  const std::string base = (s.dir / "base.jpg").string(), thumb = (s.dir / "thumb.jpg").string();
  i_Run({"convert", "-size", "2048x1536", "plasma:green-blue", "-quality", "90", base});
  i_Run({"convert", base, "-resize", "160x120", thumb});
  i_Run({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2020:05:01 10:00:00", "-ThumbnailImage<=" + thumb,
         base});
  for (int i = 0; i < kPhotos; ++i) {
    const fs::path p = s.dir / ("IMG_" + std::to_string(1000 + i) + ".jpg");
    fs::copy_file(base, p);
    s.paths.push_back(p.string());
    std::ifstream in(p, std::ios::binary); // warm the page cache
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(bytes.data());
  }
  s.frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 600));
  s.frame->Show();
  return s;
}

// exiv2 extracting every photo's EXIF thumbnail, one process for all 500.
void BM_Exiv2ExtractThumbnails(benchmark::State& state)
{
  Scene_S& s = Scene();
  const fs::path out = s.dir / "exiv2-out";
  for (auto _ : state) {
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> cmd = {"exiv2", "-q", "-f", "-et", "-l", out.string()};
    cmd.insert(cmd.end(), s.paths.begin(), s.paths.end());
    // exiv2 0.27 ends with a non-zero status after -et even when every thumbnail came out.
    i_Run(cmd);
    if (std::distance(fs::directory_iterator(out), fs::directory_iterator()) != kPhotos)
      state.SkipWithError("exiv2 extracted fewer thumbnails");
  }
}
BENCHMARK(BM_Exiv2ExtractThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

// The selection page made over 500 photos read just before (no thumbnail kept): the
// Flickr page (with its progress display, argument 1) and the locr page (without).
void BM_SelectionPageFill(benchmark::State& state)
{
  Scene_S& s = Scene();
  const bool withProgress = state.range(0) != 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<CPhoto>> photos;
    std::vector<std::unique_ptr<CPhotoUpload_C>> adapters;
    std::vector<UploadPhoto_V*> list;
    for (const std::string& p : s.paths) {
      photos.push_back(std::make_unique<CPhoto>(zqStrW_C::FromUtf8(p), 0, 0, nullptr));
      adapters.push_back(std::make_unique<CPhotoUpload_C>(photos.back().get()));
      list.push_back(adapters.back().get());
    }
    const auto t0 = std::chrono::steady_clock::now();
    auto* page = new CUploadSelPhotoDlg(s.frame, list, withProgress);
    page->SetSize(s.frame->GetClientSize());
    page->Update();
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (page->GetList()->GetItemCount() != kPhotos)
      state.SkipWithError("photos missing from the list");
    page->Destroy();
    for (auto& photo : photos)
      if (photo->GetLinkObject())
        photo->GetLinkObject()->SetMediaObject(nullptr);
  }
}
BENCHMARK(BM_SelectionPageFill)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The parts of a fill: the 500 thumbnails alone (fresh photos), and the 500 cells made
// from thumbnails already read.
void BM_ThumbnailsOnly(benchmark::State& state)
{
  Scene_S& s = Scene();
  for (auto _ : state) {
    std::vector<std::unique_ptr<CPhoto>> photos;
    for (const std::string& p : s.paths)
      photos.push_back(std::make_unique<CPhoto>(zqStrW_C::FromUtf8(p), 0, 0, nullptr));
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& photo : photos)
      benchmark::DoNotOptimize(CPhotoUpload_C(photo.get()).GetThumbnail(100));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    for (auto& photo : photos)
      if (photo->GetLinkObject())
        photo->GetLinkObject()->SetMediaObject(nullptr);
  }
}
BENCHMARK(BM_ThumbnailsOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_CellsOnly(benchmark::State& state)
{
  Scene_S& s = Scene();
  CPhoto photo(zqStrW_C::FromUtf8(s.paths[0]), 0, 0, nullptr);
  CPhotoUpload_C up(&photo);
  const ZvImage::Image_S* thumb = up.GetThumbnail(100);
  for (auto _ : state)
    for (int i = 0; i < kPhotos; ++i)
      benchmark::DoNotOptimize(MakeThumbCellImage(thumb));
  if (photo.GetLinkObject())
    photo.GetLinkObject()->SetMediaObject(nullptr);
}
BENCHMARK(BM_CellsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit())
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!Scene().dir.empty())
    fs::remove_all(Scene().dir.parent_path());
  wxEntryCleanup();
  return 0;
}
