// CThumbListCtrl.cpp: the thumbnail photo list (CThumbListCtrl.h): layout in rows of
// cells as wide as the window allows, painting of the visible cells only, mouse and
// keys as in a list view's icon view with check boxes.
// Window export layer.
#include "app/export/ui/CThumbListCtrl.h"

#include <algorithm>
#include <cstring>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "app/export/UploadPageRules.h"

// The changed event carries the item index in Int and the kind of change in ExtraLong; the
// activated event carries only the index.
wxDEFINE_EVENT(zvEVT_THUMB_ITEM_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(zvEVT_THUMB_ITEM_ACTIVATED, wxCommandEvent);

namespace
{

// The cell size in i_CellSize, the hit testing and the drawing all use these three margins, so a
// change to one moves all of them together.
constexpr int kPad = 4;    // inside a cell, around the picture and the name
constexpr int kGap = 6;    // between cells and at the window's edges
constexpr int kCheckGap = 3;

} // namespace

// Returns a white cell with the thumbnail scaled into it at FitThumbnail's offset; a null
// thumbnail, an empty one or a short pixel buffer gives the plain white cell.
wxImage MakeThumbCellImage(const ZvImage::Image_S* thumb)
{
  wxImage cell(kThumbCellWidth, kThumbCellHeight, false);
  // Sets every byte of the three-channel RGB data to 0xFF, which makes the cell white.
  std::memset(cell.GetData(), 0xFF, static_cast<size_t>(kThumbCellWidth) * kThumbCellHeight * 3);
  // A buffer smaller than width×height×3 is rejected, e.g. a 160×120 thumbnail needs 57600 bytes,
  // so the memcpy below never reads past it.
  if (!thumb || thumb->IsEmpty() || thumb->rgb.size() < static_cast<size_t>(thumb->width) * thumb->height * 3)
    return cell;
  const ThumbnailFit_S fit = FitThumbnail(thumb->width, thumb->height);
  if (fit.width <= 0 || fit.height <= 0)
    return cell;
  wxImage source(thumb->width, thumb->height, false);
  std::memcpy(source.GetData(), thumb->rgb.data(), static_cast<size_t>(thumb->width) * thumb->height * 3);
  source.Rescale(fit.width, fit.height, wxIMAGE_QUALITY_BICUBIC);
  cell.Paste(source, fit.x, fit.y);
  return cell;
}

// wxWANTS_CHARS lets arrow, Return and Space keys reach i_OnKeyDown instead of being used for
// dialog navigation.
CThumbListCtrl::CThumbListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxScrolledCanvas(parent, id, pos, size, wxBORDER_THEME | wxVSCROLL | wxWANTS_CHARS)
{
  // The paint handler clears the background itself, so no separate erase is done.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  m_checkSize = wxRendererNative::Get().GetCheckBoxSize(this);
  // The label row is as tall as the larger of a text line and a check box, so the box fits beside
  // the name.
  m_textHeight = std::max(GetCharHeight(), m_checkSize.GetHeight());
  // Only vertical scrolling, in units of 10 pixels; SetHotItem's scroll arithmetic divides by this
  // unit.
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
  SetScrollRate(0, 10);
  Bind(wxEVT_PAINT, &CThumbListCtrl::i_OnPaint, this);
  Bind(wxEVT_SIZE, &CThumbListCtrl::i_OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CThumbListCtrl::i_OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CThumbListCtrl::i_OnLeftDClick, this);
  Bind(wxEVT_KEY_DOWN, &CThumbListCtrl::i_OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &CThumbListCtrl::i_OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CThumbListCtrl::i_OnFocus, this);
}

void CThumbListCtrl::EnableCheckBoxes(bool enable)
{
  m_bChecks = enable;
  Refresh();
}

// Hot and anchor indices are reset so they cannot point past the emptied list.
void CThumbListCtrl::DeleteAllItems()
{
  m_items.clear();
  m_hot = -1;
  m_anchor = -1;
  i_Layout();
  Refresh();
}

int CThumbListCtrl::AppendItem(const wxString& name, const wxImage& cell, void* data)
{
  i_Item_S item;
  item.name = name;
  // An invalid image is replaced by the blank white cell.
  item.cell = wxBitmap(cell.IsOk() ? cell : MakeThumbCellImage(nullptr));
  item.data = data;
  m_items.push_back(std::move(item));
  const int index = GetItemCount() - 1;
  // One layout per row started keeps a fill of hundreds of photos linear.
  if (index % std::max(1, i_Columns()) == 0)
    i_Layout();
  i_RefreshItem(index);
  return index;
}

wxString CThumbListCtrl::GetItemText(int item) const
{
  // Out-of-range indices give an empty name.
  return i_Valid(item) ? m_items[static_cast<size_t>(item)].name : wxString();
}

void* CThumbListCtrl::GetItemData(int item) const
{
  return i_Valid(item) ? m_items[static_cast<size_t>(item)].data : nullptr;
}

void CThumbListCtrl::SetItemData(int item, void* data)
{
  if (i_Valid(item))
    m_items[static_cast<size_t>(item)].data = data;
}

bool CThumbListCtrl::IsChecked(int item) const
{
  return i_Valid(item) && m_items[static_cast<size_t>(item)].checked;
}

void CThumbListCtrl::SetChecked(int item, bool checked)
{
  // An unchanged value does not repaint; no event is sent here, only input handlers notify.
  if (!i_Valid(item) || m_items[static_cast<size_t>(item)].checked == checked)
    return;
  m_items[static_cast<size_t>(item)].checked = checked;
  i_RefreshItem(item);
}

int CThumbListCtrl::GetCheckedCount() const
{
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const i_Item_S& i) { return i.checked; }));
}

