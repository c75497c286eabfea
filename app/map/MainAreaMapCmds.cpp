// MainAreaMapCmds.cpp: the area map view's commands, their enabling, cursors, the press
// and context-menu additions and the editing tools: object and track-point drops, track
// extension, delete, split, undo and redo.  Headless map layer; every change to project
// data goes through the installed track commands or the undo stacks, with painting held
// off while they run.
#include <functional>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/MapTrackCmds_V.h"
#include "app/map/PlacemarkProp.h"
#include "app/map/qorvObjHdl_V.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/UndoObj_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Track commands that every drop, delete and split goes through. It stays null until
// SetMapTrackCmds installs one, and while it is null those edits do nothing, though painting is
// still held off and resumed.
MapTrackCmds_V* g_trackCmds = nullptr;

// Tool kinds kept in m_toolKind. GetCursorId uses them to pick the cursor and GetCommandState uses
// them to set the checked state of the add and route commands.
constexpr int32_t kToolPlacemark = 1;
constexpr int32_t kToolRoute = 2;
constexpr int32_t kToolCalib = 3;
// Ids of localized strings: the question asked before a delete, and the prompt UpdateStatusText
// shows while routing.
constexpr uint32_t kAskDelete = 308;
constexpr uint32_t kRoutePrompt = 79;

// Returns the type id of an object, or 0 for null, so a possibly empty first selection can be
// compared without a separate check.
uint8_t i_Type(const qorvObject_C* o) { return o ? o->GetTypeId() : 0; }

// These are the commands that only zoom, fit or area-select. RunCommand keeps the remembered track
// points for them and clears them for every other id.
bool i_OnlyMovesTheView(int32_t id)
{
  switch (id) {
  case kCmdMapZoomIn:
  case kCmdMapZoomOut:
  case kCmdMapAreaSelect:
  case kCmdDocZoomIn:
  case kCmdDocZoom100:
  case kCmdDocFitToWindow:
  case kCmdDocAreaZoom: return true;
  default: return false;
  }
}

} // namespace

MapTrackCmds_V* GetMapTrackCmds() { return g_trackCmds; }
void SetMapTrackCmds(MapTrackCmds_V* cmds) { g_trackCmds = cmds; }

// Paint returns early while m_bBusy is set, so nothing is drawn from half-changed project data
// while run executes. The view then repaints once afterwards.
void MainAreaMapView_C::i_RunBusy(const std::function<void()>& run)
{
  m_bBusy = true;
  run();
  m_bBusy = false;
  i_Repaint();
}

// Sets the modified flag of the active document. Nothing happens when no document is active.
void MainAreaMapView_C::i_MarkModified()
{
  if (PrjMgrDoc_V* doc = PrjMgr_C::GetInstance()->GetActiveDoc())
    doc->SetModifiedFlag(true);
}

// ---- Press, context menu, cursor ----

void MainAreaMapView_C::OnLButtonDown(MapPoint_S p, bool ctrl, bool shift)
{
  // The base press runs first. The grab cursor is shown only over a background image, in press or
  // object-drag mode.
  AreaMapWnd_V::OnLButtonDown(p);
  if (!IsBkImageEmpty() && (m_toolMode == kMapPress || m_toolMode == kMapObjectDrag))
    m_pHost->SetMapCursor(kCursorHandGrab);
  // A plain press (no Ctrl or Shift) on the hovered object selects what lies under the press. A
  // hit way point starts a point drag; anything else starts an object drag that has not moved yet.
  if (m_pHoverObject && !ctrl && !shift) {
    NotifySelectionChanged(p, false, false, true, false);
    if (m_pHitWayPoint) {
      m_toolMode = kMapPointDrag;
      m_bPointDrag = true;
      i_Repaint();
    } else {
      m_toolMode = kMapObjectDrag;
      m_bObjectMoved = false;
    }
  }
  qorvObject_C* first = GetFirstSelected();
  // When a way point is dragged, the path overlay starts editing its track around that point.
  if (m_toolMode == kMapPointDrag && i_Type(first) == kTypeWayPoint) {
    auto* point = static_cast<qorvWayPoint_C*>(first);
    m_pathOverlay.BeginEdit(point->GetLine(), point, kOverlayAroundPoint);
  }
}

// The context point is kept for later commands. Route-here seeds the overlay with it, and
// extend-track and delete-point hit-test there again.
void MainAreaMapView_C::OnContextMenu(MapPoint_S p)
{
  m_ptContext = p;
  NotifySelectionChanged(p, false, false, true, false);
}

