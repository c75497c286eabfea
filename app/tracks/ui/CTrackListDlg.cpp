// CTrackListDlg.cpp: the track list page: grid, properties, deletion and playback.
#include "app/tracks/ui/CTrackListDlg.h"

#include <algorithm>
#include <functional>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CRenameDlg.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackProperties.h"
#include "app/tracks/trackCmdObj_C.h"
#include "app/tracks/ui/CGraphWnd.h"
#include "app/tracks/ui/CSpeedAltitudeViewDlg.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/track/qorvLine_C.h"

namespace {

// The grid's rows as a virtual table.
class TrackGridTable_C : public wxGridTableBase
{
public:
  // The table holds only a reference, so the model must outlive it. The grid owns the table
  // through SetTable(table, true).
  explicit TrackGridTable_C(TrackGridModel_C& model) : m_model(model) {}
  // The row count comes straight from the model. The grid learns of changes only through the table
  // messages sent in FillGrid.
  int GetNumberRows() override { return int(m_model.Rows().size()); }
  int GetNumberCols() override { return CTrackObjGridListWnd::kColCount; }
  wxString GetValue(int row, int col) override
  {
    const TrackGridRow_S& r = m_model.Rows()[size_t(row)];
    switch (col) {
    case CTrackObjGridListWnd::kColName: return Wx(r.m_name.c_str());
    case CTrackObjGridListWnd::kColDrift: return Wx(TrackGridModel_C::DriftText(m_model.RowDrift(size_t(row))));
    // A row whose m_widthIndex is negative shows an empty width cell.
    case CTrackObjGridListWnd::kColWidth: return r.m_widthIndex < 0 ? wxString() : wxString::Format("%d", r.m_width);
    default: return wxString();
    }
  }
  // The width chosen in the cell's list; the grid applies it once the edit has ended.
  void SetValue(int row, int col, const wxString& value) override
  {
    // Other columns, text that does not parse as a number, or an unset m_onWidth leave the track
    // unchanged.
    long width = 0;
    if (col == CTrackObjGridListWnd::kColWidth && value.ToLong(&width) && m_onWidth)
      m_onWidth(m_model.Rows()[size_t(row)].m_line, int32_t(width));
  }
  wxString GetColLabelValue(int col) override
  {
    switch (col) {
    case CTrackObjGridListWnd::kColName: return WxString(232);
    case CTrackObjGridListWnd::kColDrift: return "Drift Filter";
    case CTrackObjGridListWnd::kColColour: return WxString(246);
    default: return WxString(251);
    }
  }
  // The grid keeps the editor it shows until it hides it again: every call hands out the
  // same editor and renderers, never new ones.
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
  {
    // Each call builds a new attribute and hands it to the grid. The shared editor and renderers
    // each get one extra reference through Shared.
    auto* attr = new wxGridCellAttr;
    const TrackGridRow_S& r = m_model.Rows()[size_t(row)];
    // Only the drift column asks for a state: a row's filter runs when the row is drawn.
    const int drift = col == CTrackObjGridListWnd::kColDrift ? m_model.RowDrift(size_t(row)) : r.m_drift;
    if (col != CTrackObjGridListWnd::kColWidth)
      attr->SetReadOnly();
    // A drifting row's text is red, any other uncorrected state grey, and a corrected row keeps
    // the default colour.
    if (col == CTrackObjGridListWnd::kColDrift && drift != TrackGridModel_C::kCorrected)
      attr->SetTextColour(drift == TrackGridModel_C::kDrift ? wxColour(255, 0, 0) : wxColour(128, 128, 128));
    if (col == CTrackObjGridListWnd::kColColour) {
      attr->SetBackgroundColour(WxRgb(r.m_rgb));
      attr->SetRenderer(Shared(m_swatch));
    }
    if (col == CTrackObjGridListWnd::kColWidth) {
      attr->SetEditor(Shared(m_widthEditor));
      attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    }
    // The name cell always shows the button; the drift cell shows it only in the kDrift state, the
    // same rule i_OnCellClick uses before starting a correction.
    if (col == CTrackObjGridListWnd::kColName)
      attr->SetRenderer(Shared(m_withButton));
    else if (col == CTrackObjGridListWnd::kColDrift)
      attr->SetRenderer(Shared(drift == TrackGridModel_C::kDrift ? m_withButton : m_plain));
    return attr;
  }
  // Set by the grid's constructor; it receives the row's line and the parsed width.
  std::function<void(qorvLine_C*, int32_t)> m_onWidth;

