// mainframe_uibench.cpp: the main window against the toolkit's own cost, in one run
// under Xvfb: making and showing the main frame (tabs, bars, menus, layout, reset)
// beside a bare wxFrame made and shown; and one update pass over every menu item and
// tool-bar button with the frame's enabling rules beside the same pass with handlers
// that enable everything.  Goals: each within 2x of its bare counterpart.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "app/shell/FrameCmds.h"
#include "app/shell/ui/CMainFrame.h"
#include "bench/support/BenchHome.h"
#include "bench/support/UiBenchMain.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

void Pump()
{
  while (wxTheApp->Pending())
    wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

void ShowAndWait(wxFrame* frame)
{
  for (int i = 0; i < 200 && !frame->IsShownOnScreen(); ++i)
    Pump();
}

void StartShell()
{
  static bool s_started = false;
  if (s_started)
    return;
  s_started = true;
  zvbench::StartHeadlessHome(zvbench::FreshTempDir("mainframe-bench"));
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvType_C* type = PrjDB_C::AddType(prj, u"Route", u"Route", nullptr, nullptr, 11, false);
  for (int i = 0; i < 50; ++i)
    CreateLineObject(prj, u"track", type, nullptr, nullptr);
}

void BM_ShowMainFrame(benchmark::State& state)
{
  StartShell();
  for (auto _ : state) {
    auto* frame = new CMainFrame;
    frame->CreateFrame();
    frame->ActivateFrame();
    frame->Reset();
    ShowAndWait(frame);
    state.PauseTiming();
    frame->Close(true);
    Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowMainFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShowBareFrame(benchmark::State& state)
{
  for (auto _ : state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(1260, 860));
    frame->Show();
    ShowAndWait(frame);
    state.PauseTiming();
    frame->Destroy();
    Pump();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowBareFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// One pass: the menus and the window tree (tool bar) ask for their states.
void UpdatePass(CMainFrame* frame)
{
  frame->GetMenuBar()->UpdateMenus();
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  wxIdleEvent idle; // the next pass gathers the state again, as after idle time
  frame->ProcessWindowEvent(idle);
}

CMainFrame* ShownFrame()
{
  StartShell();
  auto* frame = new CMainFrame;
  frame->CreateFrame();
  frame->ActivateFrame();
  ShowAndWait(frame);
  return frame;
}

void BM_UpdatePassRules(benchmark::State& state)
{
  CMainFrame* frame = ShownFrame();
  for (auto _ : state)
    UpdatePass(frame);
  frame->Close(true);
  Pump();
}
BENCHMARK(BM_UpdatePassRules);

void BM_UpdatePassAlwaysEnabled(benchmark::State& state)
{
  CMainFrame* frame = ShownFrame();
  // Handlers bound later run first: these answer before the frame's rules.
  auto enable = [](wxUpdateUIEvent& e) { e.Enable(true); };
  for (int32_t id : GetFrameCommandIds())
    frame->Bind(wxEVT_UPDATE_UI, enable, CMainFrame::WxIdOf(id));
  for (auto _ : state)
    UpdatePass(frame);
  frame->Close(true);
  Pump();
}
BENCHMARK(BM_UpdatePassAlwaysEnabled);

} // namespace

int main(int argc, char** argv)
{
  return zvbench::RunUiBenchmarks(argc, argv, "mainframe_uibench", false);
}