bool CThumbListCtrl::IsSelected(int item) const
{
  return i_Valid(item) && m_items[static_cast<size_t>(item)].selected;
}

void CThumbListCtrl::SetSelected(int item, bool selected)
{
  if (!i_Valid(item) || m_items[static_cast<size_t>(item)].selected == selected)
    return;
  m_items[static_cast<size_t>(item)].selected = selected;
  i_RefreshItem(item);
}

int CThumbListCtrl::GetNextSelected(int from) const
{
  // A negative start is treated as 0; -1 means no selected item at or after it.
  for (int i = std::max(0, from); i < GetItemCount(); ++i)
    if (m_items[static_cast<size_t>(i)].selected)
      return i;
  return -1;
}

std::vector<int> CThumbListCtrl::GetSelectedItems() const
{
  std::vector<int> out;
  for (int i = GetNextSelected(0); i >= 0; i = GetNextSelected(i + 1))
    out.push_back(i);
  return out;
}

void CThumbListCtrl::SetHotItem(int item)
{
  const int old = m_hot;
  // An invalid index clears the hot item without scrolling; the old cell is repainted either way.
  m_hot = i_Valid(item) ? item : -1;
  i_RefreshItem(old);
  if (m_hot < 0)
    return;
  i_RefreshItem(m_hot);
  // Scroll so that the whole cell is in view.
  const wxRect r = i_ItemRectUnscrolled(m_hot);
  int ppuX = 0, ppuY = 0;
  GetScrollPixelsPerUnit(&ppuX, &ppuY);
  // The view's top pixel in virtual coordinates.
  const int top = GetViewStart().y * std::max(1, ppuY);
  const int height = GetClientSize().GetHeight();
  // With no vertical scroll unit there is nothing to scroll by.
  if (ppuY <= 0)
    return;
  // Above the view: scroll so the cell top sits kGap below the top, rounding down. Below it: round
  // up, e.g. unit 10, height 300, bottom 455 gives (455+6-300+9)/10 = 17, a view of 170 to 470.
  if (r.GetTop() < top)
    Scroll(-1, std::max(0, r.GetTop() - kGap) / ppuY);
  else if (r.GetBottom() > top + height)
    Scroll(-1, (r.GetBottom() + kGap - height + ppuY - 1) / ppuY);
}

int CThumbListCtrl::HitTest(const wxPoint& point, bool* onCheck) const
{
  if (onCheck)
    *onCheck = false;
  // The point is in window coordinates; the grid is computed in virtual ones.
  const wxPoint p = CalcUnscrolledPosition(point);
  const wxSize cell = i_CellSize();
  const int col = (p.x - kGap) / (cell.GetWidth() + kGap);
  const int row = (p.y - kGap) / (cell.GetHeight() + kGap);
  // Division truncates toward zero, so points in the left or top margin would give column 0 or row
  // 0; the explicit kGap checks reject them.
  if (p.x < kGap || p.y < kGap || col >= i_Columns())
    return -1;
  const int item = row * i_Columns() + col;
  // Rejects points in the gap right of or below a cell, and row and column pairs past the last
  // item.
  if (!i_Valid(item) || !i_ItemRectUnscrolled(item).Contains(p))
    return -1;
  // GetCheckRect is in window coordinates, so it is tested against the original point, not the
  // converted one.
  if (onCheck && m_bChecks)
    *onCheck = GetCheckRect(item).Contains(point);
  return item;
}

