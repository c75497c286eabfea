// CXMessageBox.h: the extended message box's window: icon, wrapped text, the button
// row of XMsgBoxModel_C, the optional check box, the countdown that presses the
// default button by itself and the period of disabled buttons.  Window shell layer;
// the window form of MessageBox, XMessageBox and AskChoice (CShellUi_C) runs it.
#pragma once

#include <cstdint>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "app/shell/XMsgBoxModel_C.h"

class wxButton;
class wxCheckBox;

class CXMessageBox : public wxDialog
{
public:
  // Control ids of the icon and the text (the buttons carry their answer ids, the
  // check box XMsgBoxModel_C::kCheckId).
  enum : int { kIdIcon = 1000, kIdText = 1001 };

  CXMessageBox(wxWindow* owner, const zqStrW_C& text, const zqStrW_C& caption, uint32_t style,
               const XMsgBoxParams_S& params);

  // Runs the box; returns the model's result (the button id plus the check-box bit
  // and, when the countdown ran out, kMbTimedOut); kIdCancel when the box was ended
  // from outside (EndModal(wxID_CANCEL)), whatever its buttons.
  int32_t Run();

  // Test seam: the countdown's tick in milliseconds (1000 by default).
  static void SetTickMsForTest(int ms);

private:
  void i_BuildRow(wxSizer* col);
  void i_OnButton(int32_t id);
  void i_OnTick();
  void i_StopCountdown();
  void i_EnableButtons(bool enable);
  void i_Escape();

  XMsgBoxModel_C m_model;
  std::vector<wxButton*> m_buttons;
  wxButton* m_default = nullptr;
  wxCheckBox* m_check = nullptr;
  wxTimer m_countdown;
  wxTimer m_disabled;
  int32_t m_secondsLeft = 0;
  bool m_bCounting = false;
};
