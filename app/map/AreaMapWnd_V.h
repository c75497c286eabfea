// AreaMapWnd_V.h: the base of a self-drawn map view: one map object shown through the
// shared zoom projection over a background (a raster map's picture or a blank canvas),
// and the mouse and keyboard turned into panning, zooming, rubber-band tools, object drags
// and track-point edits.  Headless map layer: the window forwards its events here and
// gives what it must through MapWindowHost_V; what to draw and hit is left to the derived
// view's hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/map/MapCanvas_V.h"
#include "app/map/MapPathOverlay_C.h"
#include "app/map/RasterImage_V.h"
#include "app/map/TrackPlacemarkIndex_C.h"
#include "app/map/TrackPointMemory_C.h"
#include "base/util/GeoBounds_S.h"
#include "base/util/GeoPoint_S.h"

class ZoomProjection_C;
class qorvMap_C;
class qorvObject_C;
class qorvWayPoint_C;

// What the view needs of the window it lives in.
class MapWindowHost_V
{
public:
  virtual ~MapWindowHost_V() = default;
  virtual MapRect_S GetClientRect() const = 0;
  // A repaint later (erase: the background is cleared first).
  virtual void Invalidate(bool erase) = 0;
  // A repaint at once, for hover feedback.
  virtual void PaintNow() = 0;
  virtual void CaptureMapMouse() {}
  virtual void ReleaseMapMouse() {}
  // The mouse position in client pixels; false when it cannot be read.
  virtual bool GetCursorPos(MapPoint_S& /*out*/) const { return false; }
  // The mouse cursor shown over the map (the view's cursor ids; 0 the arrow).
  virtual void SetMapCursor(int /*id*/) {}
  // The text of a status-bar pane, by its command id (0: the first pane).
  virtual void SetStatusText(int /*pane*/, const std::u16string& /*text*/) {}
  // The rubber line moved from one point to another: repaint what lay under it.
  virtual void RubberLineMoved() {}
};

// Mouse states (m_toolMode).
enum : int32_t {
  kMapIdle = 0,
  kMapPress = 1,
  kMapZoomArea = 2,
  kMapAddTool = 3,
  kMapRoute = 4,
  kMapPointDrag = 5,
  kMapHover = 6,
  kMapObjectDrag = 7,
  kMapAreaSelect = 8,
};

// Keys the view handles.
enum class MapKey : uint8_t { kLeft, kRight, kUp, kDown, kDelete, kEnter, kOther };

inline constexpr int kMapMaxLevel = 20;
inline constexpr int kMapDragThreshold = 5;
inline constexpr uint32_t kMapBackColour = 0xF2EFE9;
inline constexpr uint32_t kMapBlankColour = 0xCCCCCC;
// A raster map without geo-reference yet is shown as its own picture on an image plane:
// image pixel (x, y) lies at longitude x * d and latitude -y * d, d being the projection's
// degrees per pixel at this level, so zoom and pan work on the picture as on a map and
// show it one image pixel per screen pixel at this level (magnified 4 times at the finest).
inline constexpr int kImagePlaneLevel = 18;

class AreaMapWnd_V
{
public:
  explicit AreaMapWnd_V(MapWindowHost_V* host);
  virtual ~AreaMapWnd_V();
  AreaMapWnd_V(const AreaMapWnd_V&) = delete;
  AreaMapWnd_V& operator=(const AreaMapWnd_V&) = delete;

  // ---- Map and background ----
  // Stores the map; a geo-referenced global map is zoomed to its extent (the result).
  bool SetMapObject(qorvMap_C* map);
  bool ZoomToMapExtent();
  // Loads the background picture through loader (the same path is kept when keepIfSame);
  // a failure shows "Can't open image - %s!" once until the next success.
  bool LoadBackgroundImage(const std::u16string& path, bool keepIfSame, const RasterImageLoader_V* loader);
  // A grey canvas of the map's stored image size.
  bool CreateBlankBackground();
  bool IsBkImageEmpty() const { return !m_bkImage && !m_bBlank; }
  qorvMap_C* GetMapObject() const { return m_pMap; }
  // The shown map is a raster map without geo-reference whose picture is loaded: the
  // view shows the picture on the image plane, and geographic layers have no place on it.
  bool IsImagePlaneShown() const;
  // The picture's box on the image plane (empty without a picture).
  GeoBounds_S GetImagePlaneBounds() const;
  // Image pixel <-> window pixel on the image plane, at the projection's zoom and centre.
  MapPoint_S ImagePixelToPixel(double x, double y) const;
  void PixelToImagePixel(MapPoint_S p, double* x, double* y) const;

  // ---- Geometry ----
  void UpdateViewRect(const MapRect_S* fallback);
  const MapRect_S& GetViewRect() const { return m_rcView; }
  GeoPoint_S PixelToGeoPoint(MapPoint_S p) const;
  MapPoint_S GeoPointToPixel(const GeoPoint_S& g) const;
  GeoBounds_S PixelRectToGeoBounds(const MapRect_S& r) const;
  int GetZoomLevel() const;
  ZoomProjection_C* GetProjection() const { return m_pProjection; }
  MapRect_S GetClientRect() const { return m_pHost->GetClientRect(); }
  MapWindowHost_V* GetHost() const { return m_pHost; }

  // ---- Commands ----
  void FitToWindow();
  void OnZoomIn();
  void OnZoomOut();
  void ZoomInGuarded() { OnZoomIn(); }
  void ZoomToRect(const MapRect_S& r);
  void ToggleZoomAreaTool();
  void ToggleAreaSelectTool();
  void ScrollBy(int dx, int dy);

