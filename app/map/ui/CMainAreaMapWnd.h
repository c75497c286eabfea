// CMainAreaMapWnd.h: the area map window (the main frame's "trackEditor" page): paints
// the view off-screen into a bitmap, forwards mouse and keys to the headless view, and
// carries the seven on-map buttons, the cursors, the context menu and the 500 ms
// enabling timer.  Window layer of the map views (wx); all state lives in
// MainAreaMapView_C.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/ui/MapLabelImages_C.h"

class wxBitmapButton;
class CAreaMapInfoPopup_C;

class CMainAreaMapWnd : public wxWindow, public MapWindowHost_V
{
public:
  explicit CMainAreaMapWnd(wxWindow* parent);
  ~CMainAreaMapWnd() override;

  MainAreaMapView_C& GetView() { return *m_view; }
  // A command from the frame's menu or tool bars: the view runs it, the buttons and the
  // picture follow.
  void RunViewCommand(int32_t id);
  // Where the cursor position text goes (the frame's pane 32810) and the prompt of the
  // route tool (pane 0).
  void SetStatusSink(std::function<void(int pane, const std::u16string&)> sink) { m_statusSink = std::move(sink); }
  // The map shown: the global map on a blank canvas, or a raster map over its image.
  void ShowMap(qorvMap_C* map, const std::u16string& imagePath);
  // The last painted picture (tests look at it).
  const wxBitmap& GetBackBuffer() const { return m_back; }
  CAreaMapInfoPopup_C* GetInfoPopup() const { return m_popup.get(); }

  // MapWindowHost_V
  MapRect_S GetClientRect() const override;
  void Invalidate(bool erase) override;
  void PaintNow() override;
  void CaptureMapMouse() override;
  void ReleaseMapMouse() override;
  bool GetCursorPos(MapPoint_S& out) const override;
  void SetMapCursor(int id) override;
  void SetStatusText(int pane, const std::u16string& text) override;
  void RubberLineMoved() override { Refresh(false); }

private:
  void i_CreateButtons();
  void i_LayoutButtons();
  void i_UpdateButtons();
  void i_Render();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  std::unique_ptr<MainAreaMapView_C> m_view;
  std::unique_ptr<CAreaMapInfoPopup_C> m_popup;
  wxBitmap m_back;
  MapLabelImages_C m_labels; // the outlined labels of the last paints
  bool m_bDirty = true;
  wxTimer m_timer;
  std::vector<wxBitmapButton*> m_buttons;
  std::function<void(int, const std::u16string&)> m_statusSink;
};

// The factory the main frame registers for its page "trackEditor".
wxWindow* CreateAreaMapPage(wxWindow* parent);
// What start-up installs for the map views: the raster layer's projection and image
// decoder, and the image-grid converter of old projects.
void InstallAreaMapHooks();
