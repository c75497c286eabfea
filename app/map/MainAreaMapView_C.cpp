// MainAreaMapView_C.cpp: the area map view's display, hover, hit testing, selection and
// bus reactions.  Headless map layer over the project objects, the object handlers and
// the bus; selected and hovered objects are dropped as soon as the project says they
// were removed, so nothing freed is ever drawn or handed to a command.
#include "app/map/MainAreaMapView_C.h"

#include <algorithm>
#include <unordered_map>

#include "app/map/CRMapView.h"
#include "app/map/MapDrawList_C.h"
#include "app/map/MapDrawRegistry_C.h"
#include "app/map/MapEvents.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/qorvObjHdl_V.h"
#include "app/map/GoogleMapView_C.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellApp_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/util/GeoCoord_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Half sides in pixels. 4 gives the box for hover and press hit tests; 8 gives the box for
// snapping to a placemark and also its largest accepted distance.
constexpr int kHitHalf = 4;
constexpr int kSnapHalf = 8;
constexpr uint32_t kLabelBlue = MapRgb(0, 0, 128);
constexpr uint32_t kLabelRed = MapRgb(128, 0, 0);
constexpr int32_t kEventBackgroundChanged = 18;
constexpr int32_t kEventViewChanged = 12;

// Bus callback. user is the view registered in the constructor, and the callback always returns 0.
int32_t i_OnBus(int32_t sender, int32_t code, void* data, void* user)
{
  static_cast<MainAreaMapView_C*>(user)->OnNotify(sender, code, data);
  return 0;
}

uint8_t i_Type(const qorvObject_C* o) { return o ? o->GetTypeId() : 0; }

bool i_IsPoint(const qorvObject_C* o) { return i_Type(o) == kTypeWayPoint; }

// The placemark hangs on a track (through the paint's index while one is built).
bool i_TiedToTrack(const TrackPlacemarkIndex_C& index, qorvObject_C* object)
{
  auto* poi = object->As<qorvPOI_C>();
  if (!poi)
    return false;
  // The index exists only during DrawObjects. Outside painting, each call asks the placemark for
  // its VPs.
  if (index.IsBuilt())
    return index.IsTied(poi->GetId());
  zqPtrList_C vps;
  return poi->ListVPs(vps) > 0;
}

// Events that change no track: the points the view remembers stay.
bool i_LeavesTracksAlone(int32_t code)
{
  // OnNotify keeps m_trackPoints for these codes and clears it for every other code.
  switch (code) {
  case kNotifyPhotoListChanged:
  case kNotifyPhotoSelected:
  case kNotifyMediaChanged:
  case kNotifyMediaSelected:
  case kNotifyPlacemarkSelected:
  case kNotifyTrackSelected:
  case kNotifyDistanceUnit:
  case kNotifyCursorPos:
  case kNotifyDispTimeZone:
  case kNotifyPhotoPopup:
  case kNotifyDestReloaded: return true;
  default: return false;
  }
}

// Square box of half side half around p. For example, p = (100, 50) with half 4 gives (96, 46,
// 104, 54).
MapRect_S i_Box(MapPoint_S p, int half) { return {p.x - half, p.y - half, p.x + half, p.y + half}; }

const ShellApp_C& i_App() { return ShellApp_C::Get(); }

} // namespace

MainAreaMapView_C::MainAreaMapView_C(MapWindowHost_V* host) : AreaMapWnd_V(host)
{
  // m_hubId is also the sender of this view's broadcasts, which OnNotify uses to skip them.
  m_hubId = NotifyHub_C::GetInstance()->AddListener(i_OnBus, this);
}

// Unregistering here ensures the bus never calls a destroyed view.
MainAreaMapView_C::~MainAreaMapView_C() { NotifyHub_C::GetInstance()->RemoveListener(m_hubId); }

PrjDB_C* MainAreaMapView_C::GetProject() const
{
  // Uses the view's own project when one is set, otherwise the manager's.
  return m_pPrj ? m_pPrj : PrjMgr_C::GetInstance()->GetPrjDB();
}

const qorvMap_C* MainAreaMapView_C::i_QueryMap() const
{
  // Queries for the global map pass no map; a raster map passes itself.
  return m_pMap && m_pMap->IsGlobal() ? nullptr : m_pMap;
}

