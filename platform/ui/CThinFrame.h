// CThinFrame.h: a borderless child window that takes another child window's place
// (same parent, same id, same place in the parent's sizer), keeps that window filling
// it 2 pixels inside its edges and draws a flat 2-pixel border around it.  Window layer
// over wxWidgets; the main frame wraps its map page and its right-hand panes with it,
// the map page view its browser.
#pragma once

#include <wx/window.h>

class CThinFrame : public wxWindow
{
public:
  static constexpr int kBorder = 2;

  CThinFrame();

  // Creates the frame in child's place and moves child into it.  False (child left
  // where it was) when child has no parent or the frame cannot be created.  The frame
  // is then owned by the parent like any child window.
  bool WrapWindow(wxWindow* child);
  // The wrapped window (null before WrapWindow).
  wxWindow* GetChild() const;

private:
  void i_OnSize(wxSizeEvent& event);
  void i_OnFocus(wxFocusEvent& event);
  void i_OnPaint(wxPaintEvent& event);
};
