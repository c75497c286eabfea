// ExiftoolRunner.h: runs the real exiftool (found on PATH) with an argument vector, either
// once per call or as one "-stay_open True -@ -" process that serves a whole batch of
// calls, each with a time limit after which the process is killed and the call fails.
// Platform layer over ProcessRunner; used by the photo layer for EXIF writes and dumps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ProcessRunner.h"

namespace ZvExiftool
{

// The time one exiftool call may take.
inline constexpr int kDefaultTimeoutMs = 60000;

struct Result_S {
  bool ran = false;       // exiftool started and finished within the time limit
  std::string out;        // what it printed
  std::string err;
  int exitCode = -1;
};

// The program run: "exiftool", looked up in PATH.
std::string ProgramName();

// One exiftool process for these arguments (never through a shell).
Result_S RunOnce(const std::vector<std::string>& args, int timeoutMs = kDefaultTimeoutMs);

// One long-running exiftool for a batch.  Arguments travel one per line, so an argument
// holding a line break is refused (the call fails without reaching exiftool).  The
// process ends with the thread that started it, also when this program is killed.
class Session_C
{
public:
  Session_C() = default;
  ~Session_C();
  Session_C(const Session_C&) = delete;
  Session_C& operator=(const Session_C&) = delete;

  // Runs one command in the session (started on first use); a time-out or a broken
  // process fails the call and the next call starts a new process.
  Result_S Execute(const std::vector<std::string>& args, int timeoutMs = kDefaultTimeoutMs);
  // Asks the process to end and waits for it.
  void Close();

private:
  bool i_Start();

  ZvProc::Child_C m_child;
  int m_seq = 0;
};

} // namespace ZvExiftool
