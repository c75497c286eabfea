// ExportTestUtil.cpp: the project fixture, program runner and gpsbabel read-back of
// ExportTestUtil.h.
#include "tests/app/export/ExportTestUtil.h"

#include <unistd.h>

#include <charconv>
#include <sstream>

#include "base/zqSys/zqUtf.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/support/ZvTest.h"

namespace exptest {

std::u16string U16(const std::string& utf8) { return SysUtf8ToUtf16(utf8); }
std::string U8(std::u16string_view text) { return SysUtf16ToUtf8(text); }

// The result of FromUtcFields is not checked, so fields it rejects leave a default-built time.
zqTime_S Utc(int y, int mo, int d, int h, int mi, int s)
{
  zqTime_S t;
  zqTime_S::FromUtcFields(y, mo, d, h, mi, s, t);
  return t;
}

// Returns 0 when ToUnixTime does not set the value.
int64_t UnixOf(zqTime_S t)
{
  int64_t s = 0;
  t.ToUnixTime(s);
  return s;
}

Project::Project()
{
  m_prj = std::make_unique<PrjDB_C>();
  // The project database is the file qjuser.poi inside the fixture's folder.
  m_prj->Open(U16((m_dir / "qjuser.poi").string()).c_str());
}

namespace {

// Looks for an exact name match, treating a null name as empty. An existing type is reused
// whatever its target; otherwise a new top-level type is made with the given target.
qorvType_C* TypeNamed(PrjDB_C* prj, const char16_t* name, uint8_t target)
{
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* t : types) {
    auto* type = static_cast<qorvType_C*>(t);
    if (std::u16string_view(type->GetName() ? type->GetName() : u"") == name)
      return type;
  }
  return PrjDB_C::AddType(prj, name, name, nullptr, nullptr, target, false);
}

} // namespace

qorvType_C* Project::LineType() { return TypeNamed(Prj(), u"Route", 11); }
qorvType_C* Project::PoiType() { return TypeNamed(Prj(), u"Place Mark", 9); }

// Each waypoint is placed at screen point (i, 0) and chained after the previous one. Logged points
// carry a time and speed, and the line's start time comes from the first logged point, which need
// not be the first point.
qorvLine_C* Project::Track(const std::u16string& name, const std::vector<Pt_S>& points)
{
  qorvLine_C* line = CreateLineObject(Prj(), name.c_str(), LineType(), nullptr, nullptr);
  qorvWayPoint_C* prev = nullptr;
  bool started = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Pt_S& p = points[i];
    const IntPoint_S xy(static_cast<int>(i), 0);
    const GeoPoint_S at(p.lon, p.lat, p.alt);
    qorvMap_C* map = Prj()->GetGlobalMap();
    prev = p.logged ? CreateWayPointInLineWithLog(Prj(), line, xy, at, map, prev, p.time, p.speed)
                    : CreateWayPointInLine(Prj(), line, xy, at, map, prev);
    if (p.logged && !started) {
      line->SetStartTime(p.time);
      started = true;
    }
  }
  return line;
}

qorvPOI_C* Project::Placemark(const std::u16string& name, const GeoPoint_S& at, qorvLine_C* line,
                              qorvWayPoint_C* wayPoint, zqTime_S time)
{
  qorvPOI_C* poi = CreatePOIObject(Prj(), name.c_str(), PoiType(), IntPoint_S(), at, Prj()->GetGlobalMap(), false);
  // A time with a count of 0 counts as unset, so the placemark's time is left alone.
  if (poi && time.GetCount() != 0)
    poi->SetTime(time);
  // The placemark is tied to a waypoint of the line only when both the line and the waypoint are
  // given.
  if (poi && line && wayPoint)
    PrjDB_C::AddVPAtWayPoint(Prj(), name.c_str(), nullptr, line, poi, wayPoint);
  return poi;
}

std::vector<qorvWayPoint_C*> PointsOf(qorvLine_C* line)
{
  std::vector<qorvWayPoint_C*> pts;
  for (qorvWayPoint_C* wp = line->GetFirstWayPoint(); wp; wp = wp->GetNextWayPoint(-1))
    pts.push_back(wp);
  return pts;
}

