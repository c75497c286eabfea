// ObjModelTestUtil.cpp: the project fixture, track builders and sqlite3 chain oracles of
// ObjModelTestUtil.h.
#include "tests/projdb/ObjModelTestUtil.h"

#include <cmath>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/TrackCheck.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ProjdbTestUtil.h"

namespace objtest {

// Opens a project at qjuser.poi inside the fixture's own folder, so each Project works on a file
// of its own.
Project::Project() : m_file(m_dir / "qjuser.poi"), m_path(projdbtest::U16(m_file.string()))
{
  m_prj = std::make_unique<PrjDB_C>();
  m_prj->Open(m_path.c_str());
}

// Commits before dropping the old PrjDB_C so that pending changes reach the file, and resets it
// before the new one opens the same path, so the two never hold the file together.
void Project::Reopen()
{
  m_prj->Commit();
  m_prj.reset();
  m_prj = std::make_unique<PrjDB_C>();
  m_prj->Open(m_path.c_str());
}

// A linear search over ListTypes that returns the first type whose name matches; an unnamed type
// is compared as an empty string, and null comes back when none matches.
qorvType_C* FindTypeNamed(PrjDB_C* prj, const char16_t* name)
{
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* t : types) {
    auto* type = static_cast<qorvType_C*>(t);
    if (std::u16string_view(type->GetName() ? type->GetName() : u"") == name)
      return type;
  }
  return nullptr;
}

// Copies the source into this object's folder before opening it, so the steps a case runs never
// touch the source or the other copy.
FileCopy::FileCopy(const std::filesystem::path& source)
    : file(dir / "qjuser.poi"), path(projdbtest::U16(file.string())), prj(std::make_unique<PrjDB_C>())
{
  std::filesystem::copy_file(source, file);
  prj->Open(path.c_str());
}

std::string FileCopy::Rows()
{
  // The commit comes first so that the .dump also shows changes still held in memory.
  prj->Commit();
  return projdbtest::Sqlite(file, ".dump");
}

namespace {

// Returns an existing type of that name and adds one only when none exists, so repeated calls give
// the same type; target 11 gets the icon DefaultRouteIcon, and any other target uses the name as
// its icon.
qorvType_C* TypeNamed(PrjDB_C* prj, const char16_t* name, uint8_t target)
{
  if (qorvType_C* type = FindTypeNamed(prj, name))
    return type;
  return PrjDB_C::AddType(prj, name, target == 11 ? u"DefaultRouteIcon" : name, nullptr, nullptr, target, false);
}

} // namespace

qorvType_C* Project::LineType()
{
  return TypeNamed(m_prj.get(), u"Route", 11);
}

qorvType_C* Project::PoiType()
{
  return TypeNamed(m_prj.get(), u"Place Mark", 9);
}

qorvLine_C* Project::LineNamed(const std::u16string& name)
{
  return objtest::LineNamed(m_prj.get(), name);
}

// Returns the first line whose name matches and skips unnamed lines; null when none matches.
qorvLine_C* LineNamed(PrjDB_C* prj, const std::u16string& name)
{
  zqPtrList_C lines;
  prj->ListLines(lines, nullptr, true);
  for (void* l : lines) {
    auto* line = static_cast<qorvLine_C*>(l);
    if (line->GetName() && name == line->GetName())
      return line;
  }
  return nullptr;
}

// Each point is linked after the previous one. Its grid position is (i % 1000, i / 1000), so point
// 1300 sits at (300, 1). A nonzero start adds a log record timed start + i seconds with the value
// 5 + i % 7 (point 9 gives 7.0) and sets the line's start time. A failed creation returns null and
// leaves the track partly built.
qorvLine_C* MakeTrack(PrjDB_C* prj, qorvType_C* type, const std::u16string& name,
                      const std::vector<GeoPoint_S>& points, zqTime_S start)
{
  qorvLine_C* line = CreateLineObject(prj, name.c_str(), type, nullptr, nullptr);
  if (!line)
    return nullptr;
  qorvWayPoint_C* prev = nullptr;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const IntPoint_S xy(static_cast<int>(i % 1000), static_cast<int>(i / 1000));
    if (start.GetCount() != 0) {
      const zqTime_S t(start.GetCount() + i * zqTime_S::kPerSecond);
      prev = CreateWayPointInLineWithLog(prj, line, xy, points[i], nullptr, prev, t, 5.0 + static_cast<double>(i % 7));
    } else {
      prev = CreateWayPointInLine(prj, line, xy, points[i], nullptr, prev);
    }
    if (!prev)
      return nullptr;
  }
  if (start.GetCount() != 0)
    line->SetStartTime(start);
  return line;
}

// Deterministic for a given seed. The first point is exactly (lon0, lat0). Each step turns the
// heading by a normal draw with sigma 0.4 rad and moves stepDeg times a factor in [0.2, 1.8). The
// height cycles through 400 to 449.
std::vector<GeoPoint_S> RandomWalk(std::size_t n, uint32_t seed, double stepDeg, double lon0, double lat0)
{
  std::mt19937 rng(seed);
  std::normal_distribution<double> turn(0.0, 0.4);
  std::uniform_real_distribution<double> len(0.2, 1.8);
  std::vector<GeoPoint_S> pts;
  double lon = lon0, lat = lat0, dir = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    pts.emplace_back(lon, lat, 400.0 + static_cast<double>(i % 50));
    dir += turn(rng);
    const double step = stepDeg * len(rng);
    lon += step * std::cos(dir);
    lat += step * std::sin(dir);
  }
  return pts;
}

