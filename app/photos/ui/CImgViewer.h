// CImgViewer.h: the window that paints the collection's selected photo as large as it
// fits, centred on a plain background inside a white frame.  The photo list pane and
// the photo manager pane each hold one; both show the same photo, the selected one.
// Photo window layer; the geometry is ComputePhotoViewBox (app/photos/PhotoPaneLayout).
// The photo is decoded no larger than the screen, and the viewer keeps a bitmap
// scaled to its box until the photo, its pixels or the box change.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include "app/photos/PhotoPaneLayout.h"
#include "base/zqSys/zqStrW_C.h"
#include "platform/ImageLayer.h"

class CImgViewer : public wxWindow
{
public:
  CImgViewer(wxWindow* parent, int id);
  // The colour around the picture (the panes set black).
  void SetPictureBackground(const wxColour& colour) { m_back = colour; }
  // Paints again, the photo read afresh (its file may have changed).
  void Redraw();
  // What the last paint drew: the picture's box (tests).
  const PhotoViewBox_S& LastBox() const { return m_lastBox; }

private:
  void i_OnPaint(wxPaintEvent& event);
  const wxBitmap& i_Scaled(const ZvImage::Image_S& image, const PixRect_S& picture);

  wxColour m_back;
  wxBitmap m_scaled;
  zqStrW_C m_scaledPath;
  PhotoViewBox_S m_lastBox;
};
