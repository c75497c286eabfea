// WxMapCanvas_C.cpp: lines, markers, outlined text, placemark icons and stretched images
// of the area map drawn with wx, and the image loader (the platform's decoders, handed
// to wx as RGB pixels).  Window layer of the map views.
#include "app/map/ui/WxMapCanvas_C.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include "app/map/ui/MapLabelImages_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/ImageLayer.h"
#include "projdb/project/IconMgr.h"

namespace
{

// wx has no dash-dot-dot style, so kDashDotDot is drawn with the same dot-dash pattern as
// kDashDot; any other value is solid.
wxPenStyle i_Style(MapPen pen)
{
  switch (pen) {
  case MapPen::kDash: return wxPENSTYLE_SHORT_DASH;
  case MapPen::kDot: return wxPENSTYLE_DOT;
  case MapPen::kDashDot: return wxPENSTYLE_DOT_DASH;
  case MapPen::kDashDotDot: return wxPENSTYLE_DOT_DASH;
  default: return wxPENSTYLE_SOLID;
  }
}

// The file of a style's icon name ("flag.png") in the open project's icon set, which
// lists icons by name without extension; empty when there is none.
std::u16string i_ProjectIconFile(const std::u16string& name)
{
  // With no open project's icon set, or an empty name, there is no file, and the caller falls back
  // to the pin.
  ProjectIconMgr* icons = GetProjectIconMgr();
  if (!icons || name.empty())
    return {};
  zqStrW_C path = icons->GetIconFilePath(name.c_str());
  // The exact name is tried first. Only if that fails is the last extension stripped. A name whose
  // only dot is its first character, such as ".png", is not reduced to an empty name.
  const size_t dot = name.rfind(u'.');
  if (path.IsEmpty() && dot != std::u16string::npos && dot > 0)
    path = icons->GetIconFilePath(name.substr(0, dot).c_str());
  return path.IsEmpty() ? std::u16string() : std::u16string(path.View());
}

// A placemark icon without an image: a pin in a colour derived from the icon's name.
wxColour i_IconColour(const std::u16string& name)
{
  // Hashes every UTF-16 unit of the name, so the same name always gets the same pin colour. Each
  // channel is 64 plus seven bits of the hash, which keeps it between 64 and 191 and never near
  // black or white.
  uint32_t h = 2166136261u;
  for (char16_t c : name)
    h = (h ^ c) * 16777619u;
  return wxColour(64 + (h & 0x7f), 64 + ((h >> 8) & 0x7f), 64 + ((h >> 16) & 0x7f));
}

} // namespace

