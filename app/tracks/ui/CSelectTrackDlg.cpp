// CSelectTrackDlg.cpp: the track selection dialog and its grid (CSelectTrackDlg.h).
// The grid's table formats every row once when filled; the header check box is a
// column-header renderer handed out by the table's attribute provider.  Row boxes
// change by a click in the first column, by Space on the selected rows and by the
// header box; each change updates OK.
#include "app/tracks/ui/CSelectTrackDlg.h"

#include <wx/busyinfo.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "app/shell/Options.h"
#include "app/shell/ui/CShellUi_C.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/DisplayTime.h"
#include "platform/ui/CPDlg.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

// String ids passed to WxString; kStrCaption is looked up again by i_ResetLocalizedResources, so
// the title follows the current language on every ShowModal.
enum : uint32_t {
  kStrCaption = 173, kStrTrackName = 232, kStrStartTime = 233, kStrEndTime = 234, kStrDistance = 235,
};

// Widths in DIPs, in kColCheck to kColDistance order; FillTracks scales each with FromDIP, and the
// check column's width is also its minimum width.
const int kColWidths[CSelTrackGridListWnd::kColCount] = {22, 150, 140, 140, 100};

// "date time" of a track time; empty when the track has none.
wxString i_TimeText(bool has, zqTime_S t)
{
  // t is formatted only when the getter reported a time, so a track without a start or end gets an
  // empty cell.
  if (!has)
    return wxString();
  return Wx(FormatLocalDateText(t)) + " " + Wx(FormatTimeInDisplayZone(t));
}

// The rows of the grid: the track, its check state and its texts.
class i_TrackTable : public wxGridTableBase
{
public:
  // texts holds one string per column, but the check column's slot stays empty: GetValue answers
  // that column from checked instead.
  struct Row_S {
    qorvLine_C* line = nullptr;
    bool checked = true;
    wxString texts[CSelTrackGridListWnd::kColCount];
  };

  // A table without columns is the empty placeholder set by the constructor and
  // ResetTrackListGrid; with m_cols at 0, i_In rejects every cell.
  explicit i_TrackTable(bool withColumns) : m_cols(withColumns ? CSelTrackGridListWnd::kColCount : 0) {}

  std::vector<Row_S> m_rows;

  int GetNumberRows() override { return static_cast<int>(m_rows.size()); }
  int GetNumberCols() override { return m_cols; }
  wxString GetValue(int row, int col) override
  {
    if (!i_In(row, col))
      return wxString();
    // "1" or "" lets the grid's bool renderer draw the cell ticked or empty.
    if (col == CSelTrackGridListWnd::kColCheck)
      return m_rows[row].checked ? "1" : "";
    return m_rows[row].texts[col];
  }
  void SetValue(int row, int col, const wxString& value) override
  {
    // Only the check column takes writes; any value but empty or "0" counts as checked, so "1"
    // checks and "0" unchecks.
    if (i_In(row, col) && col == CSelTrackGridListWnd::kColCheck)
      m_rows[row].checked = !value.empty() && value != "0";
  }
  wxString GetTypeName(int, int col) override
  {
    return col == CSelTrackGridListWnd::kColCheck ? wxString(wxGRID_VALUE_BOOL) : wxString(wxGRID_VALUE_STRING);
  }
  bool CanGetValueAs(int, int col, const wxString& type) override
  {
    return type == (col == CSelTrackGridListWnd::kColCheck ? wxGRID_VALUE_BOOL : wxGRID_VALUE_STRING);
  }
  bool GetValueAsBool(int row, int col) override { return i_In(row, col) && m_rows[row].checked; }
  void SetValueAsBool(int row, int col, bool value) override
  {
    if (i_In(row, col))
      m_rows[row].checked = value;
  }
  wxString GetColLabelValue(int col) override
  {
    // Index 0 has no string because the check column's header is drawn by i_HeaderCheckRenderer,
    // which ignores the label.
    static const uint32_t ids[] = {0, kStrTrackName, kStrStartTime, kStrEndTime, kStrDistance};
    return col > 0 && col < CSelTrackGridListWnd::kColCount ? WxString(ids[col]) : wxString();
  }

private:
  bool i_In(int row, int col) const
  {
    return row >= 0 && row < static_cast<int>(m_rows.size()) && col >= 0 && col < m_cols;
  }

  int m_cols;
};

// Draws the first column's header as a centred check box.
class i_HeaderCheckRenderer : public wxGridColumnHeaderRendererDefault
{
public:
  explicit i_HeaderCheckRenderer(const CSelTrackGridListWnd& grid) : m_grid(grid) {}

