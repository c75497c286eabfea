// CMyPopupMenuTipWnd.cpp: the speech balloon (CMyPopupMenuTipWnd.h).  The body is
// filled with the window colour (GTK's tooltip colours are dark) and framed 3 pixels
// wide in the button face colour, then 1 pixel in the dark shadow colour.
#include "app/map/ui/CMyPopupMenuTipWnd.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace
{

// Period of both check timers. The base OnTipTimer acts only on the show timer; CObjPopupInfoWnd
// uses every tick to hide a balloon that is no longer active.
constexpr int kCheckMs = 200;

// The same outline shapes the window in i_Layout and frames it in i_Paint, so the frame follows
// the shape.
std::vector<wxPoint> OutlineOf(const BalloonGeometry_S& g)
{
  std::vector<wxPoint> points;
  for (const BalloonPoint_S& p : BalloonOutline(g))
    points.emplace_back(p.x, p.y);
  return points;
}

} // namespace

CMyPopupMenuTipWnd::CMyPopupMenuTipWnd()
{
  // The timers report to this window, but their events are only bound once CreateBalloon has made
  // the window.
  m_showTimer.SetOwner(this, kTimerShow);
  m_checkTimer.SetOwner(this, kTimerCheck);
  m_checkTimer2.SetOwner(this, kTimerCheck2);
}

CMyPopupMenuTipWnd::~CMyPopupMenuTipWnd()
{
  m_showTimer.Stop();
  m_checkTimer.Stop();
  m_checkTimer2.Stop();
  // The application outlives the balloon, so its handler is unbound; this is done only when
  // CreateBalloon bound it.
  if (m_bCreated && wxTheApp)
    wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &CMyPopupMenuTipWnd::i_OnAppActivate, this);
}

bool CMyPopupMenuTipWnd::CreateBalloon(wxWindow* owner)
{
  // A second call changes nothing and succeeds.
  if (m_bCreated)
    return true;
  if (!CXInfoTip::Create(owner))
    return false;
  m_bCreated = true;
  // Bound after the tip's own handlers, so these run instead of them.
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { i_Paint(); });
  for (int id : {kTimerShow, kTimerCheck, kTimerCheck2})
    Bind(wxEVT_TIMER, [this](wxTimerEvent& e) { OnTipTimer(e.GetId()); }, id);
  wxTheApp->Bind(wxEVT_ACTIVATE_APP, &CMyPopupMenuTipWnd::i_OnAppActivate, this);
  return true;
}

bool CMyPopupMenuTipWnd::ShowTip(wxWindow* parent, const wxRect& targetIn, bool immediate)
{
  wxRect target = targetIn;
  // A rectangle with a negative size is made positive: x 100 and width -40 becomes x 60 and width
  // 40.
  if (target.width < 0)
    target.x += target.width, target.width = -target.width;
  if (target.height < 0)
    target.y += target.height, target.height = -target.height;
  // The same target again returns without restarting any timer or doing the layout again.
  if (m_bCreated && target == m_target)
    return true;
  // Read before CreateBalloon. A balloon already shown moves after 20 ms instead of 500.
  const bool wasShown = m_bCreated && IsShown() && !immediate;
  if (!m_bCreated && !CreateBalloon(parent))
    return false;
  m_target = target;
  i_Layout();

  if (immediate)
    Appear();
  else
    m_showTimer.StartOnce(wasShown ? 20 : 500);
  m_checkTimer.Start(kCheckMs);
  m_checkTimer2.Start(kCheckMs);
  return true;
}

void CMyPopupMenuTipWnd::Reshape()
{
  if (m_bCreated && !m_target.IsEmpty())
    i_Layout();
}

void CMyPopupMenuTipWnd::i_Layout()
{
  const wxRect target = m_target;
  const wxPoint centre(target.x + target.width / 2, target.y + target.height / 2);
  const int display = wxDisplay::GetFromPoint(centre);
  // The display that holds the target's centre limits the balloon; when no display holds it,
  // display 0 is used.
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea();
  wxSize content = m_content;
  // A content size of 0 x 0 means text mode: the text's extent is measured, and the icon is
  // counted only in this mode.
  const bool withContent = content.x != 0 || content.y != 0;
  if (!withContent) {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetMultiLineTextExtent(m_text, &w, &h);
    content = wxSize(w, h);
  }
  // The rectangles are passed with exclusive right and bottom edges: x 10 and width 30 has
  // GetRight 39, passed as 40.
  m_geometry = CalcBalloonGeometry(content.x, content.y, !withContent && m_icon.IsOk(),
                                   {target.x, target.y, target.GetRight() + 1, target.GetBottom() + 1},
                                   {area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1});
  SetSize(m_geometry.windowPos.x, m_geometry.windowPos.y, m_geometry.windowWidth, m_geometry.windowHeight);
  // A polygon region leaves out its right and lower edge pixels, where the frame is
  // drawn: the outline shifted by one pixel right and down joins it.
  std::vector<wxPoint> outline = OutlineOf(m_geometry);
  wxRegion region(outline.size(), outline.data());
  for (wxPoint& p : outline)
    p += wxPoint(1, 1);
  region.Union(wxRegion(outline.size(), outline.data()));
  SetShape(region);
  PlaceContent();
  Refresh();
}

void CMyPopupMenuTipWnd::HideTip()
{
  m_showTimer.Stop();
  m_checkTimer.Stop();
  m_checkTimer2.Stop();
  if (m_bCreated)
    wxPopupWindow::Show(false);
  // Clearing the target lets a later ShowTip with the same rectangle show the balloon again
  // instead of returning early.
  m_target = wxRect();
}

void CMyPopupMenuTipWnd::Appear()
{
  m_showTimer.Stop();
  wxPopupWindow::Show(true);
  Refresh();
  // Update paints the balloon at once, not on the next idle pass.
  Update();
}

void CMyPopupMenuTipWnd::OnTipTimer(int id)
{
  if (id == kTimerShow)
    Appear();
}

void CMyPopupMenuTipWnd::i_OnAppActivate(wxActivateEvent& event)
{
  // Losing the application focus hides a shown balloon and also one still waiting on its show
  // timer. Skip lets other handlers see the event.
  if (!event.GetActive() && m_bCreated && (IsShown() || IsShowPending()))
    HideTip();
  event.Skip();
}

void CMyPopupMenuTipWnd::i_Paint()
{
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  const std::vector<wxPoint> outline = OutlineOf(m_geometry);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The outline is drawn twice: a 3-pixel band in the face colour, then a 1-pixel line in its
  // middle.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 3));
  dc.DrawPolygon(int(outline.size()), outline.data());
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
  dc.DrawPolygon(int(outline.size()), outline.data());
  // In content mode the body belongs to the child placed by PlaceContent, so no text or icon is
  // drawn.
  if (m_content.x != 0 || m_content.y != 0)
    return;
  const int top = m_geometry.bodyTop + kBalloonMarginY;
  int left = kBalloonMarginX;
  if (m_icon.IsOk()) {
    dc.DrawBitmap(m_icon, kBalloonMarginX, top, true);
    // With an icon, the text starts after the icon and the gap.
    left += kBalloonIconGap + kBalloonIconSize;
  }
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.DrawText(m_text, left, top);
}
