// CmdTables.cpp: the list of command objects whose tables start-up registers
// (CmdTables.h).  Headless shell layer.  A subsystem that adds a command object adds
// its accessor here, in the place the order above gives it.
#include "app/shell/CmdTables.h"

#include "app/logger/gpsCmdObj_C.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/helpCmdObj_C.h"
#include "app/shell/prjCmdObj_C.h"
#include "app/shell/toolCmdObj_C.h"
#include "app/tracks/trackCmdObj_C.h"

namespace
{

using i_Accessor = cmdObj_V* (*)();

const i_Accessor kCmdObjects[] = {
  [] { return static_cast<cmdObj_V*>(prjCmdObj_C::GetInstance()); },
  [] { return static_cast<cmdObj_V*>(gpsCmdObj_C::GetInstance()); },
  [] { return static_cast<cmdObj_V*>(photoCmdObj_C::GetInstance()); },
  [] { return static_cast<cmdObj_V*>(trackCmdObj_C::GetInstance()); },
  [] { return static_cast<cmdObj_V*>(toolCmdObj_C::GetInstance()); },
  [] { return static_cast<cmdObj_V*>(helpCmdObj_C::GetInstance()); },
};

} // namespace

void RegisterCmdTable()
{
  for (i_Accessor get : kCmdObjects)
    get()->RegisterCmds();
}
