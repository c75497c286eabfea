// cmdObj_V.h: the command pattern every subsystem follows: the command objects that
// register their tables, the result block a command body returns, and the helpers a
// body and its registered entry use to build, journal and read named JSON arguments.
// Headless shell layer; used by every command object (project, logger, photo, track,
// tool, help).  A body resets its own static CmdResult_S, journals itself, works,
// and reports status 1 with "return" "true" or status 2 with "false".
#pragma once

#include <cstdint>
#include <vector>

#include "base/util/JsonValue_C.h"
#include "base/zqSys/zqStrW_C.h"

// CmdResult_S::status.
enum : int32_t {
  kCmdNotRun = 0, // did not run, or has not finished
  kCmdOk = 1,
  kCmdFailed = 2,
};

// A command's result block: one static instance per command body.
struct CmdResult_S {
  int32_t status = kCmdNotRun;
  JsonValue_C values; // an object holding "return" after a run

  // Status 0; the values keep their type and lose their content.
  void Reset();
  // Status 1 or 2; values become an object whose "return" is "true" or "false".
  void Finish(bool ok);
  // True when "return" holds the text "true" (or, for bodies that return a number,
  // the status is 1).
  bool IsTrue() const;
};

// The base of the command objects: each registers its table once.
class cmdObj_V
{
public:
  virtual ~cmdObj_V() = default;
  virtual void RegisterCmds() = 0;
};

// ---- Helpers for command bodies ------------------------------------------------------

// Step 1 of a body: CmdResult_S::Reset.
void CmdBegin(CmdResult_S& result);
// Steps 5 and 6: Finish(ok), then (when setLast) cmdMgr_C::SetLastResult.  Returns
// &result, so a body can end with `return CmdEnd(s_result, ok);`.
CmdResult_S* CmdEnd(CmdResult_S& result, bool ok, bool setLast = true);

// Building the argument object a body journals (args must be an object: SetObject).
void CmdArgAddText(JsonValue_C& args, const char16_t* name, const char16_t* text);
void CmdArgAddInt(JsonValue_C& args, const char16_t* name, int64_t value);
void CmdArgAddIntArray(JsonValue_C& args, const char16_t* name, const std::vector<int32_t>& values);
// The ids of objects (tracks, placemarks, ...) as an int array.
template <class T>
void CmdArgAddIdArray(JsonValue_C& args, const char16_t* name, const std::vector<T*>& objects)
{
  std::vector<int32_t> ids;
  ids.reserve(objects.size());
  for (const T* object : objects)
    ids.push_back(static_cast<int32_t>(object->GetId()));
  CmdArgAddIntArray(args, name, ids);
}
void CmdArgAddTextArray(JsonValue_C& args, const char16_t* name, const std::vector<zqStrW_C>& values);

// Reading a registered entry's arguments.  A missing member, or arguments that are not
// an object (a journal line with nothing or a non-object between the parentheses),
// read as missing: "" for texts, 0 for integers, null for arrays.
zqStrW_C CmdArgText(JsonValue_C* args, const char16_t* name);
int64_t CmdArgInt(JsonValue_C* args, const char16_t* name);
// The member's elements when it is an array, else null.
const JsonArray_T* CmdArgArray(JsonValue_C* args, const char16_t* name);
// The elements of an array member read as integers / texts (other elements skipped
// for texts, read as 0 for integers); empty when the member is not an array.
std::vector<int64_t> CmdArgIntList(JsonValue_C* args, const char16_t* name);
std::vector<zqStrW_C> CmdArgTextList(JsonValue_C* args, const char16_t* name);
