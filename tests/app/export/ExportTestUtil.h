// ExportTestUtil.h: helpers of the export tests: a project in a temporary folder with
// tracks built point by point, programs run without a shell (gpsbabel, xmllint, python),
// and the read-back of any format through gpsbabel into plain records (the python XML
// parser reads gpsbabel's GPX, so names come back exactly as the peer understood them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "tests/support/ZvTest.h"

class qorvLine_C;
class qorvPOI_C;
class qorvType_C;
class qorvWayPoint_C;

namespace exptest {

std::u16string U16(const std::string& utf8);
std::string U8(std::u16string_view text);
// The time of a UTC calendar moment.
zqTime_S Utc(int y, int mo, int d, int h, int mi, int s);
int64_t UnixOf(zqTime_S t);

// One track point: a GPS log record (time, speed) unless logged is false.
struct Pt_S {
  double lon = 0, lat = 0, alt = 0;
  zqTime_S time;
  double speed = 0;
  bool logged = true;
};

// A project opened through PrjDB_C in a fresh folder.
class Project {
public:
  Project();
  PrjDB_C* Prj() { return m_prj.get(); }
  const zvtest::TempDir& Dir() const { return m_dir; }
  qorvType_C* LineType();
  qorvType_C* PoiType();
  // A track of the points in order; its start time is that of the first logged point.
  qorvLine_C* Track(const std::u16string& name, const std::vector<Pt_S>& points);
  // A placemark linked to the line at its waypoint (a line link), with a time unless 0.
  qorvPOI_C* Placemark(const std::u16string& name, const GeoPoint_S& at, qorvLine_C* line,
                       qorvWayPoint_C* wayPoint, zqTime_S time = zqTime_S());

private:
  zvtest::TempDir m_dir;
  std::unique_ptr<PrjDB_C> m_prj;
};

// The points of the line, first to last.
std::vector<qorvWayPoint_C*> PointsOf(qorvLine_C* line);
// A list holding the lines, in the order given.
void FillList(zqPtrList_C& list, const std::vector<qorvLine_C*>& lines);

// A command journal as the program writes it: UTF-16LE with mark, lines ending in CR CR LF.
std::string JournalBytes(const std::vector<std::string>& lines);

// Runs argv without a shell; stdout and stderr go into out and err when given. The exit
// status, or -1 when the program could not be run.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr, std::string* err = nullptr);

// What gpsbabel reads back from a file.
struct BackPoint_S {
  double lat = 0, lon = 0;
  bool hasEle = false;
  double ele = 0;
  bool hasTime = false;
  int64_t time = 0;  // UTC seconds
  std::string name;  // UTF-8, waypoints only
};
struct ReadBack_S {
  bool ok = false;
  std::string error;
  std::vector<std::string> trackNames;
  std::vector<BackPoint_S> waypoints;
  std::vector<BackPoint_S> trackPoints;
};
// gpsbabel -w -t -r -i <format> -f <file> -o gpx -F <file>.back.gpx, read by the python
// oracle.
ReadBack_S ReadBack(const std::string& format, const std::filesystem::path& file);

// xmllint --noout [--schema schema] file: the exit status and its messages.
int XmlLint(const std::filesystem::path& file, const std::filesystem::path& schema, std::string& messages);

} // namespace exptest