// Maps the tool mode to a cursor. The add tool shows the placemark or calibration cursor for those
// kinds and a cross otherwise. The route mode shows the route cursor only for the route kind.
int MainAreaMapView_C::GetCursorId() const
{
  switch (m_toolMode) {
  case kMapPress:
  case kMapObjectDrag:
    return kCursorHandGrab;
  case kMapZoomArea:
  case kMapAreaSelect:
    return kCursorZoomArea;
  case kMapAddTool:
    return m_toolKind == kToolPlacemark ? kCursorAddPoi : m_toolKind == kToolCalib ? kCursorCalib : kCursorCross;
  case kMapRoute:
    return m_toolKind == kToolRoute ? kCursorRoute : kCursorCross;
  case kMapPointDrag:
    return kCursorHandGrab;
  case kMapHover:
    return kCursorPointer;
  default:
    return kCursorArrow;
  }
}

// ---- Rubber band and drops ----

void MainAreaMapView_C::DrawRubberBand(MapPoint_S p)
{
  // Nothing is done while the pointer stays on m_ptLast. m_ptLast is updated only at the end.
  if (p == m_ptLast)
    return;
  // Hover follows the placemark under the pointer, because SelectObjectAt finds only placemarks.
  // The hover paint runs only when that object changes.
  qorvObject_C* under = SelectObjectAt(p);
  if (under != m_pHoverObject) {
    m_pHoverObject = under;
    i_HoverPaint();
  }
  i_DrawRubberLine(p);
  UpdateStatusText();
  m_ptLast = p;
}

void MainAreaMapView_C::UpdateStatusText()
{
  // The route prompt is shown only while the route tool is on with the route kind.
  if (m_bRouteTool && m_toolKind == kToolRoute)
    m_pHost->SetStatusText(0, LoadLocalizedString(kRoutePrompt).GetText());
}

// Moves only the first selected object to the geo point under p. Returns false when nothing is
// selected.
bool MainAreaMapView_C::EndDragObject(MapPoint_S p)
{
  qorvObject_C* first = GetFirstSelected();
  if (!first)
    return false;
  const GeoPoint_S target = PixelToGeoPoint(p);
  i_RunBusy([&] {
    if (g_trackCmds)
      g_trackCmds->MoveObject(first, target);
  });
  return true;
}

// With a point, moves the hit way point to the drop position, snapped to a placemark under it if
// there is one. Without a point, commits the overlay's track edit. Either way the info popup is
// shown again for the selection and the document is marked modified.
bool MainAreaMapView_C::EndDragPoint(const MapPoint_S* p)
{
  if (p) {
    if (!m_pHitWayPoint)
      return false;
    GeoPoint_S target = PixelToGeoPoint(*p);
    if (qorvObject_C* snap = SelectObjectAt(*p))
      target = snap->GetGeoPoint();
    // The altitude is cleared even when the point snaps to a placemark.
    target.m_alt = kGeoUnset;
    qorvWayPoint_C* point = m_pHitWayPoint;
    i_RunBusy([&] {
      if (g_trackCmds)
        g_trackCmds->MoveObject(point, target);
    });
  } else {
    if (!m_pathOverlay.GetTrack())
      return false;
    m_pathOverlay.CommitEdit();
    i_Repaint();
  }
  // Hiding and then showing again makes a visible popup follow the moved object.
  if (m_pPopup && m_pPopup->IsVisible() && GetFirstSelected()) {
    m_pPopup->Hide();
    m_pPopup->ShowFor(GetFirstSelected(), ShellApp_C::Get().GetShowPOIInfoTip());
  }
  i_MarkModified();
  return true;
}

// ---- Commands ----

void MainAreaMapView_C::i_DeleteSelected()
{
  // Way points are deleted without asking. Any other first selection needs a Yes to the delete
  // question.
  if (m_selection.empty())
    return;
  if (i_Type(GetFirstSelected()) != kTypeWayPoint &&
      ShellMessageBox(LoadLocalizedString(kAskDelete).GetText(), kMbYesNo | kMbIconQuestion) != kIdYes)
    return;
  // The selection is handed over and forgotten first: the removal frees its objects.
  const std::vector<qorvObject_C*> objects = m_selection;
  m_selection.clear();
  m_pHoverObject = nullptr;
  m_pHitWayPoint = nullptr;
  i_RunBusy([&] {
    if (g_trackCmds)
      g_trackCmds->RemoveObject(objects);
  });
  i_MarkModified();
}

// The first press of Delete only drops the hit way point. A later press deletes the selection.
void MainAreaMapView_C::OnDeleteKey()
{
  if (m_pHitWayPoint) {
    m_pHitWayPoint = nullptr;
    return;
  }
  i_DeleteSelected();
}

// Toggles the placemark tool; switching it off returns to idle. The kind is set to placemark even
// when the tool is switched off.
void MainAreaMapView_C::ToggleAddPlacemarkTool()
{
  m_toolKind = kToolPlacemark;
  m_bAddTool = !m_bAddTool;
  m_toolMode = m_bAddTool ? kMapAddTool : kMapIdle;
}