  // A text cell with a small "..." button at its right end.
  class EllipsisRenderer_C : public wxGridCellStringRenderer
  {
  public:
    explicit EllipsisRenderer_C(bool button) : m_button(button) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
      // The text is drawn in the cell minus the button's width, so it never runs under the button.
      wxRect text = rect;
      if (m_button)
        text.width -= kButton;
      wxGridCellStringRenderer::Draw(grid, attr, dc, text, row, col, selected);
      if (!m_button)
        return;
      // The button takes the rightmost kButton pixels of the cell, inset by one pixel at the top
      // and bottom.
      const wxRect b(rect.GetRight() - kButton + 1, rect.y + 1, kButton - 1, rect.height - 2);
      dc.SetPen(wxPen(wxColour(160, 160, 160)));
      dc.SetBrush(wxBrush(wxColour(235, 235, 235)));
      dc.DrawRectangle(b);
      dc.SetTextForeground(*wxBLACK);
      dc.DrawLabel("...", b, wxALIGN_CENTRE);
    }
    wxGridCellRenderer* Clone() const override { return new EllipsisRenderer_C(m_button); }
    static constexpr int kButton = CTrackObjGridListWnd::kCellButton;

  private:
    bool m_button;
  };

  // The colour swatch: the track's colour fills the cell; on a selected row the
  // selection shows as a frame around it, so the colour stays visible.
  class SwatchRenderer_C : public wxGridCellRenderer
  {
  public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
      // The base Draw fills the cell with the attribute's colour, or with the selection colour on
      // a selected row. The inner swatch is then repainted in the track's colour, leaving a
      // kSwatchFrame-wide frame of selection colour.
      wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
      if (!selected)
        return;
      wxRect swatch = rect;
      swatch.Deflate(CTrackObjGridListWnd::kSwatchFrame);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(attr.GetBackgroundColour()));
      dc.DrawRectangle(swatch);
    }
    wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return wxSize(40, 16); }
    wxGridCellRenderer* Clone() const override { return new SwatchRenderer_C; }
  };

private:
  // The attribute's SetRenderer/SetEditor take over one reference and release it later. The extra
  // IncRef keeps the object that the wxObjectDataPtr member holds alive across all attributes.
  template <class T> static T* Shared(const wxObjectDataPtr<T>& p)
  {
    p->IncRef();
    return p.get();
  }
  // The cell list offers widths 1 to 8 as text. SetValue parses the chosen text back into a
  // number.
  static wxGridCellChoiceEditor* i_WidthEditor()
  {
    wxArrayString items;
    for (int i = 1; i <= 8; ++i)
      items.Add(wxString::Format("%d", i));
    return new wxGridCellChoiceEditor(items);
  }

  TrackGridModel_C& m_model;
  wxObjectDataPtr<wxGridCellChoiceEditor> m_widthEditor{i_WidthEditor()};
  wxObjectDataPtr<EllipsisRenderer_C> m_withButton{new EllipsisRenderer_C(true)};
  wxObjectDataPtr<EllipsisRenderer_C> m_plain{new EllipsisRenderer_C(false)};
  wxObjectDataPtr<SwatchRenderer_C> m_swatch{new SwatchRenderer_C};
};

// With row-only selection a selected row always has column 0 selected, so that cell stands for the
// whole row.
bool Selected(const CTrackObjGridListWnd* grid, int row)
{
  return grid->IsInSelection(row, 0);
}

} // namespace