// Besides the base reset, this clears the hit cache, the hover, the selection and the tool kind.
void MainAreaMapView_C::ResetViewState()
{
  AreaMapWnd_V::ResetViewState();
  m_trackHits.Clear();
  m_pHoverObject = nullptr;
  m_selection.clear();
  m_toolKind = 0;
}

// Drops every pointer the view holds into track data, and the overlay. The selection is dropped
// only when selectionToo is set.
void MainAreaMapView_C::i_Forget(bool selectionToo)
{
  m_pHoverObject = nullptr;
  m_pHitWayPoint = nullptr;
  m_trackHits.Clear();
  m_trackPoints.Clear();
  m_pathOverlay.Reset();
  m_bPointDrag = false;
  if (selectionToo)
    m_selection.clear();
}

// ---- Visibility and painting ----

bool MainAreaMapView_C::IsObjectShown(qorvObject_C* object) const
{
  // Null and deleted objects are hidden. Calibration points show only when that option is on and
  // they belong to this map. Placemarks show when external placemarks are shown or they belong to
  // this map. Type id 16 is never shown, and every other type is shown.
  if (!object || object->IsDeleted())
    return false;
  const uint8_t type = object->GetTypeId();
  if (type == kTypeCtrlPoint) {
    auto* point = object->As<qorvCtrlPoint_C>();
    return i_App().GetShowCalibPoint() && point && m_pMap && point->GetMapId() == m_pMap->GetId();
  }
  if (type == kTypePOI)
    return i_App().GetShowExternalPOI() || object->GetMapOrGlobal() == m_pMap;
  return type != 16;
}

bool MainAreaMapView_C::i_PlainDraw(qorvObject_C* object) const
{
  // The first selected object and, during a hover paint, the hovered object are left out because
  // i_DrawObjects draws them later on top. Placemarks tied to a track are left out as well.
  if (!object || object == GetFirstSelected() || (m_bHoverPaint && object == m_pHoverObject))
    return false;
  return IsObjectShown(object) && !i_TiedToTrack(m_trackPlacemarks, object);
}

bool MainAreaMapView_C::i_Labelled(qorvObject_C* object) const
{
  if (!object || object == GetFirstSelected() || (m_bHoverPaint && object == m_pHoverObject))
    return false;
  const uint8_t type = object->GetTypeId();
  // Calibration points and tracks get no label in the plain pass.
  if (type == kTypeCtrlPoint || type == kTypeLine)
    return false;
  return !i_TiedToTrack(m_trackPlacemarks, object);
}

void MainAreaMapView_C::i_DrawOne(MapCanvas_V& canvas, qorvObject_C* object, MapPoint_S offset, bool first,
                                  bool second)
{
  // Nothing is drawn when no handler is created for the object.
  if (auto hdl = CreateObjHdl(object))
    hdl->DrawMarker(*this, canvas, offset, first, second);
}

void MainAreaMapView_C::i_DrawLabel(MapCanvas_V& canvas, qorvObject_C* object, MapPoint_S offset, int font,
                                    uint32_t colour)
{
  if (auto hdl = CreateObjHdl(object))
    hdl->DrawLabel(*this, canvas, offset, font, font, colour);
}

void MainAreaMapView_C::Paint(MapCanvas_V& canvas)
{
  // Painting is skipped while the view is inactive or a command holds it busy.
  if (!m_bActive || m_bBusy)
    return;
  // The first paint computes the view rectangle before drawing.
  if (m_bFirstPaint)
    UpdateViewRect(nullptr);
  DrawView(canvas);
  if (m_bRubberLineShown)
    DrawRubberLine(canvas);
  // A picture without geo-reference has no place the map page could follow.
  if (m_bViewChanged && !IsImagePlaneShown())
    FollowAreaMapView(*m_pProjection);
  m_bViewChanged = false;
  m_bFirstPaint = false;
}

