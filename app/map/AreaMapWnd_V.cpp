// AreaMapWnd_V.cpp: the map view's base: background, projection set-up, zoom and pan
// commands, the mouse state machine (press, drag past 5 pixels, release cases, double
// clicks) and the paint order.  Headless map layer; the window only forwards events and
// provides the host services.
#include "app/map/AreaMapWnd_V.h"

#include <cstdint>
#include <cstdlib>

#include "app/map/ZoomProjection_C.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"
#include "projdb/qorvMap_C.h"

namespace
{

// A move counts as a drag once either axis differs by at least kMapDragThreshold; both differences
// below it leave a click.
bool i_PastThreshold(MapPoint_S a, MapPoint_S b)
{
  return std::abs(a.x - b.x) >= kMapDragThreshold || std::abs(a.y - b.y) >= kMapDragThreshold;
}

// Only the first %s is replaced; a text without %s comes back unchanged and a second %s stays
// literal.
std::u16string i_Filled(uint32_t id, const std::u16string& value)
{
  std::u16string text = LoadLocalizedString(id).GetText();
  const size_t at = text.find(u"%s");
  if (at != std::u16string::npos)
    text.replace(at, 2, value);
  return text;
}

} // namespace

// Orders the corners whatever way the drag went; e.g. (50, 80, 10, 20) gives {10, 20, 50, 80}.
MapRect_S NormalisedRect(int x1, int y1, int x2, int y2)
{
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

AreaMapWnd_V::AreaMapWnd_V(MapWindowHost_V* host)
    : m_pHost(host), m_pathOverlay(this), m_pProjection(ZoomProjection_C::GetInstance())
{
  // The object starts in the same cleared state a later reset gives; the qualified call names this
  // class's version.
  AreaMapWnd_V::ResetViewState();
}

AreaMapWnd_V::~AreaMapWnd_V() = default;

// The shared projection is not touched, so the next map keeps the old centre and level until
// something fits or zooms.
void AreaMapWnd_V::ResetViewState()
{
  m_pMap = nullptr;
  m_pathOverlay.Reset();
  m_trackPoints.Clear();
  m_bkImage.reset();
  m_bBlank = false;
  m_dragOffset = {};
  m_bViewChanged = m_bZoomAreaTool = m_bAreaSelectTool = m_bAddTool = m_bRouteTool = false;
  m_bObjectMoved = m_bPointDrag = m_bPanned = m_bRubberLineShown = false;
  m_rcView = {};
  m_toolMode = kMapIdle;
  m_pHitWayPoint = nullptr;
  m_hitSegment = 0;
  m_bFitPending = false;
}

// ---- Map and background ----

bool AreaMapWnd_V::SetMapObject(qorvMap_C* map)
{
  m_pMap = map;
  // Only a georeferenced global map is fitted at once; any other map keeps the current view and
  // the call returns false.
  if (map && map->IsGeoReferenced() && map->IsGlobal())
    return ZoomToMapExtent();
  return false;
}

bool AreaMapWnd_V::ZoomToMapExtent()
{
  if (!m_pMap)
    return false;
  m_pMap->SetImageSize(1000, 1000);
  const GeoBounds_S r = m_pMap->GetGeoRect();
  // A map whose rect has no area leaves the view unchanged and returns false.
  if (!r.HasArea())
    return false;
  // An empty view rect is first taken from the host's client area, so BestLevel gets a real width
  // and height.
  if (m_rcView.IsEmpty())
    UpdateViewRect(nullptr);
  i_ShowBounds(r);
  // A fitted map with no image loaded gets the blank background.
  if (IsBkImageEmpty())
    CreateBlankBackground();
  return true;
}

bool AreaMapWnd_V::LoadBackgroundImage(const std::u16string& path, bool keepIfSame,
                                       const RasterImageLoader_V* loader)
{
  // The remembered path stands for the image loaded from it: after a failed load of
  // another path nothing is kept, so asking for the old path loads it again.
  const bool reload = path != m_bkPath || m_bkPath.empty() || !keepIfSame || !m_bkImage;
  if (reload) {
    m_bkImage.reset();
    m_bBlank = false;
    // Without a loader nothing loads, and the call ends as a failed load.
    if (loader)
      m_bkImage = loader->Load(std::filesystem::path(zqStrW_C(path.c_str()).ToUtf8()));
    m_bkPath = m_bkImage ? path : std::u16string();
  }
  if (reload && !m_bkImage) {
    // Only the first failure in a row warns; a successful or kept load clears the flag, so the
    // next failure warns again.
    if (!m_bLoadFailReported) {
      m_bLoadFailReported = true;
      GetShellUi()->MessageBox(i_Filled(2000, path).c_str(), LoadLocalizedString(2001).GetText(),
                               kMbOk | kMbIconWarning);
    }
    return false;
  }
  m_bLoadFailReported = false;
  if (!m_bkImage)
    return false;
  m_bViewChanged = true;
  m_dragOffset = {};
  if (m_pMap)
    m_pMap->SetImageSize(m_bkImage->GetWidth(), m_bkImage->GetHeight());
  OnViewChanged();
  return true;
}

bool AreaMapWnd_V::CreateBlankBackground()
{
  m_bkImage.reset();
  // The blank background holds only when a map is set; with none the call returns false.
  m_bBlank = m_pMap != nullptr;
  m_dragOffset = {};
  OnViewChanged();
  return m_bBlank;
}

// ---- Geometry ----

void AreaMapWnd_V::UpdateViewRect(const MapRect_S* fallback)
{
  MapRect_S r = m_pHost->GetClientRect();
  // A zero-sized client area falls back to the given rect when there is one; otherwise the empty
  // rect is kept.
  if ((r.Width() <= 0 || r.Height() <= 0) && fallback)
    r = *fallback;
  m_rcView = r;
  // Keeps the centre and level and only gives the projection the new view size.
  m_pProjection->SetView(m_pProjection->GetCenterLon(), m_pProjection->GetCenterLat(), m_pProjection->GetLevel(),
                         r.Width(), r.Height());
  m_bViewChanged = true;
  // A fit asked for before the window had a size runs here, on the first non-empty size with a map
  // set.
  if (m_bFitPending && !m_rcView.IsEmpty() && m_pMap) {
    m_bFitPending = false;
    const GeoBounds_S box = i_FitBounds();
    if (box.HasArea())
      i_ShowBounds(box);
  }
}

bool AreaMapWnd_V::IsImagePlaneShown() const
{
  // The image plane is used for a background over a map without geo reference: its pixels are laid
  // out on a plane at kImagePlaneLevel instead.
  return m_bkImage && m_pMap && !m_pMap->IsGeoReferenced();
}

GeoBounds_S AreaMapWnd_V::GetImagePlaneBounds() const
{
  if (!m_bkImage)
    return {};
  // Pixels become degrees at kImagePlaneLevel: x runs east from 0, y runs south as negative
  // latitude, so the image's top-left corner sits at (0, 0).
  const double d = m_pProjection->GetLonPerPixel(kImagePlaneLevel);
  GeoBounds_S box;
  box.SetRect(0.0, 0.0, m_bkImage->GetWidth() * d, -m_bkImage->GetHeight() * d);
  return box;
}

MapPoint_S AreaMapWnd_V::ImagePixelToPixel(double x, double y) const
{
  const double d = m_pProjection->GetLonPerPixel(kImagePlaneLevel);
  // E.g. image pixel (w, h) becomes lon w*d and lat -h*d, then window pixels at the current zoom.
  return GeoPointToPixel(GeoPoint_S(x * d, -y * d, kGeoUnset));
}

void AreaMapWnd_V::PixelToImagePixel(MapPoint_S p, double* x, double* y) const
{
  const double d = m_pProjection->GetLonPerPixel(kImagePlaneLevel);
  // The inverse of ImagePixelToPixel: divides by d and flips the latitude sign back.
  const GeoPoint_S g = PixelToGeoPoint(p);
  *x = g.m_lon / d;
  *y = -g.m_lat / d;
}

GeoPoint_S AreaMapWnd_V::PixelToGeoPoint(MapPoint_S p) const
{
  double lon = 0.0, lat = 0.0;
  // The projection works in view-relative pixels, so the view's top-left is subtracted here and
  // added back in GeoPointToPixel.
  m_pProjection->PixelToGeo(p.x - m_rcView.left, p.y - m_rcView.top, &lon, &lat);
  return GeoPoint_S(lon, lat, kGeoUnset);
}

MapPoint_S AreaMapWnd_V::GeoPointToPixel(const GeoPoint_S& g) const
{
  int x = 0, y = 0;
  m_pProjection->GeoToPixel(g.m_lon, g.m_lat, &x, &y);
  return {x + m_rcView.left, y + m_rcView.top};
}

GeoBounds_S AreaMapWnd_V::PixelRectToGeoBounds(const MapRect_S& r) const
{
  // All four corners are converted and handed to the bounds, not just two opposite ones.
  const GeoPoint_S a = PixelToGeoPoint({r.left, r.top});
  const GeoPoint_S b = PixelToGeoPoint({r.left, r.bottom});
  const GeoPoint_S c = PixelToGeoPoint({r.right, r.bottom});
  const GeoPoint_S d = PixelToGeoPoint({r.right, r.top});
  return GeoBounds_S(a, b, c, d);
}

int AreaMapWnd_V::GetZoomLevel() const { return m_pProjection->GetLevel(); }

// ---- Commands ----

void AreaMapWnd_V::i_ShowBounds(const GeoBounds_S& r)
{
  const GeoPoint_S& lo = r.GetMinPoint();
  const GeoPoint_S& hi = r.GetMaxPoint();
  // Centres on the box's midpoint at the level BestLevel picks for the view size; e.g. lon 10 to
  // 20 and lat 40 to 50 centre at (15, 45).
  const int level = ZoomProjection_C::BestLevel(lo.m_lon, hi.m_lon, lo.m_lat, hi.m_lat, m_rcView.Width(),
                                                m_rcView.Height());
  m_pProjection->SetView((lo.m_lon + hi.m_lon) / 2, (lo.m_lat + hi.m_lat) / 2, level, m_rcView.Width(),
                         m_rcView.Height());
  m_bViewChanged = true;
}

void AreaMapWnd_V::i_PanByOffset()
{
  // The centre's pixel plus m_dragOffset is turned back into the new centre; with no map or a zero
  // offset only the changed flag is set.
  if (m_pMap && !(m_dragOffset == MapPoint_S{})) {
    int x = 0, y = 0;
    m_pProjection->GeoToPixel(m_pProjection->GetCenterLon(), m_pProjection->GetCenterLat(), &x, &y);
    double lon = 0.0, lat = 0.0;
    m_pProjection->PixelToGeo(x + m_dragOffset.x, y + m_dragOffset.y, &lon, &lat);
    m_pProjection->SetView(lon, lat, m_pProjection->GetLevel(), m_rcView.Width(), m_rcView.Height());
  }
  m_bViewChanged = true;
}

void AreaMapWnd_V::ScrollBy(int dx, int dy)
{
  if (dx == 0 && dy == 0)
    return;
  HidePopupTip();
  // A positive dx moves the view centre right, so the map content shifts left.
  m_dragOffset = {dx, dy};
  if (!(m_dragOffset == MapPoint_S{}))
    i_PanByOffset();
  i_Repaint();
}

void AreaMapWnd_V::FitToWindow()
{
  HidePopupTip();
  if (!m_pMap)
    return;
  const GeoBounds_S r = i_FitBounds();
  if (!r.HasArea())
    return;
  if (m_rcView.IsEmpty())
    UpdateViewRect(nullptr);
  // Before the window has a size no level fits: the fit waits for the size.
  m_bFitPending = m_rcView.IsEmpty();
  i_ShowBounds(r);
  i_Repaint();
}

GeoBounds_S AreaMapWnd_V::i_FitBounds() const
{
  // m_pMap must be set; both callers check it first.
  return IsImagePlaneShown() ? GetImagePlaneBounds() : m_pMap->GetGeoRect();
}

void AreaMapWnd_V::OnZoomIn()
{
  // Zoom in stops at kMapMaxLevel and zoom out at 0; both keep the centre.
  if (GetZoomLevel() >= kMapMaxLevel)
    return;
  HidePopupTip();
  m_pProjection->SetView(m_pProjection->GetCenterLon(), m_pProjection->GetCenterLat(), GetZoomLevel() + 1,
                         m_rcView.Width(), m_rcView.Height());
  m_bViewChanged = true;
  i_Repaint();
  OnViewChanged();
}

void AreaMapWnd_V::OnZoomOut()
{
  if (GetZoomLevel() <= 0)
    return;
  HidePopupTip();
  // Runs before the level changes, so an override still sees the old level.
  OnBeforeZoomOut();
  m_pProjection->SetView(m_pProjection->GetCenterLon(), m_pProjection->GetCenterLat(), GetZoomLevel() - 1,
                         m_rcView.Width(), m_rcView.Height());
  m_bViewChanged = true;
  i_Repaint();
  OnViewChanged();
}

void AreaMapWnd_V::ZoomToRect(const MapRect_S& r)
{
  const GeoPoint_S centre = PixelToGeoPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  int level = kMapMaxLevel;
  // An empty rect, such as a click with the zoom tool, zooms straight to kMapMaxLevel around that
  // point.
  if (!r.IsEmpty()) {
    const GeoPoint_S lb = PixelToGeoPoint({r.left, r.bottom});
    const GeoPoint_S rt = PixelToGeoPoint({r.right, r.top});
    level = ZoomProjection_C::BestLevel(lb.m_lon, rt.m_lon, lb.m_lat, rt.m_lat, m_rcView.Width(),
                                        m_rcView.Height());
  }
  m_pProjection->SetView(centre.m_lon, centre.m_lat, level, m_rcView.Width(), m_rcView.Height());
  m_bViewChanged = true;
  i_Repaint();
  OnViewChanged();
}

void AreaMapWnd_V::ToggleZoomAreaTool()
{
  HidePopupTip();
  m_bZoomAreaTool = !m_bZoomAreaTool;
  // The flag and m_toolMode flip together; turning on one area tool does not turn off the other.
  m_toolMode = m_bZoomAreaTool ? kMapZoomArea : kMapIdle;
}

void AreaMapWnd_V::ToggleAreaSelectTool()
{
  HidePopupTip();
  m_bAreaSelectTool = !m_bAreaSelectTool;
  m_toolMode = m_bAreaSelectTool ? kMapAreaSelect : kMapIdle;
}

// ---- Events ----

void AreaMapWnd_V::OnSize()
{
  UpdateViewRect(nullptr);
  i_Repaint();
}

void AreaMapWnd_V::OnKeyDown(MapKey key)
{
  const MapRect_S c = m_pHost->GetClientRect();
  switch (key) {
  // Arrow keys scroll a tenth of the client size; e.g. an 800-pixel-wide window scrolls 80 pixels.
  case MapKey::kLeft: ScrollBy(-c.Width() / 10, 0); break;
  case MapKey::kRight: ScrollBy(c.Width() / 10, 0); break;
  case MapKey::kUp: ScrollBy(0, -c.Height() / 10); break;
  case MapKey::kDown: ScrollBy(0, c.Height() / 10); break;
  case MapKey::kDelete: OnDeleteKey(); break;
  case MapKey::kEnter: OnEnterKey(); break;
  case MapKey::kOther: break;
  }
}

void AreaMapWnd_V::OnLButtonDown(MapPoint_S p)
{
  // Each press starts a new gesture; the mouse stays captured until release, so moves outside the
  // window still arrive.
  m_dragOffset = {};
  m_ptDown = p;
  m_ptLast = p;
  if (m_bZoomAreaTool) {
    m_toolMode = kMapZoomArea;
  } else if (m_bAreaSelectTool) {
    m_toolMode = kMapAreaSelect;
  } else {
    HidePopupTip();
    m_toolMode = kMapPress;
    m_bPanned = false;
  }
  m_bCapture = true;
  m_pHost->CaptureMapMouse();
}

void AreaMapWnd_V::OnMouseMove(MapPoint_S p)
{
  OnMapMouseMove(p);
  // The rubber band follows the mouse while routing or dragging a point, even with no button held.
  if (m_toolMode == kMapRoute || m_toolMode == kMapPointDrag)
    DrawRubberBand(p);
  if (!m_bCapture)
    return;
  if (m_bZoomAreaTool || m_bAreaSelectTool) {
    m_rcRubber = NormalisedRect(m_ptDown.x, m_ptDown.y, p.x, p.y);
    i_Repaint();
  } else if (m_toolMode == kMapObjectDrag) {
    i_Repaint();
    if (m_bObjectMoved)
      HidePopupTip();
    // The object offset is measured from the press point, so it is the total move so far.
    m_dragOffset = {p.x - m_ptDown.x, p.y - m_ptDown.y};
    if (!m_bObjectMoved && i_PastThreshold(p, m_ptDown)) {
      m_bObjectMoved = true;
      i_Repaint();
    }
  } else if (m_toolMode == kMapPress) {
    // The pan step is last minus current: dragging 10 pixels right moves the centre 10 left, so
    // the map follows the hand; steps before the threshold are not applied.
    m_dragOffset = {m_ptLast.x - p.x, m_ptLast.y - p.y};
    if (i_PastThreshold(p, m_ptDown)) {
      m_bPanned = true;
      i_PanByOffset();
      i_Repaint();
    }
  }
  m_ptLast = p;
}

void AreaMapWnd_V::i_ArmAfterTool()
{
  if (m_bAddTool)
    m_toolMode = kMapAddTool;
  if (m_bRouteTool)
    m_toolMode = kMapRoute;
}

void AreaMapWnd_V::OnLButtonUp(MapPoint_S p, bool ctrl, bool shift)
{
  if (!m_bCapture)
    return;
  m_bCapture = false;
  m_pHost->ReleaseMapMouse();
  // The cases are checked in order: an area tool beats a moved object, which beats a pan, and a
  // plain click falls through to selection.
  m_toolMode = kMapIdle;
  if (m_bZoomAreaTool) {
    m_rcRubber = {};
    ZoomToRect(NormalisedRect(m_ptDown.x, m_ptDown.y, p.x, p.y));
    m_bZoomAreaTool = false;
    // The one-shot zoom tool turns off, and an armed add or route tool takes the mouse again;
    // route wins when both are set.
    i_ArmAfterTool();
    UpdateEditButtons();
  } else if (m_bAreaSelectTool) {
    m_rcRubber = {};
    SelectObjectsInRect(NormalisedRect(m_ptDown.x, m_ptDown.y, p.x, p.y));
    m_bAreaSelectTool = false;
  } else if (m_bObjectMoved) {
    m_bObjectMoved = false;
    m_dragOffset = {p.x - m_ptDown.x, p.y - m_ptDown.y};
    EndDragObject(p);
  } else if (m_bPanned) {
    m_bPanned = false;
    // Each move applies only its own step, so the release applies the final step.
    m_dragOffset = {m_ptLast.x - p.x, m_ptLast.y - p.y};
    i_PanByOffset();
    i_Repaint();
    m_ptLast = p;
    i_ArmAfterTool();
  } else if (m_bAddTool) {
    OnToolClick(&p);
    m_bAddTool = false;
  } else if (m_bPointDrag) {
    m_dragOffset = {p.x - m_ptDown.x, p.y - m_ptDown.y};
    // A point drag shorter than the threshold ends without moving the point; the overlay is reset
    // either way.
    if (i_PastThreshold(p, m_ptDown))
      EndDragPoint(&p);
    m_bPointDrag = false;
    m_pathOverlay.Reset();
  } else if (m_bRouteTool) {
    m_toolMode = kMapRoute;
    // In route mode each click adds a point, with the object under it if any, and routing stays
    // on.
    m_pathOverlay.AddPoint(p, SelectObjectAt(p));
    i_Repaint();
  } else {
    NotifySelectionChanged(p, ctrl, shift, true, false);
  }
}

void AreaMapWnd_V::OnLButtonDblClk(MapPoint_S p)
{
  if (m_bRouteTool) {
    m_pathOverlay.AddPoint(p, SelectObjectAt(p));
    // A double click ends the route: with no track under the path it counts as a tool click with
    // no point, otherwise it ends like a point drag.
    if (!m_pathOverlay.GetTrack())
      OnToolClick(nullptr);
    else
      EndDragPoint(nullptr);
    m_bRouteTool = false;
    m_pathOverlay.Reset();
    return;
  }
  // Elsewhere a double click recentres on the point and zooms in one level; at kMapMaxLevel only
  // the recentre happens.
  const GeoPoint_S g = PixelToGeoPoint(p);
  m_pProjection->SetView(g.m_lon, g.m_lat, GetZoomLevel(), m_pProjection->GetWidth(), m_pProjection->GetHeight());
  m_bViewChanged = true;
  OnZoomIn();
  i_Repaint();
}

void AreaMapWnd_V::OnRButtonDblClk(MapPoint_S p)
{
  const GeoPoint_S g = PixelToGeoPoint(p);
  // A right double click recentres and zooms out one level; at level 0 only the recentre happens.
  m_pProjection->SetCentre(g.m_lon, g.m_lat);
  m_bViewChanged = true;
  OnZoomOut();
  i_Repaint();
}

void AreaMapWnd_V::DrawView(MapCanvas_V& canvas)
{
  // Nothing is painted, not even the background colour, while the background is empty.
  if (IsBkImageEmpty())
    return;
  const MapRect_S r = m_pHost->GetClientRect();
  canvas.FillRect(r, kMapBackColour);
  if (m_bBlank && m_pMap && !m_pMap->IsGlobal())
    canvas.FillRect(r, kMapBlankColour);
  if (IsImagePlaneShown()) {
    i_DrawImagePlane(canvas);
  } else {
    if (m_bkImage && m_pMap && !m_pMap->IsGlobal()) {
      const MapPoint_S a = GeoPointToPixel(m_pMap->GetGeoRect().GetMinPoint());
      const MapPoint_S b = GeoPointToPixel(m_pMap->GetGeoRect().GetMaxPoint());
      // The min and max corners go through min and abs, so the box is drawn the right way up
      // whatever direction the projection's y runs.
      canvas.StretchImage(*m_bkImage, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                          std::abs(b.y - a.y));
    }
    DrawRasterMaps(canvas, r);
  }
  DrawObjects(canvas, r);
  DrawSelected(canvas, r);
  // A full paint wipes any rubber line, so its flag is cleared after objects and selection are
  // drawn.
  m_bRubberLineShown = false;
}

void AreaMapWnd_V::i_DrawImagePlane(MapCanvas_V& canvas)
{
  const MapPoint_S a = ImagePixelToPixel(0, 0);
  const MapPoint_S b = ImagePixelToPixel(m_bkImage->GetWidth(), m_bkImage->GetHeight());
  // Far off the window the corners may sit at the ends of the int range: their distance
  // is taken in 64 bits, and a box wider than an int can say is not drawn.
  const int64_t w = int64_t(b.x) - a.x, h = int64_t(b.y) - a.y;
  // E.g. corners at x = -2,000,000,000 and 2,000,000,000 give w = 4,000,000,000, over INT32_MAX,
  // so nothing is drawn; an inverted or empty box is skipped too.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
    return;
  canvas.StretchImage(*m_bkImage, a.x, a.y, static_cast<int>(w), static_cast<int>(h));
}

void AreaMapWnd_V::i_DrawRubberLine(MapPoint_S p)
{
  // Only stores the point and sets the flag; the host draws the line when told it moved.
  m_ptRubber = p;
  m_bRubberLineShown = true;
  m_pHost->RubberLineMoved();
}
