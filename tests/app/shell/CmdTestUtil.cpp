// CmdTestUtil.cpp: test commands (CmdTestUtil.h).
#include "tests/app/shell/CmdTestUtil.h"

#include <iterator>

namespace shelltest
{

namespace
{

CmdResult_S* EchoEntry(JsonValue_C* args)
{
  return EchoBody(CmdArgText(args, u"text").GetText());
}

CmdResult_S* FailEntry(JsonValue_C*)
{
  // Each entry returns the same function-level static result object on every call.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // tFail journals itself with an empty argument value before reporting false.
  cmdMgr_C::GetInstance()->RecordCmd(u"tFail", JsonValue_C());
  return CmdEnd(s_result, false);
}

// The name-to-entry pairs that RegisterTestCommands hands to the registry.
const CmdEntry_S kTable[] = {
  {u"tEcho", EchoEntry},
  {u"tFail", FailEntry},
};

} // namespace

std::vector<std::string>& EchoLog()
{
  static std::vector<std::string> s_log;
  return s_log;
}

CmdResult_S* EchoBody(const char16_t* text)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  // The text is journalled as {"text": text} and also appended in UTF-8 to EchoLog. Tests can call
  // this directly or through tEcho.
  CmdArgAddText(args, u"text", text);
  cmdMgr_C::GetInstance()->RecordCmd(u"tEcho", args);
  EchoLog().push_back(zqStrW_C(text).ToUtf8());
  return CmdEnd(s_result, true);
}

void RegisterTestCommands()
{
  // The guard keeps the table from being added twice to the process-wide registry when several
  // tests call this.
  static bool s_done = false;
  if (s_done)
    return;
  s_done = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kTable)), kTable);
}

} // namespace shelltest
