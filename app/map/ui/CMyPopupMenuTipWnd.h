// CMyPopupMenuTipWnd.h: the speech balloon beside a map object: a borderless popup
// shaped as a rounded body with an arrow whose tip lands on the target (geometry from
// app/map/BalloonGeometry), shown after a short delay without taking the focus, and
// hidden when the program loses the focus.  CObjPopupInfoWnd fills its body with the
// object's info form; on its own it shows a text with an optional icon.  Window layer
// of the map views (wx), built on the shell's shaped info tip.
#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>

#include "app/map/BalloonGeometry.h"
#include "app/shell/ui/CXInfoTip.h"

class CMyPopupMenuTipWnd : public CXInfoTip
{
public:
  enum : int { kTimerShow = 669, kTimerCheck = 671, kTimerCheck2 = 673 };

  CMyPopupMenuTipWnd();
  ~CMyPopupMenuTipWnd() override;

  // Creates the hidden window over owner (once).
  virtual bool CreateBalloon(wxWindow* owner);
  // Shapes and places the balloon beside target (screen coordinates); it appears at
  // once with immediate, else after 20 ms when already shown and 500 ms otherwise.  The
  // same target again changes nothing.  False when the window cannot be created.
  virtual bool ShowTip(wxWindow* parent, const wxRect& target, bool immediate);
  virtual void HideTip();

  void RemoveIcon() { m_icon = wxBitmap(); }
  void SetTipIcon(const wxBitmap& icon) { m_icon = icon; }
  void SetTipText(const wxString& text) { m_text = text; }
  // A content size other than 0 x 0 replaces text and icon by a content of that size.
  void SetContentSize(const wxSize& size) { m_content = size; }
  const wxSize& GetContentSize() const { return m_content; }
  const BalloonGeometry_S& GetGeometry() const { return m_geometry; }
  const wxRect& GetTargetRect() const { return m_target; }
  bool IsShowPending() const { return m_showTimer.IsRunning(); }

protected:
  // The balloon's timers (669 shows it; 671 and 673 tick every 200 ms).
  virtual void OnTipTimer(int id);
  // After the balloon took its size: place what fills its body.
  virtual void PlaceContent() {}
  // Shapes and places the balloon again for its target (after a new content size).
  void Reshape();
  void Appear();

private:
  void i_Layout();
  void i_Paint();
  void i_OnAppActivate(wxActivateEvent& event);

  wxBitmap m_icon;
  wxString m_text;
  wxSize m_content;
  wxRect m_target;
  BalloonGeometry_S m_geometry;
  wxTimer m_showTimer;
  wxTimer m_checkTimer;
  wxTimer m_checkTimer2;
  bool m_bCreated = false;
};
