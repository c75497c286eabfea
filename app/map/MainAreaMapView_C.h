// MainAreaMapView_C.h: the document's area map view without its window: the project's
// tracks, placemarks and calibration points drawn over the shown map, hover and hit
// testing, the selection, the bus reactions, the view's commands with their enabling,
// and the editing tools (drags, track extension, delete, split, undo and redo).
// Headless map layer; CMainAreaMapWnd (ui/) owns one and forwards its window's events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/map/AreaMapWnd_V.h"
#include "app/map/TrackHitIndex_C.h"

class PrjDB_C;
class qorvObjHdl_V;
class qorvLine_C;

// The view's command ids.
enum : int32_t {
  kCmdMapZoomIn = 144,
  kCmdMapZoomOut = 133,
  kCmdMapUndo = 333,
  kCmdMapRedo = 332,
  kCmdMapAreaSelect = 336,
  kCmdMapRemove = 334,
  kCmdMapProperties = 315,
  kCmdShowProperties = 32849,
  kCmdAddPoi = 32853,
  kCmdAddCalibPoint = 32919,
  kCmdAddCalibOther = 32924,
  kCmdToggleCalibPoints = 32923,
  kCmdToggleExternalPoi = 32927,
  kCmdToggleInfoTip = 32943,
  kCmdAddRoute = 32955,
  kCmdAddRouteHere = 32958,
  kCmdDeleteSelected = 32956,
  kCmdExtendTrack = 32960,
  kCmdDeletePoint = 32961,
  kCmdSplitTrack = 33021,
  kCmdTrackLinks = 32963,
  // The document's map commands, which drive the view active in the frame.
  kCmdDocAddPoi = 32800,
  kCmdDocZoomIn = 32811,
  kCmdDocZoom100 = 32839,
  kCmdDocFitToWindow = 32840,
  kCmdDocAreaZoom = 32841,
};

// Cursor ids by mouse state.
enum : int32_t {
  kCursorArrow = 0,
  kCursorZoomArea = 131,
  kCursorHandOpen = 133,
  kCursorHandGrab = 132,
  kCursorPointer = 135,
  kCursorAddPoi = 142,
  kCursorRoute = 237,
  kCursorCalib = 222,
  kCursorCross = 1,
};

// The information popup beside the map (the map page provides it).
class MapInfoPopup_V
{
public:
  virtual ~MapInfoPopup_V() = default;
  virtual bool IsVisible() const = 0;
  virtual qorvObject_C* GetObject() const = 0;
  virtual void Hide() = 0;
  virtual void ShowFor(qorvObject_C* object, bool asTip) = 0;
};

struct CommandState_S {
  bool enabled = false;
  bool checked = false;
};

class MainAreaMapView_C final : public AreaMapWnd_V
{
public:
  explicit MainAreaMapView_C(MapWindowHost_V* host);
  ~MainAreaMapView_C() override;

  // The project shown (tests); without one the project manager's open project.
  void SetProject(PrjDB_C* prj)
  {
    m_pPrj = prj;
    m_trackHits.Clear();
    m_trackPoints.Clear();
  }
  PrjDB_C* GetProject() const;
  void SetInfoPopup(MapInfoPopup_V* popup) { m_pPopup = popup; }
  // Placemarks are drawn and hit only through the view options of the application.
  void SetActive(bool active) { m_bActive = active; }

  // ---- Events (the press and the context menu add to the base's) ----
  void OnLButtonDown(MapPoint_S p, bool ctrl, bool shift);
  void OnContextMenu(MapPoint_S p);
  void Paint(MapCanvas_V& canvas);
  void OnTimer();
  int GetCursorId() const;

  // ---- Commands ----
  void RunCommand(int32_t id);
  CommandState_S GetCommandState(int32_t id);
  void ToggleAddPlacemarkTool();

