// qorvObjHdl_V.cpp: the placemark, track point and track handlers of the area map:
// labels, markers, the track's one polyline per paint, drags and the hit tests.
// Headless map layer over the project objects; pixel arithmetic is done in 64 bits or
// doubles so that far-off points cannot overflow.
#include "app/map/qorvObjHdl_V.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/map/AreaMapWnd_V.h"
#include "app/map/TrackPointMemory_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/photos/CPhotoManager.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// The side of a placemark icon in pixels; markers and labels are placed half of it away from the
// projected point.
constexpr int kIconSide = 16;
// The vertical spacing of the readout lines under a track point's name.
constexpr int kLineStep = 18;
constexpr uint32_t kDefaultTrackColour = MapRgb(255, 0, 0);
constexpr int kDefaultTrackWidth = 3;


// Null text becomes an empty string, so callers can join the pieces without checks.
std::u16string i_Text(const char16_t* text)
{
  return text ? std::u16string(text) : std::u16string();
}

std::u16string i_Utf16(const std::string& utf8)
{
  return i_Text(zqStrW_C::FromUtf8(utf8).GetText());
}

std::u16string i_String(uint32_t id)
{
  return i_Text(LoadLocalizedString(id).GetText());
}

MapPoint_S i_Plus(MapPoint_S a, MapPoint_S b) { return {a.x + b.x, a.y + b.y}; }

// The top-left corner of an information box beside p, kept inside the client area.
MapPoint_S i_BoxAnchor(const MapRect_S& client, MapPoint_S p)
{
  // The box starts 15 px left of and 15 px below the point. With fewer than 300 px left to the
  // right it moves to 215 px left of the point, and with fewer than 120 px below, to 105 px above
  // it. Example: client right 1000 and p.x 750 give 735 > 700, so a.x = 535.
  MapPoint_S a{p.x - 15, p.y + 15};
  if (a.x > client.right - 300)
    a.x = p.x - 215;
  if (a.y > client.bottom - 120)
    a.y = p.y - 105;
  return a;
}

std::u16string i_LocalDateText(zqTime_S utc, int32_t biasMinutes)
{
  // With 10000000 units per second, 600000000 units are one minute, so the bias in minutes is
  // taken off in the clock's own units. gmtime_r then splits the shifted value without adding the
  // machine's own zone.
  const int64_t units = int64_t(utc.GetCount()) - int64_t(biasMinutes) * 600000000LL;
  const std::time_t secs = static_cast<std::time_t>((units - int64_t(zqTime_S::kUnixEpoch)) / 10000000LL);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char text[128];
  // %x and %X give the C library's date and time formats for the current locale.
  std::strftime(text, sizeof text, "%x %X", &tm);
  return i_Utf16(text);
}

// A track's pen: its style's colour, width and pattern; without a style solid, width 3,
// the first colour of the track palette.
struct i_Pen_S {
  uint32_t colour = kDefaultTrackColour;
  int width = kDefaultTrackWidth;
  MapPen pen = MapPen::kSolid;
};

i_Pen_S i_PenOf(const qorvLine_C* line)
{
  i_Pen_S out;
  if (const qorvVStyle_C* style = line->GetVStyle()) {
    int r = 0, g = 0, b = 0, a = 0;
    style->GetFColor(r, g, b, a);
    out.colour = MapRgb(r, g, b);
    out.width = style->GetWidth();
    const int pattern = style->GetPattern();
    // Pattern values 0 to 4 map straight onto MapPen's values; any other value draws solid.
    out.pen = pattern >= 0 && pattern <= 4 ? static_cast<MapPen>(pattern) : MapPen::kSolid;
  }
  return out;
}

// The detail level a track's points are drawn at: the view's, but at most 16 while more
// than five segments show.
int i_MaxLevel(const AreaMapWnd_V& view, const zqPtrList_C& segments)
{
  const int level = view.GetZoomLevel();
  // Example: level 18 with six segments draws at 16, while level 18 with five segments draws at
  // 18.
  return segments.GetCount() > 5 && level > 16 ? 16 : level;
}

