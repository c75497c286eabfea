// CSpeedAltitudeViewDlg.cpp: the speed/altitude page's controls, layout and wiring.
#include "app/tracks/ui/CSpeedAltitudeViewDlg.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>

#include "app/shell/Options.h"
#include "app/shell/ui/CPane_V.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/ui/CGraphWnd.h"

// The graph is made before the other controls, but it gets their pointers only through SetControls
// below, so it must not use them earlier; with no choice it starts from the stored distance unit
// alone.
CSpeedAltitudeViewDlg::CSpeedAltitudeViewDlg(wxWindow* parent, GraphTrackChoice_C* choice)
  : wxPanel(parent, wxID_ANY)
{
  // The unit last announced, else the stored one (as a graph made at start-up had).
  if (choice)
    m_graph = new CQuillaneGraphWnd(this, kIdGraph, *choice, choice->UnitSystem().value_or(LoadDistanceUnitFromReg()));
  else
    m_graph = new CQuillaneGraphWnd(this, kIdGraph, LoadDistanceUnitFromReg());
  m_scroll = new wxScrollBar(this, kIdScroll, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
  m_zoomIn = new wxBitmapButton(this, kIdZoomIn, ThemeIcon("zoom-in", 16));
  m_zoomOut = new wxBitmapButton(this, kIdZoomOut, ThemeIcon("zoom-out", 16));
  m_distance = new wxRadioButton(this, kIdDistance, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_time = new wxRadioButton(this, kIdTime, wxString());
  m_tracks = new wxChoice(this, kIdTracks);
  m_curves = new wxChoice(this, kIdCurves);
  // This call has to follow the creation of the scroll bar, both zoom buttons and the track
  // choice, because it receives their pointers.
  m_graph->SetControls(m_scroll, m_zoomIn, m_zoomOut, m_tracks);
  m_graph->Model().SetShowStatistics(true);
  // The two radio buttons copy the model's axis state. A model that already plots by time opens
  // with Time checked and Distance cleared.
  m_distance->SetValue(!m_graph->Model().IsXByTime());
  m_time->SetValue(m_graph->Model().IsXByTime());
  // This fills the labels and the curve list, so it must run before SetSelection(0). On this first
  // call the empty choice has no selection, and ResetLocalizedResources falls back to entry 0
  // itself.
  ResetLocalizedResources();
  // This selects the entry but does not call SelectCurves, so the model's curve kinds stay as the
  // model already had them.
  m_curves->SetSelection(0);

  m_zoomIn->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_graph->ZoomIn(); });
  m_zoomOut->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_graph->ZoomOut(); });
  m_distance->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_graph->SetXAxisByTime(false); });
  m_time->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_graph->SetXAxisByTime(true); });
  m_tracks->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_graph->OnTrackComboSelect(); });
  m_curves->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectCurves(m_curves->GetSelection()); });
  // Line-up and the seven types in the loop all reach i_OnScroll, which turns each of the eight
  // into its own code for the graph.
  m_scroll->Bind(wxEVT_SCROLL_LINEUP, &CSpeedAltitudeViewDlg::i_OnScroll, this);
  for (auto type : {wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                    wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
    m_scroll->Bind(type, &CSpeedAltitudeViewDlg::i_OnScroll, this);
  // Every resize lays the controls out again by hand. Skip lets wxWidgets run its own size
  // handling as well.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    i_Layout();
    e.Skip();
  });
}

void CSpeedAltitudeViewDlg::ResetLocalizedResources()
{
  GraphTexts_S& t = m_graph->Model().Texts();
  // ids and targets pair up by index: the loop runs over the size of ids and writes targets[i].
  // Both arrays must keep the same length and order.
  const uint32_t ids[] = {358, 359, 12, 406, 420, 413, 414, 415, 416, 417, 418, 419, 266, 304, 305, 306};
  std::u16string* targets[] = {&t.speed,    &t.altitude, &t.time,          &t.distance,         &t.moving,
                               &t.stopped,  &t.maxSpeed, &t.avgSpeed,      &t.ascent,           &t.descent,
                               &t.km,       &t.mi,       &t.speedUnit[0],  &t.speedUnit[1],     &t.altitudeUnit[0],
                               &t.altitudeUnit[1]};
  for (size_t i = 0; i < std::size(ids); ++i)
    *targets[i] = LoadLocalizedString(ids[i]).Std();
  m_distance->SetLabel(WxString(406));
  m_time->SetLabel(WxString(12));
  // Clear drops the choice's selection, so it is saved first. wxNOT_FOUND, as on the constructor's
  // call, falls back to entry 0.
  const int selected = m_curves->GetSelection();
  m_curves->Clear();
  m_curves->Append(WxString(358) + "/" + WxString(359));
  m_curves->Append(WxString(358));
  m_curves->Append(WxString(359));
  m_curves->SetSelection(selected == wxNOT_FOUND ? 0 : selected);
  // Without this, GetBestSize in i_Layout would return the size cached for the old texts instead
  // of measuring the new ones.
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_curves, m_distance, m_time})
    w->InvalidateBestSize();
  i_Layout();
  m_graph->Refresh(false);
}

