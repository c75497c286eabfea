// CMainAreaMapWnd.cpp: the area map window: off-screen painting (the rubber line is drawn
// over the kept picture, never with exclusive-or), event forwarding, the drawn button
// icons, cursors, the context menu and timer 556.  Window layer of the map views (wx).
#include "app/map/ui/CMainAreaMapWnd.h"

#include <wx/bmpbuttn.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include "app/map/CRMapView.h"
#include "app/map/ImageGrid.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CAreaMapInfoPopup_C.h"
#include "app/map/ui/WxMapCanvas_C.h"
#include "app/shell/ui/WxText.h"
#include "projdb/qorvMap_C.h"

namespace
{

// The timer id, bound to OnTimer in the constructor; OnTimer stops the timer and starts it again
// on each tick, so ticks cannot pile up while the view works, and each 500 ms interval starts when
// the previous tick ends.
constexpr int kTimerId = 556;
constexpr int kTimerMs = 500;
// The context menu's commands in menu order, and the menu id of the first.
constexpr int32_t kMenuCommands[] = {kCmdSplitTrack, kCmdDeletePoint, kCmdDeleteSelected, kCmdShowProperties};
// The menu item at place i gets id kMenuFirstId + i, and OnCommand subtracts it again: place 2
// (kCmdDeleteSelected) gets 1003, and 1003 - 1001 = 2. OnCommand reads any id from 1001 to 1004 as
// a menu item.
constexpr int kMenuFirstId = 1001;

// One on-map button. tip is a string id for WxString. For the right edge, x is the client width
// minus offset: in a 600-pixel-wide window Undo (offset 109) sits at x 491, and Properties (offset
// 25) at x 575 keeps 5 pixels clear of the edge with its 20-pixel width.
struct ButtonSpec_S {
  int id;
  uint32_t tip;
  bool right;    // placed from the right edge
  int offset;    // x from the left or right edge
  int y;
};

// m_buttons is filled in this order, and i_LayoutButtons and i_UpdateButtons read kButtons[i] for
// m_buttons[i], so the two must keep the same order.
const ButtonSpec_S kButtons[] = {
    {kCmdMapZoomIn, 335, false, 20, 20},    {kCmdMapZoomOut, 336, false, 20, 45},
    {kCmdMapUndo, 337, true, 109, 5},       {kCmdMapRedo, 338, true, 88, 5},
    {kCmdMapAreaSelect, 340, true, 67, 5},  {kCmdMapRemove, 339, true, 46, 5},
    {kCmdMapProperties, 134, true, 25, 5},
};

// The button icons, drawn anew: plus, minus, two arrows, a dashed box, a cross, a page.
wxBitmap i_ButtonIcon(int id, bool armed)
{
  // 20 x 20, the size i_CreateButtons gives each button.
  wxBitmap bmp(20, 20);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxColour(250, 250, 250)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(40, 60, 120), 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  switch (id) {
  case kCmdMapZoomIn: dc.DrawLine(5, 10, 15, 10); dc.DrawLine(10, 5, 10, 15); break;
  case kCmdMapZoomOut: dc.DrawLine(5, 10, 15, 10); break;
  case kCmdMapUndo: dc.DrawLine(5, 10, 15, 10); dc.DrawLine(5, 10, 9, 6); dc.DrawLine(5, 10, 9, 14); break;
  case kCmdMapRedo: dc.DrawLine(5, 10, 15, 10); dc.DrawLine(15, 10, 11, 6); dc.DrawLine(15, 10, 11, 14); break;
  case kCmdMapAreaSelect:
    // When armed is true the dashed box is drawn red instead of blue; i_UpdateButtons passes
    // whether the area select tool is on.
    dc.SetPen(wxPen(armed ? wxColour(200, 40, 40) : wxColour(40, 60, 120), 1, wxPENSTYLE_SHORT_DASH));
    dc.DrawRectangle(4, 4, 12, 12);
    break;
  case kCmdMapRemove: dc.DrawLine(5, 5, 15, 15); dc.DrawLine(15, 5, 5, 15); break;
  // kCmdMapProperties and any id without its own case get the page icon.
  default: dc.DrawRectangle(5, 3, 10, 14); dc.DrawLine(7, 7, 13, 7); dc.DrawLine(7, 11, 13, 11); break;
  }
  // Selecting the null bitmap detaches bmp from the DC, so the returned bitmap holds the finished
  // drawing.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

// Several view ids share a stock cursor: HandOpen and Pointer both give the hand, Calib and Cross
// both give the cross. Unknown ids give the arrow.
wxStockCursor i_Cursor(int id)
{
  switch (id) {
  case kCursorZoomArea: return wxCURSOR_MAGNIFIER;
  case kCursorHandGrab: return wxCURSOR_SIZING;
  case kCursorHandOpen: return wxCURSOR_HAND;
  case kCursorPointer: return wxCURSOR_HAND;
  case kCursorAddPoi: return wxCURSOR_BULLSEYE;
  case kCursorRoute: return wxCURSOR_PENCIL;
  case kCursorCalib: return wxCURSOR_CROSS;
  case kCursorCross: return wxCURSOR_CROSS;
  default: return wxCURSOR_ARROW;
  }
}

// Installed as RasterMapProjectionHook; each call returns a new projection owned by the caller.
std::unique_ptr<MapDrawProjection_V> i_MakeProjection()
{
  return std::make_unique<MapDrawProjectionOf_T<ZoomProjection_C>>();
}

} // namespace

CMainAreaMapWnd::CMainAreaMapWnd(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxCLIP_CHILDREN),
      m_timer(this, kTimerId)
{
  // OnPaint covers the whole client area from m_back, so the toolkit does not need to erase the
  // background first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_view = std::make_unique<MainAreaMapView_C>(this);
  // The popup is built on *m_view, so m_view must exist first.
  m_popup = std::make_unique<CAreaMapInfoPopup_C>(this, *m_view);
  m_view->SetInfoPopup(m_popup.get());
  Bind(wxEVT_PAINT, &CMainAreaMapWnd::OnPaint, this);
  Bind(wxEVT_SIZE, &CMainAreaMapWnd::OnSize, this);
  // Right press and release are not bound here; the right button reaches the view only as a double
  // click or through the context menu event.
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK})
    Bind(type, &CMainAreaMapWnd::OnMouse, this);
  Bind(wxEVT_KEY_DOWN, &CMainAreaMapWnd::OnKey, this);
  Bind(wxEVT_SET_CURSOR, &CMainAreaMapWnd::OnSetCursor, this);
  Bind(wxEVT_CONTEXT_MENU, &CMainAreaMapWnd::OnContextMenu, this);
  Bind(wxEVT_TIMER, &CMainAreaMapWnd::OnTimer, this, kTimerId);
  // Clicks on the on-map buttons and items of the context menu both come through OnCommand.
  Bind(wxEVT_BUTTON, &CMainAreaMapWnd::OnCommand, this);
  Bind(wxEVT_MENU, &CMainAreaMapWnd::OnCommand, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMainAreaMapWnd::OnCaptureLost, this);
  // i_CreateButtons asks m_view for command states, so it runs after the view is made.
  i_CreateButtons();
  m_timer.Start(kTimerMs);
}

