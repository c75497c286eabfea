// MapPathOverlay_C.h: the points of a path being edited on the area map before anything
// is written: the waypoints around a dragged track point, a track being extended at one
// end, or the clicks of a route being drawn.  Draws the rubber line to the cursor and
// writes an extension into its track.  Headless map layer; each map view owns one.
#pragma once

#include <cstdint>
#include <list>

#include "app/map/MapCanvas_V.h"

class AreaMapWnd_V;
class qorvLine_C;
class qorvObject_C;
class qorvPOI_C;
class qorvWayPoint_C;

struct WayPoint_S {
  MapPoint_S pos;                     // pixel in the window
  qorvWayPoint_C* pWayPoint = nullptr; // the stored point it stands for, or null
  qorvPOI_C* pPlacemark = nullptr;     // a placemark tied to the point, or null
};

// Overlay modes.
enum : int32_t { kOverlayAroundPoint = 0, kOverlayFront = 1, kOverlayBack = 2 };

// The small square marker of a point: dark red selected, light blue highlighted, else
// white, outlined in black, 6 x 6 pixels.
void DrawPointMarker(MapCanvas_V& canvas, MapPoint_S p, bool selected, bool highlighted);

class MapPathOverlay_C
{
public:
  explicit MapPathOverlay_C(AreaMapWnd_V* view) : m_pView(view) {}

  void Reset();
  bool BeginEdit(qorvLine_C* track, qorvWayPoint_C* dragged, int32_t mode);
  // Adds p, or the snap object's position when one is given (a placemark).
  void AddPoint(MapPoint_S p, qorvObject_C* snap);
  // The dotted line from the path to the cursor c.
  void DrawRubberLine(MapCanvas_V& canvas, MapPoint_S c) const;
  bool CommitEdit();
  qorvLine_C* GetTrack() const { return m_pTrack; }
  int GetCount() const { return static_cast<int>(m_points.size()); }
  int32_t GetMode() const { return m_mode; }
  const std::list<WayPoint_S>& GetPoints() const { return m_points; }
  // Forgets every stored object that is about to go (the view calls it on removals).
  void ForgetObjects() { Reset(); }

private:
  void i_Append(qorvWayPoint_C* wayPoint, bool current);

  AreaMapWnd_V* m_pView;
  std::list<WayPoint_S> m_points;
  std::list<WayPoint_S>::iterator m_posCurrent = m_points.end();
  int32_t m_mode = kOverlayBack;
  qorvLine_C* m_pTrack = nullptr;
  qorvWayPoint_C* m_pDragged = nullptr;
};
