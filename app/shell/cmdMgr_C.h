// cmdMgr_C.h: the command registry: maps each command name to its registered entry,
// writes every executed command as one line of the journal, replays a journal, and
// keeps the result of the command that ran last.
// Headless shell layer; the command objects fill it at start-up (RegisterCmdTable)
// and call it from every body; start-up opens the journal and starts the replay.
// The journal is UTF-16LE with the mark FF FE, one line "%s(%s);" per command ending
// in CR CR LF (the line end the program always wrote), flushed line by line.  Replay
// takes LF, CR LF and CR CR LF line ends and lines of any length.  UI thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/shell/cmdObj_V.h"
#include "base/util/JsonValue_C.h"
#include "base/zqSys/zqStrW_C.h"

class zqSys_C;

// A registered entry: reads the named arguments and calls the body.  The arguments are
// a JSON object, or a value of another type (or unset) that reads as no arguments.
using CmdHandler = CmdResult_S* (*)(JsonValue_C* args);

// One row of a command table: {name, entry}.
struct CmdEntry_S {
  const char16_t* name;
  CmdHandler handler;
};

// What a replay did.
struct PlayReport_S {
  bool opened = false;       // the journal could be read
  int32_t lines = 0;         // command lines read
  int32_t dispatched = 0;    // lines whose command was registered and ran
  int32_t notTrue = 0;       // commands that did not report "true"
  std::vector<zqStrW_C> skipped; // names that are not registered (skipped)
  int32_t badLine = 0;       // 1-based number of the line that ended the replay; 0 at end of file
};

class cmdMgr_C
{
public:
  static cmdMgr_C* GetInstance();

  // Opens (creates or empties) the journal and the dump file, each when its path is
  // given and not empty; a file that cannot be opened stays closed, and the previous
  // file of that path is kept as it was.  False when a file that was asked for could not
  // be opened.  Files opened before are closed first.  Creates the system object on the
  // first call.
  bool Open(const char16_t* recordPath, const char16_t* dumpPath, int argc, char** argv);
  // Closes the journal and the dump file.
  void CloseFiles();
  bool IsJournalOpen() const { return m_pRecordFile != nullptr; }

  // False for a null name or one already registered (the first registration stays).
  bool RegisterCmd(const char16_t* name, CmdHandler handler);
  // Registers count rows in order; refusals are not reported.
  void AddCmdTable(int32_t count, const CmdEntry_S* table);
  bool IsRegistered(const char16_t* name) const;
  // Calls the entry of name with args; false when the name is not registered.  The
  // entry's result block is stored in *result when result is given.
  bool Dispatch(const char16_t* name, JsonValue_C* args, CmdResult_S** result = nullptr);

  // Appends "name(args);" to the journal when it is open, and flushes it.  The
  // argument text is args.ToText("", quote on); an unset value writes nothing between
  // the parentheses.
  void RecordCmd(const char16_t* name, const JsonValue_C& args);
  // Stores the status and a deep copy of the values.
  void SetLastResult(int32_t status, const JsonValue_C& values);
  const CmdResult_S& GetLastResult() const { return m_lastResult; }

  // Replays a journal file (read whole first, so it may be the journal being
  // written).  A line with an unregistered name is skipped; the first line that is
  // not a command line (no "(", nothing behind it, a blank line) ends the replay.
  PlayReport_S PlayFile(const char16_t* path);
  // Replays journal text already read (see ReadJournalText).
  PlayReport_S PlayText(std::u16string_view text);
  // Reads a journal file into UTF-16 text: FF FE marks UTF-16LE, EF BB BF UTF-8, no
  // mark UTF-16LE; a file starting with FE FF is refused.  False when it cannot be read.
  static bool ReadJournalText(const char16_t* path, std::u16string& text);
  // The same for the bytes of a journal already in memory.
  static bool DecodeJournalBytes(std::string_view bytes, std::u16string& text);
  // Reads the line at pos (advancing pos past its line end): the name before the
  // first "(" and the text behind it.  False at the end of the text, or for a line
  // that is not a command line.
  static bool ReadCmdLine(std::u16string_view text, std::size_t& pos, std::u16string& name,
                          std::u16string& args);

  bool IsReplaying() const { return m_replayDepth > 0; }
  // A replayed exitProg asks for the program to end once the replay is over.
  void RequestExit() { m_exitRequested = true; }
  bool IsExitRequested() const { return m_exitRequested; }

  cmdMgr_C(const cmdMgr_C&) = delete;
  cmdMgr_C& operator=(const cmdMgr_C&) = delete;
  ~cmdMgr_C();

private:
  cmdMgr_C() = default;

  std::unique_ptr<zqSys_C> m_pSys;
  CmdResult_S m_lastResult;
  std::FILE* m_pRecordFile = nullptr;
  std::FILE* m_pDumpFile = nullptr;
  std::unordered_map<std::u16string, CmdHandler> m_table;
  int32_t m_replayDepth = 0;
  bool m_exitRequested = false;
};