void CSpeedAltitudeViewDlg::RefreshIfActive()
{
  m_graph->Refresh(false);
}

void CSpeedAltitudeViewDlg::ClearContents()
{
  m_graph->ShowLine(nullptr, true);
}

// Row i of kinds gives curve 0 and curve 1 for entry i. Entry 1 sets speed and none. Any other
// index, including wxNOT_FOUND, changes nothing.
void CSpeedAltitudeViewDlg::SelectCurves(int entry)
{
  static const int kinds[3][2] = {{kGraphSpeed, kGraphAltitude}, {kGraphSpeed, kGraphNone},
                                  {kGraphNone, kGraphAltitude}};
  if (entry < 0 || entry > 2)
    return;
  m_curves->SetSelection(entry);
  m_graph->Model().SetCurveKind(0, kinds[entry][0]);
  m_graph->Model().SetCurveKind(1, kinds[entry][1]);
  m_graph->Refresh(false);
}

void CSpeedAltitudeViewDlg::i_Layout()
{
  const wxSize s = GetClientSize();
  // A client area under 100 pixels tall keeps the previous positions.
  if (s.y < 100)
    return;
  const int R = s.x, B = s.y;
  // The choices, zoom buttons and radio buttons keep the size the theme gives them
  // (GTK draws a 20-pixel button without its icon, and clips a 20-pixel choice's text);
  // what lies right of or below them moves by what they need more.
  const int choiceH = std::max({20, m_tracks->GetBestSize().y, m_curves->GetBestSize().y});
  const wxSize zoom = m_zoomIn->GetBestSize();
  const int zoomW = std::max(20, zoom.x);
  const int rowH = std::max({20, zoom.y, m_time->GetBestSize().y, m_distance->GetBestSize().y});
  // With choiceH 24 and rowH 26, row2 is 3+24+3 = 30 and top is 30+26+3 = 59. The graph then fills
  // y 59 to B-18, and the scroll bar takes the last 18 pixels.
  const int row2 = 3 + choiceH + 3, top = row2 + rowH + 3;
  // The curve choice and the radio buttons are as wide as their texts need in the font
  // in use, at least as wide as the original layout made them.
  const int curvesW = std::max(123, m_curves->GetBestSize().x);
  const int distanceW = std::max(80, m_distance->GetBestSize().x);
  const int timeW = std::max(80, m_time->GetBestSize().x);
  // The track choice gets what the curve choice leaves. With R 400 and curvesW 123 it spans x 3 to
  // 274 and the curve choice 274 to 397. The floor of 20 keeps a narrow pane from giving it a
  // negative width.
  m_tracks->SetSize(3, 3, std::max(R - curvesW - 6, 20), choiceH);
  m_curves->SetSize(R - curvesW - 3, 3, curvesW, choiceH);
  m_zoomIn->SetSize(3, row2, zoomW, rowH);
  m_zoomOut->SetSize(3 + zoomW + 3, row2, zoomW, rowH);
  // Both radio buttons are placed from the right edge. With R 400 and both widths 80, Distance
  // sits at x 317 and Time at 234.
  m_time->SetSize(R - 3 - distanceW - 3 - timeW, row2, timeW, rowH);
  m_distance->SetSize(R - 3 - distanceW, row2, distanceW, rowH);
  m_graph->SetSize(0, top, R, B - 18 - top);
  m_scroll->SetSize(0, B - 18, R, 18);
}

void CSpeedAltitudeViewDlg::i_OnScroll(wxScrollEvent& event)
{
  const wxEventType t = event.GetEventType();
  int code = -1;
  if (t == wxEVT_SCROLL_LINEUP)
    code = 0;
  else if (t == wxEVT_SCROLL_LINEDOWN)
    code = 1;
  else if (t == wxEVT_SCROLL_PAGEUP)
    code = 2;
  else if (t == wxEVT_SCROLL_PAGEDOWN)
    code = 3;
  else if (t == wxEVT_SCROLL_THUMBRELEASE)
    code = 4;
  else if (t == wxEVT_SCROLL_THUMBTRACK)
    code = 5;
  else if (t == wxEVT_SCROLL_TOP)
    code = 6;
  else if (t == wxEVT_SCROLL_BOTTOM)
    code = 7;
  // The control has already moved its thumb: scroll from where the view stands.
  m_graph->OnScroll(code, event.GetPosition());
  // The thumb is set back to the model's position after the graph has scrolled, so the bar and the
  // view show the same place.
  m_scroll->SetThumbPosition(m_graph->Model().GetScrollPos());
}

// choice may be null; the page then keeps its own track choice.
wxWindow* CreateSpeedAltitudePane(wxWindow* parent, GraphTrackChoice_C* choice)
{
  return new CSpeedAltitudeViewDlg(parent, choice);
}
