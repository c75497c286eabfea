// MapLabelImages_C.cpp: outlined labels as images.  The text is drawn once in black on
// white; each pixel's darkness is the ink's cover there.  The outline is that ink moved one
// pixel each way, drawn in white under the text: composing the eight white copies and the
// text in their order gives each pixel's colour and cover, so the image drawn over any
// background gives what the nine draws gave.  Window layer of the map views.
#include "app/map/ui/MapLabelImages_C.h"

#include <algorithm>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "app/map/ui/WxMapCanvas_C.h"

namespace
{

std::u16string i_Key(int font, const std::u16string& text, uint32_t colour)
{
  std::u16string key;
  key.reserve(text.size() + 3);
  key.push_back(char16_t(font & 0xffff));
  key.push_back(char16_t(colour >> 16));
  key.push_back(char16_t(colour & 0xffff));
  key += text;
  return key;
}

wxString i_Wx(const std::u16string& text)
{
  return wxString(std::wstring(text.begin(), text.end()));
}

// The cover of the text's ink (0 none, 1 full) at each pixel of a w x h box, the text drawn
// at (m, m); empty when the ink is not grey: text drawn with coloured sub-pixels has a cover
// per colour, which an image with one cover per pixel cannot give.
std::vector<float> i_InkCover(int font, const wxString& text, int w, int h, int m)
{
  wxBitmap ink(w, h, 24);
  {
    wxMemoryDC dc(ink);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(MapLabelFont(font));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(text, m, m);
  }
  const wxImage image = ink.ConvertToImage();
  const unsigned char* rgb = image.GetData();
  std::vector<float> cover(size_t(w) * h);
  for (size_t i = 0; i < cover.size(); ++i) {
    if (rgb[3 * i] != rgb[3 * i + 1] || rgb[3 * i] != rgb[3 * i + 2])
      return {};
    cover[i] = 1.0f - float(rgb[3 * i]) / 255.0f;
  }
  return cover;
}

// What the eight white copies leave of the background at (x, y): the product of what
// each lets through.
float i_OutlineLeaves(const std::vector<float>& cover, int w, int h, int x, int y)
{
  float leaves = 1.0f;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int sx = x - dx, sy = y - dy;
      if ((dx || dy) && sx >= 0 && sy >= 0 && sx < w && sy < h)
        leaves *= 1.0f - cover[size_t(sy) * w + sx];
    }
  return leaves;
}

unsigned char i_Byte(float v)
{
  return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

} // namespace

wxBitmap MakeOutlinedLabel(int font, const std::u16string& text, uint32_t colour)
{
  const wxString wide = i_Wx(text);
  int tw = 0, th = 0;
  {
    wxBitmap probe(1, 1, 24);
    wxMemoryDC dc(probe);
    dc.SetFont(MapLabelFont(font));
    dc.GetTextExtent(wide, &tw, &th);
  }
  const int m = MapLabelImages_C::kMargin;
  const int w = tw + 2 * m, h = th + 2 * m;
  const std::vector<float> cover = i_InkCover(font, wide, w, h, m);
  if (cover.empty())
    return wxNullBitmap;
  const float ink[3] = {float((colour >> 16) & 0xff), float((colour >> 8) & 0xff), float(colour & 0xff)};
  wxImage image(w, h, false);
  image.SetAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = image.GetAlpha();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      const float c = cover[i];
      const float white = (1.0f - i_OutlineLeaves(cover, w, h, x, y)) * (1.0f - c);
      const float a = white + c; // the cover of outline and text together
      alpha[i] = i_Byte(a * 255.0f);
      for (int k = 0; k < 3; ++k)
        rgb[3 * i + k] = a > 0.0f ? i_Byte((white * 255.0f + c * ink[k]) / a) : 0;
    }
  return wxBitmap(image);
}

const wxBitmap* MapLabelImages_C::Find(int font, const std::u16string& text, uint32_t colour)
{
  const std::u16string key = i_Key(font, text, colour);
  auto it = m_images.find(key);
  if (it == m_images.end()) {
    if (m_images.size() >= m_limit)
      return nullptr;
    it = m_images.emplace(key, Image_S{MakeOutlinedLabel(font, text, colour), 0}).first;
  }
  it->second.paint = m_paint;
  return it->second.bitmap.IsOk() ? &it->second.bitmap : nullptr;
}

void MapLabelImages_C::BeginPaint()
{
  if (m_images.size() >= m_limit)
    std::erase_if(m_images, [this](const auto& entry) { return entry.second.paint != m_paint; });
  ++m_paint;
}