// ---- The grid -------------------------------------------------------------------------------

// The grid sends under an id of its own, so that its pane hears what it announces.
CTrackObjGridListWnd::CTrackObjGridListWnd(wxWindow* parent, int id, TrackGridModel_C& model)
  : wxGrid(parent, id),
    m_model(model),
    m_sender(NotifyHub_C::GetInstance()->AddListener([](int32_t, int32_t, void*, void*) { return int32_t(0); }, this))
{
  // The grid takes ownership of the table in SetTable below.
  auto* table = new TrackGridTable_C(model);
  // The width is applied after the grid has closed its editor: the change refills the grid.
  table->m_onWidth = [this](qorvLine_C* line, int32_t width) {
    CallAfter([this, line, width] {
      // Between the edit and this deferred call a refill may drop the line. RowOf then returns a
      // negative value and the width is not sent.
      if (m_model.RowOf(line) >= 0)
        trackCmdObj_C::GetInstance()->SetTrackWidth(line, width, m_sender);
    });
  };
  SetTable(table, true, wxGridSelectRows);
  HideRowLabels();
  SetColSize(kColName, 150);
  SetColSize(kColDrift, 95);
  SetColSize(kColColour, 60);
  SetColSize(kColWidth, 80);
  // A long drift text would run on over the colour swatch next to it.
  SetDefaultCellOverflow(false);
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CTrackObjGridListWnd::i_OnCellClick, this);
  // The focus is announced after the click has been handled, so FocusedTrack reads the row the
  // grid cursor has just moved to.
  GetGridWindow()->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    CallAfter([this] { i_AnnounceFocus(); });
  });
  // Key presses that move the cursor announce the new row when the key is released.
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    e.Skip();
    i_AnnounceFocus();
  });
}

CTrackObjGridListWnd::~CTrackObjGridListWnd()
{
  // m_sender is the listener id registered in the constructor, so removing it also ends the grid's
  // sending id.
  NotifyHub_C::GetInstance()->RemoveListener(m_sender);
}

