// CSelectTrackDlg.h: the track selection dialog: one grid row per track with a check
// box (checked at first), name, start and end time in the display zone and total
// distance; a check box in the first column's header checks or unchecks every row.
// OK is enabled exactly while at least one row is checked.  The dialog changes no
// data: after ShowModal the caller reads the rows' check boxes.  Window tracks layer;
// used by the log read (through SelectTracks) and the main frame's export and merge.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/grid.h>

#include "platform/ui/ZvDialog_C.h"

class qorvLine_C;
class zqPtrList_C;
class wxStaticText;
class CSelectTrackDlg;

// The grid of the dialog.  Its table keeps the tracks (not owned) and one check state
// per row, in list order.
class CSelTrackGridListWnd : public wxGrid
{
public:
  enum : int { kColCheck = 0, kColName, kColStart, kColEnd, kColDistance, kColCount };

  CSelTrackGridListWnd(wxWindow* parent, int id, CSelectTrackDlg* owner);

  // Empties the grid and fills it with one checked row per track.
  void FillTracks(const std::vector<qorvLine_C*>& lines);
  // Empties the grid: no rows, no columns, the header box forgotten.
  void ResetTrackListGrid();

  int GetRowCount() const;
  bool IsRowChecked(int row) const;
  qorvLine_C* GetRowLine(int row) const;
  int CountChecked() const;
  // Sets one row (or every row), then updates the owner's OK button.
  void SetRowChecked(int row, bool checked);
  void SetAllRows(bool checked);

  bool HasHeaderCheck() const { return m_bHeaderBox; }
  bool IsHeaderChecked() const { return m_bHeaderChecked; }
  // What a click on the header box does: toggles it, then sets every row to its state.
  void ToggleHeaderCheck();

private:
  void i_OnCellClick(wxGridEvent& event);
  void i_OnLabelClick(wxGridEvent& event);
  void i_OnKey(wxKeyEvent& event);
  void i_Changed();

  CSelectTrackDlg* m_owner;
  bool m_bHeaderBox = false;
  bool m_bHeaderChecked = false;
};

class CSelectTrackDlg : public ZvDialog_C
{
public:
  enum : int { kIdPrompt = 1260, kIdGrid = 1233, kIdLine = 1079 };
  // Prompt ids of the callers; the default is the log read's text.
  enum : int { kPromptAfterRead = 254, kPromptExport = 255, kPromptMerge = 343, kPromptDefault = kPromptAfterRead };

  CSelectTrackDlg(const zqPtrList_C& lines, wxWindow* parent);
  CSelectTrackDlg(std::vector<qorvLine_C*> lines, wxWindow* parent);

  int ShowModal() override;
  // Enables OK exactly when at least one row is checked.
  void UpdateOkButton();
  CSelTrackGridListWnd* GetGrid() const { return m_grid; }
  // The checked tracks, in row order.
  std::vector<qorvLine_C*> GetCheckedLines() const;

  // The prompt's string id; a prompt text, when set, is shown in its place.
  int m_nPromptId = kPromptDefault;
  wxString m_strPromptText;

private:
  void i_Build();
  void i_ResetLocalizedResources();

  std::vector<qorvLine_C*> m_lines;
  wxStaticText* m_prompt = nullptr;
  CSelTrackGridListWnd* m_grid = nullptr;
};

// The window form of the shell's track selection: the dialog with this prompt over the
// lines; true on OK with keep[i] the check state of lines[i].
bool SelectTracksInWindow(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                          std::vector<bool>& keep);

// Makes the program's track selection the window form: every window form of the
// user-interface requests then shows this dialog for SelectTracks.  The program calls
// it once at start-up.
void InstallWindowTrackSelection();