  // ---- Events from the window ----
  void OnSize();
  void OnKeyDown(MapKey key);
  void OnLButtonDown(MapPoint_S p);
  void OnMouseMove(MapPoint_S p);
  void OnLButtonUp(MapPoint_S p, bool ctrl, bool shift);
  void OnLButtonDblClk(MapPoint_S p);
  void OnRButtonDblClk(MapPoint_S p);
  // Paints the view into canvas (the area is the client rectangle).
  void DrawView(MapCanvas_V& canvas);

  int32_t GetToolMode() const { return m_toolMode; }
  void SetToolMode(int32_t mode) { m_toolMode = mode; }
  bool HasCapture() const { return m_bCapture; }
  bool IsZoomAreaTool() const { return m_bZoomAreaTool; }
  bool IsAreaSelectTool() const { return m_bAreaSelectTool; }
  bool IsViewChanged() const { return m_bViewChanged; }
  void ClearViewChanged() { m_bViewChanged = false; }
  const MapRect_S& GetRubberRect() const { return m_rcRubber; }
  MapPathOverlay_C& GetOverlay() { return m_pathOverlay; }
  qorvWayPoint_C* GetHitWayPoint() const { return m_pHitWayPoint; }
  // The points of the tracks as last read: what the track handler draws and hits.
  TrackPointMemory_C& GetTrackPoints() { return m_trackPoints; }
  // The placemarks on the tracks, built for the paint in progress (not built outside one).
  const TrackPlacemarkIndex_C& GetTrackPlacemarks() const { return m_trackPlacemarks; }

  // ---- Hooks ----
  virtual void ResetViewState();
  virtual void DrawObject(MapCanvas_V& canvas, qorvObject_C* object, bool withLabel, bool highlighted) = 0;
  virtual bool IsPointEditMode() const = 0;
  virtual void UpdateEditButtons() = 0;
  virtual void SelectObjectsInRect(const MapRect_S& r) = 0;
  virtual void HidePopupTip() = 0;
  virtual void UpdateStatusText() = 0;
  virtual void OnDeleteKey() = 0;
  virtual void OnMapMouseMove(MapPoint_S p) = 0;
  virtual qorvObject_C* SelectObjectAt(MapPoint_S p) = 0;
  virtual void DrawRubberBand(MapPoint_S p) = 0;
  virtual bool NotifySelectionChanged(MapPoint_S p, bool ctrl, bool shift, bool flag, bool allowPointEdit) = 0;
  virtual void DrawObjects(MapCanvas_V& canvas, const MapRect_S& r) = 0;
  virtual void DrawSelected(MapCanvas_V& canvas, const MapRect_S& r) = 0;
  virtual void DrawRasterMaps(MapCanvas_V& canvas, const MapRect_S& r) = 0;
  virtual bool OnToolClick(const MapPoint_S* /*p*/) { return false; }
  virtual bool EndDragObject(MapPoint_S p) = 0;
  virtual bool EndDragPoint(const MapPoint_S* p) = 0;
  virtual bool OnEnterKey() { return false; }
  virtual qorvObject_C* GetHoverObject() const { return nullptr; }
  virtual qorvObject_C* GetFirstSelected() const { return nullptr; }
  virtual void OnViewChanged() {}
  virtual void OnBeforeZoomOut() {}

protected:
  void i_PanByOffset();
  // Centres the box at the level that shows it whole.
  void i_ShowBounds(const GeoBounds_S& r);
  // The box the shown map fits into: its geographic rectangle, or its picture's box on
  // the image plane.
  GeoBounds_S i_FitBounds() const;
  // The picture stretched over its box on the image plane.
  void i_DrawImagePlane(MapCanvas_V& canvas);
  void i_Repaint() { m_pHost->Invalidate(false); }
  void i_ArmAfterTool();
  // Draws the rubber line of the overlay at p (the window repaints the old one away).
  void i_DrawRubberLine(MapPoint_S p);

  MapWindowHost_V* m_pHost;
  MapRect_S m_rcRubber;
  bool m_bViewChanged = false;
  int32_t m_toolMode = kMapIdle;
  bool m_bZoomAreaTool = false;
  bool m_bAreaSelectTool = false;
  bool m_bAddTool = false;
  bool m_bRouteTool = false;
  bool m_bObjectMoved = false;
  bool m_bPointDrag = false;
  MapPathOverlay_C m_pathOverlay;
  TrackPointMemory_C m_trackPoints;
  TrackPlacemarkIndex_C m_trackPlacemarks;
  qorvWayPoint_C* m_pHitWayPoint = nullptr;
  int32_t m_hitSegment = 0;
  MapPoint_S m_dragOffset;
  MapPoint_S m_ptDown;
  MapPoint_S m_ptLast;
  bool m_bPanned = false;
  bool m_bRubberLineShown = false;
  MapPoint_S m_ptRubber; // where the rubber line ends while shown
  std::unique_ptr<RasterImage_V> m_bkImage;
  bool m_bBlank = false;
  MapRect_S m_rcView;
  qorvMap_C* m_pMap = nullptr;
  ZoomProjection_C* m_pProjection;
  bool m_bCapture = false;
  // The background path of this view (one per view, so a second view loads its own).
  std::u16string m_bkPath;
  bool m_bLoadFailReported = false;
  // A fit asked for before the window had a size; done when it gets one.
  bool m_bFitPending = false;
};
