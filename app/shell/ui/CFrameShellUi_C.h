// CFrameShellUi_C.h: the window form of the user-interface requests as zelvoran runs
// it: CShellUi_C plus what needs the main frame (showing the first map page selects
// the track editor).  Shell window layer; app/main installs it after the text lookup.
#pragma once

#include "app/shell/ui/CShellUi_C.h"

class CFrameShellUi_C : public CShellUi_C
{
public:
  // Selects the "Track Editor" page of the left tab container (nothing without a frame).
  void ShowFirstMapPage() override;
};

// Installs the window form with the text lookup (InstallWindowShellUi), then this one,
// and makes every opening dialog hide the area map view's popups.
void InstallFrameShellUi();
