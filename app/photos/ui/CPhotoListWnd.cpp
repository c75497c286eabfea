// CPhotoListWnd.cpp: the thumbnail strip (CPhotoListWnd.h).
#include "app/photos/ui/CPhotoListWnd.h"

#include <memory>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoPaneLayout.h"
#include "app/photos/ui/CPhotoMgrDlg.h"
#include "app/photos/ui/PhotoPaneUtil.h"
#include "app/shell/NotifyHub_C.h"

// wxBG_STYLE_PAINT is required for wxAutoBufferedPaintDC; the paint handler clears the whole
// background itself.
CPhotoListWnd::CPhotoListWnd(wxWindow* parent, int id, CPhotoMgrDlg* owner)
  : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
    m_owner(owner)
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPhotoListWnd::i_OnPaint, this);
  Bind(wxEVT_SIZE, &CPhotoListWnd::i_OnSize, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    ClickAt(e.GetX());
  });
  // A worker thread reports; the repaint runs on the UI thread.
  m_pool.SetReadyCallback([this] { CallAfter([this] { Refresh(false); }); });
}

// The callback is removed, so a later report from the pool schedules no repaint on this window.
CPhotoListWnd::~CPhotoListWnd()
{
  m_pool.SetReadyCallback(nullptr);
}

// The pool is keyed by the photo's full path. The small copy's path is built from the copy name
// with prefix "p", and it stays empty when that name is empty. Thumbnails are asked for at the
// strip's client height.
PhotoThumbPool_C::Image CPhotoListWnd::GetThumbnail(CPhoto* photo)
{
  if (!photo)
    return nullptr;
  std::string small;
  const zqStrW_C name = photo->MakeCopyName(u"p");
  if (!name.IsEmpty())
    small = CPhotoManager::GetInstance()->GetThumbnailFolder() + "/" + name.ToUtf8();
  return m_pool.Get(photo->GetPathUtf8(), small, GetClientSize().y);
}

// Drops both the pool's image and the bitmap converted from it, so the next paint makes both
// again.
void CPhotoListWnd::DropThumbnail(CPhoto* photo)
{
  if (!photo)
    return;
  m_pool.Drop(photo->GetPathUtf8());
  m_bitmaps.erase(photo->GetPathUtf8());
}

void CPhotoListWnd::ClearCache()
{
  m_pool.Clear();
  m_bitmaps.clear();
  Redraw();
}

// For example, a width change alone keeps the cache, while a height change from 120 to 140 px
// drops every thumbnail and bitmap.
void CPhotoListWnd::i_OnSize(wxSizeEvent& event)
{
  event.Skip();
  // Thumbnails are made for the strip's height: a new height needs new ones.
  const int height = GetClientSize().y;
  if (height != m_height) {
    m_height = height;
    m_pool.Clear();
    m_bitmaps.clear();
  }
  Refresh(false);
}

// A bitmap is converted again only when the pool hands over a different image object than the one
// it was made from.
const wxBitmap& CPhotoListWnd::i_Bitmap(const std::string& path, const PhotoThumbPool_C::Image& image)
{
  i_Bitmap_S& b = m_bitmaps[path];
  if (b.source != image.get()) {
    b.source = image.get();
    b.bitmap = ImageToBitmap(*image, image->width, image->height);
  }
  return b.bitmap;
}

void CPhotoListWnd::i_DrawThumb(wxDC& dc, CPhoto* photo, int offset, int inset, bool framed)
{
  const PhotoThumbPool_C::Image image = GetThumbnail(photo);
  if (!image || image->IsEmpty())
    return; // not ready (black), or a file that can not be read (nothing)
  const wxSize client = GetClientSize();
  const PixRect_S cell = StripCell(client.x, client.y, offset);
  const PixRect_S at = StripPlace(cell, inset, image->width, image->height);
  const wxBitmap& bmp = i_Bitmap(photo->GetPathUtf8(), image);
  if (bmp.IsOk())
    dc.DrawBitmap(bmp, at.x, at.y);
  if (!framed)
    return;
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
  if (!gc)
    return;
  // A 2-pixel inset pen over the frame rectangle: the stroke's middle is 1 pixel in.
  const PixRect_S f = StripFrame(at);
  // For example, a frame at (10,10) of 100 by 80 px gives a rectangle at (11,11) of 98 by 78 px,
  // whose 2-pixel stroke covers the frame's outer two pixels.
  gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(0, 158, 255, 255)).Width(2)));
  gc->SetBrush(*wxTRANSPARENT_BRUSH);
  gc->DrawRectangle(f.x + 1, f.y + 1, f.w - 2, f.h - 2);
}

// With no selected photo the strip shows only the button face. Otherwise the selected photo is
// drawn in the middle, framed with inset 8, and up to n neighbours on each side follow m_pPrev and
// m_pNext until the chain ends.
void CPhotoListWnd::i_OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  CPhoto* selected = CPhotoManager::GetInstance()->GetSelectedPhoto();
  if (!selected) {
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    return;
  }
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  const wxSize client = GetClientSize();
  const int n = StripNeighbourCount(client.x, client.y);
  i_DrawThumb(dc, selected, 0, 8, true);
  CPhoto* p = selected->m_pPrev;
  for (int i = 1; i <= n && p; ++i, p = p->m_pPrev)
    i_DrawThumb(dc, p, -i, 2, false);
  p = selected->m_pNext;
  for (int i = 1; i <= n && p; ++i, p = p->m_pNext)
    i_DrawThumb(dc, p, i, 2, false);
}

// StoreTitle runs before the hit is known, even for a click on the middle cell. An offset of -2
// walks two m_pPrev links; an offset past the chain's end leaves nothing to show. The broadcast
// goes under the owner's listener id.
void CPhotoListWnd::ClickAt(int x)
{
  CPhoto* selected = CPhotoManager::GetInstance()->GetSelectedPhoto();
  if (!selected)
    return;
  m_owner->StoreTitle(false);
  const wxSize client = GetClientSize();
  const int n = StripClickOffset(x, client.x, client.y);
  CPhoto* p = selected;
  for (int i = 0; i < std::abs(n) && p; ++i)
    p = n < 0 ? p->m_pPrev : p->m_pNext;
  if (n == 0 || !p)
    return;
  m_owner->ShowPhoto(p, false);
  NotifyHub_C::GetInstance()->Broadcast(m_owner->GetListenerId(), kNotifyPhotoSelected, p);
}
