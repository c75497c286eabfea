// CXInfoTip.cpp: the balloon tip window (CXInfoTip.h).  The body is filled with the
// window colour and framed 3 pixels wide in the scroll-bar colour, then 1 pixel in
// the window-text colour.
#include "app/shell/ui/CXInfoTip.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace
{

// The outline of body and pointer as one polygon, clockwise from the top left.
std::vector<wxPoint> i_Outline(const BalloonShape_S& s)
{
  // The corners are cut 6 px across and 5 px down, and the lower edge lies at h - 1; with w = 100
  // and h = 40 the top edge runs from (6,0) to (94,0). Pointer points 0 and 2 are moved 9 px down,
  // and point 1 is taken as it is.
  const int w = s.bodyWidth;
  const int h = s.bodyHeight;
  return {{6, 0},
          {w - 6, 0},
          {w, 5},
          {w, h - 5},
          {w - 6, h - 1},
          {s.pointer[0].x, s.pointer[0].y + 9},
          {s.pointer[1].x, s.pointer[1].y},
          {s.pointer[2].x, s.pointer[2].y + 9},
          {6, h - 1},
          {0, h - 5},
          {0, 5}};
}

} // namespace

CXInfoTip::CXInfoTip()
{
  // Both timers report to this window; the single timer handler bound in Create tells them apart
  // by the ids 100 and 101.
  m_showTimer.SetOwner(this, 100);
  m_hideTimer.SetOwner(this, 101);
}

CXInfoTip::~CXInfoTip()
{
  // Both timers are stopped here so that no timer event reaches a window being destroyed.
  m_showTimer.Stop();
  m_hideTimer.Stop();
}

bool CXInfoTip::Create(wxWindow* owner)
{
  // wxFRAME_SHAPED is the style that lets SetShape in i_Appear cut the window to the balloon.
  if (!wxPopupWindow::Create(owner, wxBORDER_NONE | wxFRAME_SHAPED))
    return false;
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  // wxBG_STYLE_PAINT lets wxAutoBufferedPaintDC in i_Paint buffer the drawing; i_Paint clears the
  // background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { i_Paint(); });
  // Id 100 is the show delay running out; any other id is the repeating 300 ms hide check.
  Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
    if (e.GetId() == 100)
      i_Appear();
    else
      i_CheckMouse();
  });
  return true;
}

void CXInfoTip::ShowTip(const wxString& text, const wxPoint* point)
{
  // The point is fixed here; the hide check compares the mouse to it exactly, so a one-pixel move
  // hides the tip.
  m_ptTip = point ? *point : wxGetMousePosition();
  m_strTipText = text;
  Refresh();
  // StartOnce restarts a running timer, so a newer request waits the full delay again and only the
  // last text appears.
  m_showTimer.StartOnce(m_nDelayMs);
}

void CXInfoTip::UseIcon(const wxBitmap& icon)
{
  m_icon = icon;
  // A hidden tip takes the new icon when i_Appear measures it at its next appearance.
  if (IsShown())
    Refresh();
}

void CXInfoTip::RegisterWindowTip(wxWindow* window, const wxString& text, const wxBitmap& icon)
{
  // One entry per window; registering the same window again replaces its text and icon.
  m_tools[window] = i_Tool_S{text, icon};
}

void CXInfoTip::UnregisterWindowTip(wxWindow* window)
{
  m_tools.erase(window);
}

void CXInfoTip::OnOwnerMouse(const wxMouseEvent& event, wxWindow* window)
{
  // A button press hides the tip at once, whatever the mouse position.
  if (event.ButtonDown()) {
    wxPopupWindow::Show(false);
    return;
  }
  // Only moves and drags go on; other mouse events change nothing.
  if (!event.Moving() && !event.Dragging())
    return;
  const wxPoint mouse = wxGetMousePosition();
  // Over a registered window the tip restarts at the new mouse point; over any other window
  // m_ptTip stays, so the tip hides below.
  if (mouse != m_ptTip) {
    if (auto it = m_tools.find(window); it != m_tools.end()) {
      UseIcon(it->second.icon);
      ShowTip(it->second.text, &mouse);
    }
  }
  // After ShowTip the point equals the mouse, so this normally hides the tip only when no
  // registered tip was started.
  if (wxGetMousePosition() != m_ptTip)
    wxPopupWindow::Show(false);
}

void CXInfoTip::i_Appear()
{
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  wxCoord tw = 0;
  wxCoord th = 0;
  // The multi-line extent sizes the balloon for text with line breaks: the widest line and the
  // height of all lines.
  dc.GetMultiLineTextExtent(m_strTipText, &tw, &th);
  const int iw = m_icon.IsOk() ? m_icon.GetWidth() : 0;
  const int ih = m_icon.IsOk() ? m_icon.GetHeight() : 0;
  // BalloonShape derives the window's place and size, the body, and the text and icon positions
  // from the text size, the icon size and the tip point.
  m_shape = BalloonShape(tw, th, iw, ih, TipPoint_S{m_ptTip.x, m_ptTip.y});
  SetSize(m_shape.windowPos.x, m_shape.windowPos.y, m_shape.windowWidth, m_shape.windowHeight);
  // A polygon region leaves out its right and lower edge pixels, where the frame is
  // drawn: the region takes the outline shifted by one pixel right and down as well.
  std::vector<wxPoint> outline = i_Outline(m_shape);
  // The region is built from the outline before the points are shifted, and the shifted copy is
  // added to it below.
  wxRegion region(outline.size(), outline.data());
  for (wxPoint& p : outline)
    p += wxPoint(1, 1);
  region.Union(wxRegion(outline.size(), outline.data()));
  SetShape(region);
  // The tip is shown only after its size and shape are set, so the unshaped rectangle never
  // appears.
  wxPopupWindow::Show(true);
  Raise();
  Refresh();
  // Start rather than StartOnce: the check repeats every 300 ms until i_CheckMouse stops it.
  m_hideTimer.Start(300);
}

void CXInfoTip::i_CheckMouse()
{
  // The comparison is exact: the tip stays only while the mouse is on that very pixel.
  if (wxGetMousePosition() == m_ptTip)
    return;
  m_hideTimer.Stop();
  wxPopupWindow::Show(false);
}

void CXInfoTip::i_Paint()
{
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  const std::vector<wxPoint> outline = i_Outline(m_shape);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The 3 px pen in the scroll-bar colour, then the 1 px window-text pen drawn on the same
  // outline, give the two-tone frame; the transparent brush leaves the cleared window colour as
  // the fill.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR), 3));
  dc.DrawPolygon(int(outline.size()), outline.data());
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1));
  dc.DrawPolygon(int(outline.size()), outline.data());
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.DrawText(m_strTipText, m_shape.textPos.x, m_shape.textPos.y);
  if (m_icon.IsOk())
    dc.DrawBitmap(m_icon, m_shape.iconPos.x, m_shape.iconPos.y, true);
}