// The line links of a track: from the paint's index while one is built, else asked.
std::vector<qorvVP_C*> i_TrackLinks(const AreaMapWnd_V& view, const qorvLine_C* line)
{
  // Uses the view's index when it is built; otherwise it lists the track's links from the object
  // and casts each entry.
  if (view.GetTrackPlacemarks().IsBuilt())
    return view.GetTrackPlacemarks().LinksOf(line->GetId());
  zqPtrList_C vps;
  line->ListVPs(vps);
  std::vector<qorvVP_C*> links;
  for (void* v : vps)
    links.push_back(static_cast<qorvVP_C*>(v));
  return links;
}

// Every segment shows a point at maxLevel (a track with one that shows none is not drawn).
bool i_AllShowPoints(AreaMapWnd_V& view, zqPtrList_C& segments, int maxLevel)
{
  for (void* s : segments) {
    if (view.GetTrackPoints().Shown(static_cast<const LineSegment_S*>(s), maxLevel).empty())
      return false;
  }
  return true;
}

// The pixels of the points that the segments show at maxLevel, from the view's track point
// memory, in track order, a pixel repeated at once left out. Segments that follow each
// other make one piece (they share their joint point); a segment after a gap starts the
// next, so no line is drawn across what lies between them.
std::vector<std::vector<MapPoint_S>> i_ShownPixels(AreaMapWnd_V& view, zqPtrList_C& segments, int maxLevel)
{
  std::vector<std::vector<MapPoint_S>> pieces;
  TrackPointMemory_C& memory = view.GetTrackPoints();
  const ZoomProjection_C& projection = *view.GetProjection();
  const MapRect_S& origin = view.GetViewRect();
  const LineSegment_S* previous = nullptr;
  for (void* s : segments) {
    const auto* segment = static_cast<const LineSegment_S*>(s);
    // A new piece starts at the first segment and at any segment whose m_prev is not the segment
    // listed just before it.
    if (pieces.empty() || segment->m_prev != previous)
      pieces.emplace_back();
    std::vector<MapPoint_S>& piece = pieces.back();
    for (const TrackPointMemory_C::Coord_S& c : memory.Shown(segment, maxLevel)) {
      // As view.GeoPointToPixel, without a call per point.
      MapPoint_S px;
      projection.GeoToPixel(c.m_lon, c.m_lat, &px.x, &px.y);
      // GeoToPixel gives pixels relative to the view; adding the view rectangle's origin gives
      // client pixels.
      px = {px.x + origin.left, px.y + origin.top};
      // Equal pixels in a row are dropped, so the polyline gets no zero-length pairs; the joint
      // point that following segments share drops here too.
      if (piece.empty() || !(piece.back() == px))
        piece.push_back(px);
    }
    previous = segment;
  }
  return pieces;
}

// The pixel lies within margin pixels of the rectangle (in 64 bits: pixels may sit at the
// ends of the int range).
bool i_PixelNear(MapPoint_S p, const MapRect_S& r, int margin)
{
  // Example: with margin 4 and left edge 0, x = -4 counts and x = -5 does not. The right and
  // bottom edges are exclusive.
  return int64_t(p.x) + margin >= r.left && int64_t(p.x) - margin < r.right && int64_t(p.y) + margin >= r.top &&
         int64_t(p.y) - margin < r.bottom;
}

// The parts of the pieces whose pairs come within margin pixels of the rectangle: a pair
// lies inside its two points' box, so a pair whose box misses the grown rectangle paints
// nothing there and splits its piece.
std::vector<std::vector<MapPoint_S>> i_RunsInView(const std::vector<std::vector<MapPoint_S>>& pieces,
                                                  const MapRect_S& r, int margin)
{
  std::vector<std::vector<MapPoint_S>> runs;
  for (const std::vector<MapPoint_S>& piece : pieces) {
    bool open = false;
    // Starts at 1 because each step tests the pair that ends at i; a piece of a single point gives
    // no run.
    for (size_t i = 1; i < piece.size(); ++i) {
      const MapPoint_S a = piece[i - 1], b = piece[i];
      const bool meets = std::max<int64_t>(a.x, b.x) + margin >= r.left &&
                         std::min<int64_t>(a.x, b.x) - margin < r.right &&
                         std::max<int64_t>(a.y, b.y) + margin >= r.top &&
                         std::min<int64_t>(a.y, b.y) - margin < r.bottom;
      // A pair that misses closes the current run; the next pair that meets starts a fresh run
      // from its first point.
      if (!meets) {
        open = false;
        continue;
      }
      // Opening a run seeds it with the pair's first point, and each pair then appends only its
      // second point, so n meeting pairs in a row give n+1 points.
      if (!open)
        runs.push_back({a});
      runs.back().push_back(b);
      open = true;
    }
  }
  return runs;
}

