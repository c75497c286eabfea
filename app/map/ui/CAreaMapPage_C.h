// CAreaMapPage_C.h: the area map window as the main frame's map view: one per map of
// the project, the current one shown as the "Track Editor" page.  Window layer of the
// map views; RegisterAreaMapViews hands the frame its factory.
#pragma once

#include "app/map/ui/CMainAreaMapWnd.h"
#include "app/shell/ui/CAreaMapView_V.h"

class CAreaMapPage_C final : public CMainAreaMapWnd, public CAreaMapView_V
{
public:
  CAreaMapPage_C(wxWindow* parent, qorvMap_C* map);

  // CAreaMapView_V
  void SetMapObject(qorvMap_C* map) override;
  qorvMap_C* GetCurMap() const override { return m_pMap; }
  void ResetState() override;
  void LoadMapImage() override;
  void FitToWindow() override;
  void HidePopups() override;

private:
  qorvMap_C* m_pMap = nullptr;
};

// Registers the map views' factory with the main frame (start-up, before the frame).
void RegisterAreaMapViews();