CMainAreaMapWnd::~CMainAreaMapWnd()
{
  // m_popup is destroyed before m_view (reverse order of declaration), so the view's popup pointer
  // is cleared first.
  m_view->SetInfoPopup(nullptr);
  m_timer.Stop();
  if (HasCapture())
    wxWindow::ReleaseMouse();
}

void CMainAreaMapWnd::ShowMap(qorvMap_C* map, const std::u16string& imagePath)
{
  m_view->SetMapObject(map);
  // A raster map with an image path loads that image. A global map, no map or an empty path keeps
  // the current background, and a blank one is made only when there is none yet.
  if (map && !map->IsGlobal() && !imagePath.empty()) {
    // One loader shared by every call, alive until the program ends, so its address stays valid
    // however long it is held.
    static const WxRasterImageLoader_C loader;
    m_view->LoadBackgroundImage(imagePath, true, &loader);
  } else if (m_view->IsBkImageEmpty()) {
    m_view->CreateBlankBackground();
  }
  i_UpdateButtons();
  Invalidate(false);
}

// ---- Host ----

MapRect_S CMainAreaMapWnd::GetClientRect() const
{
  // The map sees the client area from origin 0,0.
  const wxSize s = GetClientSize();
  return {0, 0, s.x, s.y};
}

void CMainAreaMapWnd::Invalidate(bool)
{
  // erase is ignored. The dirty flag makes the next OnPaint render the view into m_back again
  // instead of only copying the kept picture.
  m_bDirty = true;
  Refresh(false);
}