void MainAreaMapView_C::DrawRasterMaps(MapCanvas_V& canvas, const MapRect_S&)
{
  // Gives the draw registry the client size of the view.
  struct Window_C final : MapDrawWindow_V {
    MapRect_S r;
    void GetClientSize(int* w, int* h) const override
    {
      *w = r.Width();
      *h = r.Height();
    }
  } window;
  window.r = GetClientRect();
  const GeoPoint_S centre(m_pProjection->GetCenterLon(), m_pProjection->GetCenterLat(), kGeoUnset);
  MapDrawRegistry_C& registry = *MapDrawRegistry_C::GetInstance();
  // Every paint updates all registered raster layers with the client size, the projection centre
  // and the zoom level before drawing them.
  registry.UpdateAll(&window, &centre, GetZoomLevel());
  registry.DrawAll(canvas);
}

void MainAreaMapView_C::DrawObjects(MapCanvas_V& canvas, const MapRect_S& r)
{
  // Through a list of the paint's calls: what later calls paint over, and what lies
  // outside the window, is never drawn.
  MapDrawList_C list;
  PrjDB_C* prj = GetProject();
  // The tied-placemark index is built for this paint only and cleared afterwards.
  m_trackPlacemarks.Build(prj ? prj->GetDB() : nullptr);
  i_DrawObjects(list, r);
  m_trackPlacemarks.Clear();
  list.DrawOnto(canvas, GetClientRect());
}

void MainAreaMapView_C::i_DrawObjects(MapCanvas_V& canvas, const MapRect_S& r)
{
  PrjDB_C* prj = GetProject();
  if (!m_pMap || !prj)
    return;
  // Drawing order, later on top: plain tracks, labels of plain points, plain markers, the rest of
  // the selection, the first selected with its label, and the hover in red.
  const GeoBounds_S area = PixelRectToGeoBounds(r);
  const int level = GetZoomLevel();
  zqPtrList_C tracks;
  ObjTypeSet_S lineType;
  lineType.Add(kTypeLine);
  prj->ListObjectsInArea(tracks, i_QueryMap(), area, lineType, nullptr, level);
  std::vector<qorvLine_C*> plain;
  for (void* o : tracks) {
    if (i_PlainDraw(static_cast<qorvObject_C*>(o)))
      plain.push_back(static_cast<qorvLine_C*>(o));
  }
  const std::vector<bool> hidden = i_HiddenLines(plain);
  for (size_t i = 0; i < plain.size(); ++i)
    qorvLineHdl_C(plain[i]).DrawTrack(*this, canvas, false, !hidden[i]);
  zqPtrList_C others;
  ObjTypeSet_S pointTypes;
  pointTypes.Add(kTypePOI);
  if (i_App().GetShowCalibPoint())
    pointTypes.Add(kTypeCtrlPoint);
  prj->ListObjectsInArea(others, i_QueryMap(), area, pointTypes, nullptr, level);
  for (void* o : others) {
    if (i_Labelled(static_cast<qorvObject_C*>(o)))
      i_DrawLabel(canvas, static_cast<qorvObject_C*>(o), {}, 2, kLabelBlue);
  }
  for (void* o : others) {
    if (i_PlainDraw(static_cast<qorvObject_C*>(o)))
      i_DrawOne(canvas, static_cast<qorvObject_C*>(o), {}, false, false);
  }
  // Every selected object after the first is drawn in the selected style.
  for (size_t i = 1; i < m_selection.size(); ++i)
    i_DrawOne(canvas, m_selection[i], {}, true, false);
  qorvObject_C* first = GetFirstSelected();
  // A selected track is left out during a point drag.
  if (first && IsObjectShown(first) && !(i_Type(first) == kTypeLine && m_toolMode == kMapPointDrag)) {
    // The drag offset applies only once the object has actually moved.
    const MapPoint_S offset = m_bObjectMoved ? m_dragOffset : MapPoint_S{};
    i_DrawOne(canvas, first, offset, true, true);
    if (i_Type(first) != kTypeLine && i_Type(first) != kTypeWayPoint)
      i_DrawLabel(canvas, first, offset, 3, kLabelBlue);
  }
  if (m_bHoverPaint && IsObjectShown(m_pHoverObject)) {
    // A hovered object other than the first selected, or any hovered way point, gets its marker
    // and a red label. A hovered selected track gets only the red label.
    if (m_pHoverObject != first || i_IsPoint(m_pHoverObject)) {
      i_DrawOne(canvas, m_pHoverObject, {}, false, false);
      i_DrawLabel(canvas, m_pHoverObject, {}, 3, kLabelRed);
    } else if (i_Type(m_pHoverObject) == kTypeLine) {
      i_DrawLabel(canvas, m_pHoverObject, {}, 3, kLabelRed);
    }
  }
}

