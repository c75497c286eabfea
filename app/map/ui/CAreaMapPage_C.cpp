// CAreaMapPage_C.cpp: the area map window behind the frame's map-view interface
// (CAreaMapPage_C.h).  A raster map's own image is not loaded here yet: every view
// draws on the blank canvas with the installed raster maps underneath.
#include "app/map/ui/CAreaMapPage_C.h"

CAreaMapPage_C::CAreaMapPage_C(wxWindow* parent, qorvMap_C* map) : CMainAreaMapWnd(parent)
{
  SetMapObject(map);
}

void CAreaMapPage_C::SetMapObject(qorvMap_C* map)
{
  m_pMap = map;
  ShowMap(map, std::u16string());
}

void CAreaMapPage_C::ResetState()
{
  GetView().ResetViewState();
}

void CAreaMapPage_C::LoadMapImage()
{
  ShowMap(m_pMap, std::u16string());
}

void CAreaMapPage_C::FitToWindow()
{
  GetView().FitToWindow();
}

void RegisterAreaMapViews()
{
  RegisterMapViewFactory(
    [](wxWindow* parent, qorvMap_C* map) -> wxWindow* { return new CAreaMapPage_C(parent, map); });
}
