// MapPathOverlay_C.cpp: the path being edited on the area map: filling it from a track,
// adding clicked points (snapped to placemarks), the rubber line and the write-back of a
// track extension.  Headless map layer over the project's track objects; positions of
// stored points are always projected afresh through the owning view.
#include "app/map/MapPathOverlay_C.h"

#include "app/map/AreaMapWnd_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Rubber-line colour while a new route is drawn, i.e. when no track is being edited.
constexpr uint32_t kRouteColour = MapRgb(0, 0, 255);

// The placemark of the waypoint's first link only; later links are not looked at.
qorvPOI_C* i_LinkedPlacemark(const qorvWayPoint_C* wayPoint)
{
  qorvVP_C* vp = wayPoint ? wayPoint->GetFirstVP() : nullptr;
  return vp ? vp->GetPOI() : nullptr;
}

// Without a track (a route being drawn) the line is blue. A track with no style gives 0; otherwise
// the result is the style's fill colour with its alpha dropped.
uint32_t i_TrackColour(const qorvLine_C* track)
{
  const qorvVStyle_C* style = track ? track->GetVStyle() : nullptr;
  if (!track)
    return kRouteColour;
  if (!style)
    return 0; // palette colour 0 is drawn by the track handler; the rubber line stays dark
  int r = 0, g = 0, b = 0, a = 0;
  style->GetFColor(r, g, b, a);
  return MapRgb(r, g, b);
}

} // namespace

void DrawPointMarker(MapCanvas_V& canvas, MapPoint_S p, bool selected, bool highlighted)
{
  const uint32_t fill = selected ? MapRgb(128, 0, 0) : highlighted ? MapRgb(189, 222, 252) : MapRgb(255, 255, 255);
  // The square spans p ± 3 on both axes.
  canvas.MarkerRect({p.x - 3, p.y - 3, p.x + 3, p.y + 3}, fill);
}

void MapPathOverlay_C::Reset()
{
  m_points.clear();
  // After the clear, the current position is end(), which DrawRubberLine reads as "no current
  // point".
  m_posCurrent = m_points.end();
  m_mode = kOverlayBack;
  m_pTrack = nullptr;
  m_pDragged = nullptr;
}

void MapPathOverlay_C::i_Append(qorvWayPoint_C* wayPoint, bool current)
{
  // The pixel is computed from the waypoint's stored coordinate through the view at the time of
  // appending; the linked placemark is recorded for CommitEdit.
  m_points.push_back({m_pView->GeoPointToPixel(wayPoint->GetCoord()), wayPoint, i_LinkedPlacemark(wayPoint)});
  if (current)
    m_posCurrent = std::prev(m_points.end());
}

bool MapPathOverlay_C::BeginEdit(qorvLine_C* track, qorvWayPoint_C* dragged, int32_t mode)
{
  Reset();
  m_mode = mode;
  m_pDragged = dragged;
  m_pTrack = track;
  const int level = m_pView->GetZoomLevel();
  // Around a dragged point, only its neighbours at the current zoom level are loaded: at most
  // three points, with the dragged one current. This works without a track and always returns
  // true.
  if (mode == kOverlayAroundPoint && dragged) {
    if (qorvWayPoint_C* prev = dragged->FindPrevAtLevel(level))
      i_Append(prev, false);
    i_Append(dragged, true);
    if (qorvWayPoint_C* next = dragged->GetNextWayPoint(level))
      i_Append(next, false);
    return true;
  }
  if (!track)
    return false;
  zqPtrList_C points;
  // Every waypoint shown at this level, in track order. The dragged one, if among them, becomes
  // current so DrawRubberLine can bend the line around it.
  track->CollectWayPoints(points, false, level);
  for (void* p : points) {
    auto* wayPoint = static_cast<qorvWayPoint_C*>(p);
    i_Append(wayPoint, wayPoint == dragged);
  }
  // False for a track with no points at this level.
  return !m_points.empty();
}

