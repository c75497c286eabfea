// CGraphWnd.cpp: the graph window's painting through wx, its mouse and its bus link.
#include "app/tracks/ui/CGraphWnd.h"

#include <climits>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/GraphPaint.h"
#include "app/tracks/TrackEvents.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// The painting layers onto a wx device context.
class WxCanvas_C : public GraphCanvas_V
{
public:
  // extents: text sizes in the DC's font, kept by the window from paint to paint.
  WxCanvas_C(wxDC& dc, CQuillaneGraphWnd::TextSizes& extents) : m_dc(dc), m_extents(extents) {}
  void FillRect(const GraphRect_S& r, uint32_t rgb) override
  {
    // A transparent pen fills the rectangle with the brush alone, with no outline.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(WxRgb(rgb)));
    m_dc.DrawRectangle(r.m_left, r.m_top, r.Width(), r.Height());
  }
  void Line(int x1, int y1, int x2, int y2, uint32_t rgb, int width, bool dashed) override
  {
    // A dashed line uses a short-dash pen; a solid line uses the given width.
    m_dc.SetPen(wxPen(WxRgb(rgb), width, dashed ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID));
    m_dc.DrawLine(x1, y1, x2, y2);
  }
  void Polyline(const std::vector<GraphPixel_S>& pts, uint32_t rgb, int width) override
  {
    // Fewer than two points draw nothing.
    if (pts.size() < 2)
      return;
    std::vector<wxPoint> wx;
    wx.reserve(pts.size());
    for (const GraphPixel_S& p : pts)
      wx.emplace_back(p.m_x, p.m_y);
    m_dc.SetPen(wxPen(WxRgb(rgb), width));
    // Drawn without antialiasing, as a plain device context draws lines: the thinned
    // curve turns back on itself in every pixel column, which an antialiased stroke
    // takes ten times as long to fill.
    wxGraphicsContext* gc = m_dc.GetGraphicsContext();
    // The context's mode is saved and put back afterwards, so later drawing on the same context
    // keeps its antialiasing. A plain device context has no graphics context, and gc is then null.
    const wxAntialiasMode mode = gc ? gc->GetAntialiasMode() : wxANTIALIAS_DEFAULT;
    if (gc)
      gc->SetAntialiasMode(wxANTIALIAS_NONE);
    m_dc.DrawLines(int(wx.size()), wx.data());
    if (gc)
      gc->SetAntialiasMode(mode);
  }
  void Mark(int x, int y, uint32_t rgb) override
  {
    m_dc.SetPen(*wxWHITE_PEN);
    m_dc.SetBrush(wxBrush(WxRgb(rgb)));
    // This is an 8×8 rounded square centred on (x, y), with a white outline.
    m_dc.DrawRoundedRectangle(x - 4, y - 4, 8, 8, 1);
  }
  void TextExtent(const std::u16string& t, int& w, int& h) override
  {
    const wxSize size = i_Size(t);
    w = size.x;
    h = size.y;
  }
  void Text(const std::u16string& t, const GraphRect_S& r, Align align, uint32_t rgb, uint32_t bg) override
  {
    const wxString s = Wx(t.c_str());
    const wxSize size = i_Size(t);
    const int tw = size.x, th = size.y;
    // For example, in a rectangle 100 wide, text 40 wide starts 30 in when centred and 40 before
    // the right edge when right-aligned. Any other alignment starts at the left edge.
    int x = r.m_left;
    if (align == kCentre)
      x = r.m_left + (r.Width() - tw) / 2;
    else if (align == kRight)
      x = r.m_right - tw;
    // A value of 0x1000000 or more does not fit in 24-bit RGB and means no background. Any lower
    // value fills the text's box first.
    if (bg < 0x1000000) {
      m_dc.SetPen(*wxTRANSPARENT_PEN);
      m_dc.SetBrush(wxBrush(WxRgb(bg)));
      m_dc.DrawRectangle(x, r.m_top, tw, th);
    }
    m_dc.SetTextForeground(WxRgb(rgb));
    m_dc.DrawText(s, x, r.m_top);
  }
  void Clip(const GraphRect_S* r) override
  {
    m_dc.DestroyClippingRegion();
    if (r)
      m_dc.SetClippingRegion(r->m_left, r->m_top, r->Width(), r->Height());
  }
  void Thumbnail(const std::u16string& path, int right, int top) override
  {
    wxImage img;
    if (!img.LoadFile(Wx(path.c_str())) || img.GetHeight() <= 0)
      return;
    // The picture is scaled to 100 pixels high, keeping its aspect ratio. For example, 400×300
    // becomes 133×100, and the width is never less than 1. It is drawn with its right edge at
    // `right`.
    const int w = img.GetWidth() * 100 / img.GetHeight();
    img.Rescale(std::max(w, 1), 100);
    m_dc.DrawBitmap(wxBitmap(img), right - img.GetWidth(), top);
  }

private:
  wxSize i_Size(const std::u16string& t)
  {
    // Sizes are cached per text. The window empties the cache whenever its font changes.
    const auto known = m_extents.find(t);
    if (known != m_extents.end())
      return known->second;
    // Past 2000 entries the whole cache is dropped, which keeps its size bounded while
    // view-dependent labels keep adding new texts.
    if (m_extents.size() > 2000)
      m_extents.clear();
    wxCoord tw = 0, th = 0;
    m_dc.GetTextExtent(Wx(t.c_str()), &tw, &th);
    return m_extents[t] = wxSize(tw, th);
  }

