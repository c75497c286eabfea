// CSelRawDataFiledDlg.h: the column chooser of the raw data CSV: the log-format
// page's group boxes and check boxes (same ids and texts), none locked; "Elevation",
// "Azimuth" and "SNR" are enabled only while "SID" is checked.  OK writes every box
// into its entry (0 to 17 and 19); Cancel leaves the choice as it was.
// Window logger layer; shown by the raw data manager's "Save...".
#pragma once

#include "app/logger/LogFormat_S.h"
#include "platform/ui/ZvDialog_C.h"

class wxCheckBox;

class CSelRawDataFiledDlg : public ZvDialog_C
{
public:
  // Check box ids of the entries (0 where an entry has no box).
  static int CheckId(int entry);

  // choice: edited on OK (not owned).
  CSelRawDataFiledDlg(LogFormat_S* choice, wxWindow* parent);

  bool TransferDataFromWindow() override;

private:
  void i_UpdateSatelliteDetails();

  LogFormat_S* m_choice;
  wxCheckBox* m_boxes[kLogFieldCount] = {};
};