// Tracks drawn in this order whose line a later one hides: a later solid line through the
// same points (of any colour) at the same width paints every pixel of theirs again.
std::vector<bool> MainAreaMapView_C::i_HiddenLines(const std::vector<qorvLine_C*>& lines)
{
  std::vector<bool> hidden(lines.size(), false);
  std::vector<TrackShape_S> shapes(lines.size());
  std::unordered_multimap<uint64_t, size_t> solid;
  // Walks from last to first, so each line is compared only with lines drawn after it. For
  // example, with lines A, B and C, where C is solid with A's pixels, C is recorded at i = 2 and A
  // is found hidden at i = 0.
  for (size_t i = lines.size(); i-- > 0;) {
    // A line without a shape is neither hidden nor able to hide another line.
    if (!qorvLineHdl_C(lines[i]).GetShape(*this, shapes[i]))
      continue;
    const uint64_t key = shapes[i].Hash();
    const auto [from, to] = solid.equal_range(key);
    // The hash narrows the candidates; SamePixels decides.
    if (std::any_of(from, to, [&](const auto& e) { return shapes[e.second].SamePixels(shapes[i]); })) {
      hidden[i] = true;
      continue;
    }
    // Only solid lines hide earlier ones, and a line already found hidden is not recorded.
    if (shapes[i].m_solid)
      solid.emplace(key, i);
  }
  return hidden;
}

void MainAreaMapView_C::DrawSelected(MapCanvas_V& canvas, const MapRect_S&)
{
  // Draws the overlay's track highlighted while the overlay holds any points.
  if (m_pMap && m_pathOverlay.GetCount() > 0 && m_pathOverlay.GetTrack())
    i_DrawOne(canvas, m_pathOverlay.GetTrack(), {}, false, true);
}

void MainAreaMapView_C::DrawObject(MapCanvas_V& canvas, qorvObject_C* object, bool withLabel, bool highlighted)
{
  // A highlighted object gets its marker and then the larger label. Otherwise the optional smaller
  // label is drawn before the marker.
  if (highlighted) {
    i_DrawOne(canvas, object, {}, false, false);
    i_DrawLabel(canvas, object, {}, 3, kLabelBlue);
    return;
  }
  if (withLabel)
    i_DrawLabel(canvas, object, {}, 2, kLabelBlue);
  i_DrawOne(canvas, object, {}, false, false);
}

void MainAreaMapView_C::DrawRubberLine(MapCanvas_V& canvas) const
{
  m_pathOverlay.DrawRubberLine(canvas, m_ptRubber);
}

void MainAreaMapView_C::i_HoverPaint()
{
  // The flag is on only for the synchronous PaintNow. During that paint the plain passes skip the
  // hovered object and i_DrawObjects draws it in red.
  m_bHoverPaint = true;
  m_pHost->PaintNow();
  m_bHoverPaint = false;
}

// ---- Hit testing ----

