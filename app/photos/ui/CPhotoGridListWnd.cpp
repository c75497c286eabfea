// CPhotoGridListWnd.cpp: the photo report grid and the photo property grid (CPhotoGridListWnd.h).
#include "app/photos/ui/CPhotoGridListWnd.h"

#include <algorithm>

#include <wx/propgrid/props.h>

#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

// ---- The report grid ------------------------------------------------------------------

CPhotoGridListWnd::CPhotoGridListWnd(wxWindow* parent, int id)
  : wxListView(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN),
    m_sender(NotifyHub_C::GetInstance()->AddListener(&EmptyHandler, nullptr))
{
  // The press only moves the focus; the release (or a double click) announces.
  wxWindow* rows = this;
  // The rows of a generic wxListView are drawn by a child window of class wxListMainWindow, and
  // that child gets the mouse and key events; when no child has that class name, the handlers go
  // on the list itself.
  for (wxWindow* child : GetChildren())
    if (child->GetClassInfo() && wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow")
      rows = child;
  // CallAfter defers the announcement until the list has handled the click and moved its focus, so
  // the focused row read is the one just clicked; Skip keeps the list's own handling.
  rows->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    CallAfter([this] { AnnounceFocused(); });
  });
  rows->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    e.Skip();
    CallAfter([this] { AnnounceFocused(); });
  });
  // A key release announces at once, because the key press has already moved the focus by then.
  rows->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    e.Skip();
    AnnounceFocused();
  });
}

CPhotoGridListWnd::~CPhotoGridListWnd()
{
  // Gives back the sender id taken in the constructor; it was registered with EmptyHandler, so the
  // grid only sends on the hub and never receives.
  NotifyHub_C::GetInstance()->RemoveListener(m_sender);
}

// Columns are appended after the model is filled because NeededColumnWidth measures the new cells.
// The item count is set last, so OnGetItemText is asked only for rows the model holds.
void CPhotoGridListWnd::FillPhotos()
{
  UiWaitCursor_C wait;
  ClearRows(false);
  m_model.Fill(*CPhotoManager::GetInstance(), GetAppLatLongUnit());
  const auto& ids = PhotoGridModel_C::CaptionIds();
  for (int c = 0; c < PhotoGridModel_C::kColCount; ++c)
    AppendColumn(WxString(ids[size_t(c)]), c == PhotoGridModel_C::kColTagged ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT,
                 NeededColumnWidth(c));
  SetItemCount(long(m_model.Rows().size()));
  Refresh();
}

// For example, with a stored width of 60 DIP, a caption 70 px wide and a widest cell 100 px wide,
// the result is max(60, 86, 116) = 116 px, with the margin taken as 16 px at 100% scaling.
int CPhotoGridListWnd::NeededColumnWidth(int column) const
{
  // The header and the cells keep a margin on both sides of their text.
  const int margin = FromDIP(16);
  int width = std::max(FromDIP(PhotoGridModel_C::Widths()[size_t(column)]),
                       GetTextExtent(WxString(PhotoGridModel_C::CaptionIds()[size_t(column)])).x + margin);
  for (const PhotoGridRow_S& row : m_model.Rows())
    width = std::max(width, GetTextExtent(Wx(row.cells[size_t(column)])).x + margin);
  return width;
}

// Index -1 clears the states of every row at once; the guard skips this when the list has no rows.
void CPhotoGridListWnd::ClearRows(bool redraw)
{
  // A virtual list keeps its row states by index: rows filled later would come back
  // selected.
  if (GetItemCount() > 0)
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_model.Clear();
  SetItemCount(0);
  DeleteAllColumns();
  if (redraw)
    Refresh();
}

// Only a filled grid has all its columns; after ClearRows there are none and nothing is done. A
// column is widened when a new caption needs more room, but it never shrinks.
void CPhotoGridListWnd::ResetLocalizedResources()
{
  if (GetColumnCount() != PhotoGridModel_C::kColCount)
    return;
  const auto& ids = PhotoGridModel_C::CaptionIds();
  for (int c = 0; c < PhotoGridModel_C::kColCount; ++c) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    item.SetText(WxString(ids[size_t(c)]));
    SetColumn(c, item);
    SetColumnWidth(c, std::max(GetColumnWidth(c), NeededColumnWidth(c)));
  }
}

