// The area map's outlined labels drawn from kept images give the pixels of the nine text
// draws they stand for, over dark and light ground, in every label font and colour; the
// images are kept between paints and within their limit.  Where the platform draws text in
// coloured sub-pixels, labels are drawn as text (tests.cmake runs these cases once more
// with such text: ZV_EXPECT_SUBPIXEL_TEXT=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "app/map/MapCanvas_V.h"
#include "app/map/ui/MapLabelImages_C.h"
#include "app/map/ui/WxMapCanvas_C.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;

namespace
{

constexpr int kW = 260, kH = 60;

struct Label_S {
  int font;
  std::u16string text;
  uint32_t colour;
};

// Ground with dark, light and middle parts, so that outline and text both show.
void PaintGround(wxDC& dc)
{
  for (int x = 0; x < kW; x += 4)
    for (int y = 0; y < kH; y += 4) {
      const unsigned char v = static_cast<unsigned char>((x * 3 + y * 5) % 256);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(v, static_cast<unsigned char>(255 - v), 80)));
      dc.DrawRectangle(x, y, 4, 4);
    }
}

// The label drawn at (20, 20) over the ground; kept images from labels when given.
wxImage Draw(const Label_S& label, MapLabelImages_C* labels)
{
  wxBitmap bitmap(kW, kH, 24);
  {
    wxMemoryDC dc(bitmap);
    PaintGround(dc);
    WxMapCanvas_C canvas(dc, labels);
    canvas.HaloText(label.font, label.text, 20, 20, label.colour);
  }
  return bitmap.ConvertToImage();
}

// The largest difference of one colour channel between two pictures of one size.
int LargestDifference(const wxImage& a, const wxImage& b)
{
  const unsigned char* pa = a.GetData();
  const unsigned char* pb = b.GetData();
  int largest = 0;
  for (size_t i = 0; i < size_t(kW) * kH * 3; ++i)
    largest = std::max(largest, std::abs(int(pa[i]) - int(pb[i])));
  return largest;
}

size_t ChangedPixels(const wxImage& a, const wxImage& b)
{
  size_t changed = 0;
  for (size_t i = 0; i < size_t(kW) * kH; ++i)
    changed += !std::equal(a.GetData() + 3 * i, a.GetData() + 3 * i + 3, b.GetData() + 3 * i);
  return changed;
}

// Whether this machine draws text in grey: black text on white has equal channels.
bool TextInkIsGrey()
{
  wxBitmap bitmap(80, 30, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(MapLabelFont(1));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText("Wasp 42", 2, 2);
  }
  const wxImage image = bitmap.ConvertToImage();
  const unsigned char* p = image.GetData();
  for (int i = 0; i < 80 * 30; ++i)
    if (p[3 * i] != p[3 * i + 1] || p[3 * i] != p[3 * i + 2])
      return false;
  return true;
}

} // namespace

TEST(MapLabelImages, ALabelIsKeptOnlyWhereTextInkIsGrey)
{
  EnsureUiApp();
  const bool grey = TextInkIsGrey();
  if (const char* subpixel = std::getenv("ZV_EXPECT_SUBPIXEL_TEXT"); subpixel && *subpixel == '1')
    ASSERT_FALSE(grey) << "the fonts set up for this run draw no coloured sub-pixels";
  MapLabelImages_C labels;
  EXPECT_EQ(labels.Find(1, u"Wasp 42", MapRgb(255, 0, 0)) != nullptr, grey);
  EXPECT_EQ(MakeOutlinedLabel(1, u"Wasp 42", MapRgb(255, 0, 0)).IsOk(), grey);
}

TEST(MapLabelImages, AKeptLabelGivesThePixelsOfItsNineDraws)
{
  EnsureUiApp();
  wxImage ground(kW, kH);
  {
    wxBitmap bitmap(kW, kH, 24);
    {
      wxMemoryDC dc(bitmap);
      PaintGround(dc);
    }
    ground = bitmap.ConvertToImage();
  }
  const Label_S cases[] = {
      {0, u"Camp", MapRgb(255, 0, 0)},
      {1, u"Camp", MapRgb(0, 0, 255)}, // the same text in another font and colour
      {2, u"Zürich 12:05 – Wp 0042", MapRgb(0, 0, 0)},
      {3, u"Summit (bold)", MapRgb(255, 0, 0)},
      {3, u"Summit (bold)", MapRgb(20, 160, 40)},
      {0, u"W", MapRgb(255, 255, 0)},
      {1, u"gjpqy ÅÉÎ", MapRgb(128, 0, 128)},
  };
  MapLabelImages_C labels;
  for (const Label_S& label : cases) {
    SCOPED_TRACE(std::string(label.text.begin(), label.text.end()) + " font " + std::to_string(label.font));
    const wxImage drawn = Draw(label, nullptr);
    const wxImage kept = Draw(label, &labels);
    EXPECT_GT(ChangedPixels(drawn, ground), 20u); // the label shows
    EXPECT_LE(LargestDifference(drawn, kept), 3);
  }
  EXPECT_EQ(labels.Count(), std::size(cases));
  // Drawn again, each label comes from its kept image.
  for (const Label_S& label : cases)
    EXPECT_LE(LargestDifference(Draw(label, nullptr), Draw(label, &labels)), 3);
  EXPECT_EQ(labels.Count(), std::size(cases));
}

TEST(MapLabelImages, KeepsNoMoreThanItsLimitAndForgetsWhatTheLastPaintLeftOut)
{
  EnsureUiApp();
  if (!TextInkIsGrey())
    GTEST_SKIP() << "this machine draws text in coloured sub-pixels: no label is kept";
  MapLabelImages_C labels(3);
  labels.BeginPaint();
  for (const char16_t* text : {u"A", u"B", u"C"})
    EXPECT_NE(labels.Find(0, text, 0), nullptr);
  // Full: a new label is drawn as text, a kept one still comes from its image.
  EXPECT_EQ(labels.Find(0, u"D", 0), nullptr);
  EXPECT_NE(labels.Find(0, u"A", 0), nullptr);
  const Label_S d{0, u"D", MapRgb(255, 0, 0)};
  EXPECT_EQ(LargestDifference(Draw(d, nullptr), Draw(d, &labels)), 0);

  // The next paint draws only A: the one after forgets B and C and has room again.
  labels.BeginPaint();
  EXPECT_NE(labels.Find(0, u"A", 0), nullptr);
  labels.BeginPaint();
  EXPECT_EQ(labels.Count(), 1u);
  EXPECT_NE(labels.Find(0, u"D", 0), nullptr);
  EXPECT_EQ(labels.Count(), 2u);
}