void FillList(zqPtrList_C& list, const std::vector<qorvLine_C*>& lines)
{
  // The list is cleared first, so it holds exactly the given lines in their order.
  list.RemoveAll();
  for (qorvLine_C* l : lines)
    list.AddTail(l);
}

// Ends each line with "\r\r\n" and writes the whole text as UTF-16 little-endian after the FF FE
// byte-order mark; for example, "A" gives FF FE 41 00 0D 00 0D 00 0A 00.
std::string JournalBytes(const std::vector<std::string>& lines)
{
  std::u16string text;
  for (const std::string& l : lines)
    text += U16(l) + u"\r\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

int Run(const std::vector<std::string>& argv, std::string* out, std::string* err)
{
  zvtest::RunResult_S r = zvtest::RunCaptured(argv);
  if (out)
    *out = std::move(r.out);
  if (err)
    *err = std::move(r.err);
  // Exit codes above 127 are reported as -1.
  return r.exitCode > 127 ? -1 : r.exitCode;
}

namespace {

// "-" stands for an empty text; otherwise each pair of hex digits makes one byte, so "4142" gives
// "AB", and an odd last digit is dropped.
std::string FromHex(const std::string& hex)
{
  if (hex == "-")
    return "";
  std::string s;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    s.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return s;
}

// Reads the fields latitude, longitude, elevation and time, then a hex name for named points; "-"
// marks a missing elevation or time. std::stod and std::stoll throw on text that is not a number.
BackPoint_S ParsePoint(std::istringstream& in, bool named)
{
  BackPoint_S p;
  std::string lat, lon, ele, time, name;
  in >> lat >> lon >> ele >> time;
  p.lat = std::stod(lat);
  p.lon = std::stod(lon);
  p.hasEle = ele != "-";
  if (p.hasEle)
    p.ele = std::stod(ele);
  p.hasTime = time != "-";
  if (p.hasTime)
    p.time = std::stoll(time);
  if (named && (in >> name))
    p.name = FromHex(name);
  return p;
}

} // namespace

ReadBack_S ReadBack(const std::string& format, const std::filesystem::path& file)
{
  ReadBack_S back;
  const std::string gpx = file.string() + ".back.gpx";
  std::string out, err;
  if (Run({"gpsbabel", "-w", "-t", "-r", "-i", format, "-f", file.string(), "-o", "gpx,gpxver=1.1", "-F", gpx},
          &out, &err) != 0) {
    back.error = "gpsbabel failed: " + err;
    return back;
  }
  const std::string oracle = zvtest::TestDataPath("app/export/export_oracle.py").string();
  if (Run({"python3", oracle, gpx}, &out, &err) != 0) {
    back.error = "oracle failed: " + err;
    return back;
  }
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    // K lines give a hex track name, W lines a named waypoint and T lines an unnamed track point;
    // other lines are skipped.
    if (kind == "K") {
      std::string hex;
      in >> hex;
      back.trackNames.push_back(FromHex(hex));
    } else if (kind == "W") {
      back.waypoints.push_back(ParsePoint(in, true));
    } else if (kind == "T") {
      back.trackPoints.push_back(ParsePoint(in, false));
    }
  }
  back.ok = true;
  return back;
}

int XmlLint(const std::filesystem::path& file, const std::filesystem::path& schema, std::string& messages)
{
  // --nonet stops xmllint from fetching anything over the network, and the schema check is added
  // only when a schema is given.
  std::vector<std::string> argv{"xmllint", "--noout", "--nonet"};
  if (!schema.empty()) {
    argv.push_back("--schema");
    argv.push_back(schema.string());
  }
  argv.push_back(file.string());
  std::string out;
  const int rc = Run(argv, &out, &messages);
  // The messages hold stderr first, then stdout, and the result is the mapped exit code from Run.
  messages += out;
  return rc;
}

} // namespace exptest
