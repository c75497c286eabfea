// CAGPSDlg.h: the AGPS dialog: how long the logger's AGPS data stays valid, "Download"
// (fetch the data and load it into the logger) and "Clear AGPS".  It reads the state
// before it shows; when that read fails the user sees its message and no dialog.
// Window logger layer; the actions and texts are in app/logger/AgpsForm.
#pragma once

#include "app/logger/LoggerStatus_S.h"
#include "platform/ui/ZvDialog_C.h"

class CAGPSDlg : public ZvDialog_C
{
public:
  // Control ids ("Close" is wxID_CANCEL, so Escape closes too).
  enum : int { kIdStart = 1361, kIdEnd = 1362, kIdValidity = 1363, kIdDownload = 1, kIdClear = 3 };

  explicit CAGPSDlg(wxWindow* parent);

  // Reads the AGPS state first; wxID_CANCEL without showing when that failed.
  int ShowModal() override;

private:
  void i_ShowValidity(const EpoValidity_S& validity);
  void i_OnDownload();
  void i_OnClear();
};