qorvObject_C* MainAreaMapView_C::HitTest(const MapRect_S& box, MapPoint_S p)
{
  // Each call starts with no hit way point.
  m_pHitWayPoint = nullptr;
  PrjDB_C* prj = GetProject();
  if (!m_pMap || !prj)
    return nullptr;
  ObjTypeSet_S types;
  if (i_App().GetShowCalibPoint())
    types.Add(kTypeCtrlPoint);
  types.Add(kTypePOI);
  types.Add(kTypeLine);
  zqPtrList_C found;
  prj->ListObjectsInArea(found, i_QueryMap(), PixelRectToGeoBounds(box), types, nullptr, GetZoomLevel());
  // A hit counts up to half the box's width from p.
  const double half = box.Width() / 2.0;
  qorvObject_C* selectedTrack = i_Type(GetFirstSelected()) == kTypeLine ? GetFirstSelected() : nullptr;
  double trackDist = -1.0;
  // The distance to a shown selected track is measured first. When it lies within reach,
  // placemarks and points are skipped so that the track stays grabbable.
  if (selectedTrack && IsObjectShown(selectedTrack))
    trackDist = i_HitDistance(selectedTrack, *CreateObjHdl(selectedTrack), box, p);
  qorvObject_C* best = nullptr;
  double bestDist = 0.0;
  for (void* o : found) {
    auto* object = static_cast<qorvObject_C*>(o);
    auto hdl = IsObjectShown(object) ? CreateObjHdl(object) : nullptr;
    if (!hdl)
      continue;
    const double d = i_HitDistance(object, *hdl, box, p);
    if (d < 0.0 || d > half)
      continue;
    const bool pointLike = i_Type(object) != kTypeLine;
    if (pointLike && trackDist >= 0.0 && trackDist < half)
      continue;
    // The nearest object wins, but a point-like object replaces a track even when it is farther
    // away.
    if (!best || d < bestDist || (pointLike && i_Type(best) == kTypeLine)) {
      best = object;
      bestDist = d;
    }
  }
  // A hit track resolves to its way point under the pointer when there is one, and that point is
  // returned instead of the track.
  if (i_Type(best) == kTypeLine) {
    m_pHitWayPoint = m_trackHits.PickWayPoint(*this, static_cast<qorvLine_C*>(best), box, p);
    m_hitSegment = 0;
    if (m_pHitWayPoint)
      return m_pHitWayPoint;
  }
  return best;
}

double MainAreaMapView_C::i_HitDistance(qorvObject_C* object, qorvObjHdl_V& hdl, const MapRect_S& box, MapPoint_S p)
{
  // Tracks are measured through the hit cache, other objects by their handler. A negative distance
  // means a miss.
  if (i_Type(object) == kTypeLine)
    return m_trackHits.HitTest(*this, static_cast<qorvLine_C*>(object), box, p);
  return hdl.HitTest(*this, box, p);
}

qorvObject_C* MainAreaMapView_C::SelectObjectAt(MapPoint_S p)
{
  PrjDB_C* prj = GetProject();
  if (!m_pMap || !prj)
    return nullptr;
  // Only placemarks within the 8-pixel box and at most 8 pixels away are found, and the nearest
  // one wins.
  const MapRect_S box = i_Box(p, kSnapHalf);
  ObjTypeSet_S types;
  types.Add(kTypePOI);
  zqPtrList_C found;
  prj->ListObjectsInArea(found, i_QueryMap(), PixelRectToGeoBounds(box), types, nullptr, GetZoomLevel());
  qorvObject_C* best = nullptr;
  double bestDist = 0.0;
  for (void* o : found) {
    auto* object = static_cast<qorvObject_C*>(o);
    if (!IsObjectShown(object))
      continue;
    const double d = qorvPOIHdl_C(object).HitTest(*this, box, p);
    if (d < 0.0 || d > kSnapHalf)
      continue;
    if (!best || d < bestDist) {
      best = object;
      bestDist = d;
    }
  }
  return best;
}

void MainAreaMapView_C::OnMapMouseMove(MapPoint_S p)
{
  // Hover is tracked only with a project open, no capture, no area tool, no pan, no add or route
  // tool, and no moved object. The cursor tip is still updated for the add and route tools and for
  // a moved object.
  const bool free = i_ProjectOpen() && !m_bCapture && !m_bAreaSelectTool && !m_bZoomAreaTool && !m_bPanned;
  if (!free) {
    if (m_bAddTool || m_bRouteTool || m_bObjectMoved)
      i_FormatCursorTip(p);
    return;
  }
  if (!m_bAddTool && !m_bRouteTool && !m_bObjectMoved) {
    qorvObject_C* before = m_pHoverObject;
    m_pHoverObject = HitTest(i_Box(p, kHitHalf), p);
    if (m_pHoverObject) {
      i_HoverPaint();
      m_toolMode = kMapHover;
    } else {
      m_toolMode = kMapIdle;
      // A repaint is needed only to clear a hover that existed before.
      if (before)
        i_Repaint();
    }
  }
  i_FormatCursorTip(p);
}

