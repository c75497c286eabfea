// BenchProjects.cpp: big projects made by zvtool for the benchmarks (BenchProjects.h).
#include "bench/support/BenchProjects.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace zvbench
{

namespace fs = std::filesystem;

pid_t StartQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::string& errorFile)
{
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A variable given replaces the process's own of that name.
  auto named = [&](const std::string& e) {
    const std::string name = e.substr(0, e.find('=') + 1);
    return std::any_of(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; });
  };
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (!named(*e))
      envText.emplace_back(*e);
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (const std::string& e : envText)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool RunQuiet(const std::vector<std::string>& args)
{
  const pid_t pid = StartQuiet(args);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path LoggerMemory(const fs::path& dir, int mib)
{
  const fs::path path = dir / ("dump_" + std::to_string(mib) + ".bin");
  if (fs::exists(path))
    return path;
  std::ifstream in(fs::path(ZV_FIXTURES_DIR) / "logger" / "mtk_logger.bin", std::ios::binary);
  const std::string sector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < mib * 16; ++i)
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
  return path;
}

fs::path WorkspaceProject(const std::string& name)
{
  const char* home = std::getenv("ZELVORAN_HOME");
  return fs::path(home ? home : "") / "ZelvoranV4_Workspace" / name;
}

bool MakeDownloadsProject(const fs::path& zvtool, const fs::path& dir, const std::string& name, int downloads)
{
  fs::remove_all(WorkspaceProject(name));
  const std::string memory = LoggerMemory(dir, 4).string();
  for (int i = 0; i < downloads; ++i) {
    if (!RunQuiet({zvtool.string(), "import", memory, "--project", name}))
      return false;
  }
  return true;
}

} // namespace zvbench