  wxDC& m_dc;
  CQuillaneGraphWnd::TextSizes& m_extents;
};

} // namespace

// This uses a choice shared with other windows. The caller keeps it alive longer than this window.
CQuillaneGraphWnd::CQuillaneGraphWnd(wxWindow* parent, int id, GraphTrackChoice_C& choice, int unitSystem)
  : CQuillaneGraphWnd(parent, id, nullptr, &choice, unitSystem)
{
}

// This makes a choice of its own on the notify hub, owned by m_ownChoice.
CQuillaneGraphWnd::CQuillaneGraphWnd(wxWindow* parent, int id, int unitSystem)
  : CQuillaneGraphWnd(parent, id, std::make_unique<GraphTrackChoice_C>(NotifyHub_C::GetInstance()), nullptr,
                      unitSystem)
{
}

// m_choice binds to either the shared choice or the owned one. Because it reads m_ownChoice,
// m_ownChoice must be declared before it.
CQuillaneGraphWnd::CQuillaneGraphWnd(wxWindow* parent, int id, std::unique_ptr<GraphTrackChoice_C> own,
                                     GraphTrackChoice_C* shared, int unitSystem)
  : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), m_ownChoice(std::move(own)),
    m_choice(shared ? *shared : *m_ownChoice), m_model(unitSystem)
{
  // wxAutoBufferedPaintDC in i_OnPaint requires the paint background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The lambda captures this, which is why the destructor removes the observer.
  m_observer = m_choice.AddObserver([this](const GraphChoiceEvent_S& event) { i_OnChoice(event); });
  Bind(wxEVT_PAINT, &CQuillaneGraphWnd::i_OnPaint, this);
  Bind(wxEVT_SIZE, &CQuillaneGraphWnd::i_OnSize, this);
  for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_UP})
    Bind(type, &CQuillaneGraphWnd::i_OnMouse, this);
  // Made after the choice first showed a track: the graph shows what it holds.
  if (m_choice.HasShown())
    m_model.ShowLine(m_choice.ShownTrack());
}

CQuillaneGraphWnd::~CQuillaneGraphWnd()
{
  m_choice.RemoveObserver(m_observer);
}

void CQuillaneGraphWnd::SetControls(wxScrollBar* scroll, wxBitmapButton* zoomIn, wxBitmapButton* zoomOut,
                                    wxChoice* tracks)
{
  m_scroll = scroll;
  m_zoomIn = zoomIn;
  m_zoomOut = zoomOut;
  m_tracks = tracks;
  // Controls attached after a track was shown are filled at once. Otherwise the next choice event
  // fills them.
  if (m_choice.HasShown()) {
    i_FillTrackCombo(m_choice.ShownId());
    UpdateScrollAndZoomButtons();
  }
}

void CQuillaneGraphWnd::ShowLine(qorvLine_C* line, bool refillCombo)
{
  // The change reaches this window, and any other window sharing the choice, through i_OnChoice
  // and then i_ShowChosen.
  m_choice.Show(line, refillCombo);
}

void CQuillaneGraphWnd::i_ShowChosen(qorvLine_C* line, bool refillCombo)
{
  if (refillCombo)
    i_FillTrackCombo(m_choice.ShownId());
  m_model.ShowLine(line);
  UpdateScrollAndZoomButtons();
  Refresh(false);
}

void CQuillaneGraphWnd::SetXAxisByTime(bool byTime)
{
  m_model.SetXByTime(byTime);
  UpdateScrollAndZoomButtons();
  Refresh(false);
}