void MainAreaMapView_C::i_FormatCursorTip(MapPoint_S p)
{
  // There is no tip without a background image or while the image plane is shown.
  if (IsBkImageEmpty() || IsImagePlaneShown())
    return;
  const GeoPoint_S g = PixelToGeoPoint(p);
  // The coordinate pattern is chosen by whether the lat-long unit setting is non-zero.
  const bool decimal = GetAppLatLongUnit() != 0;
  const std::string pattern = decimal ? "%c\xC2\xB0" : "%D\xC2\xB0%M'%S\"%H";
  GeoCoord_C lat(g.m_lat, 2, pattern);
  GeoCoord_C lon(g.m_lon, 1, pattern);
  const std::u16string text = std::u16string(LoadLocalizedString(241).GetText()) + u" " +
                              zqStrW_C::FromUtf8(lat.GetText().GetText()).GetText() + u" \t " +
                              LoadLocalizedString(242).GetText() + u" " +
                              zqStrW_C::FromUtf8(lon.GetText().GetText()).GetText() + u"            ";
  // The status text is set only when it differs from the last tip.
  if (text == m_cursorTip)
    return;
  m_cursorTip = text;
  m_pHost->SetStatusText(32810, text);
}

// ---- Selection ----

void MainAreaMapView_C::i_Single(qorvObject_C* object)
{
  m_selection.clear();
  m_selection.push_back(object);
}

void MainAreaMapView_C::i_ShiftRange(qorvObject_C* object)
{
  auto* a = static_cast<qorvWayPoint_C*>(GetFirstSelected());
  auto* b = static_cast<qorvWayPoint_C*>(object);
  zqTime_S ta, tb;
  double speed = 0.0;
  a->GetGPSLogData(ta, speed);
  b->GetGPSLogData(tb, speed);
  // The point with the smaller GPS time count is the start of the walk. The clicked object comes
  // first in the new selection, so it becomes the first selected.
  qorvWayPoint_C* from = ta.GetCount() <= tb.GetCount() ? a : b;
  qorvWayPoint_C* to = from == a ? b : a;
  const int level = GetZoomLevel();
  std::vector<qorvObject_C*> range{object};
  // Walk forward from the earlier point; when the later one is not ahead along the
  // track, walk backward from it instead.
  std::vector<qorvWayPoint_C*> walked;
  bool reached = false;
  for (qorvWayPoint_C* w = from; w; w = w->GetNextWayPoint(level)) {
    walked.push_back(w);
    if (w == to) {
      reached = true;
      break;
    }
  }
  // When the forward walk from the earlier point misses the later one, the walk runs from the
  // later point toward the earlier one. If that walk also never meets it, every point from the
  // later one onward is taken.
  if (!reached) {
    walked.clear();
    for (qorvWayPoint_C* w = to; w; w = w->GetNextWayPoint(level)) {
      walked.push_back(w);
      if (w == from)
        break;
    }
  }
  for (qorvWayPoint_C* w : walked) {
    if (w != object)
      range.push_back(w);
  }
  m_selection = std::move(range);
}

bool MainAreaMapView_C::SelectObject(qorvObject_C* object, bool ctrl, bool shift, bool centre)
{
  // Null clears the selection and the popup. A hidden object is refused with false.
  if (!object) {
    HidePopupTip();
    m_selection.clear();
    m_toolMode = kMapIdle;
    i_Repaint();
    return true;
  }
  if (!IsObjectShown(object))
    return false;
  qorvObject_C* first = GetFirstSelected();
  if (!first) {
    i_Single(object);
  } else if (shift) {
    // Shift selects a range along one track; any other Shift press selects the object alone.
    const bool sameTrack = i_IsPoint(first) && i_IsPoint(object) &&
                           static_cast<qorvWayPoint_C*>(first)->GetLineId() ==
                               static_cast<qorvWayPoint_C*>(object)->GetLineId();
    if (sameTrack)
      i_ShiftRange(object);
    else
      i_Single(object);
  } else if (ctrl) {
    // Ctrl toggles the object in or out only when it is the same kind (way point or not) and on
    // the same track. An added object goes to the front and becomes the first selected. A mixed
    // Ctrl press selects the object alone.
    const bool mixed = i_IsPoint(first) != i_IsPoint(object) ||
                       (i_IsPoint(first) && static_cast<qorvWayPoint_C*>(first)->GetLineId() !=
                                                static_cast<qorvWayPoint_C*>(object)->GetLineId());
    if (mixed) {
      i_Single(object);
    } else {
      auto at = std::find(m_selection.begin(), m_selection.end(), object);
      if (at != m_selection.end())
        m_selection.erase(at);
      else
        m_selection.insert(m_selection.begin(), object);
    }
  } else {
    i_Single(object);
  }
  m_toolMode = kMapHover;
  if (centre)
    CentreOnSelection();
  else
    i_Repaint();
  return true;
}