void CTrackObjGridListWnd::FillGrid()
{
  // The focused line is read before Fill replaces the rows, so the same track can be selected
  // again afterwards.
  qorvLine_C* focused = FocusedTrack();
  const int before = GetNumberRows();
  m_model.Fill(PrjMgr_C::GetInstance()->GetPrjDB());
  const int after = int(m_model.Rows().size());
  BeginBatch();
  // With a virtual table the grid must be told how the row count changed. For 5 rows before and 3
  // after, 2 rows are deleted from position 3; for 3 before and 5 after, 2 are appended.
  if (after < before) {
    wxGridTableMessage msg(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, after, before - after);
    ProcessTableMessage(msg);
  } else if (after > before) {
    wxGridTableMessage msg(GetTable(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED, after - before);
    ProcessTableMessage(msg);
  }
  EndBatch();
  i_FitColumns();
  ClearSelection();
  // If the focused track is still present it is selected again; otherwise the cursor goes to the
  // first row, or stays unset on an empty list.
  if (focused && m_model.RowOf(focused) >= 0)
    SelectTrack(focused);
  else if (after > 0)
    SetGridCursor(0, 0);
  ForceRefresh();
}

// Each column is as wide as its header and its widest cell need in the fonts in use,
// and never narrower than its least width. The drift column fits each state's text, so
// that no row's filter runs before the row is shown.
void CTrackObjGridListWnd::i_FitColumns()
{
  // These least widths match the column sizes set in the constructor.
  static const int least[kColCount] = {150, 95, 60, 80};
  constexpr int kPad = 12;
  wxClientDC dc(GetGridWindow());
  for (int col = 0; col < kColCount; ++col) {
    dc.SetFont(GetLabelFont());
    int width = dc.GetTextExtent(GetColLabelValue(col)).x + kPad;
    dc.SetFont(GetDefaultCellFont());
    if (col == kColDrift) {
      for (int state : TrackGridModel_C::kDriftStates) {
        const int text = dc.GetTextExtent(Wx(TrackGridModel_C::DriftText(state))).x + kPad;
        width = std::max(width, text + (state == TrackGridModel_C::kDrift ? kCellButton : 0));
      }
    }
    // The drift column is left out of this loop; its width comes from the state texts above. Name
    // cells add room for their button.
    for (size_t row = 0; col != kColDrift && row < m_model.Rows().size(); ++row) {
      const int text = dc.GetTextExtent(GetCellValue(int(row), col)).x + kPad;
      width = std::max(width, text + (col == kColName ? kCellButton : 0));
    }
    SetColSize(col, std::max(least[col], width));
  }
}

qorvLine_C* CTrackObjGridListWnd::FocusedTrack() const
{
  const int row = GetGridCursorRow();
  // With no cursor (-1) or a cursor past the model's rows, there is no focused track.
  return row >= 0 && size_t(row) < m_model.Rows().size() ? m_model.Rows()[size_t(row)].m_line : nullptr;
}

void CTrackObjGridListWnd::SelectTrack(const qorvLine_C* line)
{
  // A null line, or one that has no row, leaves the grid unchanged.
  const int row = line ? m_model.RowOf(line) : -1;
  if (row < 0)
    return;
  // The row the user just clicked keeps the rows selected with it.
  if (row != GetGridCursorRow())
    SetGridCursor(row, GetGridCursorCol() < 0 ? 0 : GetGridCursorCol());
  // SelectRow's default replaces the current selection, so it is called only when the row is not
  // already selected.
  if (!Selected(this, row))
    SelectRow(row);
  MakeCellVisible(row, 0);
}

std::vector<qorvLine_C*> CTrackObjGridListWnd::SelectedTracks() const
{
  // Tracks come out in grid row order.
  std::vector<qorvLine_C*> out;
  for (size_t i = 0; i < m_model.Rows().size(); ++i)
    if (Selected(this, int(i)))
      out.push_back(m_model.Rows()[i].m_line);
  return out;
}

void CTrackObjGridListWnd::i_AnnounceFocus()
{
  qorvLine_C* line = FocusedTrack();
  if (!line)
    return;
  // The message goes out under code 8 with the grid's own sender id; nothing is sent while no row
  // has focus.
  TrackSelectedMsg_S msg{line, 1};
  NotifyHub_C::GetInstance()->Broadcast(m_sender, 8, &msg);
}

void CTrackObjGridListWnd::i_OnCellClick(wxGridEvent& event)
{
  // Skip lets the grid still move its cursor and selection for this click.
  event.Skip();
  const int row = event.GetRow(), col = event.GetCol();
  if (row < 0 || size_t(row) >= m_model.Rows().size())
    return;
  const wxRect cell = CellToRect(row, col);
  // The position is converted to unscrolled coordinates to match the cell rectangle. Any click
  // within the last kCellButton pixels counts as the button.
  const int x = CalcUnscrolledPosition(event.GetPosition()).x;
  const bool onButton = x >= cell.GetRight() - kCellButton;
  // Each action is deferred so its modal dialog opens after the click has been fully handled. A
  // colour click anywhere in its cell opens the picker.
  if (col == kColName && onButton)
    CallAfter([this, row] { RenameRow(row); });
  else if (col == kColDrift && onButton && m_model.RowDrift(size_t(row)) == TrackGridModel_C::kDrift)
    CallAfter([this, row] { CorrectRow(row); });
  else if (col == kColColour)
    CallAfter([this, row] { PickColour(row); });
}

void CTrackObjGridListWnd::RenameRow(int row)
{
  // The line is taken before the dialog opens; the rename is sent under the grid's sender id only
  // on OK.
  qorvLine_C* line = m_model.Rows()[size_t(row)].m_line;
  CRenameDlg dlg(this, zqStrW_C(m_model.Rows()[size_t(row)].m_name.c_str()));
  if (dlg.ShowModal() != wxID_OK)
    return;
  trackCmdObj_C::GetInstance()->RenameTrack(line, dlg.m_strNewName.GetText(), m_sender);
}

void CTrackObjGridListWnd::CorrectRow(int row)
{
  qorvLine_C* line = m_model.Rows()[size_t(row)].m_line;
  int32_t count = 0;
  {
    // The wait cursor lasts only for the correction and is gone before the message box shows.
    UiWaitCursor_C wait;
    count = m_model.CorrectDrift(line);
  }
  ShellMessageBox(Zq(wxString::Format("%d drift points corrected", count)).GetText(), kMbOk);
  // The pane refilled the rows while the correction was announced, before the track
  // was kept as corrected.
  FillGrid();
}

void CTrackObjGridListWnd::PickColour(int row)
{
  // The row is copied, not referenced, so its line and colour do not depend on m_model.Rows()
  // staying unchanged while the dialog runs.
  const TrackGridRow_S r = m_model.Rows()[size_t(row)];
  wxColourData data;
  data.SetColour(WxRgb(r.m_rgb));
  wxColourDialog dlg(this, &data);
  if (dlg.ShowModal() != wxID_OK)
    return;
  const wxColour c = dlg.GetColourData().GetColour();
  trackCmdObj_C::GetInstance()->SetTrackColour(r.m_line, c.Red(), c.Green(), c.Blue(), m_sender);
}

// ---- The page -------------------------------------------------------------------------------

CTrackListDlg::CTrackListDlg(wxWindow* parent)
  : wxPanel(parent, wxID_ANY),
    m_listener(NotifyHub_C::GetInstance()->AddListener(&CTrackListDlg::i_OnNotify, this)),
    m_sliderListener(NotifyHub_C::GetInstance()->AddListener(&CTrackListDlg::i_OnSliderNotify, this)),
    m_playback(m_slider, NotifyHub_C::GetInstance(), m_listener, m_sliderListener),
    m_timer(this)
{
  m_grid = new CTrackObjGridListWnd(this, kIdGrid, m_model);
  m_play = new wxButton(this, kIdPlay, wxString());
  m_speed = new wxChoice(this, kIdSpeed);
  // The program's own delete picture, then the theme's once the window is up: this page
  // is made with the main window, and the theme's first picture costs its load.
  m_delete = new wxBitmapButton(this, kIdDelete, OwnIcon("251"));
  // The theme picture replaces the program's own only if it loaded.
  CallAfter([this] {
    const wxBitmap themePicture = ThemeIcon("edit-delete", 16);
    if (themePicture.IsOk())
      m_delete->SetBitmap(themePicture);
  });
  // The slider runs from 0 to TrackSlider_C::kMax, with a tick every 250.
  m_sliderCtrl = new wxSlider(this, kIdSlider, 0, 0, TrackSlider_C::kMax);
  m_sliderCtrl->SetTickFreq(250);
  m_time = new wxStaticText(this, kIdTime, wxString());
  m_slideShow = new wxCheckBox(this, kIdSlideShow, wxString());
  m_propLabel = new wxStaticText(this, kIdPropLabel, wxString());
  m_props = new wxGrid(this, kIdProps);
  // Five rows in one column, matching the five labels in ResetLocalizedResources and the five
  // values in i_ShowProperties.
  m_props->CreateGrid(5, 1);
  m_props->SetColLabelSize(0);
  m_props->SetRowLabelSize(100);
  m_props->SetColSize(0, 250);
  m_props->EnableEditing(false);

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  row1->Add(m_play, 0, wxALL, 3);
  row1->Add(m_speed, 0, wxALL, 3);
  row1->AddStretchSpacer();
  row1->Add(m_delete, 0, wxALL, 3);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The grid takes all extra height (proportion 1); every other row keeps its own size.
  sizer->Add(m_grid, 1, wxEXPAND | wxALL, 3);
  sizer->Add(row1, 0, wxEXPAND);
  sizer->Add(m_sliderCtrl, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  sizer->Add(m_time, 0, wxEXPAND | wxLEFT, 6);
  sizer->Add(m_slideShow, 0, wxALL, 6);
  sizer->Add(m_propLabel, 0, wxLEFT, 3);
  sizer->Add(m_props, 0, wxEXPAND | wxALL, 6);
  SetSizer(sizer);

  // This fills the speed choice, so it must run before SetSelection(2).
  ResetLocalizedResources();
  m_speed->SetSelection(2);  // "Normal"
  m_play->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TogglePlay(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
  // Speed and slide show reach playback at once, and again on every TogglePlay.
  m_speed->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_playback.SetSpeedIndex(m_speed->GetSelection()); });
  m_slideShow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_playback.SetSlideShow(m_slideShow->GetValue()); });
  // A user drag moves m_slider first; i_SliderMoved then shows and reports the new position.
  m_sliderCtrl->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
    m_slider.SetPos(m_sliderCtrl->GetValue());
    i_SliderMoved();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PlaybackTick(); });
  m_grid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    // The cursor has not moved yet when this event arrives, so the properties are read in a
    // deferred call.
    CallAfter([this] {
      i_ShowProperties(m_grid->FocusedTrack());
      i_EnableDelete();
    });
  });
  m_grid->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
    e.Skip();
    CallAfter([this] { i_EnableDelete(); });
  });
  Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    e.Skip();
    // A refresh postponed while the pane was hidden is done once any of its controls gets the
    // focus.
    if (m_refreshPending)
      RefreshTrackList(true);
  });
  // The list is filled at once whether or not the pane is shown.
  RefreshTrackList(true);
}

