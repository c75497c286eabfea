// MapLabelImages_C.h: the area map's outlined labels kept as images between paints.  A
// label drawn with its white outline costs nine text layouts; a kept one is a single
// image draw, so a paint of thousands of placemark names costs what their pixels cost.
// Window layer of the map views (wx).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <wx/bitmap.h>

class MapLabelImages_C
{
public:
  static constexpr int kMargin = 3;
  static constexpr size_t kKept = 4096;

  // limit: how many images may be kept.
  explicit MapLabelImages_C(size_t limit = kKept) : m_limit(limit) {}
  // The label's image: the text in its colour at (kMargin, kMargin) over its white
  // outline, the rest transparent; made on first use.  Null when the paint must draw the
  // label itself: the images kept are at their limit and the label is new, or the platform
  // draws its text in coloured sub-pixels.
  const wxBitmap* Find(int font, const std::u16string& text, uint32_t colour);
  // Starts a paint: once the limit is reached, the images the last paint did not use are
  // forgotten.
  void BeginPaint();
  size_t Count() const { return m_images.size(); }

private:
  struct Image_S {
    wxBitmap bitmap;
    uint32_t paint = 0; // the last paint that drew it
  };
  std::unordered_map<std::u16string, Image_S> m_images; // by i_Key
  size_t m_limit;
  uint32_t m_paint = 0;
};

// The outlined label as one image (see Find), made from the text's own anti-aliased ink
// so that drawing it gives the pixels of the nine text draws it stands for; not IsOk()
// when the ink is not grey.
wxBitmap MakeOutlinedLabel(int font, const std::u16string& text, uint32_t colour);
