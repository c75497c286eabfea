// startup_uibench.cpp: program start to main window shown, in one run under Xvfb:
// the real zelvoran (fresh home, new project, start-up wizard off) beside a bare
// wxWidgets program that shows one empty frame, the two started in turn.  Each start is
// timed from the spawn until the started process's window with its title is on the
// display (xdotool asks every 5 ms); both programs are then closed with SIGTERM (one
// that does not end fails the case).
// Goal: zelvoran within 2x of the bare program.
// The case holds a connection to the display for its whole run: an X server whose last
// client leaves resets, and refuses a program that connects meanwhile ("Unable to
// initialize GTK+"), as the next start after an ended one would.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "bench/support/BenchProjects.h"

namespace
{

// Where a started program's error output goes: the start of a program that fails says why.
// Each start has a file of its own: the web processes of a zelvoran just ended may still
// write to the file they were given.
int g_starts = 0;

std::string ErrorFile()
{
  return (std::filesystem::temp_directory_path() /
          ("startup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(g_starts) + ".err"))
    .string();
}

// The last line the program wrote to its error output.
std::string LastErrorLine()
{
  std::ifstream in(ErrorFile());
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty())
      last = line;
  return last;
}

int Wait(pid_t pid)
{
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// True when pid ended within the given seconds (reaped).
bool WaitWithin(pid_t pid, int seconds)
{
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return true;
    usleep(10000);
  }
  return false;
}

// Starts argv and waits until a window whose name matches title is shown, then ends the
// program; the milliseconds from the spawn to the window, or an error text.
struct Start_S {
  double ms = 0;
  std::string error;
};

Start_S StartAndWait(const std::vector<std::string>& argv, const std::string& title,
                     const std::vector<std::string>& env)
{
  Start_S result;
  ++g_starts;
  struct RemoveErrorFile_S {
    ~RemoveErrorFile_S()
    {
      std::error_code ec;
      std::filesystem::remove(ErrorFile(), ec);
    }
  } removeErrorFile;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = zvbench::StartQuiet(argv, env, ErrorFile());
  // xdotool's own --sync looks only every half second: ask every 5 ms instead.
  for (int i = 0;; ++i) {
    const int status =
      Wait(zvbench::StartQuiet({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", title}));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      break;
    // A program that ended before its window showed fails the case at once.
    int programStatus = 0;
    if (waitpid(pid, &programStatus, WNOHANG) == pid) {
      result.error = "the program ended before its window showed (status " + std::to_string(programStatus) +
                     "): " + LastErrorLine();
      return result;
    }
    if (i == 3999) {
      kill(pid, SIGKILL);
      Wait(pid);
      result.error = "the window did not appear";
      return result;
    }
    usleep(5000);
  }
  result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  if (!WaitWithin(pid, 30)) {
    kill(pid, SIGKILL);
    Wait(pid);
    result.error = "the program did not end on SIGTERM within 30 s";
  }
  return result;
}

// The start-up import wizard off in a fresh home (it opens over the shown window and
// is not part of the start measured here).
void WriteWizardOff(const std::filesystem::path& home)
{
  std::filesystem::create_directories(home / "config");
  std::ofstream(home / "config" / "user.reg")
    << "Zelvoran Registry 1\n\n[Software\\Vornix Applications\\Zelvoran\\OptionsSetting]\n"
       "\"ImportWizardOnStartup\"=\"0\"\n";
}

Start_S StartZelvoran(const std::filesystem::path& home)
{
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  WriteWizardOff(home);
  return StartAndWait({ZV_ZELVORAN}, "^New Project - Vornix GPS Zelvoran RA Vurazuz O5$",
                      {"ZELVORAN_HOME=" + home.string()});
}

// Each iteration starts both programs, one after the other, the first of the two taking
// turns, so that a change in the machine's load falls on both alike. The time shown is
// zelvoran's; the counters give the bare frame's mean and the ratio of the two means.
void BM_StartZelvoranBesideBareFrame(benchmark::State& state)
{
  const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                     ("startup-bench-" + std::to_string(::getpid()));
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  if (!display) {
    state.SkipWithError("cannot open the display named by DISPLAY");
    return;
  }
  double zelvoranMs = 0, bareMs = 0;
  int round = 0;
  for (auto _ : state) {
    Start_S z, b;
    if (round++ % 2 == 0) {
      z = StartZelvoran(home);
      b = StartAndWait({ZV_BARE_FRAME}, "^Bare Frame$", {});
    } else {
      b = StartAndWait({ZV_BARE_FRAME}, "^Bare Frame$", {});
      z = StartZelvoran(home);
    }
    if (!z.error.empty() || !b.error.empty()) {
      state.SkipWithError((z.error.empty() ? "bare frame: " + b.error : "zelvoran: " + z.error).c_str());
      break;
    }
    state.SetIterationTime(z.ms / 1000.0);
    zelvoranMs += z.ms;
    bareMs += b.ms;
  }
  std::filesystem::remove_all(home);
  if (round > 0 && bareMs > 0) {
    state.counters["bare_ms"] = bareMs / round;
    state.counters["ratio"] = zelvoranMs / bareMs;
  }
}
BENCHMARK(BM_StartZelvoranBesideBareFrame)->Unit(benchmark::kMillisecond)->Iterations(16)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