CTrackListDlg::~CTrackListDlg()
{
  // The timer is stopped first so no tick arrives while the listeners are being removed.
  m_timer.Stop();
  NotifyHub_C::GetInstance()->RemoveListener(m_listener);
  NotifyHub_C::GetInstance()->RemoveListener(m_sliderListener);
}

void CTrackListDlg::ResetLocalizedResources()
{
  m_propLabel->SetLabel(WxString(270));
  m_delete->SetToolTip(WxString(334));
  m_play->SetLabel(WxString(m_playback.IsPlaying() ? 350 : 349));
  m_slideShow->SetLabel(WxString(352));
  // The speed selection survives the refill of the five entries; on the constructor's call there
  // is none yet.
  const int selected = m_speed->GetSelection();
  m_speed->Clear();
  for (uint32_t id = 353; id <= 357; ++id)
    m_speed->Append(WxString(id));
  if (selected != wxNOT_FOUND)
    m_speed->SetSelection(selected);
  for (int row = 0; row < 5; ++row)
    m_props->SetRowLabelValue(row, WxString(TrackPropertyLabelId(row)));
  i_FitProperties();
  i_ShowSlider();
}

void CTrackListDlg::SelectTrack(qorvLine_C* line)
{
  m_slider.SetTrack(line);
  m_grid->SelectTrack(line);
  i_ShowProperties(line);
  UpdateButtons();
  i_EnableDelete();
}

