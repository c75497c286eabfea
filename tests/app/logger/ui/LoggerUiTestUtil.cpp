// LoggerUiTestUtil.cpp: the shared set-up of the logger and track window tests
// (LoggerUiTestUtil.h).
#include "LoggerUiTestUtil.h"

#include <cstdlib>

#include <wx/grid.h>

#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/logger/gpsCmdObj_C.h"
#include "tests/app/logger/LogDumpGen.h"
#include "tests/app/logger/LogToTracksTestUtil.h"
#include "tests/app/logger/LoggerTestUtil.h"

namespace uitest
{

// Generates 150 records. Point k of track t gets index t*30+k, so every record from MakeRecord is
// distinct. Its time is kBaseTime plus 3 h per track and 5 s per point: track 1, point 2 is
// kBaseTime + 10800 + 10 = kBaseTime + 10810 s. So points within a track are 5 s apart and the
// tracks are separated by hours.
std::string FiveTrackImage(const std::filesystem::path& file)
{
  logtest::LogDumpGen gen(0, 0x0002003F); // UTC, valid, position, height, speed, RCR
  for (int track = 0; track < 5; ++track) {
    for (int k = 0; k < 30; ++k) {
      logtest::GenRecord_S r = logtest::MakeRecord(track * 30 + k);
      r.m_utc = logtest::kBaseTime + static_cast<uint32_t>(track) * 3 * 3600 + static_cast<uint32_t>(k) * 5;
      gen.Record(r);
    }
  }
  // Dump() yields the whole byte image, which is written unchanged; the same path comes back as
  // text.
  const std::vector<uint8_t> bytes = gen.Dump();
  zvtest::WriteFileBytes(file, std::string(bytes.begin(), bytes.end()));
  return file.string();
}

void LoggerUiFixture::SetUpHome()
{
  // Keeps the caller's ZELVORAN_HOME (empty when unset) for TearDownHome, then points it at the
  // temp dir. ReloadOptions follows the setenv so the port and auto-scan settings saved next go
  // into the new home.
  m_oldHome = std::getenv("ZELVORAN_HOME") ? std::getenv("ZELVORAN_HOME") : "";
  setenv("ZELVORAN_HOME", m_home.Path().c_str(), 1);
  ReloadOptions();
  SaveGPSAutoScanToReg(false);
  SaveGPSComPortToReg(kPort);
  // Records left in the headless interface by earlier tests are cleared, so each test sees only
  // its own.
  GetHeadlessUi()->ClearRecords();
}

void LoggerUiFixture::TearDownHome()
{
  // The project is closed and the stub document detached before the shell interface is reset. The
  // home is restored last, and ReloadOptions then rereads options from it.
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  mgr->CloseActiveProject();
  mgr->SetActiveDoc(nullptr);
  SetShellUi(nullptr);
  unsetenv("ZELVORAN_PORTS");
  setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
  ReloadOptions();
}

bool LoggerUiFixture::OpenProject()
{
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  // Any open project is closed and the stub document made active before InitPrjMgr runs.
  // CreateProject's code is not checked; success is judged only by a project database existing
  // afterwards.
  mgr->CloseActiveProject();
  mgr->SetActiveDoc(&m_doc);
  if (mgr->InitPrjMgr(nullptr) != kPrjOk)
    return false;
  zqStrW_C name(u"Trips");
  int32_t code = 0;
  mgr->CreateProject(name, code);
  return mgr->GetPrjDB() != nullptr;
}

std::filesystem::path LoggerUiFixture::ProjectFolder() const
{
  return std::filesystem::path(PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8());
}

std::filesystem::path LoggerUiFixture::ProjectDb() const
{
  // Only joins kPrjDBFile onto the active project folder; the file need not exist.
  return ProjectFolder() / zqStrW_C(kPrjDBFile).ToUtf8();
}

std::string LoggerUiFixture::LineNames() const
{
  return tracktest::Sqlite(ProjectDb(), "SELECT group_concat(fName, '|') FROM "
                                        "(SELECT fName FROM Line WHERE fZero=0 ORDER BY fID);");
}

void ClickGridCell(wxGrid* grid, int row, int col)
{
  // ProcessEvent runs the grid's click handlers synchronously, so their effects are visible when
  // this returns.
  wxGridEvent ev(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
  grid->GetEventHandler()->ProcessEvent(ev);
}

void ClickGridHeader(wxGrid* grid, int col)
{
  // Row -1 in the grid event marks the column label row rather than a cell.
  wxGridEvent ev(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, col);
  grid->GetEventHandler()->ProcessEvent(ev);
}

bool IsMessageBox(wxWindow* w)
{
  // dynamic_cast yields null for any other window type and for a null w.
  return dynamic_cast<CXMessageBox*>(w) != nullptr;
}

} // namespace uitest
