// photoview_responsive_bench.cpp: how long the UI thread is kept from its events while
// the photo view steps through a 1,000-photo project whose strip thumbnails are still
// being made.  The photos (1600 x 1200, made once by ImageMagick, capture times by
// exiv2) are added, then the project's collection is loaded again as an opened project
// is (no small copies are written then, so every thumbnail decodes the photo).  Timed:
// 50 steps with Next, one every 20 ms, each followed by the repaint it asks for; a
// 10 ms wxTimer records its ticks.  Goal: the longest gap between two ticks (counter
// max_gap_ms) under 100 ms.  Needs an X display (xvfb-run); run by hand:
// build/<dir>/bench/photoview_responsive_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <wx/aui/auibook.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "app/photos/CPhotoManager.h"
#include "app/photos/ui/CPhotoListWnd.h"
#include "app/photos/ui/CPhotoMgrDlg.h"
#include "bench/support/BenchHome.h"
#include "platform/ExifData.h"
#include "platform/ProcessRunner.h"
#include "bench/support/UiBenchMain.h"

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 1000;
constexpr int kSteps = 50;

bool MakeProject(const fs::path& root)
{
  if (!zvbench::StartHeadlessHome(root / "home"))
    return false;
  fs::create_directories(root / "photos");
  const fs::path templ = root / "template.jpg";
  if (ZvProc::Run({"convert", "-size", "1600x1200", "plasma:fractal", "-quality", "90", templ.string()}).exitCode != 0)
    return false;
  CPhotoManager* photos = CPhotoManager::GetInstance();
  for (int i = 0; i < kPhotos; ++i) {
    const fs::path p = root / "photos" / ("p" + std::to_string(i) + ".jpg");
    fs::copy_file(templ, p);
    char when[32];
    std::snprintf(when, sizeof when, "2009:06:01 %02d:%02d:%02d", 8 + i / 3600, i / 60 % 60, i % 60);
    ZvExif::Write(p.string(), {{"Exif.Photo.DateTimeOriginal", ZvExif::kAscii, when}});
    if (!photos->AddPhoto(zqStrW_C::FromUtf8(p.string())))
      return false;
  }
  // As an opened project: the collection read again from the file records.
  photos->LoadFromProject();
  return photos->GetPhotoCount() == kPhotos;
}

void BM_StepWhileThumbnailsAreMade(benchmark::State& state)
{
  const fs::path root = fs::temp_directory_path() / ("zv_photoview_bench_" + std::to_string(getpid()));
  if (!MakeProject(root)) {
    state.SkipWithError("project not made");
    return;
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Photo View", wxDefaultPosition, wxSize(560, 720));
  auto* book = new wxAuiNotebook(frame, wxID_ANY);
  auto* pane = new CPhotoMgrDlg(book);
  book->AddPage(pane, "Photo View");
  frame->Show();
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  double worst = 0;
  for (auto _ : state) {
    CPhotoManager::GetInstance()->SetSelectedPhoto(nullptr);
    pane->ClearContents();
    pane->RefreshIfActive(true);
    Clock::time_point last = Clock::now();
    double gap = 0;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      const Clock::time_point now = Clock::now();
      gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    });
    ticker.Start(10);
    for (int step = 0; step < kSteps; ++step) {
      pane->OnNextPhoto();
      const Clock::time_point until = Clock::now() + std::chrono::milliseconds(20);
      while (Clock::now() < until) {
        while (loop->Pending())
          loop->Dispatch();
        loop->ProcessIdle();
        wxMilliSleep(1);
      }
    }
    ticker.Stop();
    worst = std::max(worst, gap);
  }
  state.counters["max_gap_ms"] = worst;
  frame->Destroy();
  fs::remove_all(root);
}

BENCHMARK(BM_StepWhileThumbnailsAreMade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  return zvbench::RunUiBenchmarks(argc, argv, "photoview_responsive_bench", true);
}
