// CmdTestUtil.h: test commands for the registry and replay tests: "tEcho" records
// its "text" argument and reports true, "tFail" reports false.  Registered once per
// process in the process-wide registry.
#pragma once

#include <string>
#include <vector>

#include "app/shell/cmdMgr_C.h"

namespace shelltest
{

// Registers tEcho and tFail (once).
void RegisterTestCommands();
// The "text" arguments tEcho received, in order; cleared by the caller.
std::vector<std::string>& EchoLog();
// The body of tEcho: journals {"text": text} and reports true.
CmdResult_S* EchoBody(const char16_t* text);

} // namespace shelltest
