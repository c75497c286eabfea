// MapDrawList_C.cpp: one paint's drawing calls, drawn without the hidden ones
// (MapDrawList_C.h). Every drawing here is opaque paint: a call repeated later paints the
// same pixels again over whatever came between, so the earlier one shows nowhere (only
// the anti-aliased rim of a line or glyph would blend twice). A solid line covers every
// line through the same pixels at its width, whatever that line's colour or dashes: the
// pens join and end round, so a line's paint is the union of its pairs' rounded strokes.
#include "app/map/MapDrawList_C.h"

#include <algorithm>
#include <unordered_map>

namespace
{

// No label of the map is taller than this, nor is a character wider than kCharWidth.
constexpr int64_t kTextHeight = 40;
constexpr int64_t kCharWidth = 24;
// The frame around a placemark's icon (WxMapCanvas_C::FrameIcon: 22 x 22 at x + 1, y + 1
// with a 2-pixel pen).
constexpr int64_t kFrameSide = 25;

uint64_t i_Mix(uint64_t h, uint64_t v)
{
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h * 0xFF51AFD7ED558CCDULL;
}

uint64_t i_Pair(int a, int b)
{
  return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

// A box in 64 bits (pixels near the int range's ends grown by a margin), right and bottom
// outside.
struct Extent_S {
  int64_t left, top, right, bottom;
};

bool i_Meets(const Extent_S& a, const MapRect_S& b, int64_t margin)
{
  return a.left - margin < b.right && b.left < a.right + margin && a.top - margin < b.bottom &&
         b.top < a.bottom + margin;
}

Extent_S i_Extent(const std::vector<MapPoint_S>& points)
{
  Extent_S r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const MapPoint_S& p : points) {
    r.left = std::min<int64_t>(r.left, p.x);
    r.top = std::min<int64_t>(r.top, p.y);
    r.right = std::max<int64_t>(r.right, p.x);
    r.bottom = std::max<int64_t>(r.bottom, p.y);
  }
  return {r.left, r.top, r.right + 1, r.bottom + 1};
}

} // namespace

void MapDrawList_C::StretchImage(const RasterImage_V& image, int x, int y, int w, int h)
{
  m_calls.push_back({Kind::kStretch, MapPen::kSolid, 0, 0, {x, y, w, h}, 0, &image});
}

void MapDrawList_C::Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int width, MapPen pen)
{
  if (points.size() < 2)
    return;
  m_calls.push_back({Kind::kPolyline, pen, width, colour, {}, m_lines.size(), nullptr});
  m_lines.push_back(points);
}

void MapDrawList_C::MarkerRect(const MapRect_S& rect, uint32_t fill)
{
  m_calls.push_back({Kind::kMarker, MapPen::kSolid, 0, fill, rect, 0, nullptr});
}

void MapDrawList_C::FillRect(const MapRect_S& rect, uint32_t colour)
{
  m_calls.push_back({Kind::kFill, MapPen::kSolid, 0, colour, rect, 0, nullptr});
}

void MapDrawList_C::Text(int font, const std::u16string& text, int x, int y, uint32_t colour)
{
  m_calls.push_back({Kind::kText, MapPen::kSolid, font, colour, {x, y, 0, 0}, m_texts.size(), nullptr});
  m_texts.push_back(text);
}

void MapDrawList_C::HaloText(int font, const std::u16string& text, int x, int y, uint32_t colour)
{
  m_calls.push_back({Kind::kHalo, MapPen::kSolid, font, colour, {x, y, 0, 0}, m_texts.size(), nullptr});
  m_texts.push_back(text);
}

void MapDrawList_C::Icon(const std::u16string& name, int x, int y, int w, int h)
{
  m_calls.push_back({Kind::kIcon, MapPen::kSolid, 0, 0, {x, y, w, h}, m_texts.size(), nullptr});
  m_texts.push_back(name);
}

void MapDrawList_C::FrameIcon(int x, int y)
{
  m_calls.push_back({Kind::kFrame, MapPen::kSolid, 0, 0, {x, y, 0, 0}, 0, nullptr});
}

bool MapDrawList_C::i_Shows(const Call_S& c, const MapRect_S& clip) const
{
  const MapRect_S& a = c.args;
  const int64_t x = a.left, y = a.top;
  switch (c.kind) {
  case Kind::kStretch: return true;
  case Kind::kPolyline: return i_Meets(i_Extent(m_lines[c.data]), clip, c.font / 2 + 2);
  case Kind::kMarker:
  case Kind::kFill: return i_Meets({x, y, a.right, a.bottom}, clip, 2);
  case Kind::kText:
  case Kind::kHalo: {
    const int64_t width = int64_t(m_texts[c.data].size()) * kCharWidth;
    return i_Meets({x, y, x + width, y + kTextHeight}, clip, 2);
  }
  case Kind::kIcon: return i_Meets({x, y, x + a.right, y + a.bottom}, clip, 2);
  case Kind::kFrame: return i_Meets({x, y, x + kFrameSide, y + kFrameSide}, clip, 2);
  }
  return true;
}

