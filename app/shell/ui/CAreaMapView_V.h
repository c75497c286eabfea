// CAreaMapView_V.h: what the main frame and the document ask of an area map view (the
// "Track Editor" page of the left tab container), and the factory the map layer
// registers to make one per raster map.  Shell window layer; until a factory is
// registered the frame makes placeholder views.  UI thread only.
#pragma once

#include <functional>

class qorvMap_C;
class wxWindow;

class CAreaMapView_V
{
public:
  virtual ~CAreaMapView_V() = default;
  // The map the view shows (null: none yet).
  virtual void SetMapObject(qorvMap_C* map) = 0;
  virtual qorvMap_C* GetCurMap() const = 0;
  // Forgets modes, selection and zoom.
  virtual void ResetState() {}
  // Gives the view its background: the global map zooms to its extent on a blank
  // background, a raster map loads its image.
  virtual void LoadMapImage() {}
  virtual void FitToWindow() {}
  // Hides the view's popup info window and tip (a dialog is opening).
  virtual void HidePopups() {}
};

// Makes a view for map inside parent; the window must also be a CAreaMapView_V.
using MapViewFactory = std::function<wxWindow*(wxWindow* parent, qorvMap_C* map)>;
void RegisterMapViewFactory(MapViewFactory factory);
// A view from the registered factory, else a placeholder view; never null.
wxWindow* CreateMapView(wxWindow* parent, qorvMap_C* map);
