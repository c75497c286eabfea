// CAreaMapInfoPopup_C.cpp: the area map view's information popup (CAreaMapInfoPopup_C.h).
#include "app/map/ui/CAreaMapInfoPopup_C.h"

#include <cstdlib>

#include <wx/window.h>

#include "app/map/BalloonGeometry.h"
#include "app/map/ObjInfoPage.h"
#include "app/map/ui/CObjPopupInfoWnd.h"
#include "app/shell/ShellApp_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvObject_C.h"
#include "projdb/qorvSchema.h"

namespace
{

constexpr int kTargetHalf = 8;   // the target square around a placemark or the pointer
constexpr int kClickSlack = 4;   // a press and release this close are a click

} // namespace

CAreaMapInfoPopup_C::CAreaMapInfoPopup_C(wxWindow* mapWindow, MainAreaMapView_C& view)
    : m_pMapWindow(mapWindow), m_view(view), m_pWnd(new CObjPopupInfoWnd)
{
  // The balloon and its browser are made on first use: no page process runs for a map
  // that never shows one.
}

CAreaMapInfoPopup_C::~CAreaMapInfoPopup_C()
{
  m_pWnd->HideTip();
  m_pWnd->Destroy();
}

bool CAreaMapInfoPopup_C::IsVisible() const
{
  return m_pWnd->IsActive();
}

qorvObject_C* CAreaMapInfoPopup_C::GetObject() const
{
  return m_pWnd->GetObject();
}

void CAreaMapInfoPopup_C::Hide()
{
  m_pWnd->HideTip();
}

bool CAreaMapInfoPopup_C::i_TargetOf(qorvObject_C* object, wxRect& target) const
{
  wxPoint centre;
  if (object->GetTypeId() == kTypePOI) {
    // A placemark on the shown map when that map is not the global map is drawn by the
    // map itself and gets no balloon.
    const qorvMap_C* map = object->GetMap();
    if (map && map == m_view.GetMapObject() && !map->IsGlobal())
      return false;
    const MapPoint_S p = m_view.GeoPointToPixel(object->GetGeoPoint());
    centre = m_pMapWindow->ClientToScreen(wxPoint(p.x, p.y));
  } else if (object->GetTypeId() == kTypeLine) {
    centre = wxGetMousePosition();
    if (!m_pMapWindow->GetScreenRect().Contains(centre))
      return false;
  } else {
    return false;
  }
  target = wxRect(centre.x - kTargetHalf, centre.y - kTargetHalf, 2 * kTargetHalf, 2 * kTargetHalf);
  return true;
}

void CAreaMapInfoPopup_C::ShowFor(qorvObject_C* object, bool asTip)
{
  if (!object)
    return;
  m_pWnd->RemoveIcon();
  if (!asTip) {
    m_pWnd->SetObject(object);
    if (m_pWnd->CreateBalloon(m_pMapWindow))
      m_pWnd->PrepareObjectPage();
    return;
  }
  wxRect target;
  if (!i_TargetOf(object, target))
    return;
  m_pWnd->HideTip();
  m_pWnd->SetObject(object);
  std::u16string page;
  RenderObjInfoPage(object, page);
  const BalloonPoint_S size = InfoPageContentSize(page);
  m_pWnd->SetContentSize(wxSize(size.x, size.y));
  m_pWnd->ShowTip(m_pMapWindow, target, false);
}

void CAreaMapInfoPopup_C::ShowSelectionInfo()
{
  qorvObject_C* first = m_view.GetFirstSelected();
  if (!first)
    return;
  if (IsVisible() && GetObject() == first) {
    Hide();
    return;
  }
  ShowFor(first, ShellApp_C::Get().GetShowPOIInfoTip());
}

void CAreaMapInfoPopup_C::OnLeftDown(const wxPoint& p)
{
  m_down = p;
  m_bToolAtDown = m_view.IsZoomAreaTool() || m_view.IsAreaSelectTool() || m_view.GetToolKind() != 0;
}

void CAreaMapInfoPopup_C::OnLeftUp(const wxPoint& p)
{
  if (m_bToolAtDown || std::abs(p.x - m_down.x) > kClickSlack || std::abs(p.y - m_down.y) > kClickSlack)
    return;
  qorvObject_C* first = m_view.GetFirstSelected();
  if (!first)
    return;
  const MapRect_S box{p.x - kClickSlack, p.y - kClickSlack, p.x + kClickSlack, p.y + kClickSlack};
  if (m_view.HitTest(box, {p.x, p.y}) == first)
    ShowSelectionInfo();
}