// Toggles the route tool and starts with an empty overlay and no selection. Route-here seeds the
// overlay with the context point.
void MainAreaMapView_C::i_RouteTool(int32_t id)
{
  m_bRouteTool = !m_bRouteTool;
  m_toolKind = kToolRoute;
  m_toolMode = m_bRouteTool ? kMapRoute : kMapIdle;
  m_pathOverlay.Reset();
  m_selection.clear();
  if (id == kCmdAddRouteHere)
    m_pathOverlay.AddPoint(m_ptContext, nullptr);
  i_Repaint();
}

// Hit-testing again at the context point makes m_pHitWayPoint match what the menu was opened on. A
// selected track is extended only from its first way point (front) or its last (back).
void MainAreaMapView_C::i_ExtendTrack()
{
  OnMapMouseMove(m_ptContext);
  auto* track = i_Type(GetFirstSelected()) == kTypeLine ? static_cast<qorvLine_C*>(GetFirstSelected()) : nullptr;
  if (!track)
    return;
  m_bRouteTool = !m_bRouteTool;
  m_toolKind = kToolRoute;
  m_toolMode = m_bRouteTool ? kMapRoute : kMapIdle;
  int32_t mode = -1;
  if (m_pHitWayPoint && m_pHitWayPoint == track->GetFirstWayPoint())
    mode = kOverlayFront;
  else if (m_pHitWayPoint && m_pHitWayPoint == track->GetLastWayPoint())
    mode = kOverlayBack;
  if (mode < 0)
    return;
  m_pathOverlay.BeginEdit(track, nullptr, mode);
  m_pHitWayPoint = nullptr;
}

void MainAreaMapView_C::RunCommand(int32_t id)
{
  // The hit cache is cleared before every command.
  m_trackHits.Clear();
  // A command that is more than a change of the view may change tracks.
  if (!i_OnlyMovesTheView(id))
    m_trackPoints.Clear();
  ShellApp_C& app = ShellApp_C::Get();
  qorvObject_C* first = GetFirstSelected();
  switch (id) {
  case kCmdMapZoomIn: OnZoomIn(); break;
  case kCmdMapZoomOut: OnZoomOut(); break;
  // Undo and redo first drop the hover, the hit point and the overlay, but not the selection,
  // because the stacks change the objects these point to.
  case kCmdMapUndo: i_Forget(false); i_RunBusy([] { DoUndo(); }); break;
  case kCmdMapRedo: i_Forget(false); i_RunBusy([] { DoRedo(); }); break;
  case kCmdMapAreaSelect: ToggleAreaSelectTool(); break;
  case kCmdMapRemove:
  case kCmdDeleteSelected: i_DeleteSelected(); break;
  case kCmdMapProperties:
  case kCmdShowProperties: OpenPlacemarkProp(first ? first->As<qorvPOI_C>() : nullptr); break;
  case kCmdAddCalibPoint:
    // Adding a calibration point switches the display of calibration points on.
    app.SetViewOptions(true, app.GetShowExternalPOI(), app.GetShowPOIInfoTip());
    m_toolKind = kToolCalib;
    m_bAddTool = !m_bAddTool;
    m_toolMode = m_bAddTool ? kMapAddTool : kMapIdle;
    break;
  case kCmdToggleCalibPoints:
    app.SetViewOptions(!app.GetShowCalibPoint(), app.GetShowExternalPOI(), app.GetShowPOIInfoTip());
    m_pHost->Invalidate(true);
    break;
  case kCmdToggleExternalPoi:
    app.SetViewOptions(app.GetShowCalibPoint(), !app.GetShowExternalPOI(), app.GetShowPOIInfoTip());
    m_pHost->Invalidate(true);
    break;
  case kCmdToggleInfoTip:
    app.SetViewOptions(app.GetShowCalibPoint(), app.GetShowExternalPOI(), !app.GetShowPOIInfoTip());
    if (!app.GetShowPOIInfoTip())
      HidePopupTip();
    break;
  case kCmdAddRoute:
  case kCmdAddRouteHere: i_RouteTool(id); break;
  case kCmdExtendTrack: i_ExtendTrack(); break;
  // Hit-tests again at the context point, then removes the selection. GetCommandState enables this
  // only for a single way point. The selection and hover are forgotten first because the removal
  // frees those objects.
  case kCmdDeletePoint: {
    OnMapMouseMove(m_ptContext);
    const std::vector<qorvObject_C*> objects = m_selection;
    m_selection.clear();
    m_pHoverObject = nullptr;
    i_RunBusy([&] {
      if (g_trackCmds)
        g_trackCmds->RemoveObject(objects);
    });
    m_pHitWayPoint = nullptr;
    i_MarkModified();
    break;
  }
  case kCmdDocAddPoi: ToggleAddPlacemarkTool(); break;
  case kCmdDocZoomIn:
    // Zooms in only with a project open, a map and a background image.
    if (i_ProjectOpen() && m_pMap && !IsBkImageEmpty())
      ZoomInGuarded();
    break;
  case kCmdDocFitToWindow: FitToWindow(); break;
  case kCmdDocAreaZoom: ToggleZoomAreaTool(); break;
  case kCmdSplitTrack:
    // Splits only a single selected way point. The selection and the track pointers are dropped
    // before the split changes the track.
    if (m_selection.size() == 1 && i_Type(first) == kTypeWayPoint) {
      auto* point = static_cast<qorvWayPoint_C*>(first);
      m_selection.clear();
      i_Forget(false);
      i_RunBusy([&] {
        if (g_trackCmds)
          g_trackCmds->SplitTrack(point);
      });
    }
    break;
  default: break;
  }
}

