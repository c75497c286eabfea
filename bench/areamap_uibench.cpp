// areamap_uibench.cpp: the "Track Editor" window (CAreaMapPage_C, the real window code
// with its off-screen picture) zooming a big project, in one run under Xvfb: the same
// tracks at 1,027,840 points (20 downloads of a full logger memory: 1,280 tracks of one
// real 803-point log with 3,840 placemarks) beside 102,784 points (2 downloads). Two
// windows side by side, one per project, take turns: each step is a press of the + or -
// button handled and painted, timed until the paint is done. Warm: a walk of two levels
// in and out again; after an edit: the same, each step after an edit notice (the view
// forgets what it kept) and the repaint that notice asks for, which is not timed: the
// step timed draws the new zoom from the lines the repaint read again.
// The copies lie on top of each other; the "Distinct" cases move each copy by its own
// offset within a box of about 4 x 4 km (zvbench::SpreadTracks), so that 1,280 different
// tracks overlap in one view, as a real big project of one region does.
// Goals: a step with 1M points at most 3x a step with 100k points, and at most 250 ms.
// A case that cannot run fails the program (exit status 1).
// Run: xvfb-run -a -s "-screen 0 1920x1080x24" build/<release>/bench/areamap_uibench;
// AREAMAP_BENCH_ITERATIONS sets the rounds (10), AREAMAP_BENCH_TRACE=1 prints every step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CAreaMapPage_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqUtf.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchProjects.h"
#include "bench/support/UiBenchMain.h"
#include "projdb/PrjDB_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

namespace fs = std::filesystem;

bool g_failed = false;