  // Draws nothing while the grid has no header box; otherwise centres the native box in rect, e.g.
  // a 22-pixel-wide header with a 13-pixel box places it at rect.x + 4.
  void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString&, const wxRect& rect, int, int, int) const override
  {
    if (!m_grid.HasHeaderCheck())
      return;
    wxWindow* win = const_cast<wxGrid&>(grid).GetGridColLabelWindow();
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(win);
    const wxRect where(rect.x + (rect.width - box.x) / 2, rect.y + (rect.height - box.y) / 2, box.x, box.y);
    wxRendererNative::Get().DrawCheckBox(win, dc, where, m_grid.IsHeaderChecked() ? wxCONTROL_CHECKED : 0);
  }

private:
  // Read at draw time only, so a toggled header shows on the label window's next repaint.
  const CSelTrackGridListWnd& m_grid;
};

// Returns the check renderer for kColCheck and the default renderer for every other column;
// FillTracks attaches it to the table, which owns it from then on.
class i_HeaderAttrProvider : public wxGridCellAttrProvider
{
public:
  explicit i_HeaderAttrProvider(const CSelTrackGridListWnd& grid) : m_check(grid) {}

  const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int col) override
  {
    if (col == CSelTrackGridListWnd::kColCheck)
      return m_check;
    return wxGridCellAttrProvider::GetColumnHeaderRenderer(col);
  }

private:
  i_HeaderCheckRenderer m_check;
};

// Each SetTable in this file passes an i_TrackTable, so the downcast matches the grid's table.
i_TrackTable* i_Table(const wxGrid* grid)
{
  return static_cast<i_TrackTable*>(grid->GetTable());
}

} // namespace

// ---- The grid ------------------------------------------------------------------------

CSelTrackGridListWnd::CSelTrackGridListWnd(wxWindow* parent, int id, CSelectTrackDlg* owner)
  : wxGrid(parent, id), m_owner(owner)
{
  // An empty table from the start keeps i_Table valid before FillTracks; the grid owns it and
  // selects whole rows.
  SetTable(new i_TrackTable(false), true, wxGridSelectRows);
  SetRowLabelSize(0);
  // With editing off, check states change only through the click, Space and header handlers below.
  EnableEditing(false);
  EnableDragRowSize(false);
  DisableDragGridSize();
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CSelTrackGridListWnd::i_OnCellClick, this);
  Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CSelTrackGridListWnd::i_OnLabelClick, this);
  Bind(wxEVT_KEY_DOWN, &CSelTrackGridListWnd::i_OnKey, this);
}

void CSelTrackGridListWnd::ResetTrackListGrid()
{
  m_bHeaderBox = false;
  ClearSelection();
  SetTable(new i_TrackTable(false), true, wxGridSelectRows);
  ClearSelection();
}

void CSelTrackGridListWnd::FillTracks(const std::vector<qorvLine_C*>& lines)
{
  wxBusyCursor wait;
  // A grid that already holds rows or columns is reset first, so a second fill replaces the rows
  // instead of adding to them.
  if (GetNumberRows() > 0 || GetNumberCols() > 0)
    ResetTrackListGrid();
  UnitConv_C& units = UnitConv_C::GetInstance();
  // The distance unit is read from the stored option on each fill and set on the shared converter,
  // so the column follows the current setting.
  units.SetUnitSystem(LoadDistanceUnitFromReg());
  auto* table = new i_TrackTable(true);
  table->m_rows.resize(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    i_TrackTable::Row_S& row = table->m_rows[i];
    qorvLine_C* line = lines[i];
    row.line = line;
    row.texts[kColName] = Wx(line->GetName());
    // t is reused for both times; each text is formatted right after its getter, before the next
    // call writes t again.
    zqTime_S t;
    const bool hasStart = line->GetStartTime(t);
    row.texts[kColStart] = i_TimeText(hasStart, t);
    const bool hasEnd = line->GetEndTime(t);
    row.texts[kColEnd] = i_TimeText(hasEnd, t);
    zqStrW_C value, unit;
    units.FormatDistance(line->GetTotalDistance(), value, unit, false);
    row.texts[kColDistance] = Wx(value) + " " + Wx(unit);
  }
  // The provider gets this grid so its renderer can read the header flags; the table is attached
  // only once its rows and provider are ready.
  table->SetAttrProvider(new i_HeaderAttrProvider(*this));
  SetTable(table, true, wxGridSelectRows);
  // Every row starts checked (Row_S default), so the header box starts checked to match.
  m_bHeaderBox = true;
  m_bHeaderChecked = true;
  for (int c = 0; c < kColCount; ++c)
    SetColSize(c, FromDIP(kColWidths[c]));
  SetColMinimalWidth(kColCheck, FromDIP(kColWidths[kColCheck]));
  DisableColResize(kColCheck);
  auto* centred = new wxGridCellAttr();
  centred->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  SetColAttr(kColDistance, centred);
  auto* box = new wxGridCellAttr();
  box->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  SetColAttr(kColCheck, box);
  ForceRefresh();
}