void CMainAreaMapWnd::PaintNow()
{
  m_bDirty = true;
  Refresh(false);
  // Update paints at once, before PaintNow returns.
  Update();
}

void CMainAreaMapWnd::CaptureMapMouse()
{
  // Capturing only when not yet held keeps captures from stacking, so a single ReleaseMapMouse
  // frees the mouse.
  if (!HasCapture())
    wxWindow::CaptureMouse();
}

void CMainAreaMapWnd::ReleaseMapMouse()
{
  if (HasCapture())
    wxWindow::ReleaseMouse();
}

bool CMainAreaMapWnd::GetCursorPos(MapPoint_S& out) const
{
  // Always succeeds; outside the window the point is off the client area, for example negative.
  const wxPoint p = ScreenToClient(wxGetMousePosition());
  out = {p.x, p.y};
  return true;
}

void CMainAreaMapWnd::SetMapCursor(int id) { SetCursor(wxCursor(i_Cursor(id))); }

void CMainAreaMapWnd::SetStatusText(int pane, const std::u16string& text)
{
  // With no sink set, the text is dropped.
  if (m_statusSink)
    m_statusSink(pane, text);
}

// ---- Buttons and timer ----

void CMainAreaMapWnd::i_CreateButtons()
{
  // The buttons are child windows owned by this window; m_buttons keeps plain pointers to them.
  // Each starts with the unarmed icon until i_UpdateButtons sets the real state.
  for (const ButtonSpec_S& b : kButtons) {
    auto* button = new wxBitmapButton(this, b.id, i_ButtonIcon(b.id, false), wxDefaultPosition, wxSize(20, 20),
                                      wxBORDER_NONE);
    button->SetToolTip(WxString(b.tip));
    button->SetCursor(wxCursor(wxCURSOR_HAND));
    m_buttons.push_back(button);
  }
  i_LayoutButtons();
  i_UpdateButtons();
}

void CMainAreaMapWnd::i_LayoutButtons()
{
  const wxSize s = GetClientSize();
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const ButtonSpec_S& b = kButtons[i];
    // Runs on every size change, so right-anchored buttons follow the width.
    m_buttons[i]->SetSize(b.right ? s.x - b.offset : b.offset, b.y, 20, 20);
  }
}

void CMainAreaMapWnd::i_UpdateButtons()
{
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    // Each button's enabled state comes from the view; only the area select icon is redrawn, to
    // show whether its tool is armed.
    const CommandState_S state = m_view->GetCommandState(kButtons[i].id);
    m_buttons[i]->Enable(state.enabled);
    if (kButtons[i].id == kCmdMapAreaSelect)
      m_buttons[i]->SetBitmapLabel(i_ButtonIcon(kCmdMapAreaSelect, m_view->IsAreaSelectTool()));
  }
}

void CMainAreaMapWnd::OnTimer(wxTimerEvent&)
{
  // Stopped while the view ticks, so a slow tick does not queue another one.
  m_timer.Stop();
  m_view->OnTimer();
  i_UpdateButtons();
  m_timer.Start(kTimerMs);
}