// Indexes outside the model give empty text, so a redraw that asks for a row the model no longer
// has shows a blank cell.
wxString CPhotoGridListWnd::OnGetItemText(long item, long column) const
{
  if (item < 0 || size_t(item) >= m_model.Rows().size() || column < 0 || column >= PhotoGridModel_C::kColCount)
    return wxString();
  return Wx(m_model.Rows()[size_t(item)].cells[size_t(column)]);
}

CPhoto* CPhotoGridListWnd::FocusedPhoto() const
{
  return m_model.PhotoAt(int(GetFocusedItem()), *CPhotoManager::GetInstance());
}

// A selected row whose photo the model can no longer find is skipped, so the result can be shorter
// than GetSelectedItemCount.
std::vector<CPhoto*> CPhotoGridListWnd::SelectedPhotos() const
{
  std::vector<CPhoto*> out;
  for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row))
    if (CPhoto* photo = m_model.PhotoAt(int(row), *CPhotoManager::GetInstance()))
      out.push_back(photo);
  return out;
}

// A photo without a row returns false and leaves the selection as it was. Otherwise every other
// selected row is cleared, and the target row gets both focus and selection and is scrolled into
// view.
bool CPhotoGridListWnd::SelectPhotoRow(const CPhoto* photo)
{
  const int row = m_model.RowOf(photo);
  if (row < 0)
    return false;
  for (long r = GetFirstSelected(); r != -1; r = GetNextSelected(r))
    if (r != row)
      SetItemState(r, 0, wxLIST_STATE_SELECTED);
  SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
  EnsureVisible(row);
  return true;
}

// Nothing is sent when no photo is focused. The grid's own sender id is not the pane's listener
// id, so CPhotoListDlg still receives this event.
void CPhotoGridListWnd::AnnounceFocused()
{
  if (CPhoto* photo = FocusedPhoto())
    NotifyHub_C::GetInstance()->Broadcast(m_sender, kNotifyPhotoSelected, photo);
}

// ---- The property grid ----------------------------------------------------------------

CPhotoPropGridWnd::CPhotoPropGridWnd(wxWindow* parent, int id)
  : wxPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxPG_DEFAULT_STYLE | wxBORDER_SUNKEN)
{
  ResetGrid();
}

// The rows are named "r0", "r1" and so on; ResetLocalizedResources, ShowPhoto, ValueAt and
// CaptionAt find them by these names.
void CPhotoPropGridWnd::ResetGrid()
{
  Clear();
  const auto& ids = PhotoPropCaptionIds();
  for (int row = 0; row < kPhotoPropRows; ++row) {
    wxPGProperty* p = Append(new wxStringProperty(WxString(ids[size_t(row)]), wxString::Format("r%d", row)));
    p->ChangeFlag(wxPG_PROP_READONLY, true);
  }
  FitCaptions();
}

// For example, captions that need 60 px at 100% scaling get a splitter at 80 px.
void CPhotoPropGridWnd::FitCaptions()
{
  // Every caption whole in the font in use, and never narrower than 80 pixels.
  SetSplitterLeft();
  if (GetSplitterPosition() < FromDIP(80))
    SetSplitterPosition(FromDIP(80));
}

// Only the labels are replaced; the values shown stay.
void CPhotoPropGridWnd::ResetLocalizedResources()
{
  const auto& ids = PhotoPropCaptionIds();
  for (int row = 0; row < kPhotoPropRows; ++row)
    if (wxPGProperty* p = GetPropertyByName(wxString::Format("r%d", row)))
      SetPropertyLabel(p, WxString(ids[size_t(row)]));
  FitCaptions();
}

// Every call first rebuilds all rows, so no value of the previous photo is left in a row.
void CPhotoPropGridWnd::ShowPhoto(const CPhoto* photo)
{
  UiWaitCursor_C wait;
  ResetGrid();
  const auto values = PhotoPropValues(photo);
  for (int row = 0; row < kPhotoPropRows; ++row)
    if (wxPGProperty* p = GetPropertyByName(wxString::Format("r%d", row)))
      p->SetValueFromString(Wx(values[size_t(row)]));
  Refresh();
}

// An unknown row gives empty text.
wxString CPhotoPropGridWnd::ValueAt(int row) const
{
  const wxPGProperty* p = GetPropertyByName(wxString::Format("r%d", row));
  return p ? p->GetValueAsString() : wxString();
}

wxString CPhotoPropGridWnd::CaptionAt(int row) const
{
  const wxPGProperty* p = GetPropertyByName(wxString::Format("r%d", row));
  return p ? p->GetLabel() : wxString();
}