std::vector<qorvWayPoint_C*> Points(qorvLine_C* line)
{
  zqPtrList_C list;
  line->CollectWayPoints(list, false, -1);
  std::vector<qorvWayPoint_C*> pts;
  for (void* p : list)
    pts.push_back(static_cast<qorvWayPoint_C*>(p));
  return pts;
}

// Returns an empty string when every track keeps its invariants; otherwise one line per failing
// track, in the form "line <id>: <why>".
std::string CheckAllTracks(PrjDB_C* prj)
{
  std::string problems;
  zqPtrList_C lines;
  prj->ListLines(lines, nullptr, true);
  for (void* l : lines) {
    auto* line = static_cast<qorvLine_C*>(l);
    std::string why;
    if (!CheckTrackInvariants(line, why))
      problems += "line " + std::to_string(line->GetId()) + ": " + why + "\n";
  }
  return problems;
}

// Walks each line with fZero=0 along its WP chain (f1stWPID, then fNextID) and its VP chain
// (fStartID, then fVPID). Each walk is capped at the table's row count, so a cycle still ends.
// Rows tagged foreign, end, twice, missed, lonely-end or on-stranger name the line and the id that
// breaks the chain, and an empty result means no problem was found.
std::string CteChainProblems(const std::filesystem::path& file)
{
  static const char* kSql = R"SQL(
WITH RECURSIVE
 walk(line, wp, n) AS (
   SELECT fID, f1stWPID, 1 FROM Line WHERE fZero=0 AND f1stWPID<>0
   UNION ALL
   SELECT walk.line, WP.fNextID, walk.n+1 FROM walk JOIN WP ON WP.fID=walk.wp
    WHERE WP.fNextID<>0 AND walk.n <= (SELECT COUNT(*) FROM WP)),
 vwalk(line, vp, n) AS (
   SELECT fID, fStartID, 1 FROM Line WHERE fZero=0 AND fStartID<>0
   UNION ALL
   SELECT vwalk.line, VP.fVPID, vwalk.n+1 FROM vwalk JOIN VP ON VP.fID=vwalk.vp
    WHERE VP.fVPID<>0 AND vwalk.n <= (SELECT COUNT(*) FROM VP))
SELECT 'wp-foreign', w.line, w.wp FROM walk w LEFT JOIN WP p ON p.fID=w.wp
 WHERE p.fID IS NULL OR p.fZero<>0 OR p.fParentID<>w.line
UNION ALL SELECT 'wp-end', l.fID, l.fLstWPID FROM Line l WHERE l.fZero=0 AND l.f1stWPID<>0
 AND l.fLstWPID IS NOT (SELECT wp FROM walk w WHERE w.line=l.fID ORDER BY n DESC LIMIT 1)
UNION ALL SELECT 'wp-twice', line, wp FROM walk GROUP BY line, wp HAVING COUNT(*)>1
UNION ALL SELECT 'wp-missed', p.fParentID, p.fID FROM WP p WHERE p.fZero=0
 AND NOT EXISTS (SELECT 1 FROM walk w WHERE w.line=p.fParentID AND w.wp=p.fID)
UNION ALL SELECT 'wp-lonely-end', fID, fLstWPID FROM Line WHERE fZero=0 AND f1stWPID=0 AND fLstWPID<>0
UNION ALL SELECT 'vp-foreign', v.line, v.vp FROM vwalk v LEFT JOIN VP p ON p.fID=v.vp
 WHERE p.fID IS NULL OR p.fZero<>0 OR p.fParentID<>v.line
UNION ALL SELECT 'vp-end', l.fID, l.fEndID FROM Line l WHERE l.fZero=0 AND l.fStartID<>0
 AND l.fEndID IS NOT (SELECT vp FROM vwalk v WHERE v.line=l.fID ORDER BY n DESC LIMIT 1)
UNION ALL SELECT 'vp-twice', line, vp FROM vwalk GROUP BY line, vp HAVING COUNT(*)>1
UNION ALL SELECT 'vp-missed', p.fParentID, p.fID FROM VP p WHERE p.fZero=0
 AND NOT EXISTS (SELECT 1 FROM vwalk v WHERE v.line=p.fParentID AND v.vp=p.fID)
UNION ALL SELECT 'vp-on-stranger', p.fParentID, p.fID FROM VP p WHERE p.fZero=0
 AND NOT EXISTS (SELECT 1 FROM WP w WHERE w.fID=p.fWPID AND w.fZero=0 AND w.fParentID=p.fParentID)
UNION ALL SELECT 'vp-lonely-end', fID, fEndID FROM Line WHERE fZero=0 AND fStartID=0 AND fEndID<>0;
)SQL";
  return projdbtest::Sqlite(file, kSql);
}

} // namespace objtest