// Returns {enabled, checked} for a command. rasterMap means an open project whose map is not the
// global one.
CommandState_S MainAreaMapView_C::GetCommandState(int32_t id)
{
  const ShellApp_C& app = ShellApp_C::Get();
  const bool open = i_ProjectOpen();
  const bool image = !IsBkImageEmpty();
  qorvObject_C* first = GetFirstSelected();
  const bool onePoint = m_selection.size() == 1 && i_Type(first) == kTypeWayPoint;
  const bool rasterMap = open && m_pMap && !m_pMap->IsGlobal();
  switch (id) {
  case kCmdMapZoomIn:
  case kCmdMapZoomOut: return {image, false};
  case kCmdMapUndo: return {CanUndo(), false};
  case kCmdMapRedo: return {CanRedo(), false};
  case kCmdMapAreaSelect: return {open, m_bAreaSelectTool};
  case kCmdMapRemove:
  case kCmdDeleteSelected: return {open && !m_selection.empty(), false};
  case kCmdMapProperties:
  case kCmdShowProperties: return {open && i_Type(first) == kTypePOI, false};
  case kCmdAddPoi: return {open && m_pMap && !m_bAddTool && !m_bRouteTool, false};
  case kCmdAddCalibPoint:
  case kCmdAddCalibOther:
    return {rasterMap && image, rasterMap && m_bAddTool && m_toolKind == kToolCalib};
  case kCmdToggleCalibPoints: return {rasterMap, app.GetShowCalibPoint()};
  case kCmdToggleExternalPoi: return {true, app.GetShowExternalPOI()};
  case kCmdToggleInfoTip: return {true, app.GetShowPOIInfoTip()};
  case kCmdAddRoute:
  case kCmdAddRouteHere: {
    const bool mapShown = open && m_pMap;
    return {mapShown && image, mapShown && m_bRouteTool && m_toolKind == kToolRoute};
  }
  case kCmdExtendTrack: {
    // Calling OnMapMouseMove here refreshes hover and m_pHitWayPoint as a side effect of the state
    // query.
    OnMapMouseMove(m_ptContext);
    auto* track = i_Type(first) == kTypeLine ? static_cast<qorvLine_C*>(first) : nullptr;
    const bool atEnd = track && m_pHitWayPoint &&
                       (m_pHitWayPoint == track->GetFirstWayPoint() || m_pHitWayPoint == track->GetLastWayPoint());
    return {atEnd, false};
  }
  case kCmdDeletePoint:
  case kCmdSplitTrack: return {onePoint, false};
  case kCmdDocAddPoi: return {m_pMap != nullptr, m_pMap && m_bAddTool && m_toolKind == kToolPlacemark};
  case kCmdDocZoomIn: return {true, false};
  case kCmdDocZoom100:
  case kCmdDocFitToWindow: return {m_pMap != nullptr, false};
  case kCmdDocAreaZoom: return {m_pMap != nullptr, m_pMap && m_bZoomAreaTool};
  // Enabled when the selected placemark or track lists any VPs.
  case kCmdTrackLinks: {
    bool linked = false;
    if (auto* poi = first ? first->As<qorvPOI_C>() : nullptr) {
      zqPtrList_C vps;
      linked = poi->ListVPs(vps) > 0;
    } else if (auto* line = first ? first->As<qorvLine_C>() : nullptr) {
      zqPtrList_C vps;
      linked = line->ListVPs(vps) > 0;
    }
    return {linked, false};
  }
  default: return {};
  }
}

void MainAreaMapView_C::OnTimer()
{
  // The window reads the button states through GetCommandState on each tick.
  m_bAreaSelectIcon = m_bAreaSelectTool;
}
