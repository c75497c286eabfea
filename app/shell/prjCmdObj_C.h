// prjCmdObj_C.h: the project command object: the named commands that create, open,
// save and export projects and that end the program.
// Headless shell layer; its bodies are called by the File menu, dialogs and start-up,
// its entries by journal replay.  Each body journals itself (newProject excepted when
// start-up runs it) and reports "true" or "false" in its result block.
#pragma once

#include <cstdint>

#include "app/shell/cmdObj_V.h"

class prjCmdObj_C : public cmdObj_V
{
public:
  static prjCmdObj_C* GetInstance();
  void RegisterCmds() override;

  // Journals "exitProg", runs the program's exit work (ShellApp_C::DoExitInstance)
  // and returns its exit code; the result block holds status 1 and "return" = the code.
  int32_t ExitProg();
  CmdResult_S* GetExitResult();

private:
  prjCmdObj_C() = default;
  bool m_bRegistered = false;
};