void MainAreaMapView_C::CentreOnSelection()
{
  qorvObject_C* first = GetFirstSelected();
  if (!first)
    return;
  GeoPoint_S coord;
  const uint8_t type = first->GetTypeId();
  if (type == kTypeLine) {
    zqPtrList_C points;
    static_cast<qorvLine_C*>(first)->CollectWayPoints(points, false, GetZoomLevel());
    // A track is centred on the midpoint of its first two way points at the current zoom level, so
    // it needs at least two.
    if (points.GetCount() < 2)
      return;
    const GeoPoint_S a = static_cast<qorvWayPoint_C*>(points.GetAt(0))->GetCoord();
    const GeoPoint_S b = static_cast<qorvWayPoint_C*>(points.GetAt(1))->GetCoord();
    coord = GeoPoint_S((a.m_lon + b.m_lon) / 2, (a.m_lat + b.m_lat) / 2, kGeoUnset);
  } else if (type == kTypeWayPoint) {
    coord = static_cast<qorvWayPoint_C*>(first)->GetCoord();
  } else if (type == kTypeCtrlPoint) {
    coord = static_cast<qorvCtrlPoint_C*>(first)->GetGeoPos();
  } else {
    coord = first->GetGeoPoint();
  }
  const MapPoint_S p = GeoPointToPixel(coord);
  // The view moves only when the point lies outside m_rcView, but m_bViewChanged is set either way
  // so Paint passes the view on.
  if (!m_rcView.Contains(p.x, p.y))
    m_pProjection->SetView(coord.m_lon, coord.m_lat, GetZoomLevel(), m_rcView.Width(), m_rcView.Height());
  m_bViewChanged = true;
  i_Repaint();
}

bool MainAreaMapView_C::NotifySelectionChanged(MapPoint_S p, bool ctrl, bool shift, bool, bool)
{
  // The hit cache is cleared so the press is hit-tested afresh.
  m_trackHits.Clear();
  qorvObject_C* hit = HitTest(i_Box(p, kHitHalf), p);
  if (!hit) {
    HidePopupTip();
    m_selection.clear();
    m_toolMode = kMapIdle;
    i_Repaint();
    return false;
  }
  SelectObject(hit, ctrl, shift, false);
  const uint8_t type = hit->GetTypeId();
  if (type == kTypePOI) {
    PlacemarkSelectedMsg_S msg{static_cast<qorvPOI_C*>(hit), 0};
    // Broadcasts carry this view's id, which its own OnNotify skips. A way-point hit broadcasts
    // nothing.
    NotifyHub_C::GetInstance()->Broadcast(m_hubId, kNotifyPlacemarkSelected, &msg);
  } else if (type == kTypeLine) {
    TrackSelectedMsg_S msg{static_cast<qorvLine_C*>(hit), 0};
    NotifyHub_C::GetInstance()->Broadcast(m_hubId, kNotifyTrackSelected, &msg);
  }
  return true;
}

void MainAreaMapView_C::SelectObjectsInRect(const MapRect_S& r)
{
  m_selection.clear();
  PrjDB_C* prj = GetProject();
  if (m_pMap && prj) {
    ObjTypeSet_S types;
    types.Add(kTypePOI);
    types.Add(kTypeWayPoint);
    zqPtrList_C found;
    prj->ListObjectsInArea(found, i_QueryMap(), PixelRectToGeoBounds(r), types, nullptr, GetZoomLevel());
    // Each found placemark or way point is inserted at the front, so the last one found becomes
    // the first selected.
    for (void* o : found)
      m_selection.insert(m_selection.begin(), static_cast<qorvObject_C*>(o));
  }
  i_Repaint();
}

