// MapDrawRegistry_C.cpp: the under-object layers, called in array order.
#include "app/map/MapDrawRegistry_C.h"

#include "app/map/CRMapView.h"

MapDrawRegistry_C* MapDrawRegistry_C::GetInstance()
{
  // Built on the first call only, holding one member; every later call returns the same registry.
  static MapDrawRegistry_C s_registry({CRMapView::GetInstance()});
  return &s_registry;
}

void MapDrawRegistry_C::UpdateAll(const MapDrawWindow_V* window, const GeoPoint_S* centre, int level)
{
  // Members are updated in array order; DrawAll paints in that order, so later members cover
  // earlier ones.
  for (CMapDraw* member : m_members)
    member->Update(window, centre, level);
}

void MapDrawRegistry_C::DrawAll(MapDrawCanvas_V& canvas)
{
  for (CMapDraw* member : m_members)
    member->Draw(canvas);
}