void CTrackListDlg::RefreshTrackList(bool force)
{
  // A hidden pane only marks the refresh as pending unless force is set. RefreshIfActive or a
  // child focus event does the pending refresh later.
  if (!force && !IsPaneShown(this)) {
    m_refreshPending = true;
    return;
  }
  m_grid->FillGrid();
  qorvLine_C* focused = m_grid->FocusedTrack();
  i_ShowProperties(focused);
  if (focused)
    m_slider.SetTrack(focused);
  else
    m_slider.ClearTrack();
  UpdateButtons();
  i_EnableDelete();
  m_refreshPending = false;
}

void CTrackListDlg::RefreshIfActive()
{
  if (m_refreshPending)
    RefreshTrackList(true);
}

void CTrackListDlg::ClearContents()
{
  // The slider is cleared even while the refresh itself may be postponed.
  m_slider.ClearTrack();
  RefreshTrackList(false);
}

void CTrackListDlg::UpdateButtons()
{
  // Playback controls work only with a focused track and while the map does not show the earth;
  // the delete button follows the selection instead.
  const bool on = m_grid->FocusedTrack() && !m_mapShowsEarth;
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_play, m_sliderCtrl, m_speed, m_time, m_slideShow})
    w->Enable(on);
}

void CTrackListDlg::i_EnableDelete()
{
  m_delete->Enable(!m_grid->SelectedTracks().empty());
}