// The key of what a call paints; with cover, a line's key leaves its colour and pen out.
uint64_t MapDrawList_C::i_Key(const Call_S& c, bool cover) const
{
  uint64_t h = i_Mix(uint64_t(c.kind), uint64_t(uint32_t(c.font)));
  if (!cover)
    h = i_Mix(i_Mix(h, c.colour), uint64_t(c.pen));
  if (c.kind == Kind::kPolyline) {
    for (const MapPoint_S& p : m_lines[c.data])
      h = i_Mix(h, i_Pair(p.x, p.y));
    return h;
  }
  h = i_Mix(i_Mix(h, i_Pair(c.args.left, c.args.top)), i_Pair(c.args.right, c.args.bottom));
  if (c.kind == Kind::kText || c.kind == Kind::kHalo || c.kind == Kind::kIcon)
    for (char16_t ch : m_texts[c.data])
      h = i_Mix(h, ch);
  return h;
}

bool MapDrawList_C::i_Same(const Call_S& a, const Call_S& b, bool cover) const
{
  if (a.kind != b.kind || a.font != b.font || a.args != b.args)
    return false;
  if (!cover && (a.colour != b.colour || a.pen != b.pen))
    return false;
  if (a.kind == Kind::kPolyline)
    return m_lines[a.data] == m_lines[b.data];
  if (a.kind == Kind::kText || a.kind == Kind::kHalo || a.kind == Kind::kIcon)
    return m_texts[a.data] == m_texts[b.data];
  return true;
}

// Walks the calls from the last one back: a call is kept when it shows and nothing kept
// after it paints the same (a solid line: the same pixels at the same width).
std::vector<bool> MapDrawList_C::i_Kept(const MapRect_S& clip) const
{
  std::vector<bool> kept(m_calls.size(), false);
  std::unordered_multimap<uint64_t, size_t> exact, solid;
  auto seen = [&](const std::unordered_multimap<uint64_t, size_t>& set, uint64_t key, const Call_S& c, bool cover) {
    const auto [from, to] = set.equal_range(key);
    return std::any_of(from, to, [&](const auto& e) { return i_Same(m_calls[e.second], c, cover); });
  };
  for (size_t i = m_calls.size(); i-- > 0;) {
    const Call_S& c = m_calls[i];
    if (!i_Shows(c, clip))
      continue;
    if (c.kind == Kind::kStretch) {
      kept[i] = true;
      continue;
    }
    const bool line = c.kind == Kind::kPolyline;
    const uint64_t coverKey = line ? i_Key(c, true) : 0;
    if (line && seen(solid, coverKey, c, true))
      continue;
    const bool solidLine = line && c.pen == MapPen::kSolid;
    const uint64_t key = solidLine ? 0 : i_Key(c, false);
    if (!solidLine && seen(exact, key, c, false))
      continue;
    kept[i] = true;
    if (solidLine)
      solid.emplace(coverKey, i);
    else
      exact.emplace(key, i);
  }
  return kept;
}

void MapDrawList_C::i_Draw(MapCanvas_V& target, const Call_S& c) const
{
  const MapRect_S& a = c.args;
  switch (c.kind) {
  case Kind::kStretch: target.StretchImage(*c.image, a.left, a.top, a.right, a.bottom); break;
  case Kind::kPolyline: target.Polyline(m_lines[c.data], c.colour, c.font, c.pen); break;
  case Kind::kMarker: target.MarkerRect(a, c.colour); break;
  case Kind::kFill: target.FillRect(a, c.colour); break;
  case Kind::kText: target.Text(c.font, m_texts[c.data], a.left, a.top, c.colour); break;
  case Kind::kHalo: target.HaloText(c.font, m_texts[c.data], a.left, a.top, c.colour); break;
  case Kind::kIcon: target.Icon(m_texts[c.data], a.left, a.top, a.right, a.bottom); break;
  case Kind::kFrame: target.FrameIcon(a.left, a.top); break;
  }
}

size_t MapDrawList_C::DrawOnto(MapCanvas_V& target, const MapRect_S& clip) const
{
  const std::vector<bool> kept = i_Kept(clip);
  size_t drawn = 0;
  for (size_t i = 0; i < m_calls.size(); ++i) {
    if (kept[i]) {
      i_Draw(target, m_calls[i]);
      ++drawn;
    }
  }
  return drawn;
}
