// CPhotoListWnd.h: the thumbnail strip at the top of the photo manager pane: the
// selected photo's thumbnail in the centre cell, framed in blue, with its neighbours in
// the collection's list to the left and right; a click on a neighbour shows it.
// Photo window layer.  Thumbnails come from PhotoThumbPool_C (made off the UI thread;
// a cell whose thumbnail is not ready stays black and the strip repaints when it
// arrives); the cell geometry is PhotoPaneLayout's.
#pragma once

#include <string>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "app/photos/PhotoThumbPool_C.h"

class CPhoto;
class CPhotoMgrDlg;

class CPhotoListWnd : public wxWindow
{
public:
  CPhotoListWnd(wxWindow* parent, int id, CPhotoMgrDlg* owner);
  ~CPhotoListWnd() override;

  // The photo's thumbnail for the strip's height now; null while it is being made.
  PhotoThumbPool_C::Image GetThumbnail(CPhoto* photo);
  // Forgets the photo's thumbnail (its file was turned).
  void DropThumbnail(CPhoto* photo);
  // Forgets every thumbnail and repaints.
  void ClearCache();
  void Redraw() { Refresh(true); }
  // A left click at client x, as the mouse gives it.
  void ClickAt(int x);
  PhotoThumbPool_C& Pool() { return m_pool; }

private:
  void i_OnPaint(wxPaintEvent& event);
  void i_OnSize(wxSizeEvent& event);
  void i_DrawThumb(wxDC& dc, CPhoto* photo, int offset, int inset, bool framed);
  const wxBitmap& i_Bitmap(const std::string& path, const PhotoThumbPool_C::Image& image);

  CPhotoMgrDlg* m_owner;
  int m_height = -1;
  // Bitmaps of the pool's images, by path, for the image they were made from.
  struct i_Bitmap_S {
    const ZvImage::Image_S* source = nullptr;
    wxBitmap bitmap;
  };
  std::unordered_map<std::string, i_Bitmap_S> m_bitmaps;
  PhotoThumbPool_C m_pool; // last: its workers stop before the rest goes
};