void Fail(benchmark::State& state, const std::string& why)
{
  g_failed = true;
  std::fprintf(stderr, "areamap_uibench: a case could not run: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

// Counts the paints of every window (a filter sees each event before its handlers).
class PaintCounter_C final : public wxEventFilter
{
public:
  PaintCounter_C() { wxEvtHandler::AddFilter(this); }
  ~PaintCounter_C() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override
  {
    if (event.GetEventType() == wxEVT_PAINT)
      ++m_paints[event.GetEventObject()];
    return Event_Skip;
  }
  int Paints(wxObject* window) { return m_paints[window]; }

private:
  std::map<wxObject*, int> m_paints;
};

void Pump()
{
  while (wxTheApp->Pending())
    wxTheApp->Dispatch();
}

struct Side_S {
  std::unique_ptr<PrjDB_C> prj;
  CAreaMapPage_C* page = nullptr;
  int64_t points = 0;
};

// Which tracks the projects hold: copies of one log lying on top of each other, or the
// same copies each moved by its own offset.
enum class Tracks_E { Copies, Distinct };

struct Scene_S {
  Tracks_E tracks = Tracks_E::Copies;
  std::string error;
  wxFrame* frame = nullptr;
  Side_S small, big;
  PaintCounter_C paints;
};

bool OpenSide(Side_S& side, const std::string& name, int downloads, const fs::path& dir, Tracks_E tracks)
{
  if (!zvbench::MakeDownloadsProject(ZV_ZVTOOL_PATH, dir, name, downloads))
    return false;
  if (tracks == Tracks_E::Distinct && !zvbench::SpreadTracks(name))
    return false;
  side.prj = std::make_unique<PrjDB_C>();
  const std::u16string path = SysUtf8ToUtf16((zvbench::WorkspaceProject(name) / "qjuser.poi").string());
  if (!side.prj->Open(path.c_str()))
    return false;
  zqPtrList_C lines;
  side.prj->ListLines(lines, nullptr, true);
  for (void* l : lines)
    side.points += static_cast<qorvLine_C*>(l)->CountPoints();
  return true;
}

// The page of one project, of the Track Editor's size in the main window.
void MakePage(Side_S& side, wxFrame* frame, int x)
{
  side.page = new CAreaMapPage_C(frame, nullptr);
  side.page->SetSize(x, 0, 830, 670);
  side.page->GetView().SetProject(side.prj.get());
  side.page->SetMapObject(side.prj->GetGlobalMap());
}

std::unique_ptr<Scene_S>& SceneSlot()
{
  static std::unique_ptr<Scene_S> s_scene;
  return s_scene;
}

// Closes the scene there is: its windows, then its projects.
void DropScene()
{
  std::unique_ptr<Scene_S>& s = SceneSlot();
  if (s && s->frame) {
    s->frame->Destroy();
    wxTheApp->ProcessIdle(); // deletes the frame before its projects close
  }
  Pump();
  s.reset();
}

// The benchmark's temporary folder with its home started in it, once per run; empty
// when the start-up failed.
const fs::path& BenchDir()
{
  static const fs::path s_dir = [] {
    const fs::path dir = zvbench::FreshTempDir("areamap-bench");
    return zvbench::StartHeadlessHome(dir / "home") ? dir : fs::path();
  }();
  return s_dir;
}

// The scene of the tracks asked for; one at a time, so that two 1M projects never share
// the memory and the caches.
Scene_S& Scene(Tracks_E tracks)
{
  std::unique_ptr<Scene_S>& slot = SceneSlot();
  if (slot && slot->tracks == tracks)
    return *slot;
  DropScene();
  slot = std::make_unique<Scene_S>();
  Scene_S& s = *slot;
  s.tracks = tracks;
  const fs::path& dir = BenchDir();
  if (dir.empty()) {
    s.error = "the headless start-up failed";
    return s;
  }
  const std::string prefix = tracks == Tracks_E::Distinct ? "Distinct" : "Tracks";
  if (!OpenSide(s.small, prefix + "2", 2, dir, tracks) || !OpenSide(s.big, prefix + "20", 20, dir, tracks)) {
    s.error = "zvtool import or the open of its project failed";
    return s;
  }
  s.frame = new wxFrame(nullptr, wxID_ANY, "areamap bench", wxPoint(0, 0), wxSize(1670, 690));
  MakePage(s.small, s.frame, 0);
  MakePage(s.big, s.frame, 840);
  s.frame->Show();
  for (int i = 0; i < 400 && !s.frame->IsShownOnScreen(); ++i)
    Pump();
  Pump();
  // Both show the same tracks: one fit serves the shared projection of both.
  s.big.page->FitToWindow();
  s.big.page->Update();
  s.small.page->Refresh(false);
  s.small.page->Update();
  Pump();
  if (s.small.points < 100000 || s.big.points < 1000000)
    s.error = "the projects hold fewer points than meant";
  return s;
}

// One press of a zoom button, handled and painted; the milliseconds it took, or a
// negative value when no paint followed.
double ZoomStep(Scene_S& s, Side_S& side, int32_t button)
{
  const int before = s.paints.Paints(side.page);
  const auto t0 = std::chrono::steady_clock::now();
  wxCommandEvent press(wxEVT_BUTTON, button);
  press.SetEventObject(side.page);
  side.page->ProcessWindowEvent(press);
  side.page->Update();
  for (int i = 0; i < 1000 && s.paints.Paints(side.page) == before; ++i) {
    Pump();
    wxMilliSleep(1);
  }
  const auto t1 = std::chrono::steady_clock::now();
  Pump();
  if (s.paints.Paints(side.page) == before)
    return -1.0;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// What an edit tells every view: the project's lines changed.
void EditNotice()
{
  ObjChangedMsg_S msg{};
  msg.m_subCode = kObjChangedMany;
  NotifyHub_C::GetInstance()->Broadcast(-2, kNotifyObjectChanged, &msg);
}

// Each iteration walks both windows two levels in and out again, taking turns (the
// first of the two alternating), so that a change in the machine's load falls on both.
// The time shown is the 1M window's mean step; the counters give the 100k window's mean
// and the ratio of the two.
void i_ZoomCase(benchmark::State& state, bool afterEdit, Tracks_E tracks)
{
  Scene_S& s = Scene(tracks);
  if (!s.error.empty()) {
    Fail(state, s.error);
    return;
  }
  const int32_t walk[] = {kCmdMapZoomIn, kCmdMapZoomIn, kCmdMapZoomOut, kCmdMapZoomOut};
  double bigMs = 0, smallMs = 0;
  int steps = 0, round = 0;
  for (auto _ : state) {
    double iterationBig = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool big = (turn == 0) == (round % 2 == 0);
      Side_S& side = big ? s.big : s.small;
      for (int32_t button : walk) {
        if (afterEdit) {
          EditNotice();
          // Both windows repaint what the notice asks for before the clock starts.
          for (Side_S* each : {&s.small, &s.big})
            each->page->Update();
        }
        Pump();
        const double ms = ZoomStep(s, side, button);
        if (ms < 0) {
          Fail(state, "a zoom step painted nothing");
          return;
        }
        (big ? bigMs : smallMs) += ms;
        if (std::getenv("AREAMAP_BENCH_TRACE"))
          std::fprintf(stderr, "%s %d %.1f\n", big ? "1M" : "100k", button, ms);
        if (big)
          iterationBig += ms;
      }
    }
    ++round;
    steps += 4;
    state.SetIterationTime(iterationBig / 1000.0 / 4);
  }
  state.counters["step_1M_ms"] = bigMs / steps;
  state.counters["step_100k_ms"] = smallMs / steps;
  state.counters["ratio"] = bigMs / smallMs;
  state.SetLabel(std::to_string(s.big.points) + " beside " + std::to_string(s.small.points) + " points");
}

int Rounds()
{
  const char* v = std::getenv("AREAMAP_BENCH_ITERATIONS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 10;
}

// The cases, by name: warm or after an edit (and its untimed repaint), with copies or
// distinct tracks.
[[maybe_unused]] const bool g_registered = [] {
  struct Case_S {
    const char* name;
    bool afterEdit;
    Tracks_E tracks;
  };
  const Case_S cases[] = {{"BM_ZoomStepWarm", false, Tracks_E::Copies},
                          {"BM_ZoomStepAfterEdit", true, Tracks_E::Copies},
                          {"BM_ZoomStepWarmDistinct", false, Tracks_E::Distinct},
                          {"BM_ZoomStepAfterEditDistinct", true, Tracks_E::Distinct}};
  for (const Case_S& c : cases)
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) { i_ZoomCase(state, c.afterEdit, c.tracks); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(Rounds());
  return true;
}();

} // namespace

int main(int argc, char** argv)
{
  const int rc = zvbench::RunUiBenchmarks(argc, argv, "areamap_uibench", false, DropScene);
  if (g_failed)
    std::fprintf(stderr, "areamap_uibench: FAILED: a case could not run\n");
  return rc != 0 || g_failed ? 1 : 0;
}
