// UiBenchMain.h: the main function of the window benchmarks: a bare application on the
// program's application base, an active event loop, then Google Benchmark.  Header
// only, because the benchmarks' support library is built without the window toolkit;
// included by the window benchmarks (bench/ui/*_bench.cpp, bench/*_uibench.cpp) alone.
#pragma once

#include <cstdio>
#include <functional>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/shell/ui/CShellUi_C.h"
#include "platform/ui/ZvApp_C.h"

namespace zvbench
{

class UiBenchApp_C : public ZvApp_C
{
protected:
  // Benchmarks set environment variables (their homes) once the toolkit is up.
  bool OnStart() override
  {
    WaitForFontConfig();
    return true;
  }
};

// Runs the registered benchmarks under the toolkit; windowShellUi installs the window
// form of the user-interface requests first; atEnd (when given) runs after them, before
// the toolkit ends.  1 when the toolkit did not start (no display: run it under
// xvfb-run).
inline int RunUiBenchmarks(int argc, char** argv, const char* name, bool windowShellUi,
                           const std::function<void()>& atEnd = {})
{
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  wxApp::SetInstance(new UiBenchApp_C);
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "%s: the toolkit did not start (run it under xvfb-run)\n", name);
    return 1;
  }
  if (windowShellUi)
    InstallWindowShellUi();
  wxGUIEventLoop loop;
  wxEventLoopBase::SetActive(&loop);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (atEnd)
    atEnd();
  wxEntryCleanup();
  return 0;
}

} // namespace zvbench