wxRect CThumbListCtrl::GetItemRect(int item) const
{
  wxRect r = i_ItemRectUnscrolled(item);
  r.SetPosition(CalcScrolledPosition(r.GetPosition()));
  return r;
}

// Must match the box geometry in i_DrawItem so clicks land where the box is drawn.
wxRect CThumbListCtrl::GetCheckRect(int item) const
{
  const wxRect cell = GetItemRect(item);
  const int labelTop = cell.GetTop() + kPad + kThumbCellHeight + kPad;
  return wxRect(cell.GetLeft() + kPad, labelTop + (m_textHeight - m_checkSize.GetHeight()) / 2,
                m_checkSize.GetWidth(), m_checkSize.GetHeight());
}

const wxBitmap& CThumbListCtrl::GetItemBitmap(int item) const
{
  // A static empty bitmap lets an invalid index still return a reference.
  static const wxBitmap none;
  return i_Valid(item) ? m_items[static_cast<size_t>(item)].cell : none;
}

// ---- Layout ----------------------------------------------------------------------------

wxSize CThumbListCtrl::i_CellSize() const
{
  // Width: picture plus a pad on each side. Height: pad, picture, pad, label row, pad.
  return wxSize(kThumbCellWidth + 2 * kPad, kPad + kThumbCellHeight + kPad + m_textHeight + kPad);
}

int CThumbListCtrl::i_Columns() const
{
  // At least one column even when narrow; e.g. a client width of 406 and a cell pitch of 100 give
  // (406-6)/100 = 4.
  const int width = GetClientSize().GetWidth() - kGap;
  return std::max(1, width / (i_CellSize().GetWidth() + kGap));
}

wxRect CThumbListCtrl::i_ItemRectUnscrolled(int item) const
{
  if (!i_Valid(item))
    return wxRect();
  const wxSize cell = i_CellSize();
  // Positions depend on the current column count, so a width change moves every item; i_Layout and
  // a full refresh follow in i_OnSize.
  const int col = item % i_Columns();
  const int row = item / i_Columns();
  return wxRect(kGap + col * (cell.GetWidth() + kGap), kGap + row * (cell.GetHeight() + kGap), cell.GetWidth(),
                cell.GetHeight());
}

void CThumbListCtrl::i_Layout()
{
  const int columns = i_Columns();
  // Rows are rounded up; no items gives a virtual height of just kGap. The virtual width equals
  // the client width, so nothing scrolls sideways.
  const int rows = (GetItemCount() + columns - 1) / columns;
  const wxSize cell = i_CellSize();
  SetVirtualSize(GetClientSize().GetWidth(), kGap + rows * (cell.GetHeight() + kGap));
}

void CThumbListCtrl::i_RefreshItem(int item)
{
  // Skipped while frozen; the rectangle is grown by 2 pixels on each side and the background is
  // not erased.
  if (i_Valid(item) && !IsFrozen())
    RefreshRect(GetItemRect(item).Inflate(2), false);
}

void CThumbListCtrl::i_OnSize(wxSizeEvent& event)
{
  // A new width can change the column count and so every cell position.
  i_Layout();
  Refresh();
  event.Skip();
}

// ---- Painting --------------------------------------------------------------------------

void CThumbListCtrl::i_OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  // Shifts the origin so cells are drawn at their virtual, unscrolled positions.
  DoPrepareDC(dc);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (m_items.empty())
    return;
  // Only the rows the update region reaches.
  const wxRect update = wxRect(CalcUnscrolledPosition(GetUpdateRegion().GetBox().GetPosition()),
                               GetUpdateRegion().GetBox().GetSize());
  const int pitch = i_CellSize().GetHeight() + kGap;
  // E.g. pitch 150 and update top 320 give row (320-6)/150 = 2; lastRow may pass the last row, and
  // end is capped by the item count.
  const int firstRow = std::max(0, (update.GetTop() - kGap) / pitch);
  const int lastRow = (update.GetBottom() - kGap) / pitch;
  const int columns = i_Columns();
  const int end = std::min(GetItemCount(), (lastRow + 1) * columns);
  dc.SetFont(GetFont());
  // Whole rows are drawn; the DC's clipping to the update region limits the actual painting.
  for (int i = firstRow * columns; i < end; ++i)
    i_DrawItem(dc, i);
}

