// ProcessRunner.h: runs another program with an argument vector (never a shell), with
// pipes to its standard input, output and error, a time limit after which the child is
// killed (SIGKILL), and the exit status checked; also a child kept running behind two
// pipes for a conversation line by line (exiftool's stay-open mode).
// Platform layer (posix_spawn + poll); used by the exiftool runner and the photo layer.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ZvProc
{

struct RunOptions_S {
  int timeoutMs = 60000;   // 0: no limit
  std::string workDir;     // "" keeps the current folder
  std::string stdinText;   // written to the child's standard input, then closed
};

struct RunResult_S {
  bool started = false;
  bool timedOut = false;   // the child was killed at the time limit
  int exitCode = -1;       // the exit status; 128 + signal when a signal ended it
  std::string out;
  std::string err;
  bool Ok() const { return started && !timedOut && exitCode == 0; }
};

// Runs argv[0] (looked up in PATH when it has no '/') and waits for it.
RunResult_S Run(const std::vector<std::string>& argv, const RunOptions_S& options = {});

// A child with its standard input and output on pipes (standard error discarded).
class Child_C
{
public:
  Child_C() = default;
  ~Child_C();
  Child_C(const Child_C&) = delete;
  Child_C& operator=(const Child_C&) = delete;

  bool Start(const std::vector<std::string>& argv);
  bool IsRunning() const { return m_pid > 0; }
  // Writes all of text to the child's input; false when the pipe broke.
  bool Write(const std::string& text);
  // Reads until the output ends with marker; the text before it goes to out. False
  // when the time ran out or the child closed its output (it is then killed).
  bool ReadUntil(const std::string& marker, int timeoutMs, std::string& out);
  // Closes the input and waits up to timeoutMs for the child, then kills it.
  void Finish(int timeoutMs);
  // Kills the child at once (SIGKILL) and reaps it.
  void Kill();

private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_pending;
};

} // namespace ZvProc