wxColour MapColour(uint32_t rgb)
{
  return wxColour((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

const wxFont& MapLabelFont(int index)
{
  // Built on first call and shared by every canvas; fonts 1 and 2 are alike.
  static const wxFont fonts[4] = {
      wxFont(wxFontInfo(8)), wxFont(wxFontInfo(9)), wxFont(wxFontInfo(9)), wxFont(wxFontInfo(9).Bold())};
  // Out-of-range indices clamp: -5 gives font 0 and 7 gives the bold font 3.
  return fonts[index < 0 ? 0 : index > 3 ? 3 : index];
}

std::unique_ptr<RasterImage_V> WxRasterImageLoader_C::Load(const std::filesystem::path& file) const
{
  ZvImage::Image_S decoded;
  if (!ZvImage::Load(file.string(), decoded) || decoded.IsEmpty())
    return nullptr;
  // The image is left uncleared because the copy fills it. The decoder's rgb must hold width x
  // height packed 3-byte pixels.
  wxImage image(decoded.width, decoded.height, false);
  std::copy(decoded.rgb.begin(), decoded.rgb.end(), image.GetData());
  return std::make_unique<WxRasterImage_C>(std::move(image));
}

void WxMapCanvas_C::StretchImage(const RasterImage_V& image, int x, int y, int w, int h)
{
  const auto* wx = dynamic_cast<const WxRasterImage_C*>(&image);
  // Only images from WxRasterImageLoader_C can be drawn; others, and a zero-sized target, draw
  // nothing.
  if (!wx || w == 0 || h == 0)
    return;
  // Only the part inside the target is scaled, so a map magnified 30 times stays cheap.
  wxImage img = wx->GetImage();
  if (w < 0 || h < 0)
    img = img.Mirror(w < 0).Mirror(false);
  // A negative size means the target extends left or up from (x, y). For x = 100 and w = -40 the
  // box is 60 to 100.
  const int aw = std::abs(w), ah = std::abs(h);
  const int ax = w < 0 ? x + w : x, ay = h < 0 ? y + h : y;
  int cw = 0, ch = 0;
  m_dc.GetSize(&cw, &ch);
  // The target is clipped to the device context's size; a box wholly outside draws nothing.
  const int left = std::max(ax, 0), top = std::max(ay, 0);
  const int right = std::min(ax + aw, cw), bottom = std::min(ay + ah, ch);
  if (right <= left || bottom <= top)
    return;
  // Source pixels per target pixel. For a 1000-pixel-wide image stretched to 30000, sx is 1/30, so
  // an 800-pixel visible strip scales just 26 source pixels. max(1, ...) keeps at least one.
  const double sx = double(img.GetWidth()) / aw, sy = double(img.GetHeight()) / ah;
  wxRect src(int((left - ax) * sx), int((top - ay) * sy), std::max(1, int((right - left) * sx)),
             std::max(1, int((bottom - top) * sy)));
  // Rounding can push the source rectangle past the image's edge, so it is cut back to the image.
  src.Intersect(wxRect(0, 0, img.GetWidth(), img.GetHeight()));
  if (src.IsEmpty())
    return;
  wxImage part = img.GetSubImage(src).Scale(right - left, bottom - top, wxIMAGE_QUALITY_BILINEAR);
  m_dc.DrawBitmap(wxBitmap(part), left, top);
}

void WxMapCanvas_C::Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int width, MapPen pen)
{
  // A line needs two points; fewer draws nothing. Widths below 1 are drawn as 1.
  if (points.size() < 2)
    return;
  std::vector<wxPoint> pts;
  pts.reserve(points.size());
  for (const MapPoint_S& p : points)
    pts.emplace_back(p.x, p.y);
  wxPen wxp(MapColour(colour), std::max(1, width), i_Style(pen));
  wxp.SetCap(wxCAP_ROUND);
  wxp.SetJoin(wxJOIN_ROUND);
  m_dc.SetPen(wxp);
  m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
}

void WxMapCanvas_C::MarkerRect(const MapRect_S& r, uint32_t fill)
{
  // A marker has a black outline; FillRect below draws none.
  m_dc.SetPen(*wxBLACK_PEN);
  m_dc.SetBrush(wxBrush(MapColour(fill)));
  m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
}

void WxMapCanvas_C::FillRect(const MapRect_S& r, uint32_t colour)
{
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(wxBrush(MapColour(colour)));
  m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
}

void WxMapCanvas_C::Text(int font, const std::u16string& text, int x, int y, uint32_t colour)
{
  m_dc.SetFont(MapLabelFont(font));
  m_dc.SetTextForeground(MapColour(colour));
  m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Each UTF-16 unit is widened on its own into the wide string.
  std::wstring wide(text.begin(), text.end());
  m_dc.DrawText(wxString(wide), x, y);
}

void WxMapCanvas_C::HaloText(int font, const std::u16string& text, int x, int y, uint32_t colour)
{
  // Without a label store, or when Find gives null (store full, new label, or coloured sub-pixel
  // text), the base class draws the label itself.
  const wxBitmap* image = m_labels ? m_labels->Find(font, text, colour) : nullptr;
  if (!image) {
    MapCanvas_V::HaloText(font, text, x, y, colour);
    return;
  }
  const int m = MapLabelImages_C::kMargin;
  // The image holds the text at (kMargin, kMargin), so it is drawn that far up and left to land
  // the text at (x, y).
  m_dc.DrawBitmap(*image, x - m, y - m, true);
}

const wxBitmap& WxMapCanvas_C::i_IconBitmap(const std::u16string& name, int w, int h)
{
  // Keyed by name alone: the size asked for first is the size kept for that name on this canvas.
  auto it = m_icons.find(name);
  if (it != m_icons.end())
    return it->second;
  wxBitmap bitmap;
  const std::u16string file = i_ProjectIconFile(name);
  if (!file.empty()) {
    // The PNG handler is registered on first need so LoadFile can read project icons.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
      wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet; // an unreadable icon falls back to the pin
    wxImage image;
    if (image.LoadFile(wxString::FromUTF8(SysUtf16ToUtf8(file))) && image.IsOk()) {
      if (image.GetWidth() != w || image.GetHeight() != h)
        image.Rescale(w, h, wxIMAGE_QUALITY_HIGH);
      bitmap = wxBitmap(image);
    }
  }
  // A failed load is stored too, as an invalid bitmap, so a missing icon is not looked up again on
  // every draw.
  return m_icons.emplace(name, bitmap).first->second;
}

void WxMapCanvas_C::Icon(const std::u16string& name, int x, int y, int w, int h)
{
  if (const wxBitmap& bitmap = i_IconBitmap(name, w, h); bitmap.IsOk()) {
    m_dc.DrawBitmap(bitmap, x, y, true);
    return;
  }
  m_dc.SetPen(wxPen(*wxBLACK, 1));
  m_dc.SetBrush(wxBrush(i_IconColour(name)));
  // The pin's head is half the cell wide and two-thirds tall, with a stem down its centre. For 24
  // x 24: a 12 x 16 ellipse at x + 6 and a line from y + 16 to y + 24 at x + 12.
  m_dc.DrawEllipse(x + w / 4, y, w / 2, h * 2 / 3);
  m_dc.DrawLine(x + w / 2, y + h * 2 / 3, x + w / 2, y + h);
}

void WxMapCanvas_C::FrameIcon(int x, int y)
{
  m_dc.SetPen(wxPen(wxColour(0, 0, 255), 2));
  m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
  m_dc.DrawRectangle(x + 1, y + 1, 22, 22);
}
