// MapDrawRegistry_C.h: the layers drawn under the area map's objects, in drawing order.
// Headless map layer; the area map view's raster-map step calls UpdateAll and then
// DrawAll on every paint.  The process-wide registry holds the installed raster maps.
#pragma once

#include <vector>

#include "app/map/CMapDraw.h"

class MapDrawRegistry_C
{
public:
  // The process-wide registry, made on first use with one member, CRMapView's instance.
  static MapDrawRegistry_C* GetInstance();

  explicit MapDrawRegistry_C(std::vector<CMapDraw*> members) : m_members(std::move(members)) {}

  void UpdateAll(const MapDrawWindow_V* window, const GeoPoint_S* centre, int level);
  void DrawAll(MapDrawCanvas_V& canvas);

private:
  std::vector<CMapDraw*> m_members; // not owned
};