void CTrackListDlg::SetMapShowsEarth(bool earth)
{
  m_mapShowsEarth = earth;
  UpdateButtons();
}

void CTrackListDlg::i_ShowProperties(qorvLine_C* line)
{
  // A null line is passed when nothing has focus. Rows 0 to 4 are read, so the function must
  // return at least five values.
  const std::vector<std::u16string> values = TrackPropertyValues(line, LoadDistanceUnitFromReg());
  for (int row = 0; row < 5; ++row)
    m_props->SetCellValue(row, 0, Wx(values[size_t(row)].c_str()));
  i_FitProperties();
}

// The labels and values take the width their texts need, at least 100 and 250 pixels.
void CTrackListDlg::i_FitProperties()
{
  constexpr int kPad = 12;
  wxClientDC dc(m_props);
  int labels = 0, values = 0;
  dc.SetFont(m_props->GetLabelFont());
  for (int row = 0; row < 5; ++row)
    labels = std::max(labels, dc.GetTextExtent(m_props->GetRowLabelValue(row)).x + kPad);
  dc.SetFont(m_props->GetDefaultCellFont());
  for (int row = 0; row < 5; ++row)
    values = std::max(values, dc.GetTextExtent(m_props->GetCellValue(row, 0)).x + kPad);
  // The label column and the value column grow to their widest text plus padding.
  m_props->SetRowLabelSize(std::max(100, labels));
  m_props->SetColSize(0, std::max(250, values));
}

void CTrackListDlg::DeleteSelected()
{
  const std::vector<qorvLine_C*> tracks = m_grid->SelectedTracks();
  if (tracks.empty())
    return;
  if (ShellMessageBox(LoadLocalizedString(308).GetText(), kMbYesNo) != kIdYes)
    return;
  // Everyone is told first that no track is selected, then the slider drops any track being
  // deleted, so it holds no deleted line.
  TrackSelectedMsg_S none{nullptr, 1};
  NotifyHub_C::GetInstance()->Broadcast(m_listener, 8, &none);
  for (qorvLine_C* line : tracks)
    if (m_slider.GetTrack() == line)
      m_slider.ClearTrack();
  zqPtrList_C list;
  for (qorvLine_C* line : tracks)
    list.AddTail(line);
  // The delete goes out under the page's listener id; the refresh after it is postponed if the
  // pane is hidden.
  trackCmdObj_C::GetInstance()->DeleteTracks(list, m_listener);
  RefreshTrackList(false);
}

void CTrackListDlg::TogglePlay()
{
  // Speed and slide show are pushed before Toggle, so a fresh start uses the current choices.
  m_playback.SetSpeedIndex(m_speed->GetSelection());
  m_playback.SetSlideShow(m_slideShow->GetValue());
  m_playback.Toggle();
  // While playing, a tick comes every 200 ms.
  if (m_playback.IsPlaying())
    m_timer.Start(200);
  else
    m_timer.Stop();
  m_play->SetLabel(WxString(m_playback.IsPlaying() ? 350 : 349));
}

void CTrackListDlg::PlaybackTick()
{
  const bool moved = m_playback.Tick();
  // When playback ends by itself, the timer stops and the button shows the play label again.
  if (!m_playback.IsPlaying() && m_timer.IsRunning()) {
    m_timer.Stop();
    m_play->SetLabel(WxString(349));
  }
  if (moved)
    i_ShowSlider();
}