void i_Collect(zqPtrList_C& segments, zqPtrList_C& points, int level)
{
  // Appends and never clears, so the points of all segments add up in list order at the given
  // level.
  for (void* s : segments)
    static_cast<LineSegment_S*>(s)->CollectWayPoints(points, level);
}

} // namespace

double PointDistance(MapPoint_S a, MapPoint_S b)
{
  // The differences are taken in double, so pixels far apart cannot overflow int.
  return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

double PointToSegmentDistance(MapPoint_S q, MapPoint_S p1, MapPoint_S p2)
{
  const int64_t dx = int64_t(p2.x) - p1.x;
  const int64_t dy = int64_t(p2.y) - p1.y;
  const int64_t len2 = dx * dx + dy * dy;
  // When both ends are the same pixel there is no direction, so the distance to that pixel is used
  // and the division below never sees zero.
  if (len2 == 0)
    return PointDistance(q, p1);
  const int64_t dot = (int64_t(q.y) - p1.y) * dy + (int64_t(q.x) - p1.x) * dx;
  // u places the foot of the perpendicular as a fraction of the segment. Outside 0..1 the foot
  // lies beyond an end, so the nearer end's distance is used.
  const double u = double(dot) / double(len2);
  if (u < 0.0 || u > 1.0)
    return std::min(PointDistance(q, p1), PointDistance(q, p2));
  // The foot's offsets from p1 are truncated toward zero. Example: p1 (0,0), p2 (10,0) and q (3,4)
  // give u = 0.3, a foot at (3,0) and a distance of 4.
  const double fx = double(p1.x) + std::trunc(u * double(dx));
  const double fy = double(p1.y) + std::trunc(u * double(dy));
  return std::hypot(double(q.x) - fx, double(q.y) - fy);
}

double BoxedPointDistance(const MapRect_S& box, MapPoint_S q, MapPoint_S p)
{
  // A point outside the box gives -1, the value by which HitTest reports a miss.
  return box.Contains(p.x, p.y) ? PointDistance(q, p) : -1.0;
}

void MapCanvas_V::HaloText(int font, const std::u16string& text, int x, int y, uint32_t colour)
{
  // Eight white copies around the spot make a one-pixel outline, and the coloured text drawn last
  // lies on top of them.
  static const int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  for (const auto& o : kAround)
    Text(font, text, x + o[0], y + o[1], MapRgb(255, 255, 255));
  Text(font, text, x, y, colour);
}

void DrawHaloText(MapCanvas_V& canvas, int font, const std::u16string& text, MapPoint_S p, int shift,
                  uint32_t colour)
{
  // Clamped to 0..3: a shift of 7 moves the text 3 pixels right and 3 pixels down.
  const int d = shift < 0 ? 0 : shift > 3 ? 3 : shift;
  canvas.HaloText(font, text, p.x + d, p.y + d, colour);
}

std::unique_ptr<qorvObjHdl_V> CreateObjHdl(qorvObject_C* object)
{
  if (!object)
    return nullptr;
  // Any other type id gives null, so callers must check the result.
  switch (object->GetTypeId()) {
  case kTypePOI:
    return std::make_unique<qorvPOIHdl_C>(object);
  case kTypeWayPoint:
    return std::make_unique<qorvWayPointHdl_C>(object);
  case kTypeLine:
    return std::make_unique<qorvLineHdl_C>(object);
  default:
    return nullptr;
  }
}

// ---- Placemarks ----

qorvPOI_C* qorvPOIHdl_C::i_Poi() const { return static_cast<qorvPOI_C*>(m_pObject); }

std::u16string qorvPOIHdl_C::GetName() const { return i_Text(m_pObject->GetName()); }

qorvMap_C* qorvPOIHdl_C::GetMap() const { return m_pObject->GetMapOrGlobal(); }

std::u16string qorvPOIHdl_C::GetIconName() const
{
  const qorvVStyle_C* style = m_pObject->GetVStyle();
  return style ? i_Text(style->GetIconName()) : std::u16string();
}

bool qorvPOIHdl_C::i_Skipped(const AreaMapWnd_V& view) const
{
  const qorvMap_C* shown = view.GetMapObject();
  // True only when a non-global map is shown and the placemark belongs to that map; the label and
  // marker calls then draw nothing and return false.
  return shown && !shown->IsGlobal() && GetMap() == shown;
}

bool qorvPOIHdl_C::DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, int font, int shift,
                             uint32_t colour)
{
  if (i_Skipped(view))
    return false;
  const MapPoint_S p = i_Plus(view.GeoPointToPixel(m_pObject->GetGeoPoint()), offset);
  // The text starts half an icon left of and below the point, that is at the icon's lower-left
  // corner.
  DrawHaloText(canvas, font, GetName(), {p.x - kIconSide / 2, p.y + kIconSide / 2}, shift, colour);
  return true;
}

