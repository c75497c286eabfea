// CImgViewer.cpp: the photo viewer's painting (CImgViewer.h).
#include "app/photos/ui/CImgViewer.h"

#include <memory>

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/ui/PhotoPaneUtil.h"

CImgViewer::CImgViewer(wxWindow* parent, int id)
  : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
    m_back(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))
{
  // wxAutoBufferedPaintDC needs the paint background style, and with it the window is not erased
  // behind each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CImgViewer::i_OnPaint, this);
}

void CImgViewer::Redraw()
{
  // Dropping the cached bitmap and its path forces i_Scaled to build a new one from the freshly
  // read image at the next paint.
  m_scaled = wxBitmap();
  m_scaledPath = zqStrW_C();
  Refresh(true);
}

const wxBitmap& CImgViewer::i_Scaled(const ZvImage::Image_S& image, const PixRect_S& picture)
{
  CPhoto* photo = CPhotoManager::GetInstance()->GetSelectedPhoto();
  // The cached bitmap is reused only for the same photo path at the same box size; a resize or
  // another selection rescales.
  if (!m_scaled.IsOk() || m_scaledPath != photo->GetPath() || m_scaled.GetWidth() != picture.w ||
      m_scaled.GetHeight() != picture.h) {
    m_scaled = ImageToBitmap(image, picture.w, picture.h);
    m_scaledPath = photo->GetPath();
  }
  return m_scaled;
}

void CImgViewer::i_OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  // Reset first, so a paint that draws no picture leaves an empty box for LastBox.
  m_lastBox = PhotoViewBox_S();
  CPhoto* photo = CPhotoManager::GetInstance()->GetSelectedPhoto();
  if (!photo) {
    // No photo: the docking bars' own background, not the picture's.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    return;
  }
  dc.SetBackground(wxBrush(m_back));
  dc.Clear();
  const wxRect screen = wxDisplay(this).GetGeometry();
  // The image asked for is bounded by the display's size, not the window's.
  const ZvImage::Image_S* image = photo->GetViewImage(screen.width, screen.height);
  if (!image || image->IsEmpty())
    return;
  m_lastBox = ComputePhotoViewBox(client.x, client.y, image->width, image->height);
  if (!m_lastBox.draw)
    return;
  const PixRect_S& p = m_lastBox.picture;
  const double f = m_lastBox.frame;
  {
    // The context lives in its own block so its drawing is finished before the bitmap is drawn
    // over it on the DC.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc) {
      // An inset pen as wide as the frame around the picture grown by the frame: the
      // stroke runs half a frame outside the picture.
      gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(255, 255, 255, 255)).Width(f)));
      gc->SetBrush(*wxTRANSPARENT_BRUSH);
      // With f 4 and p.x 10 the rectangle's edge is at 8 and the stroke covers 6 to 10, ending
      // where the bitmap starts.
      gc->DrawRectangle(p.x - f / 2, p.y - f / 2, p.w + f, p.h + f);
    }
  }
  const wxBitmap& bmp = i_Scaled(*image, p);
  if (bmp.IsOk())
    dc.DrawBitmap(bmp, p.x, p.y);
}