  // ---- Selection and hit testing ----
  bool SelectObject(qorvObject_C* object, bool ctrl, bool shift, bool centre);
  void CentreOnSelection();
  qorvObject_C* HitTest(const MapRect_S& box, MapPoint_S p);
  bool IsObjectShown(qorvObject_C* object) const;
  const std::vector<qorvObject_C*>& GetSelection() const { return m_selection; }
  qorvObject_C* GetHoverObject() const override { return m_pHoverObject; }
  qorvObject_C* GetFirstSelected() const override { return m_selection.empty() ? nullptr : m_selection[0]; }
  bool IsBusy() const { return m_bBusy; }
  int32_t GetToolKind() const { return m_toolKind; }
  int32_t GetHubId() const { return m_hubId; }
  const std::u16string& GetCursorTip() const { return m_cursorTip; }

  // ---- Base hooks ----
  void ResetViewState() override;
  void DrawObject(MapCanvas_V& canvas, qorvObject_C* object, bool withLabel, bool highlighted) override;
  bool IsPointEditMode() const override { return false; }
  void UpdateEditButtons() override {}
  void SelectObjectsInRect(const MapRect_S& r) override;
  void HidePopupTip() override;
  void UpdateStatusText() override;
  void OnDeleteKey() override;
  void OnMapMouseMove(MapPoint_S p) override;
  qorvObject_C* SelectObjectAt(MapPoint_S p) override;
  void DrawRubberBand(MapPoint_S p) override;
  bool NotifySelectionChanged(MapPoint_S p, bool ctrl, bool shift, bool flag, bool allowPointEdit) override;
  void DrawObjects(MapCanvas_V& canvas, const MapRect_S& r) override;
  void DrawSelected(MapCanvas_V& canvas, const MapRect_S& r) override;
  void DrawRasterMaps(MapCanvas_V& canvas, const MapRect_S& r) override;
  bool EndDragObject(MapPoint_S p) override;
  bool EndDragPoint(const MapPoint_S* p) override;
  // The rubber line in its current place (the window draws it after each repaint).
  void DrawRubberLine(MapCanvas_V& canvas) const;

  // The bus reaction (public for the bus callback).
  void OnNotify(int32_t sender, int32_t code, void* data);

private:
  bool i_ProjectOpen() const { return GetProject() != nullptr; }
  // The map the object queries ask for: none on the global map, where every object
  // without a map of its own lies.
  const qorvMap_C* i_QueryMap() const;
  void i_Forget(bool selectionToo);
  void i_RemoveFromSelection(uint8_t typeId, uint32_t id);
  void i_Single(qorvObject_C* object);
  void i_ShiftRange(qorvObject_C* object);
  void i_DeleteSelected();
  void i_RunBusy(const std::function<void()>& run);
  void i_ExtendTrack();
  void i_RouteTool(int32_t id);
  void i_FormatCursorTip(MapPoint_S p);
  void i_MarkModified();
  bool i_PlainDraw(qorvObject_C* object) const;
  bool i_Labelled(qorvObject_C* object) const;
  void i_DrawObjects(MapCanvas_V& canvas, const MapRect_S& r);
  std::vector<bool> i_HiddenLines(const std::vector<qorvLine_C*>& lines);
  void i_DrawOne(MapCanvas_V& canvas, qorvObject_C* object, MapPoint_S offset, bool first, bool second);
  void i_DrawLabel(MapCanvas_V& canvas, qorvObject_C* object, MapPoint_S offset, int font, uint32_t colour);
  void i_HoverPaint();
  double i_HitDistance(qorvObject_C* object, qorvObjHdl_V& hdl, const MapRect_S& box, MapPoint_S p);

  PrjDB_C* m_pPrj = nullptr;
  MapInfoPopup_V* m_pPopup = nullptr;
  bool m_bActive = true;
  bool m_bFirstPaint = true;
  qorvObject_C* m_pHoverObject = nullptr;
  std::vector<qorvObject_C*> m_selection; // the first is the first selected
  bool m_bBusy = false;
  int32_t m_toolKind = 0;
  MapPoint_S m_ptContext;
  bool m_bHoverPaint = false;
  int32_t m_hubId = 0;
  std::u16string m_cursorTip;
  bool m_bAreaSelectIcon = false;
  // The hover's memory of the tracks near the cursor; forgotten on every bus event and
  // every action but a hover.
  TrackHitIndex_C m_trackHits{m_trackPoints};
};
