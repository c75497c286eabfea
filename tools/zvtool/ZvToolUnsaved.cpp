// ZvToolUnsaved.cpp: zvtool and the unsaved changes another run left in its working
// copy. Tool layer. zvtool asks nobody: it never opens or deletes such a copy (the
// project manager runs unattended) and says, one line each on standard error, which
// projects wait for the window program's next start to offer them back.
#include "tools/zvtool/ZvTool.h"

#include "projdb/project/PrjMgr_C.h"

void ZvToolLeaveUnsavedCopies()
{
  PrjMgr_C::GetInstance()->SetUnattended(true);
}

void ZvToolTellUnsavedCopies()
{
  const PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  if (mgr->GetActiveRoot().IsEmpty())
    return; // start-up ended before the working root was known
  for (const UnsavedCopy_S& copy : mgr->FindUnsavedCopies())
    ZvToolError("project '" + copy.name.ToUtf8() +
                "' has unsaved changes from an earlier run; they are left for the next start of zelvoran");
}