bool qorvPOIHdl_C::DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, bool first, bool second)
{
  if (i_Skipped(view))
    return false;
  const MapPoint_S p = i_Plus(view.GeoPointToPixel(m_pObject->GetGeoPoint()), offset);
  const int h = kIconSide;
  // The frame is drawn when either flag is set, and before the icon, so the icon paints over it.
  if (first || second)
    canvas.FrameIcon(p.x - h / 2 - 3, p.y - h / 2 - 4);
  const std::u16string icon = GetIconName();
  // Without a style or an icon name no icon is drawn, but the call still returns true.
  if (!icon.empty())
    canvas.Icon(icon, p.x - h / 2 + 1, p.y - h / 2, kIconSide, kIconSide);
  return true;
}

bool qorvPOIHdl_C::DragTo(AreaMapWnd_V& view, MapPoint_S delta)
{
  // A placemark of another map than the global one keeps its map point: without that
  // map's window only the coordinate can follow the drag.
  const MapPoint_S p = view.GeoPointToPixel(m_pObject->GetGeoPoint());
  // The point's pixel is moved by delta and converted back, so the new position follows the pixel
  // grid of the current level. The old altitude is kept.
  const GeoPoint_S coord = view.PixelToGeoPoint(i_Plus(p, delta));
  m_pObject->SetGeoPoint(GeoPoint_S(coord.m_lon, coord.m_lat, m_pObject->GetGeoPoint().m_alt));
  return true;
}

double qorvPOIHdl_C::HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p)
{
  return BoxedPointDistance(box, p, view.GeoPointToPixel(m_pObject->GetGeoPoint()));
}

// ---- Track points ----

qorvWayPoint_C* qorvWayPointHdl_C::i_Point() const { return static_cast<qorvWayPoint_C*>(m_pObject); }

std::u16string qorvWayPointHdl_C::GetName() const
{
  // A track point takes its track's name; a point without a track gets an empty name.
  const qorvLine_C* line = i_Point()->GetLine();
  return line ? i_Text(line->GetName()) : std::u16string();
}

qorvMap_C* qorvWayPointHdl_C::GetMap() const
{
  const qorvLine_C* line = i_Point()->GetLine();
  return line ? line->GetMapOrGlobal() : nullptr;
}

bool qorvWayPointHdl_C::DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S, bool first, bool second)
{
  const MapPoint_S p = view.GeoPointToPixel(i_Point()->GetCoord());
  DrawPointMarker(canvas, p, !first && second, first);
  return true;
}

bool qorvWayPointHdl_C::DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S, int font, int shift,
                                  uint32_t colour)
{
  qorvWayPoint_C* point = i_Point();
  const MapPoint_S p = view.GeoPointToPixel(point->GetCoord());
  // The track's name goes at the box anchor, and the readout lines follow below it, kLineStep
  // pixels apart.
  MapPoint_S at = i_BoxAnchor(view.GetClientRect(), p);
  DrawHaloText(canvas, font, GetName(), at, shift, colour);
  const std::vector<std::u16string> lines = WayPointTipLines(point);
  // Without a GPS log record only the name is drawn, and the highlighted point marker is left out.
  if (lines.empty())
    return true;
  DrawPointMarker(canvas, p, true, false);
  for (const std::u16string& text : lines) {
    // Example: an anchor at y 100 with four readout lines puts them at 118, 136, 154 and 172.
    at.y += kLineStep;
    DrawHaloText(canvas, font, text, at, shift, colour);
  }
  return true;
}

