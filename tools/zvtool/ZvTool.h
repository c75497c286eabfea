// ZvTool.h: the subcommands of zvtool, the headless driver of the program that tests
// and benchmarks use (replay a journal in a workspace, read and set options; later
// issues add decode, import ...).  Tool layer; links every headless library.
// A subcommand takes its own arguments (UTF-8, without "zvtool" and its name) and
// returns the process's exit code: 0 success, 1 failure, 2 bad usage. Tests can stop the
// tool inside a database commit with ZVTOOL_STOP_AT_DB_WRITE (ZvToolMain.cpp).
#pragma once

#include <string>
#include <vector>

struct ZvToolCommand_S {
  const char* name;
  const char* usage; // "play JOURNAL [-log:FILE] [-dump:FILE] [PROJECT]"
  int (*run)(const std::vector<std::string>& args);
};

// The table of subcommands (ZvToolMain.cpp); a new subcommand adds its row there.
const ZvToolCommand_S* ZvToolCommands(int* count);

int ZvToolPlay(const std::vector<std::string>& args);
int ZvToolOptions(const std::vector<std::string>& args);
// ZvToolDecode.cpp, ZvToolImport.cpp
int ZvToolDecode(const std::vector<std::string>& args);
int ZvToolImport(const std::vector<std::string>& args);

// ZvToolUnsaved.cpp: before the project manager is set up, makes it leave alone the
// working copies other runs left with unsaved changes; once set up, names each such
// project on standard error ("zvtool: project 'NAME' has unsaved changes ...").
void ZvToolLeaveUnsavedCopies();
void ZvToolTellUnsavedCopies();

// Writes "zvtool: <text>" and a line end to standard error.
void ZvToolError(const std::string& text);
// Writes the usage line of a subcommand to standard error and returns 2.
int ZvToolUsage(const char* name);
