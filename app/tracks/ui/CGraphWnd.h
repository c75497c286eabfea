// CGraphWnd.h: the speed/altitude graph window: a child window that paints the graph
// model (GraphModel_C) double-buffered, turns mouse input into the model's hover,
// click and drag zoom, keeps the host's scroll bar, zoom buttons and track choice in
// line, and follows the track choice (GraphTrackChoice_C: the shown track, the listed
// tracks, units, changed data); a click on a point announces it with events 9 and 13.
// Track windows (app_tracks_ui).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/window.h>

#include "app/tracks/GraphModel_C.h"
#include "app/tracks/GraphTrackChoice_C.h"

// A 0xRRGGBB colour of the headless models as a wx colour.
inline wxColour WxRgb(uint32_t rgb)
{
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

class wxBitmapButton;
class wxChoice;
class wxScrollBar;
class qorvLine_C;

class CQuillaneGraphWnd : public wxWindow
{
public:
  // Follows the program's track choice, showing at once what it holds.
  CQuillaneGraphWnd(wxWindow* parent, int id, GraphTrackChoice_C& choice, int unitSystem);
  // Follows a choice of its own, which hears the bus from now on.
  CQuillaneGraphWnd(wxWindow* parent, int id, int unitSystem);
  ~CQuillaneGraphWnd() override;

  // Text sizes by text in the window's font (painting measures each text once).
  using TextSizes = std::unordered_map<std::u16string, wxSize>;

  GraphModel_C& Model() { return m_model; }
  GraphTrackChoice_C& Choice() { return m_choice; }
  // The bus id the graph's announcements go out under (its choice's).
  int32_t ListenerId() const { return m_choice.ListenerId(); }
  // The controls it keeps in line; the track choice is filled with what the choice lists.
  void SetControls(wxScrollBar* scroll, wxBitmapButton* zoomIn, wxBitmapButton* zoomOut, wxChoice* tracks);

  // Shows a track (null: none); with refill the track choice is filled again first.
  void ShowLine(qorvLine_C* line, bool refillCombo);
  void SetXAxisByTime(bool byTime);
  void ZoomIn();
  void ZoomOut();
  void OnScroll(int code, int thumb);
  // The user picked a track in the choice: event 8, then the track is shown.
  void OnTrackComboSelect();
  void UpdateScrollAndZoomButtons();
  // What a paint draws, into a bitmap of the client size (tests, benchmarks).
  wxBitmap RenderToBitmap();

private:
  CQuillaneGraphWnd(wxWindow* parent, int id, std::unique_ptr<GraphTrackChoice_C> own, GraphTrackChoice_C* shared,
                    int unitSystem);
  void i_OnChoice(const GraphChoiceEvent_S& event);
  void i_ShowChosen(qorvLine_C* line, bool refillCombo);
  void i_FillTrackCombo(uint32_t selectedId);
  void i_OnPaint(wxPaintEvent& event);
  void i_OnSize(wxSizeEvent& event);
  void i_OnMouse(wxMouseEvent& event);
  void i_Draw(wxDC& dc);
  void i_DrawLayer(wxBitmap& bmp, uint32_t background, int fromX, int toX);
  void i_ShiftLayer(int dx, uint32_t background);
  void i_ComposeBase(uint32_t background, bool withStatistics);
  std::string i_BaseKey(uint32_t background) const;

  std::unique_ptr<GraphTrackChoice_C> m_ownChoice;  // null when following the program's
  GraphTrackChoice_C& m_choice;
  int m_observer = 0;
  GraphModel_C m_model;
  wxScrollBar* m_scroll = nullptr;
  wxBitmapButton* m_zoomIn = nullptr;
  wxBitmapButton* m_zoomOut = nullptr;
  wxChoice* m_tracks = nullptr;
  std::vector<uint32_t> m_comboIds;  // the ids of the tracks the choice control lists
  wxBitmap m_base;         // the layers below the hover read-out, as last drawn
  wxBitmap m_layer;        // of them, those that move with the view
  wxBitmap m_spare;        // the picture a scroll shifts m_layer into
  int64_t m_layerStartPx = 0;  // the view start's pixel column m_layer was drawn for
  std::string m_baseKey;   // what they were drawn from
  TextSizes m_extents;
  wxString m_extentsFont;  // the font they were measured in
};
