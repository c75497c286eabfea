// ZvTest.cpp: the test helpers of ZvTest.h.
#include "tests/support/ZvTest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's own environment; RunCaptured filters it and SpawnReadingFirstLine passes it to the
// child unchanged.
extern char** environ;

namespace zvtest {

TempDir::TempDir()
{
  // mkdtemp replaces the trailing X's in place and creates the folder, so it needs a writable
  // NUL-terminated copy of the template.
  std::string tmpl = (std::filesystem::temp_directory_path() / "zvtest-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data()))
    throw std::runtime_error("mkdtemp failed");
  m_path = buf.data();
}

TempDir::~TempDir()
{
  std::error_code ec;
  // The error code keeps the destructor from throwing when removal fails or the folder is already
  // gone.
  std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path FixturePath(const std::string& rel) { return std::filesystem::path(ZV_FIXTURES_DIR) / rel; }
std::filesystem::path TestDataPath(const std::string& rel) { return std::filesystem::path(ZV_TESTS_DIR) / rel; }
std::filesystem::path BuildPath(const std::string& rel) { return std::filesystem::path(ZV_BUILD_DIR) / rel; }

double TimeFactor()
{
  // Read once, on first use, so later changes to ZV_TEST_TIME_FACTOR have no effect; non-numeric
  // text gives 0 from strtod, outside 1..100, so the factor falls back to 1.
  static const double s_factor = [] {
    const char* text = std::getenv("ZV_TEST_TIME_FACTOR");
    const double f = text ? std::strtod(text, nullptr) : 1.0;
    return f >= 1.0 && f <= 100.0 ? f : 1.0;
  }();
  return s_factor;
}

int ScaledMs(int ms)
{
  // Truncates toward zero: 7 ms with factor 1.5 gives 10.
  return static_cast<int>(ms * TimeFactor());
}

std::string RunCapture(const std::string& cmd)
{
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return out;
  char buf[4096];
  std::size_t n;
  // Reads until end of file, so the call waits until the command closes its output.
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  pclose(p);
  return out;
}

std::string ReadFileBytes(const std::filesystem::path& p)
{
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes)
{
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FirstDifference(const std::string& a, const std::string& b)
{
  if (a == b)
    return "";
  // line counts the newlines in the common prefix, giving the 1-based line of the first differing
  // byte.
  std::size_t line = 1, i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) {
    if (a[i] == '\n')
      ++line;
    ++i;
  }
  auto lineAt = [&](const std::string& s) {
    const std::size_t from = s.rfind('\n', i == 0 ? 0 : i - 1);
    const std::size_t start = from == std::string::npos || i == 0 ? 0 : from + 1;
    return s.substr(start, s.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": \"" + lineAt(a) + "\" vs \"" + lineAt(b) + "\"";
}

RunResult_S RunCaptured(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        bool mergeErr)
{
  RunResult_S result;
  TempDir tmp;
  const std::string outPath = (tmp / "out").string();
  const std::string errPath = (tmp / "err").string();
  std::vector<std::string> envText;
  // Inherited entries whose name an extra entry redefines are dropped, so each name appears once
  // and the given value wins.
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
  // The pointer arrays borrow the strings' buffers, so argv and envText must outlive the spawn;
  // both end with the null pointer exec requires.
  std::vector<char*> args, envp;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : envText)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Output goes to a file rather than a pipe, so a child writing a lot never blocks while this
  // process waits for it.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (mergeErr)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn leaves exitCode at -1 and both outputs empty.
  if (rc != 0)
    return result;
  int status = 0;
  // Waits again only when a signal interrupted waitpid.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by signal 9 gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileBytes(outPath);
  if (!mergeErr)
    result.err = ReadFileBytes(errPath);
  return result;
}

pid_t SpawnReadingFirstLine(const std::vector<std::string>& args, std::string& firstLine,
                            bool quietStderr)
{
  firstLine.clear();
  if (args.empty())
    return -1;
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  // O_CLOEXEC keeps these ends out of other children; the dup2 action still gives this child its
  // own fd 1.
  if (pipe2(out, O_CLOEXEC) != 0)
    return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  if (quietStderr)
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // Closing the parent's write end lets read see end of file once the child closes its output.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  // One byte at a time, so nothing past the first line is taken; a newline, end of file, an error
  // or a scaled 10 s with nothing to read ends it, the wait restarting per byte.
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, ScaledMs(10000)) <= 0)
      break;
    char c = 0;
    if (read(out[0], &c, 1) != 1 || c == '\n')
      break;
    firstLine += c;
  }
  close(out[0]);
  return pid;
}

int StopChild(pid_t pid)
{
  if (pid <= 0)
    return -1;
  kill(pid, SIGTERM);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Only a normal exit, for example from a SIGTERM handler, reports a status; a child ended by the
  // signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace zvtest