void CThumbListCtrl::i_DrawItem(wxDC& dc, int item)
{
  const i_Item_S& it = m_items[static_cast<size_t>(item)];
  const wxRect cell = i_ItemRectUnscrolled(item);
  const bool focused = HasFocus();
  // Selected cells use the highlight colour while focused and the button-shadow colour otherwise;
  // i_OnFocus repaints when focus changes.
  const wxColour highlight = wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNSHADOW);
  if (it.selected) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(highlight));
    dc.DrawRectangle(cell);
  }
  dc.DrawBitmap(it.cell, cell.GetLeft() + kPad, cell.GetTop() + kPad);

  const int labelTop = cell.GetTop() + kPad + kThumbCellHeight + kPad;
  int textLeft = cell.GetLeft() + kPad;
  if (m_bChecks) {
    const wxRect box(textLeft, labelTop + (m_textHeight - m_checkSize.GetHeight()) / 2, m_checkSize.GetWidth(),
                     m_checkSize.GetHeight());
    wxRendererNative::Get().DrawCheckBox(this, dc, box, it.checked ? wxCONTROL_CHECKED : 0);
    // The name starts one pixel past the box's right edge plus kCheckGap.
    textLeft = box.GetRight() + 1 + kCheckGap;
  }
  const int textWidth = cell.GetRight() - kPad - textLeft;
  // Long names are cut with an ellipsis at the end to fit the space left in the cell.
  const wxString text = wxControl::Ellipsize(it.name, dc, wxELLIPSIZE_END, textWidth);
  dc.SetTextForeground(wxSystemSettings::GetColour(it.selected && focused ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                           : wxSYS_COLOUR_LISTBOXTEXT));
  // Without check boxes the name is centred under the picture; with them it is left-aligned after
  // the box.
  const int textX = m_bChecks ? textLeft : textLeft + std::max(0, (textWidth - dc.GetTextExtent(text).GetWidth()) / 2);
  dc.DrawText(text, textX, labelTop + (m_textHeight - dc.GetCharHeight()) / 2);
  // The focus frame marks the hot item only while the control has focus.
  if (item == m_hot && focused)
    wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(cell).Deflate(1));
}

// ---- Input -----------------------------------------------------------------------------

void CThumbListCtrl::i_Notify(int item, long flags)
{
  // The flags say whether the selection or the check changed for this item.
  wxCommandEvent event(zvEVT_THUMB_ITEM_CHANGED, GetId());
  event.SetEventObject(this);
  event.SetInt(item);
  event.SetExtraLong(flags);
  ProcessWindowEvent(event);
}

void CThumbListCtrl::i_SetSelectedNotify(int item, bool selected)
{
  // Sends an event only for an actual change, so repeated selection does not notify.
  if (!i_Valid(item) || IsSelected(item) == selected)
    return;
  SetSelected(item, selected);
  i_Notify(item, kThumbChangedSelection);
}

void CThumbListCtrl::i_SelectOnly(int item)
{
  // Deselecting i does not disturb the loop, since the next search starts at i + 1; an item of -1
  // only clears the selection.
  for (int i = GetNextSelected(0); i >= 0; i = GetNextSelected(i + 1))
    if (i != item)
      i_SetSelectedNotify(i, false);
  i_SetSelectedNotify(item, true);
}

void CThumbListCtrl::i_SelectRange(int from, int to, bool keepOthers)
{
  // The range includes both ends; keepOthers (Ctrl held) leaves selections outside it alone.
  const int lo = std::min(from, to), hi = std::max(from, to);
  if (!keepOthers)
    for (int i = GetNextSelected(0); i >= 0; i = GetNextSelected(i + 1))
      if (i < lo || i > hi)
        i_SetSelectedNotify(i, false);
  for (int i = lo; i <= hi; ++i)
    i_SetSelectedNotify(i, true);
}

void CThumbListCtrl::i_ToggleCheck(int item)
{
  // Without check boxes, a click or Space on a cell changes no check.
  if (!m_bChecks || !i_Valid(item))
    return;
  SetChecked(item, !IsChecked(item));
  i_Notify(item, kThumbChangedCheck);
}

