// CFrameShellUi_C.cpp: the window form of the requests with the main frame's part
// (CFrameShellUi_C.h).  Shell window layer.
#include "app/shell/ui/CFrameShellUi_C.h"

#include "app/shell/PaneTable.h"
#include "app/shell/ui/CMainFrame.h"
#include "platform/ui/ZvDialog_C.h"

void CFrameShellUi_C::ShowFirstMapPage()
{
  if (CMainFrame* frame = CMainFrame::Get())
    frame->SelectPane(kPaneTrackEditor);
}

void InstallFrameShellUi()
{
  static CFrameShellUi_C s_ui;
  InstallWindowShellUi();
  SetShellUi(&s_ui);
  ZvDialog_C::SetOpeningHook(HideMapViewPopups);
}