void CMainAreaMapWnd::OnCommand(wxCommandEvent& event)
{
  const int id = event.GetId();
  // Menu item 1002 runs kMenuCommands[1], kCmdDeletePoint. A button's id is the command itself.
  const bool fromMenu = id >= kMenuFirstId && id < kMenuFirstId + int(std::size(kMenuCommands));
  m_view->RunCommand(fromMenu ? kMenuCommands[id - kMenuFirstId] : id);
  i_UpdateButtons();
  // Takes the focus back from the clicked button, so the arrow keys reach OnKey again.
  SetFocus();
}

void CMainAreaMapWnd::RunViewCommand(int32_t id)
{
  m_view->RunCommand(id);
  i_UpdateButtons();
  Invalidate(true);
}

// ---- Painting ----

void CMainAreaMapWnd::i_Render()
{
  const wxSize s = GetClientSize();
  // A client area of zero size returns before m_bDirty is cleared, so the next paint tries again.
  if (s.x <= 0 || s.y <= 0)
    return;
  // The back bitmap is only created again when the client size changes.
  if (!m_back.IsOk() || m_back.GetWidth() != s.x || m_back.GetHeight() != s.y)
    m_back.Create(s.x, s.y);
  wxMemoryDC dc(m_back);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  // Parts the view leaves unpainted show the window's background colour.
  dc.Clear();
  // The label images restart for this paint before the canvas that draws them is built.
  m_labels.BeginPaint();
  WxMapCanvas_C canvas(dc, &m_labels);
  m_view->Paint(canvas);
  // Detaches m_back from the memory DC so OnPaint can copy it.
  dc.SelectObject(wxNullBitmap);
  m_bDirty = false;
}

void CMainAreaMapWnd::OnPaint(wxPaintEvent&)
{
  // The paint DC is created before any early return, as a paint handler must do. While the view is
  // busy nothing is drawn.
  wxPaintDC dc(this);
  if (m_view->IsBusy())
    return;
  // A plain Refresh, such as the one from RubberLineMoved, leaves m_bDirty false, so only the kept
  // picture and the overlays are drawn again.
  if (m_bDirty || !m_back.IsOk())
    i_Render();
  // Still no bitmap when i_Render skipped a zero-size window.
  if (!m_back.IsOk())
    return;
  dc.DrawBitmap(m_back, 0, 0);
  // The rubber line goes over the kept picture, so moving it repaints what it covered.
  WxMapCanvas_C canvas(dc);
  m_view->DrawRubberLine(canvas);
  const MapRect_S& r = m_view->GetRubberRect();
  // The dashed rubber rectangle is drawn only for the zoom area and area select tools, and only
  // when it is not empty.
  if ((m_view->IsZoomAreaTool() || m_view->IsAreaSelectTool()) && !r.IsEmpty()) {
    dc.SetPen(wxPen(wxColour(40, 80, 200), 1, wxPENSTYLE_SHORT_DASH));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
  }
}

void CMainAreaMapWnd::OnSize(wxSizeEvent& event)
{
  m_view->OnSize();
  // A visible popup is placed again for the new size.
  if (m_popup->IsVisible())
    m_popup->ShowSelectionInfo();
  i_LayoutButtons();
  m_bDirty = true;
  Refresh(false);
  // Skip lets the toolkit's own size handling run as well.
  event.Skip();
}

// ---- Input ----