std::vector<std::u16string> WayPointTipLines(qorvWayPoint_C* point)
{
  zqTime_S time;
  double speed = 0.0;
  if (!point || !point->GetGPSLogData(time, speed))
    return {};
  // A distance unit setting of 1 means imperial: speed and altitude then go through the shared
  // converter, and its unit system is set to 1 as it goes.
  const bool imperial = LoadDistanceUnitFromReg() == 1;
  double alt = point->GetAlt();
  if (imperial) {
    UnitConv_C& units = UnitConv_C::GetInstance();
    units.SetUnitSystem(1);
    speed = units.ConvertSpeed(speed);
    alt = units.ConvertAltitude(alt);
  }
  std::vector<std::u16string> lines;
  lines.push_back(i_LocalDateText(time, CPhotoManager::GetInstance()->GetDisplayTimeZone()));
  zqTime_S start;
  qorvLine_C* track = point->GetLine();
  // The elapsed line is added only when the track has a start time no later than the point's time,
  // so the duration is never negative.
  if (track && track->GetStartTime(start) && time.GetCount() >= start.GetCount())
    lines.push_back(i_String(290) + u" " + i_Text(FormatDuration(time.GetCount() - start.GetCount()).GetText()));
  // Speed and altitude are truncated toward zero by the int64_t cast before formatting; the string
  // ids choose the label and the unit text.
  lines.push_back(i_String(291) + u" " + i_Utf16(std::to_string(int64_t(speed))) + u" " + i_String(imperial ? 304 : 266));
  lines.push_back(i_String(243) + u" " + i_Utf16(std::to_string(int64_t(alt))) + u" " + i_String(imperial ? 306 : 305));
  return lines;
}

double qorvWayPointHdl_C::HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p)
{
  return BoxedPointDistance(box, p, view.GeoPointToPixel(i_Point()->GetCoord()));
}

// ---- Tracks ----

qorvLine_C* qorvLineHdl_C::i_Line() const { return static_cast<qorvLine_C*>(m_pObject); }

std::u16string qorvLineHdl_C::GetName() const { return i_Text(m_pObject->GetName()); }

qorvMap_C* qorvLineHdl_C::GetMap() const { return m_pObject->GetMapOrGlobal(); }

bool qorvLineHdl_C::DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S, int font, int shift,
                              uint32_t colour)
{
  MapPoint_S cursor;
  // The label follows the mouse cursor, not a point of the track; without a cursor position from
  // the host nothing is drawn and the call returns false.
  if (!view.GetHost()->GetCursorPos(cursor))
    return false;
  DrawHaloText(canvas, font, GetName(), i_BoxAnchor(view.GetClientRect(), cursor), shift, colour);
  return true;
}

bool qorvLineHdl_C::DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S, bool first, bool)
{
  // A track's marker is the whole track with its line; the second flag is not used.
  return DrawTrack(view, canvas, first, true);
}

bool qorvLineHdl_C::DrawTrack(AreaMapWnd_V& view, MapCanvas_V& canvas, bool first, bool withLine)
{
  qorvLine_C* line = i_Line();
  const MapRect_S client = view.GetClientRect();
  zqPtrList_C segments;
  // Only the segments that meet the client rectangle's geographic bounds count; with none, nothing
  // is drawn.
  line->CollectSegmentsInRect(segments, view.PixelRectToGeoBounds(client));
  if (segments.IsEmpty())
    return false;
  const int maxLevel = i_MaxLevel(view, segments);
  if (!i_AllShowPoints(view, segments, maxLevel))
    return false;
  std::vector<std::vector<MapPoint_S>> pieces;
  // Pixels are computed only when something needs them: the line, or the point markers of the
  // first selection.
  if (withLine || first)
    pieces = i_ShownPixels(view, segments, maxLevel);
  if (withLine) {
    const i_Pen_S pen = i_PenOf(line);
    // The margin is half the pen width plus 2, so a thick line just outside the window still
    // paints its edge. Example: width 3 gives margin 3.
    for (const std::vector<MapPoint_S>& run : i_RunsInView(pieces, client, pen.width / 2 + 2))
      canvas.Polyline(run, pen.colour, pen.width, pen.pen);
  }
  for (qorvVP_C* vp : i_TrackLinks(view, line)) {
    qorvPOI_C* poi = vp->GetPOI();
    // The linked placemarks are drawn over the track, except the hovered one and the first
    // selected one.
    if (poi && poi != view.GetHoverObject() && poi != view.GetFirstSelected())
      view.DrawObject(canvas, poi, true, first);
  }
  if (first) {
    for (const std::vector<MapPoint_S>& piece : pieces)
      for (MapPoint_S px : piece)
        if (i_PixelNear(px, client, 4))
          DrawPointMarker(canvas, px, false, false);
  }
  return true;
}

