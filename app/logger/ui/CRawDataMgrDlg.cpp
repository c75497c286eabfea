// CRawDataMgrDlg.cpp: the raw data manager and its grid (CRawDataMgrDlg.h).
#include "app/logger/ui/CRawDataMgrDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "app/logger/RawDataView.h"
#include "app/logger/ui/CSelRawDataFiledDlg.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/DisplayTime.h"
#include "platform/ui/ZvTextFit.h"

namespace
{

enum : uint32_t { kStrNoRawFile = 440 };

// The records of a store as rows of 20 text cells.
class i_RawTable : public wxGridTableBase
{
public:
  i_RawTable(const RawLogStore_C* store, int32_t offsetMinutes) : m_store(store), m_offset(offsetMinutes) {}

  int GetNumberRows() override { return m_store ? m_store->GetCount() : 0; }
  int GetNumberCols() override { return kRawGridColumnCount; }
  wxString GetValue(int row, int col) override
  {
    if (!m_store || row < 0 || row >= m_store->GetCount())
      return wxString();
    RawGridCellText(m_store->At(row), row, col, m_offset, m_text);
    return wxString::FromUTF8(m_text.data(), m_text.size());
  }
  void SetValue(int, int, const wxString&) override {}
  bool IsEmptyCell(int row, int) override { return !m_store || row >= m_store->GetCount(); }
  wxString GetColLabelValue(int col) override { return RawGridHeading(col); }

private:
  const RawLogStore_C* m_store;
  int32_t m_offset;
  std::string m_text;
};

// Draws a cell's text cut to what its width can show (no glyph is narrower than
// 3 pixels): a record's satellite list can run to hundreds of characters, and laying
// them all out only to clip them would make such rows paint slowly.
class i_ClippedTextRenderer : public wxGridCellStringRenderer
{
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& cell, int row, int col,
            bool isSelected) override
  {
    wxGridCellRenderer::Draw(grid, attr, dc, cell, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxString text = grid.GetCellValue(row, col);
    const std::size_t fit = static_cast<std::size_t>(std::max(cell.width, 0)) / 3 + 1;
    if (text.length() > fit)
      text.Truncate(fit);
    int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_CENTRE;
    attr.GetAlignment(&hAlign, &vAlign);
    wxRect inner = cell;
    inner.Inflate(-1);
    if (hAlign != wxALIGN_LEFT || text.find('\n') != wxString::npos) {
      grid.DrawTextRectangle(dc, text, inner, hAlign, vAlign);
      return;
    }
    // A left-aligned line needs no width: placed by the font's line height (measured once
    // per font), where the grid's text box measures every cell twice.
    const wxFont font = dc.GetFont();
    if (!m_measured.IsOk() || font != m_measured) {
      m_measured = font;
      m_lineHeight = dc.GetCharHeight();
    }
    int y = inner.y;
    if (vAlign == wxALIGN_CENTRE || vAlign == wxALIGN_CENTRE_VERTICAL)
      y += (inner.height - m_lineHeight) / 2;
    else if (vAlign == wxALIGN_BOTTOM)
      y += inner.height - m_lineHeight;
    wxDCClipper clip(dc, inner);
    dc.DrawText(text, inner.x, y);
  }
  wxGridCellRenderer* Clone() const override { return new i_ClippedTextRenderer; }

private:
  wxFont m_measured;
  int m_lineHeight = 0;
};

} // namespace

// ---- The grid ------------------------------------------------------------------------

CSimpleGridWnd::CSimpleGridWnd(wxWindow* parent, int id) : wxGrid(parent, id)
{
  SetTable(new i_RawTable(nullptr, 0), true);
  SetDefaultRenderer(new i_ClippedTextRenderer);
  SetDefaultCellOverflow(false);
  SetRowLabelSize(0);
  EnableEditing(false);
  EnableDragRowSize(false);
  DisableDragGridSize();
}

void CSimpleGridWnd::LoadRawData(std::FILE* dump, RawLogStore_C& store)
{
  {
    wxBusyCursor wait;
    std::unique_ptr<UiProgress_V> progress = GetShellUi()->BeginProgress(u"Raw Data Manager", u"");
    progress->HideCancelButton();
    progress->SetRange(0, 1);
    progress->SetPos(0);
    store.LoadFromFile(dump);
    progress->SetPos(1);
  }
  // Local times: UTC + offset, the display bias negated, read once for this fill.
  const int32_t offset = -GetDisplayZoneBias();
  SetTable(new i_RawTable(&store, offset), true);
  FitColumns(store, offset);
  ForceRefresh();
}

