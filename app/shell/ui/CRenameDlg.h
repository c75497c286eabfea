// CRenameDlg.h: asks for a new name beside the old one.  The edit starts with the
// placeholder "<Enter Name>" selected; OK with an empty name or the placeholder shows
// "You must give a name." and the dialog stays.  Window shell layer; the track list
// uses it to rename a track.
#pragma once

#include "base/zqSys/zqStrW_C.h"
#include "platform/ui/ZvDialog_C.h"

class wxTextCtrl;

class CRenameDlg : public ZvDialog_C
{
public:
  enum : int { kIdOldLabel = 1263, kIdNewLabel = 1264, kIdOldName = 1265, kIdEdit = 1226 };

  CRenameDlg(wxWindow* parent, const zqStrW_C& oldName);

  bool TransferDataFromWindow() override;

  zqStrW_C m_strOldName;
  zqStrW_C m_strNewName; // set when OK was accepted

private:
  wxTextCtrl* m_edit;
};