void MapPathOverlay_C::AddPoint(MapPoint_S p, qorvObject_C* snap)
{
  MapPoint_S pos = p;
  qorvPOI_C* placemark = snap ? snap->As<qorvPOI_C>() : nullptr;
  // A placemark on the non-global map the view shows is placed at its map pixel. On any other map
  // its geo point is projected, so a snapped click lands on the placemark itself.
  if (placemark) {
    const qorvMap_C* shown = m_pView->GetMapObject();
    const bool sameMap = shown && !shown->IsGlobal() && placemark->GetMap() == shown;
    if (sameMap) {
      const IntPoint_S mp = placemark->GetMapPoint();
      pos = {mp.m_x, mp.m_y};
    } else {
      pos = m_pView->GeoPointToPixel(placemark->GetGeoPoint());
    }
  }
  // A click on the same pixel as the end being extended is dropped, so no zero-length leg is
  // added. In around-point mode the back end is compared.
  if (!m_points.empty()) {
    const WayPoint_S& end = m_mode == kOverlayFront ? m_points.front() : m_points.back();
    if (end.pos == pos)
      return;
  }
  // New points carry no stored waypoint; CommitEdit creates one for each.
  const WayPoint_S point{pos, nullptr, placemark};
  // Front mode prepends, so the list stays in track order from the first point to the last.
  if (m_mode == kOverlayFront)
    m_points.push_front(point);
  else
    m_points.push_back(point);
}

void MapPathOverlay_C::DrawRubberLine(MapCanvas_V& canvas, MapPoint_S c) const
{
  if (m_points.empty())
    return;
  const uint32_t colour = i_TrackColour(m_pTrack);
  auto line = [&](MapPoint_S a, MapPoint_S b) { canvas.Polyline({a, b}, colour, 3, MapPen::kDot); };
  if (m_mode == kOverlayFront) {
    line(m_points.front().pos, c);
  } else if (m_mode == kOverlayBack) {
    line(m_points.back().pos, c);
  } else if (m_posCurrent != m_points.end()) {
    if (m_posCurrent != m_points.begin())
      line(std::prev(m_posCurrent)->pos, c);
    if (std::next(m_posCurrent) != m_points.end())
      line(c, std::next(m_posCurrent)->pos);
    if (m_pTrack)
      DrawPointMarker(canvas, c, true, false);
  }
}

bool MapPathOverlay_C::CommitEdit()
{
  // Nothing is written for a route drawn without a track or for an empty list.
  if (!m_pTrack || m_points.empty())
    return false;
  PrjDB_C* prj = ObjGetPrjDB(m_pTrack);
  qorvMap_C* map = m_pView->GetMapObject();
  qorvWayPoint_C* last = nullptr;
  for (WayPoint_S& point : m_points) {
    // Stored points stay as they are; only their placemark link is brought in line. A snapped
    // placemark without a link gets one, and a link whose placemark was dropped is deleted.
    if (point.pWayPoint) {
      qorvVP_C* vp = point.pWayPoint->GetFirstVP();
      if (point.pPlacemark && !vp)
        PrjDB_C::AddVPAtWayPoint(prj, point.pPlacemark->GetName(), point.pPlacemark->GetTypeObject(), m_pTrack,
                                 point.pPlacemark, point.pWayPoint);
      else if (!point.pPlacemark && vp)
        vp->Delete();
      last = point.pWayPoint;
      continue;
    }
    const GeoPoint_S coord = m_pView->PixelToGeoPoint(point.pos);
    const IntPoint_S pixel(point.pos.x, point.pos.y);
    // A new point is created after the previous point in list order. One that comes before every
    // stored point (front mode) goes through qorvLine_C::AddWayPoint instead.
    qorvWayPoint_C* made = last ? CreateWayPointInLine(prj, m_pTrack, pixel, coord, map, last)
                                : qorvLine_C::AddWayPoint(prj, m_pTrack, pixel, coord, map);
    // A failed creation ends the edit with false; points created before it stay in the track.
    if (!made)
      return false;
    // Kept so the next new point is placed after this one.
    point.pWayPoint = made;
    if (point.pPlacemark)
      PrjDB_C::AddVPAtWayPoint(prj, point.pPlacemark->GetName(), point.pPlacemark->GetTypeObject(), m_pTrack,
                               point.pPlacemark, made);
    last = made;
  }
  return true;
}