void CQuillaneGraphWnd::ZoomIn()
{
  m_model.ZoomIn();
  UpdateScrollAndZoomButtons();
  Refresh(true);
}

void CQuillaneGraphWnd::ZoomOut()
{
  m_model.ZoomOut();
  UpdateScrollAndZoomButtons();
  Refresh(true);
}

void CQuillaneGraphWnd::OnScroll(int code, int thumb)
{
  // The model reports whether the position actually changed, and nothing is redrawn when it did
  // not.
  if (!m_model.OnScroll(code, thumb))
    return;
  Refresh(true);
  if (m_scroll)
    m_scroll->SetThumbPosition(m_model.GetScrollPos());
}

void CQuillaneGraphWnd::UpdateScrollAndZoomButtons()
{
  if (m_scroll && m_model.FullRange() > 0) {
    const int page = std::max(m_model.GetScrollPage(), 1);
    // The range is fixed at 1000, with a page size of at least 1.
    m_scroll->SetScrollbar(m_model.GetScrollPos(), page, 1000, page);
    m_scroll->Enable(m_model.CanScroll());
  }
  if (m_zoomOut)
    m_zoomOut->Enable(m_model.ZoomOutEnabled());
  if (m_zoomIn)
    m_zoomIn->Enable(m_model.ZoomInEnabled());
}

// The track choice lists what the choice lists, with the shown track selected.
void CQuillaneGraphWnd::i_FillTrackCombo(uint32_t selectedId)
{
  if (!m_tracks)
    return;
  m_tracks->Clear();
  // m_comboIds runs in parallel with the combo entries, so an entry's index gives its track id in
  // OnTrackComboSelect.
  m_comboIds.clear();
  for (qorvLine_C* l : m_choice.ListedTracks()) {
    m_comboIds.push_back(l->GetId());
    m_tracks->Append(Wx(l->GetName() ? l->GetName() : u""));
    // An id of 0 selects no entry.
    if (selectedId && l->GetId() == selectedId)
      m_tracks->SetSelection(int(m_comboIds.size() - 1));
  }
}

void CQuillaneGraphWnd::OnTrackComboSelect()
{
  if (!m_tracks || m_tracks->GetSelection() == wxNOT_FOUND)
    return;
  const size_t i = size_t(m_tracks->GetSelection());
  // A selection outside m_comboIds is ignored.
  if (i < m_comboIds.size())
    m_choice.Pick(m_comboIds[i]);
}

void CQuillaneGraphWnd::i_OnChoice(const GraphChoiceEvent_S& event)
{
  switch (event.m_change) {
  case GraphChoiceChange_E::kShown: i_ShowChosen(event.m_shown, event.m_refilled); break;
  case GraphChoiceChange_E::kListed: i_FillTrackCombo(m_choice.ShownId()); break;
  case GraphChoiceChange_E::kPhotosChanged:
    m_model.MarkDataDirty();
    Refresh(false);
    break;
  case GraphChoiceChange_E::kObjectsChanged: m_model.MarkDataDirty(); break;
  case GraphChoiceChange_E::kUnits:
    // When the choice reports no unit system, the one already in use is kept.
    m_model.SetUnitSystem(m_choice.UnitSystem().value_or(m_model.GetUnitSystem()));
    m_model.UpdateXRange();
    UpdateScrollAndZoomButtons();
    Refresh(false);
    break;
  }
}

void CQuillaneGraphWnd::i_OnPaint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  i_Draw(dc);
}