void MainAreaMapView_C::HidePopupTip()
{
  if (m_pPopup && m_pPopup->IsVisible())
    m_pPopup->Hide();
}

// ---- Bus ----

void MainAreaMapView_C::i_RemoveFromSelection(uint8_t typeId, uint32_t id)
{
  // Removes deleted objects, the named object and, when a track was removed, every way point of
  // that track.
  std::erase_if(m_selection, [&](qorvObject_C* o) {
    if (o->IsDeleted() || (o->GetTypeId() == typeId && o->GetId() == id))
      return true;
    return typeId == kTypeLine && i_IsPoint(o) && static_cast<qorvWayPoint_C*>(o)->GetLineId() == id;
  });
}

void MainAreaMapView_C::OnNotify(int32_t sender, int32_t code, void* data)
{
  // The hit cache is cleared on every event, before this view's own broadcasts are skipped.
  m_trackHits.Clear();
  if (!i_LeavesTracksAlone(code))
    m_trackPoints.Clear();
  if (sender == m_hubId)
    return;
  if (code == kNotifyProjectChanged) {
    // Every object of the old project is gone.
    i_Forget(true);
    m_pHost->Invalidate(true);
    return;
  }
  // Without a map, the remaining events are ignored.
  if (!m_pMap)
    return;
  switch (code) {
  case kNotifyContentImported:
  case kEventBackgroundChanged:
    i_Forget(false);
    // After an import or a background change, deleted objects leave the selection.
    std::erase_if(m_selection, [](qorvObject_C* o) { return o->IsDeleted(); });
    m_pHost->Invalidate(true);
    break;
  case kEventViewChanged:
    m_pHost->Invalidate(true);
    break;
  case kNotifyPhotoListChanged: {
    CPhoto* photo = CPhotoManager::GetInstance()->GetSelectedPhoto();
    // A photo list change selects the way point bound to the selected photo, if any.
    if (photo && photo->GetBoundWayPoint())
      SelectObject(photo->GetBoundWayPoint(), false, false, true);
    break;
  }
  case kNotifyPhotoSelected: {
    auto* photo = static_cast<CPhoto*>(data);
    SelectObject(photo ? photo->GetBoundWayPoint() : nullptr, false, false, true);
    break;
  }
  case kNotifyPlacemarkSelected:
  case kNotifyTrackSelected: {
    // Both records start with the object.
    auto* object = data ? *static_cast<qorvObject_C**>(data) : nullptr;
    SelectObject(object, false, false, true);
    break;
  }
  case kNotifyObjectChanged: {
    const auto* msg = static_cast<const ObjChangedMsg_S*>(data);
    const int32_t sub = msg ? msg->m_subCode : 0;
    if (sub == kObjLineRemoved || sub == kObjPlacemarkRemoved) {
      i_Forget(false);
      i_RemoveFromSelection(sub == kObjLineRemoved ? kTypeLine : kTypePOI, static_cast<uint32_t>(msg->m_id));
      break;
    }
    i_Forget(false);
    std::erase_if(m_selection, [](qorvObject_C* o) { return o->IsDeleted(); });
    // A many-objects change that names no object clears the selection. A null message reads as sub
    // code 0.
    if (sub == kObjChangedMany && (!msg || !msg->m_object))
      m_selection.clear();
    m_pHost->Invalidate(true);
    break;
  }
  case kNotifyCursorPos: {
    const auto* msg = static_cast<const CursorPosMsg_S*>(data);
    if (!msg)
      break;
    const MapPoint_S p = GeoPointToPixel(GeoPoint_S(msg->m_lon, msg->m_lat, kGeoUnset));
    // The view is set to the cursor position only when that point is already inside m_rcView.
    if (!m_rcView.Contains(p.x, p.y))
      break;
    m_pProjection->SetView(msg->m_lon, msg->m_lat, GetZoomLevel(), m_rcView.Width(), m_rcView.Height());
    // A way point in the message becomes the hit point, and its track becomes the hovered object.
    if (msg->m_wayPoint) {
      m_pHitWayPoint = msg->m_wayPoint;
      m_pHoverObject = msg->m_wayPoint->GetLine();
      i_HoverPaint();
      m_toolMode = kMapHover;
    }
    break;
  }
  default:
    break;
  }
}
