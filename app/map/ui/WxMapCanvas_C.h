// WxMapCanvas_C.h: the area map's drawing over a wx device context (the window's
// off-screen bitmap), and raster images decoded by wx for the raster-map layer and the
// background.  A placemark shows the image of its icon from the open project's icon
// set, else a pin drawn anew.  Window layer of the map views (wx); images reach the canvas through the
// layer's RasterImage_V, so only images made by WxRasterImageLoader_C can be stretched.
#pragma once

#include <map>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/image.h>

#include "app/map/MapCanvas_V.h"
#include "app/map/RasterImage_V.h"

class MapLabelImages_C;

class WxRasterImage_C final : public RasterImage_V
{
public:
  explicit WxRasterImage_C(wxImage image) : m_image(std::move(image)) {}
  int GetWidth() const override { return m_image.GetWidth(); }
  int GetHeight() const override { return m_image.GetHeight(); }
  const wxImage& GetImage() const { return m_image; }

private:
  wxImage m_image;
};

class WxRasterImageLoader_C final : public RasterImageLoader_V
{
public:
  std::unique_ptr<RasterImage_V> Load(const std::filesystem::path& file) const override;
};

class WxMapCanvas_C final : public MapCanvas_V
{
public:
  // labels: where outlined labels are kept as images between paints; null: each is drawn
  // as nine texts.
  explicit WxMapCanvas_C(wxDC& dc, MapLabelImages_C* labels = nullptr) : m_dc(dc), m_labels(labels) {}
  void StretchImage(const RasterImage_V& image, int x, int y, int w, int h) override;
  void Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int width, MapPen pen) override;
  void MarkerRect(const MapRect_S& rect, uint32_t fill) override;
  void FillRect(const MapRect_S& rect, uint32_t colour) override;
  void Text(int font, const std::u16string& text, int x, int y, uint32_t colour) override;
  void HaloText(int font, const std::u16string& text, int x, int y, uint32_t colour) override;
  void Icon(const std::u16string& name, int x, int y, int w, int h) override;
  void FrameIcon(int x, int y) override;

private:
  // The icon image of that name scaled to w x h (not IsOk(): none); read once a canvas.
  const wxBitmap& i_IconBitmap(const std::u16string& name, int w, int h);

  wxDC& m_dc;
  MapLabelImages_C* m_labels;
  std::map<std::u16string, wxBitmap> m_icons;
};

// The label fonts 0 to 3 (3 bold).
const wxFont& MapLabelFont(int index);
wxColour MapColour(uint32_t rgb);