wxBitmap CQuillaneGraphWnd::RenderToBitmap()
{
  const wxSize size = GetClientSize();
  wxBitmap bmp(std::max(size.x, 1), std::max(size.y, 1), 24);
  wxMemoryDC dc(bmp);
  i_Draw(dc);
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

// Everything the layers below the hover read-out depend on but the view's start.
std::string CQuillaneGraphWnd::i_BaseKey(uint32_t background) const
{
  const GraphModel_C& g = m_model;
  // When MouseState is 2, the pressed and last x positions join the key, so the base is redrawn as
  // they change.
  const bool band = g.MouseState() == 2;
  // The font description is part of the key, so a font change redraws everything.
  std::string key = std::to_string(g.LayoutGeneration()) + ' ' + std::to_string(g.ClientWidth()) + 'x' +
                    std::to_string(g.ClientHeight()) + ' ' + std::to_string(g.Curve(0).m_kind) +
                    std::to_string(g.Curve(1).m_kind) + std::to_string(g.GetUnitSystem()) +
                    std::to_string(g.IsXByTime()) + std::to_string(g.GetShowStatistics()) +
                    std::to_string(g.HasTrack()) + ' ' + std::to_string(background) + ' ' +
                    (band ? std::to_string(g.PressX()) + '-' + std::to_string(g.LastX()) : std::string("-")) + ' ' +
                    GetFont().GetNativeFontInfoDesc().ToStdString();
  const GraphTexts_S& t = g.Texts();
  for (const std::u16string* text : {&t.speed, &t.altitude, &t.time, &t.distance, &t.moving, &t.stopped, &t.maxSpeed,
                                     &t.avgSpeed, &t.ascent, &t.descent, &t.km, &t.mi, &t.speedUnit[0], &t.speedUnit[1],
                                     &t.speedUnit[2], &t.altitudeUnit[0], &t.altitudeUnit[1], &t.altitudeUnit[2]})
    key.append(reinterpret_cast<const char*>(text->data()), text->size() * sizeof(char16_t)).push_back('\0');
  return key;
}

void CQuillaneGraphWnd::i_Draw(wxDC& dc)
{
  const wxSize size = GetClientSize();
  // A paint can come before the size event, so the model is given the size here as well.
  if (size.x != m_model.ClientWidth() || size.y != m_model.ClientHeight())
    m_model.SetClientSize(size.x, size.y);
  // The wait cursor shows while dirty data is recomputed in Update and is reset after the overlay
  // is drawn.
  if (m_model.DataDirty())
    SetCursor(wxCursor(wxCURSOR_WAIT));
  const wxColour bg = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  // The background colour is packed as 0xRRGGBB, the form the painting layers take.
  const uint32_t background = uint32_t(bg.Red()) << 16 | uint32_t(bg.Green()) << 8 | bg.Blue();
  m_model.Update();
  const wxString font = GetFont().GetNativeFontInfoDesc();
  // The text size cache is only valid for one font, so it is emptied when the font changes.
  if (font != m_extentsFont) {
    m_extents.clear();
    m_extentsFont = font;
  }
  // The layers below the hover read-out are kept in a back buffer, and the layers that
  // move with the view in a picture of their own: a scroll shifts that picture and draws
  // only the columns it uncovers; a hover draws the buffer and its read-out over it.
  const std::string key = i_BaseKey(background);
  const wxSize want(std::max(size.x, 1), std::max(size.y, 1));
  const int64_t startPx = m_model.StartPixel();
  // A new key, a first paint or a new size rebuilds both pictures and the base, statistics
  // included.
  if (key != m_baseKey || !m_base.IsOk() || m_base.GetSize() != want) {
    m_layer = wxBitmap(want, 24);
    m_spare = wxBitmap(want, 24);
    i_DrawLayer(m_layer, background, INT_MIN, INT_MAX);
    m_base = wxBitmap(want, 24);
    i_ComposeBase(background, true);
    m_baseKey = key;
  } else if (startPx != m_layerStartPx) {
    // For example, a start moving from 500 to 520 pixels shifts the picture 20 columns to the
    // left.
    i_ShiftLayer(int(startPx - m_layerStartPx), background);
    i_ComposeBase(background, false);
  }
  m_layerStartPx = startPx;
  dc.DrawBitmap(m_base, 0, 0);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  WxCanvas_C canvas(dc, m_extents);
  // The hover read-out is drawn straight onto the window on every paint and is never cached.
  PaintGraphOverlay(m_model, canvas);
  SetCursor(wxNullCursor);
}

// Draws the moving layers into the picture, in the columns fromX to toX only.
void CQuillaneGraphWnd::i_DrawLayer(wxBitmap& bmp, uint32_t background, int fromX, int toX)
{
  wxMemoryDC dc(bmp);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  WxCanvas_C canvas(dc, m_extents);
  const GraphRect_S a = m_model.GraphArea();
  // INT_MIN and INT_MAX mean the whole picture. A strip is cut to the graph area, and a strip with
  // no width draws nothing.
  if (fromX != INT_MIN || toX != INT_MAX) {
    const GraphRect_S strip{std::max(fromX, a.m_left), a.m_top, std::min(toX, a.m_right), a.m_bottom};
    if (strip.Width() <= 0)
      return;
    canvas.Clip(&strip);
  }
  PaintGraphScrolling(m_model, canvas, background, fromX, toX);
  dc.SelectObject(wxNullBitmap);
}

// Moves the picture of the moving layers by dx columns to the left (right when
// negative) and draws what the move uncovered, and the edges, whose tick labels and
// curve ends differ from view to view.
void CQuillaneGraphWnd::i_ShiftLayer(int dx, uint32_t background)
{
  const GraphRect_S a = m_model.GraphArea();
  const GraphRect_S& p = m_model.PlotRect();
  // A shift of half the plot's width or more redraws the whole picture, because little of the old
  // one would be kept.
  if (std::abs(dx) >= p.Width() / 2) {
    i_DrawLayer(m_layer, background, INT_MIN, INT_MAX);
    return;
  }
  {
    wxMemoryDC from(m_layer);
    wxMemoryDC to(m_spare);
    const int width = a.Width() - std::abs(dx);
    // For a positive dx, columns from left + dx are copied to left. For a negative dx, columns
    // from left are copied to left − dx. The width is the graph area's width minus |dx|.
    to.Blit(dx > 0 ? a.m_left : a.m_left - dx, a.m_top, width, a.Height(), &from, dx > 0 ? a.m_left + dx : a.m_left,
            a.m_top);
  }
  // After the swap, m_spare holds the old picture, ready to receive the next shift.
  std::swap(m_layer, m_spare);
  int margin = 0;
  {
    wxMemoryDC dc(m_layer);
    dc.SetFont(GetFont());
    WxCanvas_C canvas(dc, m_extents);
    // The margin depends on the labels at the edges, so it is measured in the picture's own font.
    margin = ScrollEdgeMargin(m_model, canvas);
  }
  // For example, with dx = 20 and a margin of 30, the left strip runs from the area's left edge to
  // plot left + 30, and the right strip below from plot right − 50 to the area's right edge, which
  // takes in the 20 uncovered columns.
  i_DrawLayer(m_layer, background, a.m_left, p.m_left + margin + std::max(0, -dx));
  i_DrawLayer(m_layer, background, p.m_right - margin - std::max(0, dx), a.m_right);
}

// The back buffer: the statistics panel (when everything is drawn anew), the moving
// layers' picture and the frame over it.
void CQuillaneGraphWnd::i_ComposeBase(uint32_t background, bool withStatistics)
{
  wxMemoryDC base(m_base);
  base.SetFont(GetFont());
  base.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  WxCanvas_C canvas(base, m_extents);
  // When only shifting, the statistics drawn earlier are left in the base, and only the graph area
  // is overwritten below.
  if (withStatistics)
    PaintGraphStatistics(m_model, canvas);
  const GraphRect_S a = m_model.GraphArea();
  {
    wxMemoryDC layer(m_layer);
    base.Blit(a.m_left, a.m_top, a.Width(), a.Height(), &layer, a.m_left, a.m_top);
  }
  // The frame is painted after the copy so that it stays on top of the moving layers.
  PaintGraphFrame(m_model, canvas, background);
  base.SelectObject(wxNullBitmap);
}

void CQuillaneGraphWnd::i_OnSize(wxSizeEvent& event)
{
  const wxSize size = GetClientSize();
  // The model gets the new size at once, and the pictures are rebuilt on the next paint because
  // the key holds the size.
  m_model.SetClientSize(size.x, size.y);
  Refresh(false);
  event.Skip();
}

void CQuillaneGraphWnd::i_OnMouse(wxMouseEvent& event)
{
  const wxPoint p = event.GetPosition();
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    m_model.OnLButtonDown(p.x, p.y);
  } else if (type == wxEVT_MOTION) {
    m_model.OnMouseMove(p.x, p.y);
    Refresh(false);
  } else if (type == wxEVT_LEFT_UP) {
    // A band zoom on release changes the view's length, and only then do the scroll bar and
    // buttons need updating.
    const int64_t lengthBefore = m_model.ViewLength();
    const void* point = m_model.OnLButtonUp(p.x, p.y);
    if (m_model.ViewLength() != lengthBefore)
      UpdateScrollAndZoomButtons();
    Refresh(false);
    if (point) {
      // The model returns the released-on track point as a const void*, and null when there is
      // none.
      auto* wp = const_cast<qorvWayPoint_C*>(static_cast<const qorvWayPoint_C*>(point));
      PointMsg_S msg{wp};
      // Both messages go out under the window's listener id. The second one also carries the
      // point's longitude and latitude.
      NotifyHub_C::GetInstance()->Broadcast(ListenerId(), 9, &msg);
      PointCoordMsg_S coord{wp, wp->GetLon(), wp->GetLat()};
      NotifyHub_C::GetInstance()->Broadcast(ListenerId(), 13, &coord);
    }
  } else if (type == wxEVT_RIGHT_UP) {
    m_model.OnRButtonUp();
  }
  // Skip lets other handlers see the mouse events as well.
  event.Skip();
}
