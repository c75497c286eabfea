// ObjModelTestUtil.h: helpers of the object-model and track-model tests: a project in a
// temporary folder that can be committed and reopened, track builders, random tracks,
// and the oracles that read the committed file with the real sqlite3 shell (the waypoint
// and line-link chains walked by recursive CTEs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "tests/support/ZvTest.h"

class qorvLine_C;
class qorvType_C;
class qorvWayPoint_C;

namespace objtest {

// A project opened through PrjDB_C in a fresh folder.
class Project {
public:
  Project();
  PrjDB_C* Prj() { return m_prj.get(); }
  qorvDB_C* DB() { return m_prj->GetDB(); }
  const std::filesystem::path& File() const { return m_file; }
  // Commits, destroys the project data and opens the file again; pointers die.
  void Reopen();
  // Commits (so that sqlite3 sees everything).
  void Commit() { m_prj->Commit(); }
  // The line type "Route" (target 11) and placemark type "Place Mark" (target 9), made on
  // first use and found by name after a reopen.
  qorvType_C* LineType();
  qorvType_C* PoiType();
  // The line with that name (first one), or null.
  qorvLine_C* LineNamed(const std::u16string& name);

private:
  zvtest::TempDir m_dir;
  std::filesystem::path m_file;
  std::u16string m_path;
  std::unique_ptr<PrjDB_C> m_prj;
};

// A copy of a committed project file, opened as a project in a fresh folder.
struct FileCopy {
  explicit FileCopy(const std::filesystem::path& source);
  // Commits and gives the file's rows (the sqlite3 shell's .dump).
  std::string Rows();

  zvtest::TempDir dir;
  std::filesystem::path file;
  std::u16string path;
  std::unique_ptr<PrjDB_C> prj;
};

// A track with the points in order; each point gets a GPS time 1 s apart from start
// (none when start is 0).
qorvLine_C* MakeTrack(PrjDB_C* prj, qorvType_C* type, const std::u16string& name,
                      const std::vector<GeoPoint_S>& points, zqTime_S start = zqTime_S());
// A GPS-like random walk: steps of about stepDeg in a slowly turning direction.
std::vector<GeoPoint_S> RandomWalk(std::size_t n, uint32_t seed, double stepDeg = 0.0003,
                                   double lon0 = 8.5, double lat0 = 47.3);
// The track's points by walking its chain.
std::vector<qorvWayPoint_C*> Points(qorvLine_C* line);

// The line of prj with that name (first one), or null.
qorvLine_C* LineNamed(PrjDB_C* prj, const std::u16string& name);
// The project's type of that name; null when there is none.
qorvType_C* FindTypeNamed(PrjDB_C* prj, const char16_t* name);

// "" when every live line of the project passes CheckTrackInvariants, else the failures.
std::string CheckAllTracks(PrjDB_C* prj);
// "" when, in the committed file, the WP chain of every live line walked by a recursive
// CTE from f1stWPID along fNextID visits each point of the line exactly once and ends at
// fLstWPID, and the same holds for the line-link chains; else the rows that break it.
std::string CteChainProblems(const std::filesystem::path& file);

} // namespace objtest