// Out-of-range rows answer false or null in the getters below instead of indexing past the table.
int CSelTrackGridListWnd::GetRowCount() const
{
  return static_cast<int>(i_Table(this)->m_rows.size());
}

bool CSelTrackGridListWnd::IsRowChecked(int row) const
{
  return row >= 0 && row < GetRowCount() && i_Table(this)->m_rows[row].checked;
}

qorvLine_C* CSelTrackGridListWnd::GetRowLine(int row) const
{
  return row >= 0 && row < GetRowCount() ? i_Table(this)->m_rows[row].line : nullptr;
}

// Counted afresh on each call; UpdateOkButton and the OK handler in i_Build both decide on this
// count.
int CSelTrackGridListWnd::CountChecked() const
{
  int n = 0;
  for (const auto& row : i_Table(this)->m_rows)
    n += row.checked ? 1 : 0;
  return n;
}

void CSelTrackGridListWnd::SetRowChecked(int row, bool checked)
{
  // An out-of-range row changes nothing and neither repaints nor touches OK.
  if (row < 0 || row >= GetRowCount())
    return;
  i_Table(this)->m_rows[row].checked = checked;
  i_Changed();
}

void CSelTrackGridListWnd::SetAllRows(bool checked)
{
  // Rows are set directly rather than through SetRowChecked, so the repaint and OK update happen
  // once for the whole grid.
  for (auto& row : i_Table(this)->m_rows)
    row.checked = checked;
  i_Changed();
}

void CSelTrackGridListWnd::ToggleHeaderCheck()
{
  if (!m_bHeaderBox)
    return;
  // Rows follow the header, not the reverse: unchecking one row later leaves the header box
  // checked.
  m_bHeaderChecked = !m_bHeaderChecked;
  GetGridColLabelWindow()->Refresh();
  SetAllRows(m_bHeaderChecked);
}

void CSelTrackGridListWnd::i_Changed()
{
  // Common tail of every check change: repaint the cells, then let the dialog enable or disable
  // OK; a grid without an owner only repaints.
  ForceRefresh();
  if (m_owner)
    m_owner->UpdateOkButton();
}

void CSelTrackGridListWnd::i_OnCellClick(wxGridEvent& event)
{
  // A click in the check column moves the cursor there and toggles that row, and is consumed;
  // other clicks keep the grid's default handling and still update OK.
  if (event.GetCol() == kColCheck && event.GetRow() >= 0) {
    SetGridCursor(event.GetRow(), event.GetCol());
    SetRowChecked(event.GetRow(), !IsRowChecked(event.GetRow()));
    return;
  }
  event.Skip();
  if (m_owner)
    m_owner->UpdateOkButton();
}

void CSelTrackGridListWnd::i_OnLabelClick(wxGridEvent& event)
{
  // A negative row marks a column-label click; only the check column's label toggles, and only
  // while a header box exists.
  if (event.GetRow() < 0 && event.GetCol() == kColCheck && m_bHeaderBox) {
    ToggleHeaderCheck();
    return;
  }
  event.Skip();
}

void CSelTrackGridListWnd::i_OnKey(wxKeyEvent& event)
{
  // Return presses the dialog's default button, as it does outside the grid.
  if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) && m_owner) {
    // Sends the same event a click on OK would, so the count check bound in i_Build still applies;
    // a disabled OK gets nothing, and the key is consumed either way.
    wxWindow* ok = m_owner->FindWindow(wxID_OK);
    if (ok && ok->IsEnabled()) {
      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
      press.SetEventObject(ok);
      ok->GetEventHandler()->ProcessEvent(press);
    }
    return;
  }
  // Any other key, or Space on an empty grid, goes on to the grid's default handling.
  if (event.GetKeyCode() != WXK_SPACE || GetRowCount() == 0) {
    event.Skip();
    return;
  }
  // Space toggles the selected rows, or the cursor's row when none is selected; they
  // all take the new state of the first one.
  wxArrayInt rows = GetSelectedRows();
  if (rows.empty() && GetGridCursorRow() >= 0)
    rows.push_back(GetGridCursorRow());
  if (rows.empty())
    return;
  // E.g. with rows 2 and 5 selected, row 2 checked and row 5 not, both become unchecked.
  const bool checked = !IsRowChecked(rows[0]);
  for (int row : rows)
    i_Table(this)->m_rows[row].checked = checked;
  i_Changed();
}

