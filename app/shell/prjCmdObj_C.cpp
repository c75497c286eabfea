// prjCmdObj_C.cpp: the project command object (prjCmdObj_C.h): its table and the
// exitProg command.  Headless shell layer.
#include "app/shell/prjCmdObj_C.h"

#include <memory>

#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"

namespace
{

CmdResult_S& i_ExitResult()
{
  static CmdResult_S s_result;
  return s_result;
}

void i_SetExitResult(CmdResult_S& r, int32_t code)
{
  r.status = kCmdOk;
  r.values.Clear();
  r.values.SetObject();
  r.values.AddMember(u"return", std::make_unique<JsonValue_C>(code));
}

// A replayed exitProg asks the program to end once the replay is over; the exit work
// itself (and its journal line) runs then, once, as at every normal exit.
CmdResult_S* i_ExitProgEntry(JsonValue_C*)
{
  static CmdResult_S s_result;
  cmdMgr_C* mgr = cmdMgr_C::GetInstance();
  if (mgr->IsReplaying()) {
    mgr->RequestExit();
    i_SetExitResult(s_result, 0);
    return &s_result;
  }
  i_SetExitResult(s_result, prjCmdObj_C::GetInstance()->ExitProg());
  return &s_result;
}

const CmdEntry_S kPrjCmdTable[] = {
  {u"exitProg", i_ExitProgEntry},
};

} // namespace

prjCmdObj_C* prjCmdObj_C::GetInstance()
{
  static prjCmdObj_C s_obj;
  return &s_obj;
}

void prjCmdObj_C::RegisterCmds()
{
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kPrjCmdTable)), kPrjCmdTable);
}

int32_t prjCmdObj_C::ExitProg()
{
  CmdResult_S& r = i_ExitResult();
  CmdBegin(r);
  cmdMgr_C::GetInstance()->RecordCmd(u"exitProg", JsonValue_C());
  const int32_t code = ShellApp_C::Get().DoExitInstance();
  i_SetExitResult(r, code);
  cmdMgr_C::GetInstance()->SetLastResult(r.status, r.values);
  return code;
}

CmdResult_S* prjCmdObj_C::GetExitResult()
{
  return &i_ExitResult();
}
