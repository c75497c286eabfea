// CRawDataMgrDlg.h: the raw data manager, a modeless window listing every record of
// the project's newest log dump field by field (CSimpleGridWnd, 20 columns), with
// "Save..." (chosen columns to a CSV file) and "Close".  Close, the close box and a
// cancelled file dialog destroy the window.  Window logger layer; the main frame's
// "Raw Data Manager..." command calls ShowRawDataManager.
#pragma once

#include <cstdio>

#include <wx/grid.h>

#include "app/logger/RawLogStore_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "platform/ui/ZvDialog_C.h"

// The records' grid.  Its table formats a cell only when the grid asks for it (when
// the cell is drawn), so a dump of hundreds of thousands of records opens at once.
class CSimpleGridWnd : public wxGrid
{
public:
  CSimpleGridWnd(wxWindow* parent, int id);

  // Loads the open dump into store (wait cursor and a buttonless progress display
  // while it loads), then shows one row per record; local times use the display
  // bias read now.
  void LoadRawData(std::FILE* dump, RawLogStore_C& store);

  // Each column as wide as its heading and the widest text it shows (records sampled
  // over the whole store), never narrower than its own width; a column of satellite
  // lists stops at kWidestColumnDip.
  void FitColumns(const RawLogStore_C& store, int32_t offsetMinutes);
  static constexpr int kWidestColumnDip = 480;
  static constexpr int kHeadingPaddingDip = 16;
  static constexpr int kCellPaddingDip = 10;
};

class CRawDataMgrDlg : public ZvDialog_C
{
public:
  enum : int { kIdGrid = 1422, kIdSave = 9, kIdClose = 8 };

  explicit CRawDataMgrDlg(wxWindow* parent);

  // Fills the grid from the newest dump of the open project; false, after message
  // 440, when there is none or it cannot be opened.
  bool LoadRawDataFile();
  // The same with the dump named (message 440 when it cannot be opened).
  bool LoadDumpFile(const zqStrW_C& path);
  // "Save...": chooser, file dialog, CSV.
  void OnSave();

  CSimpleGridWnd* GetGrid() const { return m_grid; }
  const RawLogStore_C& GetStore() const { return m_store; }

private:
  CSimpleGridWnd* m_grid;
  RawLogStore_C m_store;
};

// The "Raw Data Manager..." command: a new manager over the open project's newest
// dump, shown; null (message 440 shown, no window) when there is no dump.
CRawDataMgrDlg* ShowRawDataManager(wxWindow* parent);