bool qorvLineHdl_C::GetShape(AreaMapWnd_V& view, TrackShape_S& out)
{
  // Reset first, so a false return leaves an empty shape.
  out = TrackShape_S();
  zqPtrList_C segments;
  i_Line()->CollectSegmentsInRect(segments, view.PixelRectToGeoBounds(view.GetClientRect()));
  const LineSegment_S* previous = nullptr;
  for (void* s : segments) {
    const auto* segment = static_cast<const LineSegment_S*>(s);
    // Keeps the addresses of entries in the view's track point memory, not copies of them.
    out.m_segments.push_back(&view.GetTrackPoints().Points(segment));
    // The first segment never follows; a later one follows when its m_prev is the segment listed
    // before it, the same split as in i_ShownPixels.
    out.m_follows.push_back(previous && segment->m_prev == previous);
    previous = segment;
  }
  const i_Pen_S pen = i_PenOf(i_Line());
  out.m_width = pen.width;
  out.m_solid = pen.pen == MapPen::kSolid;
  return !out.m_segments.empty();
}

uint64_t TrackShape_S::Hash() const
{
  // Seeded with the width. Each segment then mixes in its content id doubled, with the follow bit
  // in the low bit, by xor and a fixed multiplier, so order matters. m_solid does not enter the
  // hash.
  uint64_t h = uint64_t(uint32_t(m_width));
  for (size_t i = 0; i < m_segments.size(); ++i)
    h = (h ^ (m_segments[i]->m_contentId * 2 + (m_follows[i] ? 1 : 0))) * 0x100000001B3ULL;
  return h;
}

bool TrackShape_S::SamePixels(const TrackShape_S& other) const
{
  // Compares width, follow flags and each content id in order; m_solid is not compared.
  if (m_width != other.m_width || m_follows != other.m_follows || m_segments.size() != other.m_segments.size())
    return false;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    if (m_segments[i]->m_contentId != other.m_segments[i]->m_contentId)
      return false;
  }
  return true;
}

double qorvLineHdl_C::HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p)
{
  zqPtrList_C segments;
  i_Line()->CollectSegmentsInRect(segments, view.PixelRectToGeoBounds(box));
  double best = -1.0;
  for (void* s : segments) {
    zqPtrList_C points;
    // Collects at level -1 here, where PickWayPoint collects at the view's zoom level.
    static_cast<LineSegment_S*>(s)->CollectWayPoints(points, -1);
    bool havePrev = false;
    MapPoint_S prev;
    for (void* w : points) {
      const MapPoint_S px = view.GeoPointToPixel(static_cast<qorvWayPoint_C*>(w)->GetCoord());
      if (havePrev) {
        // Each pair's pixel box is tested against the hit box. Flat pairs, of zero width or
        // height, are always measured, since their box cannot pass the strict overlap tests.
        const MapRect_S pair = NormalisedRect(prev.x, prev.y, px.x, px.y);
        const bool meets = pair.left < box.right && box.left < pair.right && pair.top < box.bottom &&
                           box.top < pair.bottom;
        if (meets || pair.Width() == 0 || pair.Height() == 0) {
          const double d = PointToSegmentDistance(p, prev, px);
          // Keeps the smallest distance over all measured pairs; -1 remains when no pair
          // qualified.
          if (best < 0.0 || d < best)
            best = d;
        }
      }
      prev = px;
      havePrev = true;
    }
  }
  return best;
}

qorvWayPoint_C* qorvLineHdl_C::PickWayPoint(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p)
{
  zqPtrList_C segments;
  i_Line()->CollectSegmentsInRect(segments, view.PixelRectToGeoBounds(box));
  zqPtrList_C points;
  // Only the points collected at the view's zoom level are candidates.
  i_Collect(segments, points, view.GetZoomLevel());
  qorvWayPoint_C* best = nullptr;
  double bestDist = 0.0;
  for (void* w : points) {
    auto* point = static_cast<qorvWayPoint_C*>(w);
    const double d = PointDistance(p, view.GeoPointToPixel(point->GetCoord()));
    // The box's width serves as the pick radius, and points farther away are skipped.
    if (d > box.Width())
      continue;
    if (!best || d < bestDist) {
      best = point;
      bestDist = d;
    }
  }
  return best;
}
