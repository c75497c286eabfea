// MapDrawList_C.h: the drawing calls of one paint of the area map, kept in order and then
// drawn onto the window's canvas without what the picture would not show: a call drawn
// over later by an identical one (the same text or icon at the same place, a marker in the
// same box, a line through the same pixels at the same width under a later solid line),
// and a call whose drawing lies wholly outside the window. A project holding one log
// downloaded again and again then draws one line and one set of labels, however many
// tracks lie on top of each other. Headless map layer; the area map view draws its objects
// through one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/map/MapCanvas_V.h"

class MapDrawList_C final : public MapCanvas_V
{
public:
  void StretchImage(const RasterImage_V& image, int x, int y, int w, int h) override;
  void Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int width, MapPen pen) override;
  void MarkerRect(const MapRect_S& rect, uint32_t fill) override;
  void FillRect(const MapRect_S& rect, uint32_t colour) override;
  void Text(int font, const std::u16string& text, int x, int y, uint32_t colour) override;
  void HaloText(int font, const std::u16string& text, int x, int y, uint32_t colour) override;
  void Icon(const std::u16string& name, int x, int y, int w, int h) override;
  void FrameIcon(int x, int y) override;

  // Draws the calls that show in clip (the window's client rectangle) onto target, in
  // the order they came; returns how many were drawn.
  size_t DrawOnto(MapCanvas_V& target, const MapRect_S& clip) const;
  size_t GetCallCount() const { return m_calls.size(); }

private:
  enum class Kind : uint8_t { kStretch, kPolyline, kMarker, kFill, kText, kHalo, kIcon, kFrame };
  struct Call_S {
    Kind kind;
    MapPen pen = MapPen::kSolid;
    int font = 0;      // text font; line width
    uint32_t colour = 0;
    MapRect_S args;    // the rectangle; x, y, w, h of an image or icon; x, y of a text, label or frame
    size_t data = 0;   // index into m_lines or m_texts
    const RasterImage_V* image = nullptr;
  };

  bool i_Shows(const Call_S& c, const MapRect_S& clip) const;
  uint64_t i_Key(const Call_S& c, bool cover) const;
  bool i_Same(const Call_S& a, const Call_S& b, bool cover) const;
  std::vector<bool> i_Kept(const MapRect_S& clip) const;
  void i_Draw(MapCanvas_V& target, const Call_S& c) const;

  std::vector<Call_S> m_calls;
  std::vector<std::vector<MapPoint_S>> m_lines;
  std::vector<std::u16string> m_texts;
};
