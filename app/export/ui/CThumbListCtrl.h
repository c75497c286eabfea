// CThumbListCtrl.h: the thumbnail photo list of the upload and export wizards: a
// scrolled grid of 120 x 90 cells, each a thumbnail fitted on white with the photo's
// file name under it, an optional check box beside the name, several items selectable
// (click, Ctrl, Shift, keys), and item events.  GTK's list control has no check boxes
// in icon view, so the pages use this control instead.
// Window export layer; the selection and settings pages and the export wizard use it.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/scrolwin.h>

#include "platform/ImageLayer.h"

// Sent (processed at once, like the list view's notifications) when the user changed an
// item's selection or check box; GetInt() is the item, GetExtraLong() the change flags.
// Changes made through the methods send nothing.
wxDECLARE_EVENT(zvEVT_THUMB_ITEM_CHANGED, wxCommandEvent);
// Sent on a double click or Enter; GetInt() is the item.
wxDECLARE_EVENT(zvEVT_THUMB_ITEM_ACTIVATED, wxCommandEvent);

enum : long {
  kThumbChangedSelection = 1,
  kThumbChangedCheck = 2,
};

// The 120 x 90 cell of a thumbnail: white, the picture fitted in with its aspect kept and
// centred on the free axis (bicubic).  A missing or empty thumbnail gives a white cell.
wxImage MakeThumbCellImage(const ZvImage::Image_S* thumb);

class CThumbListCtrl : public wxScrolledCanvas
{
public:
  CThumbListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

  // Check boxes shown (the selection pages) or not (the per-photo page).
  void EnableCheckBoxes(bool enable);
  bool HasCheckBoxes() const { return m_bChecks; }

  void DeleteAllItems();
  // Adds an item at the end (unchecked, not selected); its index.
  int AppendItem(const wxString& name, const wxImage& cell, void* data = nullptr);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  wxString GetItemText(int item) const;
  void* GetItemData(int item) const;
  void SetItemData(int item, void* data);

  bool IsChecked(int item) const;
  void SetChecked(int item, bool checked);
  int GetCheckedCount() const;

  bool IsSelected(int item) const;
  void SetSelected(int item, bool selected);
  // The first selected item at or after from (-1: none).
  int GetNextSelected(int from = 0) const;
  std::vector<int> GetSelectedItems() const;

  // The item marked as current (focus frame, scrolled into view); -1 for none.
  int GetHotItem() const { return m_hot; }
  void SetHotItem(int item);

  // The item under a point of the window (-1: none); onCheck tells whether the point is
  // on its check box.
  int HitTest(const wxPoint& point, bool* onCheck = nullptr) const;
  // An item's cell and check box in window coordinates (scrolled).
  wxRect GetItemRect(int item) const;
  wxRect GetCheckRect(int item) const;
  // The thumbnail cell of an item as drawn (for tests and the settings page).
  const wxBitmap& GetItemBitmap(int item) const;

private:
  struct i_Item_S {
    wxString name;
    wxBitmap cell;
    void* data = nullptr;
    bool checked = false;
    bool selected = false;
  };

  wxSize i_CellSize() const;
  int i_Columns() const;
  wxRect i_ItemRectUnscrolled(int item) const;
  void i_Layout();
  bool i_Valid(int item) const { return item >= 0 && item < GetItemCount(); }
  void i_RefreshItem(int item);
  void i_Notify(int item, long flags);
  void i_SetSelectedNotify(int item, bool selected);
  void i_SelectOnly(int item);
  void i_SelectRange(int from, int to, bool keepOthers);
  void i_ToggleCheck(int item);
  void i_MoveTo(int item, const wxKeyEvent& key);
  void i_Activate(int item);

  void i_OnPaint(wxPaintEvent& event);
  void i_DrawItem(wxDC& dc, int item);
  void i_OnSize(wxSizeEvent& event);
  void i_OnLeftDown(wxMouseEvent& event);
  void i_OnLeftDClick(wxMouseEvent& event);
  void i_OnKeyDown(wxKeyEvent& event);
  void i_OnFocus(wxFocusEvent& event);

  std::vector<i_Item_S> m_items;
  bool m_bChecks = true;
  int m_hot = -1;
  int m_anchor = -1;
  wxSize m_checkSize;
  int m_textHeight = 0;
};
