// CSpeedAltitudeViewDlg.h: the "Speed/Altitude View" page of the main frame's right
// tabs: the track and curve choices on top, zoom buttons and the distance/time choice
// below them, the graph window in the middle and its scroll bar at the bottom. It lays
// the controls out and forwards their actions to the graph window, which follows the
// program's track choice (GraphTrackChoice_C), so the page shows the same whenever it is
// made. Track windows.
#pragma once

#include <wx/panel.h>

#include "app/shell/ui/CPane_V.h"

class CQuillaneGraphWnd;
class GraphTrackChoice_C;
class wxBitmapButton;
class wxChoice;
class wxRadioButton;
class wxScrollBar;
class wxScrollEvent;

class CSpeedAltitudeViewDlg : public wxPanel, public CPane_V
{
public:
  enum : int { kIdGraph = 157, kIdScroll = 1350, kIdZoomIn = 1273, kIdZoomOut = 1351, kIdDistance = 1353,
               kIdTime = 1267, kIdTracks = 1232, kIdCurves = 1318 };

  // choice: the program's track choice; without it the graph keeps its own from now on.
  explicit CSpeedAltitudeViewDlg(wxWindow* parent, GraphTrackChoice_C* choice = nullptr);

  CQuillaneGraphWnd* Graph() const { return m_graph; }
  void ResetLocalizedResources() override;
  void RefreshIfActive() override;
  void ClearContents() override;
  // The curve choice: 0 speed and altitude, 1 speed, 2 altitude.
  void SelectCurves(int entry);

private:
  void i_Layout();
  void i_OnScroll(wxScrollEvent& event);

  CQuillaneGraphWnd* m_graph;
  wxScrollBar* m_scroll;
  wxBitmapButton* m_zoomIn;
  wxBitmapButton* m_zoomOut;
  wxRadioButton* m_distance;
  wxRadioButton* m_time;
  wxChoice* m_tracks;
  wxChoice* m_curves;
};

// The page factory under "speedAltitude": the page following that choice (null: its own).
wxWindow* CreateSpeedAltitudePane(wxWindow* parent, GraphTrackChoice_C* choice = nullptr);
