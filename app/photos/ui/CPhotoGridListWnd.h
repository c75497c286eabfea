// CPhotoGridListWnd.h: the two grids of the photo list pane.  CPhotoGridListWnd is a
// virtual report list (multi-select) over a snapshot of the collection taken at each
// fill: file name, date and time, placemark with its latitude and longitude, and "V"
// when the file holds a position; it announces the focused row's photo (event 4, under
// an id of its own) when a mouse button or a key is released.  CPhotoPropGridWnd is a
// read-only property grid of ten facts of one photo.  Photo window layer; rows and
// texts come from PhotoGridModel_C.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>

#include "app/photos/PhotoGridModel_C.h"

class CPhoto;

class CPhotoGridListWnd : public wxListView
{
public:
  CPhotoGridListWnd(wxWindow* parent, int id);
  ~CPhotoGridListWnd() override;

  // Rebuilds the columns and the rows from the collection.
  void FillPhotos();
  // Removes every row and column.
  void ClearRows(bool redraw);
  void ResetLocalizedResources();
  // The focused row's photo (null when no row has the focus or its photo has gone).
  CPhoto* FocusedPhoto() const;
  // The photos of the selected rows that the collection still holds.
  std::vector<CPhoto*> SelectedPhotos() const;
  // Focuses and selects the photo's row alone; false when it has none.
  bool SelectPhotoRow(const CPhoto* photo);
  int32_t GetSenderId() const { return m_sender; }
  const PhotoGridModel_C& Model() const { return m_model; }
  // Sends event 4 with the focused row's photo (what a mouse or key release does).
  void AnnounceFocused();
  // The width a column needs for its caption and its cells in the font in use (at least
  // the column's own width).
  int NeededColumnWidth(int column) const;

private:
  wxString OnGetItemText(long item, long column) const override;

  PhotoGridModel_C m_model;
  int32_t m_sender = 0;
};

class CPhotoPropGridWnd : public wxPropertyGrid
{
public:
  CPhotoPropGridWnd(wxWindow* parent, int id);
  // Ten captions and empty values.
  void ResetGrid();
  void ResetLocalizedResources();
  // The photo's facts, or empty values without one.
  void ShowPhoto(const CPhoto* photo);
  // The value text of a row (tests).
  wxString ValueAt(int row) const;
  wxString CaptionAt(int row) const;

private:
  // The caption column as wide as its longest caption needs, at least 80 pixels.
  void FitCaptions();
};