void CMainAreaMapWnd::OnMouse(wxMouseEvent& event)
{
  const MapPoint_S p{event.GetX(), event.GetY()};
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    // Takes the focus so the keys reach OnKey.
    SetFocus();
    // On a press the popup sees the event before the view; on a release (305) it sees it after.
    m_popup->OnLeftDown(event.GetPosition());
    m_view->OnLButtonDown(p, event.ControlDown(), event.ShiftDown());
  } else if (type == wxEVT_LEFT_UP) {
    m_view->OnLButtonUp(p, event.ControlDown(), event.ShiftDown());
    m_popup->OnLeftUp(event.GetPosition());
    // After a drag in idle mode over a loaded image, the pointer goes back to the open hand.
    if (!m_view->IsBkImageEmpty() && m_view->GetToolMode() == kMapIdle)
      SetMapCursor(kCursorHandOpen);
  } else if (type == wxEVT_MOTION) {
    m_view->OnMouseMove(p);
  } else if (type == wxEVT_LEFT_DCLICK) {
    m_view->OnLButtonDblClk(p);
  } else if (type == wxEVT_RIGHT_DCLICK) {
    m_view->OnRButtonDblClk(p);
  }
  // Only a left press goes on to the default handling; the other mouse events stop here.
  event.Skip(type == wxEVT_LEFT_DOWN);
}

void CMainAreaMapWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
  // A lost capture ends any drag as a release at 0,0 without modifier keys.
  m_view->OnLButtonUp({0, 0}, false, false);
}

void CMainAreaMapWnd::OnKey(wxKeyEvent& event)
{
  MapKey key = MapKey::kOther;
  switch (event.GetKeyCode()) {
  case WXK_LEFT: key = MapKey::kLeft; break;
  case WXK_RIGHT: key = MapKey::kRight; break;
  case WXK_UP: key = MapKey::kUp; break;
  case WXK_DOWN: key = MapKey::kDown; break;
  case WXK_DELETE: key = MapKey::kDelete; break;
  case WXK_RETURN: key = MapKey::kEnter; break;
  // Keys the view does not take are skipped, so the toolkit can still use them; mapped keys stop
  // here.
  default: event.Skip(); return;
  }
  m_view->OnKeyDown(key);
}

void CMainAreaMapWnd::OnSetCursor(wxSetCursorEvent& event)
{
  // Without a background image the default cursor applies; otherwise the view's cursor id decides.
  if (m_view->IsBkImageEmpty()) {
    event.Skip();
    return;
  }
  event.SetCursor(wxCursor(i_Cursor(m_view->GetCursorId())));
}

void CMainAreaMapWnd::OnContextMenu(wxContextMenuEvent& event)
{
  wxPoint p = event.GetPosition();
  // A menu opened from the keyboard has no position and opens at the centre: 400,300 in an 800 x
  // 600 window. Otherwise the screen point is turned into client coordinates.
  p = p == wxDefaultPosition ? wxPoint(GetClientSize().x / 2, GetClientSize().y / 2) : ScreenToClient(p);
  m_view->OnContextMenu({p.x, p.y});
  // The view's command ids lie above the toolkit's highest menu id (0x7FFF): the items
  // carry their place in kMenuCommands instead.
  wxMenu menu;
  const char* const labels[] = {"&Split Track", "Delete this p&oint", "&Delete Selected Object", "&Properties"};
  for (size_t i = 0; i < std::size(kMenuCommands); ++i) {
    // Separators come before Delete Selected Object and before Properties, giving three groups.
    if (i == 2 || i == 3)
      menu.AppendSeparator();
    menu.Append(kMenuFirstId + int(i), labels[i]);
    // Items the view reports as unavailable stay in the menu, greyed out.
    menu.Enable(kMenuFirstId + int(i), m_view->GetCommandState(kMenuCommands[i]).enabled);
  }
  PopupMenu(&menu, p);
}

// ---- Page and hooks ----

wxWindow* CreateAreaMapPage(wxWindow* parent) { return new CMainAreaMapWnd(parent); }

void InstallAreaMapHooks()
{
  // The loader lives until the program ends, so the hook's pointer stays valid.
  static const WxRasterImageLoader_C loader;
  RasterMapProjectionHook = i_MakeProjection;
  RasterMapImageLoaderHook = &loader;
  InstallImageGridHook();
}
