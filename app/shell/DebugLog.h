// DebugLog.h: the debug trace "debug.log" in the per-user state folder, so that a
// start that hangs or fails can be located afterwards.
// Headless shell layer; written by start-up, the option load and save steps, the main
// frame's creation steps and the project layer's trace hook.  The file is rewritten at
// every start, UTF-16LE with the mark FF FE, lines ending in a lone LF, each line
// flushed at once.  Failures are silent: without a file every call does nothing.
// Only step names go here: never an option value, a path of the user's, or a secret.
#pragma once

#include <cstdio>
#include <filesystem>

class DebugLog_C
{
public:
  DebugLog_C() = default;
  DebugLog_C(const DebugLog_C&) = delete;
  DebugLog_C& operator=(const DebugLog_C&) = delete;
  ~DebugLog_C() { Close(); }

  // Creates (or empties) the file; false when it cannot be created.
  bool Open(const std::filesystem::path& path);
  // Writes the text unchanged (the caller supplies the line feed) and flushes.
  void Write(const char16_t* text);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

private:
  std::FILE* m_file = nullptr;
};

// The log, opened on the first call (which also registers CloseDebugLog at exit).
DebugLog_C* GetDebugLog();
// Opens the log at its path and writes ">> Start debug dumping\n".
void OpenDebugLog();
// Writes to the log (opening it first when needed).  The narrow form takes UTF-8.
void WriteDebugLog(const char16_t* text);
void WriteDebugLog(const char* text);
// Writes ">> End of debug dumping\n" and closes the log; a later trace call opens a
// new log (so a program that closes at its end and a test that starts again both work),
// except once the process's exit has closed it: trace calls from destructors at exit
// are dropped rather than emptying the finished log.
void CloseDebugLog();
// The log's path: ZvPaths::StateDir()/debug.log.
std::filesystem::path GetDebugLogPath();