void CTrackListDlg::i_SliderMoved()
{
  i_ShowSlider();
  // The position goes out under the slider listener's id.
  m_slider.ReportPosition(NotifyHub_C::GetInstance(), m_sliderListener);
}

void CTrackListDlg::i_ShowSlider()
{
  m_sliderCtrl->SetValue(m_slider.GetPos());
  m_time->SetLabel(WxString(351) + " " + Wx(m_slider.TimeText().c_str()));
}

int32_t CTrackListDlg::i_OnNotify(int32_t, int32_t code, void* data, void* user)
{
  // user is the page passed when the listener was added.
  static_cast<CTrackListDlg*>(user)->i_Notify(code, data);
  return 0;
}

int32_t CTrackListDlg::i_OnSliderNotify(int32_t, int32_t code, void* data, void* user)
{
  auto* self = static_cast<CTrackListDlg*>(user);
  // Only code 9 messages with data are handled; the slider and time label update only when
  // FollowPoint reports that the slider moved.
  if (code == 9 && data && self->m_slider.FollowPoint(static_cast<PointMsg_S*>(data)->m_point))
    self->i_ShowSlider();
  return 0;
}

void CTrackListDlg::i_Notify(int32_t code, void* data)
{
  // The model sees every message first, so its rows are current before any refresh below.
  m_model.OnNotify(code, data);
  switch (code) {
  case 0:
  case 1: {
    RefreshTrackList(false);
    PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
    zqPtrList_C lines;
    // After the refresh, the first line the project lists is selected.
    if (prj && prj->ListLines(lines, nullptr, true) > 0)
      SelectTrack(static_cast<qorvLine_C*>(lines.GetAt(0)));
    break;
  }
  case 8:
    // A message with no track does not change the selection.
    if (data && static_cast<TrackSelectedMsg_S*>(data)->m_track)
      SelectTrack(static_cast<TrackSelectedMsg_S*>(data)->m_track);
    break;
  case 11: {
    const auto* msg = static_cast<const ObjChangedMsg_S*>(data);
    if (!msg)
      break;
    // Sub-code 2 clears the slider first if its track has the message's id, then refreshes.
    // Sub-codes 0, 1, 5 and 6 refresh and select the object when it is a line.
    if (msg->m_subCode == 2) {
      if (m_slider.GetTrack() && m_slider.GetTrack()->GetId() == uint32_t(msg->m_id))
        m_slider.ClearTrack();
      RefreshTrackList(false);
    } else if (msg->m_subCode == 0 || msg->m_subCode == 1 || msg->m_subCode == 5 || msg->m_subCode == 6) {
      RefreshTrackList(false);
      auto* obj = static_cast<qorvObject_C*>(msg->m_object);
      if (obj && obj->GetTypeId() == kTypeLine)
        SelectTrack(static_cast<qorvLine_C*>(obj));
    }
    break;
  }
  case 12:
  // These codes only refresh the list.
  case 16: RefreshTrackList(false); break;
  default: break;
  }
}

wxWindow* CreateTrackListPane(wxWindow* parent, SlideShowPhotos_V* photos)
{
  auto* pane = new CTrackListDlg(parent);
  pane->SetSlideShowPhotos(photos);
  return pane;
}

// The speed/altitude page is built only when first shown. graphChoice is captured by reference, so
// it must outlive the registered factories.
void RegisterTrackPanes(SlideShowPhotos_V* photos, GraphTrackChoice_C& graphChoice)
{
  RegisterPaneFactory(kPaneTrackList, [photos](wxWindow* parent) { return CreateTrackListPane(parent, photos); });
  RegisterPaneFactory(
    kPaneSpeedAltitude, [&graphChoice](wxWindow* parent) { return CreateSpeedAltitudePane(parent, &graphChoice); },
    PaneBuild_E::kOnFirstShow);
}
