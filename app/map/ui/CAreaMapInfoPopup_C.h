// CAreaMapInfoPopup_C.h: the area map view's information popup: the info balloon
// (CObjPopupInfoWnd) placed at a placemark (a 16-pixel square around it) or at the
// pointer over a line, sized by its page (200 x 100, or 400 x 300 for long pages).
// A plain click on an object shows its balloon (every press on the map hides it first);
// with the view option for info tips off the page is only prepared.
// Window layer of the map views (wx); CMainAreaMapWnd owns one and hands it to its view.
#pragma once

#include <wx/gdicmn.h>

#include "app/map/MainAreaMapView_C.h"

class CObjPopupInfoWnd;
class wxWindow;

class CAreaMapInfoPopup_C final : public MapInfoPopup_V
{
public:
  CAreaMapInfoPopup_C(wxWindow* mapWindow, MainAreaMapView_C& view);
  ~CAreaMapInfoPopup_C() override;

  // MapInfoPopup_V
  bool IsVisible() const override;
  qorvObject_C* GetObject() const override;
  void Hide() override;
  // asTip: show the balloon next to the object; otherwise only prepare its page.
  void ShowFor(qorvObject_C* object, bool asTip) override;

  // The info of the view's first selected object: hidden when the balloon already
  // shows it, else shown (or prepared, with the info tip option off).
  void ShowSelectionInfo();
  // The window's mouse: a press and release within 4 pixels, with no tool armed and an
  // object selected under the pointer, is a click that asks for the selection's info.
  void OnLeftDown(const wxPoint& p);
  void OnLeftUp(const wxPoint& p);

  CObjPopupInfoWnd* GetWindow() const { return m_pWnd; }

private:
  bool i_TargetOf(qorvObject_C* object, wxRect& target) const;

  wxWindow* m_pMapWindow;
  MainAreaMapView_C& m_view;
  CObjPopupInfoWnd* m_pWnd;
  wxPoint m_down;
  bool m_bToolAtDown = false;
};