void CThumbListCtrl::i_OnLeftDown(wxMouseEvent& event)
{
  SetFocus();
  bool onCheck = false;
  const int item = HitTest(event.GetPosition(), &onCheck);
  // A click on empty space clears the selection unless Ctrl or Shift is held.
  if (item < 0) {
    if (!event.ControlDown() && !event.ShiftDown())
      i_SelectOnly(-1);
    return;
  }
  SetHotItem(item);
  // A click on the box only toggles the check; selection and anchor stay as they were.
  if (onCheck) {
    i_ToggleCheck(item);
    return;
  }
  // Shift extends from the anchor, which is kept, so later Shift-clicks still start from the same
  // item.
  if (event.ShiftDown() && i_Valid(m_anchor)) {
    i_SelectRange(m_anchor, item, event.ControlDown());
    return;
  }
  m_anchor = item;
  if (event.ControlDown())
    i_SetSelectedNotify(item, !IsSelected(item));
  else
    i_SelectOnly(item);
}

void CThumbListCtrl::i_OnLeftDClick(wxMouseEvent& event)
{
  bool onCheck = false;
  const int item = HitTest(event.GetPosition(), &onCheck);
  // A double click on empty space gives -1 and does nothing, because the toggle ignores invalid
  // items.
  if (onCheck) {
    // The second click of a double click on a check box toggles it again.
    i_ToggleCheck(item);
    return;
  }
  if (item >= 0)
    i_Activate(item);
}

void CThumbListCtrl::i_Activate(int item)
{
  wxCommandEvent activated(zvEVT_THUMB_ITEM_ACTIVATED, GetId());
  activated.SetEventObject(this);
  activated.SetInt(item);
  ProcessWindowEvent(activated);
}

void CThumbListCtrl::i_MoveTo(int item, const wxKeyEvent& key)
{
  // Safe because i_OnKeyDown returns early on an empty list; e.g. End with 10 items moves to 9,
  // Page Up from 2 moves to 0.
  item = std::clamp(item, 0, GetItemCount() - 1);
  SetHotItem(item);
  if (key.ShiftDown() && i_Valid(m_anchor)) {
    i_SelectRange(m_anchor, item, key.ControlDown());
    return;
  }
  // With Ctrl alone the selection and anchor are left unchanged.
  if (key.ControlDown())
    return; // Ctrl moves the current item only
  m_anchor = item;
  i_SelectOnly(item);
}

void CThumbListCtrl::i_OnKeyDown(wxKeyEvent& event)
{
  // Keys pass on to the parent when there is nothing to move over.
  if (m_items.empty()) {
    event.Skip();
    return;
  }
  // With no hot item, movement starts from item 0.
  const int cur = i_Valid(m_hot) ? m_hot : 0;
  const int columns = i_Columns();
  // A page is the number of whole rows that fit in the client height, at least one.
  const int pageRows = std::max(1, GetClientSize().GetHeight() / (i_CellSize().GetHeight() + kGap));
  switch (event.GetKeyCode()) {
  // Left and Right go by index, so they wrap across rows; i_MoveTo clamps at both ends.
  case WXK_LEFT: i_MoveTo(cur - 1, event); break;
  case WXK_RIGHT: i_MoveTo(cur + 1, event); break;
  // Up and Down stay on the current item when there is no row above or below.
  case WXK_UP: i_MoveTo(cur - columns >= 0 ? cur - columns : cur, event); break;
  case WXK_DOWN: i_MoveTo(cur + columns < GetItemCount() ? cur + columns : cur, event); break;
  case WXK_PAGEUP: i_MoveTo(cur - pageRows * columns, event); break;
  case WXK_PAGEDOWN: i_MoveTo(cur + pageRows * columns, event); break;
  case WXK_HOME: i_MoveTo(0, event); break;
  case WXK_END: i_MoveTo(GetItemCount() - 1, event); break;
  case WXK_SPACE: i_ToggleCheck(cur); break;
  case WXK_RETURN:
  case WXK_NUMPAD_ENTER: i_Activate(cur); break;
  default:
    // Ctrl+A selects every item, sending one event per newly selected item; other keys are
    // skipped.
    if (event.ControlDown() && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a')) {
      for (int i = 0; i < GetItemCount(); ++i)
        i_SetSelectedNotify(i, true);
      break;
    }
    event.Skip();
  }
}

void CThumbListCtrl::i_OnFocus(wxFocusEvent& event)
{
  // The selection colour and the focus frame follow the focus.
  Refresh();
  event.Skip();
}
