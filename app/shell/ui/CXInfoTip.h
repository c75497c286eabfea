// CXInfoTip.h: a balloon-shaped tip window: a rounded body with a pointer at its lower
// right whose tip sits exactly on a screen point, showing a text and optionally an
// icon.  It appears 500 ms after a show request (a newer request restarts the wait)
// and hides once the mouse is no longer on the point (checked every 300 ms).  Window
// shell layer; the map view owns one; windows can also register their own tip texts.
#pragma once

#include <map>

#include <wx/bitmap.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include "app/shell/InfoTipShape.h"

class CXInfoTip : public wxPopupWindow
{
public:
  CXInfoTip();
  ~CXInfoTip() override;

  // Creates the (hidden) tip over owner; takes the default GUI font.
  bool Create(wxWindow* owner);
  // Shows text pointing at point (the mouse position when none) after the delay.
  void ShowTip(const wxString& text, const wxPoint* point = nullptr);
  // The icon left of the text (an invalid bitmap: none).
  void UseIcon(const wxBitmap& icon);
  void RegisterWindowTip(wxWindow* window, const wxString& text, const wxBitmap& icon);
  void UnregisterWindowTip(wxWindow* window);
  // The owner relays its mouse events: a move away from the point shows a registered
  // window's tip at the mouse or hides the tip; a button press hides it.
  void OnOwnerMouse(const wxMouseEvent& event, wxWindow* window);

  const BalloonShape_S& GetShape() const { return m_shape; }
  const wxString& GetText() const { return m_strTipText; }
  wxPoint GetTipPoint() const { return m_ptTip; }

  // Test seam: the delay before the tip appears (500 ms by default).
  void SetDelayMs(int ms) { m_nDelayMs = ms; }

private:
  struct i_Tool_S {
    wxString text;
    wxBitmap icon;
  };

  void i_Appear();
  void i_CheckMouse();
  void i_Paint();

  int m_nDelayMs = 500;
  wxPoint m_ptTip;
  wxString m_strTipText;
  wxBitmap m_icon;
  BalloonShape_S m_shape;
  wxTimer m_showTimer; // id 100
  wxTimer m_hideTimer; // id 101
  std::map<wxWindow*, i_Tool_S> m_tools;
};
