// CAreaMapPage_C.cpp: the area map window behind the frame's map-view interface
// (CAreaMapPage_C.h).  A map of the project's own images shows its full image, put
// together from the project's image grid; the global map draws on the blank canvas with
// the installed raster maps underneath.
#include "app/map/ui/CAreaMapPage_C.h"

#include "app/map/ImageGrid.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"

namespace
{

// The full image of a project map ("Gfull" of its grid); empty for the global map.
std::u16string i_MapImagePath(const qorvMap_C* map)
{
  if (!map || map->IsGlobal())
    return {};
  return LoadImageGridFull(PrjMgr_C::GetInstance(), map).u16string();
}

} // namespace

CAreaMapPage_C::CAreaMapPage_C(wxWindow* parent, qorvMap_C* map) : CMainAreaMapWnd(parent)
{
  SetMapObject(map);
}

void CAreaMapPage_C::SetMapObject(qorvMap_C* map)
{
  m_pMap = map;
  ShowMap(map, i_MapImagePath(map));
}

void CAreaMapPage_C::ResetState()
{
  GetView().ResetViewState();
}

void CAreaMapPage_C::LoadMapImage()
{
  ShowMap(m_pMap, i_MapImagePath(m_pMap));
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