void CSimpleGridWnd::FitColumns(const RawLogStore_C& store, int32_t offsetMinutes)
{
  // The texts of about kSampleRows records spread over the whole dump: a column's
  // widest text differs from the others in its count of characters.
  constexpr int kSampleRows = 1000;
  const int count = store.GetCount();
  const int step = std::max(1, count / kSampleRows);
  const wxFont labelFont = GetLabelFont();
  const wxFont cellFont = GetDefaultCellFont();
  std::string text;
  for (int c = 0; c < kRawGridColumnCount; ++c) {
    std::vector<wxString> cells;
    for (int row = 0; row < count; row += step) {
      RawGridCellText(store.At(row), row, c, offsetMinutes, text);
      cells.push_back(wxString::FromUTF8(text.data(), text.size()));
    }
    if (count > 0) { // the last index is the widest of column 0
      RawGridCellText(store.At(count - 1), count - 1, c, offsetMinutes, text);
      cells.push_back(wxString::FromUTF8(text.data(), text.size()));
    }
    const int least = RawGridColumnWidth(c);
    const int width = std::max(ZvFitWidth(*this, least, {RawGridHeading(c)}, &labelFont, kHeadingPaddingDip),
                               ZvFitWidth(*this, least, ZvLongestTexts(cells), &cellFont, kCellPaddingDip,
                                          kWidestColumnDip));
    SetColSize(c, width);
  }
}

// ---- The dialog ----------------------------------------------------------------------

CRawDataMgrDlg::CRawDataMgrDlg(wxWindow* parent)
  : ZvDialog_C(parent, "CRawDataMgrDlg", "Raw Data Manager")
{
  m_grid = new CSimpleGridWnd(this, kIdGrid);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, kIdSave, "Save..."), 0, wxRIGHT, FromDIP(6));
  buttons->Add(new wxButton(this, kIdClose, "Close"));
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(m_grid, 1, wxEXPAND | wxALL, FromDIP(8));
  col->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
  SetSizer(col);
  SetSize(FromDIP(wxSize(900, 500)));
  SetMinSize(FromDIP(wxSize(300, 200)));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kIdSave);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, kIdClose);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  // Escape closes the window as Close does.
  SetEscapeId(kIdClose);
}

bool CRawDataMgrDlg::LoadRawDataFile()
{
  return LoadDumpFile(FindLastRawDump());
}

bool CRawDataMgrDlg::LoadDumpFile(const zqStrW_C& path)
{
  std::FILE* dump = path.IsEmpty() ? nullptr : std::fopen(path.ToUtf8().c_str(), "rb");
  if (!dump) {
    ShellMessageBox(LoadLocalizedString(kStrNoRawFile).GetText(), kMbOk | kMbIconError);
    Hide();
    return false;
  }
  m_grid->LoadRawData(dump, m_store);
  std::fclose(dump);
  return true;
}

void CRawDataMgrDlg::OnSave()
{
  LogFormat_S choice = *LoadRawDataSettingFromReg();
  {
    CSelRawDataFiledDlg chooser(&choice, this);
    if (chooser.ShowModal() != wxID_OK)
      return;
  }
  SaveRawDataSettingToReg(choice);

  FileDialog_S request;
  request.save = true;
  request.filter = u"Excel File(*.csv)|*.csv||";
  request.defaultExt = u"csv";
  request.overwritePrompt = true;
  request.mustExist = true;
  std::vector<zqStrW_C> paths;
  if (!GetShellUi()->AskFile(request, paths) || paths.empty() || paths[0].IsEmpty()) {
    Destroy();
    return;
  }
  int errorNo = 0;
  RawCsvSave_E result;
  {
    UiWaitCursor_C wait;
    result = SaveRawCsvFile(m_store, paths[0].GetText(), choice, -GetDisplayZoneBias(), errorNo);
  }
  ReportRawCsvSave(result, errorNo);
}

CRawDataMgrDlg* ShowRawDataManager(wxWindow* parent)
{
  auto* dlg = new CRawDataMgrDlg(parent);
  if (!dlg->LoadRawDataFile()) {
    dlg->Destroy();
    return nullptr;
  }
  dlg->Show();
  return dlg;
}
