// LogToTracksTestUtil.cpp: process, sqlite3 and workspace helpers of the track-building
// tests (see LogToTracksTestUtil.h). Test-only; programs run through posix_spawn with an
// argument vector, their output collected in temporary files.
#include "LogToTracksTestUtil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/ZvTest.h"

extern char** environ;

namespace tracktest {

RunResult_S RunCaptured(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
  RunResult_S result;
  zvtest::TempDir tmp;
  const std::string outPath = (tmp / "out").string();
  const std::string errPath = (tmp / "err").string();
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    const std::string name(*e, eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e));
    bool replaced = false;
    for (const std::string& extra : env)
      replaced = replaced || extra.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced)
      envText.emplace_back(*e);
  }
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : envText)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = zvtest::ReadFileBytes(outPath);
  result.err = zvtest::ReadFileBytes(errPath);
  return result;
}

std::string Sqlite(const std::filesystem::path& db, const std::string& sql)
{
  std::string out = RunCaptured({"sqlite3", "-batch", db.string(), sql}).out;
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

std::filesystem::path FindSavedProjectDb(const std::filesystem::path& root, const std::string& name)
{
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.filename() != "qjuser.poi" || p.parent_path().filename() != name)
      continue;
    if (p.string().find("ActiveProject") == std::string::npos)
      return p;
  }
  return {};
}

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? text.size() : nl;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

} // namespace tracktest
