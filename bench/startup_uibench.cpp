// startup_uibench.cpp: program start to main window shown, in one run under Xvfb:
// the real zelvoran (fresh home, new project, start-up wizard off) beside a bare
// wxWidgets program that shows one empty frame.  Each start is timed from the spawn
// until the window with its title is on the display (xdotool asks every 5 ms); both
// programs are then closed with SIGTERM (one that does not end fails the case).
// Goal: zelvoran within 2x of the bare program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// Starts argv with env added; quiet: its output goes nowhere.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool quiet = false)
{
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    envText.emplace_back(*e);
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (const std::string& e : envText)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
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

// Starts argv and waits until a window whose name matches title is shown; false when the
// case failed (the caller leaves its loop: the benchmark library does not).
bool StartAndWait(benchmark::State& state, const std::vector<std::string>& argv, const std::string& title,
                  const std::vector<std::string>& env)
{
  const pid_t pid = Spawn(argv, env, true);
  // xdotool's own --sync looks only every half second: ask every 5 ms instead.
  for (int i = 0; i < 4000; ++i) {
    const int status = Wait(Spawn({"xdotool", "search", "--onlyvisible", "--name", title}, {}, true));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      break;
    // A program that ended before its window showed fails the case at once.
    int programStatus = 0;
    if (waitpid(pid, &programStatus, WNOHANG) == pid) {
      state.SkipWithError(("the program ended before its window showed (status " +
                           std::to_string(programStatus) + ")").c_str());
      return false;
    }
    if (i == 3999) {
      kill(pid, SIGKILL);
      Wait(pid);
      state.SkipWithError("the window did not appear");
      return false;
    }
    usleep(5000);
  }
  state.PauseTiming();
  kill(pid, SIGTERM);
  if (!WaitWithin(pid, 30)) {
    kill(pid, SIGKILL);
    Wait(pid);
    state.SkipWithError("the program did not end on SIGTERM within 30 s");
    return false;
  }
  state.ResumeTiming();
  return true;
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

void BM_StartZelvoran(benchmark::State& state)
{
  const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                     ("startup-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    WriteWizardOff(home);
    state.ResumeTiming();
    if (!StartAndWait(state, {ZV_ZELVORAN}, "^New Project - Vornix GPS Zelvoran RA Vurazuz O5$",
                      {"ZELVORAN_HOME=" + home.string()}))
      break;
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartZelvoran)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_StartBareFrame(benchmark::State& state)
{
  for (auto _ : state)
    if (!StartAndWait(state, {ZV_BARE_FRAME}, "^Bare Frame$", {}))
      break;
}
BENCHMARK(BM_StartBareFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