// ---- The dialog ----------------------------------------------------------------------

CSelectTrackDlg::CSelectTrackDlg(std::vector<qorvLine_C*> lines, wxWindow* parent)
  : ZvDialog_C(parent, "CSelectTrackDlg", WxString(kStrCaption)), m_lines(std::move(lines))
{
  // Only the controls are built here; rows are filled by ShowModal.
  i_Build();
}

namespace
{
// Each list entry is taken as a qorvLine_C; list order becomes row order.
std::vector<qorvLine_C*> i_ToVector(const zqPtrList_C& list)
{
  std::vector<qorvLine_C*> out;
  for (void* data : list)
    out.push_back(static_cast<qorvLine_C*>(data));
  return out;
}
} // namespace

CSelectTrackDlg::CSelectTrackDlg(const zqPtrList_C& lines, wxWindow* parent)
  : CSelectTrackDlg(i_ToVector(lines), parent)
{
}

void CSelectTrackDlg::i_Build()
{
  m_prompt = new wxStaticText(this, kIdPrompt, wxString());
  m_grid = new CSelTrackGridListWnd(this, kIdGrid, this);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(m_prompt, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
  col->Add(m_grid, 1, wxEXPAND | wxALL, FromDIP(10));
  col->Add(new wxStaticLine(this, kIdLine), 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizer(col);
  // Dialog units scale with the dialog font: 400 by 210 at first, no smaller than 200 by 120.
  SetSize(ConvertDialogToPixels(wxSize(400, 210)));
  SetMinSize(ConvertDialogToPixels(wxSize(200, 120)));
  // OK with no row checked would keep no track: it is refused even when it arrives
  // while the button is disabled (a queued click, the Return key).
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    // Skip lets the click go on and close the dialog; with no row checked the event stops here and
    // the dialog stays open.
    if (m_grid->CountChecked() >= 1)
      event.Skip();
  }, wxID_OK);
}

void CSelectTrackDlg::i_ResetLocalizedResources()
{
  SetTitle(WxString(kStrCaption));
  // A prompt text, when set, wins over m_nPromptId; both are public, so the caller sets them
  // between construction and ShowModal.
  m_prompt->SetLabelText(m_strPromptText.empty() ? WxString(static_cast<uint32_t>(m_nPromptId)) : m_strPromptText);
}

int CSelectTrackDlg::ShowModal()
{
  // Filling here means each ShowModal starts over with every track checked.
  m_grid->FillTracks(m_lines);
  i_ResetLocalizedResources();
  // Right after the fill, OK is enabled exactly when the list holds at least one track; an empty
  // list leaves it disabled.
  UpdateOkButton();
  Layout();
  return ZvDialog_C::ShowModal();
}

void CSelectTrackDlg::UpdateOkButton()
{
  // A dialog without an OK button is left as it is.
  if (wxWindow* ok = FindWindow(wxID_OK))
    ok->Enable(m_grid->CountChecked() >= 1);
}

std::vector<qorvLine_C*> CSelectTrackDlg::GetCheckedLines() const
{
  std::vector<qorvLine_C*> out;
  // Unchecked rows are left out; the rest keep the input list's order.
  for (int row = 0; row < m_grid->GetRowCount(); ++row) {
    if (m_grid->IsRowChecked(row))
      out.push_back(m_grid->GetRowLine(row));
  }
  return out;
}

// ---- The window form of the shell's track selection -----------------------------------

bool SelectTracksInWindow(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                          std::vector<bool>& keep)
{
  CSelectTrackDlg dlg(lines, CShellUi_C::DialogOwner());
  dlg.m_nPromptId = CSelectTrackDlg::kPromptAfterRead;
  // A null or empty prompt keeps the string id set just above.
  if (prompt && *prompt)
    dlg.m_strPromptText = Wx(prompt);
  const bool ok = dlg.ShowModal() == wxID_OK;
  // keep always ends with lines.size() entries: all false on Cancel, and on OK entry i is row i's
  // check state, rows being in lines order.
  keep.assign(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i)
    keep[i] = ok && dlg.GetGrid()->IsRowChecked(static_cast<int>(i));
  return ok;
}

void InstallWindowTrackSelection()
{
  // Each call of SelectTracksInWindow builds its own dialog, so no check state carries over
  // between selections.
  CShellUi_C::SetTrackSelectionForm(SelectTracksInWindow);
}
