// CTagSelectorDlg.h: a small modeless window listing the tags the destinations use;
// a click on one adds it to the owner's tag field (unless the field holds it already).
// Close only hides it; the owner shows it again.  Window shell layer; the destination
// editing dialog shows it under its tag field.
#pragma once

#include "platform/ui/ZvDialog_C.h"

class wxListView;
class wxTextCtrl;

class CTagSelectorDlg : public ZvDialog_C
{
public:
  enum : int { kIdList = 1327, kIdClose = 1273 };

  // target: the owner's text field that receives the tags (may be null).
  CTagSelectorDlg(wxTextCtrl* target, wxWindow* parent);

  // Refills the list from the destination manager (in its order).
  void Reload();
  wxListView* GetList() const { return m_list; }

private:
  void i_OnPick();

  wxTextCtrl* m_target;
  wxListView* m_list;
};
