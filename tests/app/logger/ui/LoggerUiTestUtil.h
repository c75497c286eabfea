// LoggerUiTestUtil.h: shared set-up of the logger and track window tests: a private
// home with the logger on port 5 (auto-scan off), a fresh project, a synthetic dump
// of five tracks, a log read from tools/loggersim, the project's database file for
// the sqlite3 oracle and posting grid clicks.  Test-only; used by tests/app/logger/ui
// and tests/app/tracks/ui (which compiles this file through its own forwarding file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"

class wxGrid;
class wxWindow;
class zqPtrList_C;

namespace uitest
{

inline constexpr int kPort = 5;

// A dump of five tracks of 30 points each, three hours apart, the first starting at
// 2009-03-09 09:05:07 UTC.
std::string FiveTrackImage(const std::filesystem::path& file);

class StubDoc final : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return m_modified; }
  void SetModifiedFlag(bool modified) override { m_modified = modified; }

private:
  bool m_modified = false;
};

// A private ZELVORAN_HOME, options reloaded, the logger on port 5 without auto-scan;
// TearDown closes the project and goes back to the headless interface.
class LoggerUiFixture
{
public:
  void SetUpHome();
  void TearDownHome();
  // A new project "Trips" (closing any open one).
  bool OpenProject();
  // The working copy's database file.
  std::filesystem::path ProjectDb() const;
  std::filesystem::path ProjectFolder() const;
  // "name|..." of the project's lines in id order (sqlite3).
  std::string LineNames() const;

  zvtest::TempDir m_home;
  std::string m_oldHome;
  StubDoc m_doc;
};

// Posts a left click on a grid cell (row, col) or, with row -1, on a column header,
// as the mouse does (the grid's own click events).
void ClickGridCell(wxGrid* grid, int row, int col);
void ClickGridHeader(wxGrid* grid, int col);

// True for the shell's message box (other modal dialogs may be open under it).
bool IsMessageBox(wxWindow* w);

} // namespace uitest
