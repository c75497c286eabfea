// PeerReadBack_test.cpp: every format we write, read back by gpsbabel, gives the
// positions (1e-6 degree), UTC times and heights the project holds, for tracks across the
// date line, the equator, the 2000 and 2038 boundaries, on whole degrees and at
// x.99999999 minutes, and for tracks imported from the fixture logger dumps.
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "app/export/KmlExport.h"
#include "app/export/TrackExport.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LogToTracks.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/export/ExportTestUtil.h"

using namespace exptest;

namespace {

constexpr double kDeg = 1e-6;
constexpr double kMetre = 0.0011;  // gpsbabel writes heights in millimetres

double Mins(double deg, double minutes) { return deg < 0 ? deg - minutes / 60 : deg + minutes / 60; }

zqTime_S After(zqTime_S t, int seconds) { return zqTime_S(t.GetCount() + uint64_t(seconds) * zqTime_S::kPerSecond); }

// NMEA carries two-digit years and gpsbabel reads every one of them as 20yy: the time a
// point's fields come back as.
int64_t NmeaReadingOf(zqTime_S t)
{
  int y, mo, d, h, mi, s;
  t.GetUtcFields(y, mo, d, h, mi, s, 0);
  return UnixOf(Utc(2000 + y % 100, mo, d, h, mi, s));
}

// The synthetic tracks, each point logged one second after the last unless said.
struct Synthetic {
  Project p;
  std::vector<qorvLine_C*> lines;

  Synthetic()
  {
    std::vector<Pt_S> dateLine;
    const double lons[] = {179.9999, 179.99999999, 180.0, -180.0, -179.99999999, -179.9999};
    const double alts[] = {0.0, -12.5, 8848.86, 1234.567891, -5000.0, 100.0};
    // 1999-12-31 23:59:57 to 2000-01-01 00:00:02.
    for (int i = 0; i < 6; ++i)
      dateLine.push_back({lons[i], 10.0 + i * 1e-7, alts[i], After(Utc(1999, 12, 31, 23, 59, 57), i), 3.6 * i});
    lines.push_back(p.Track(u"date line", dateLine));

    std::vector<Pt_S> equator;
    const double lats[] = {0.0001, 0.00000001, 0.0, -0.00000001, -0.0001};
    for (int i = 0; i < 5; ++i)
      equator.push_back({30.5, lats[i], 5.0 * i, After(Utc(2038, 1, 19, 3, 14, 6), i), 50});  // past 2^31 s
    lines.push_back(p.Track(u"equator", equator));

    lines.push_back(p.Track(u"degrees", {
        {8, 47, 400, Utc(2010, 6, 1, 12, 0, 0), 1},
        {-122, -33, 1, Utc(2010, 6, 1, 12, 0, 1), 1},
        {Mins(8, 59.99999999), Mins(47, 59.99999999), 2, Utc(2010, 6, 1, 12, 0, 2), 1},
        {Mins(-151, 59.99999999), Mins(-33, 59.99999999), 3, Utc(2010, 6, 1, 12, 0, 3), 1},
        {Mins(0, 0.99999999), Mins(-0.0, 9.99999999), 4, Utc(2010, 6, 1, 12, 0, 4), 1},
        {-180, -90, 5, Utc(2010, 6, 1, 12, 0, 5), 1},
        {180, 90, 6, Utc(2010, 6, 1, 12, 0, 6), 1},
    }));
  }

  // Every point of the lines in the order given, with or without the unlogged ones.
  std::vector<qorvWayPoint_C*> Points(const std::vector<qorvLine_C*>& order, bool loggedOnly)
  {
    std::vector<qorvWayPoint_C*> pts;
    for (qorvLine_C* l : order) {
      for (qorvWayPoint_C* wp : PointsOf(l)) {
        zqTime_S t;
        double s;
        if (!loggedOnly || wp->GetGPSLogData(t, s))
          pts.push_back(wp);
      }
    }
    return pts;
  }
};

double LonDiff(double a, double b)
{
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

enum class Height { Stored, UnsetOmitted, UnsetZero };
enum class Times { None, Exact, TwoDigitYear };

void ExpectSamePoints(const std::vector<qorvWayPoint_C*>& ours, const std::vector<BackPoint_S>& back, Times times,
                      Height height, const std::string& what)
{
  ASSERT_EQ(back.size(), ours.size()) << what;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const qorvWayPoint_C* wp = ours[i];
    const BackPoint_S& b = back[i];
    SCOPED_TRACE(what + " point " + std::to_string(i));
    EXPECT_NEAR(b.lat, wp->GetLat(), kDeg);
    // At the poles every longitude is the same point.
    if (std::fabs(wp->GetLat()) < 90)
      EXPECT_LE(LonDiff(b.lon, wp->GetLon()), kDeg) << b.lon << " vs " << wp->GetLon();
    const bool unset = wp->GetAlt() <= -3000;
    if (height == Height::UnsetOmitted && unset) {
      EXPECT_FALSE(b.hasEle);
    } else {
      const double want = height == Height::UnsetZero && unset ? 0.0 : wp->GetAlt();
      EXPECT_TRUE(b.hasEle);
      EXPECT_NEAR(b.ele, want, kMetre);
    }
    zqTime_S t;
    double speed;
    if (times != Times::None && wp->GetGPSLogData(t, speed)) {
      EXPECT_TRUE(b.hasTime);
      EXPECT_EQ(b.time, times == Times::Exact ? UnixOf(t) : NmeaReadingOf(t));
    }
  }
}

// NMEA names a fix by its time of day: a reader takes the next fix of the same second as
// more of the same fix (the M-241 dump logs some seconds twice), so gpsbabel keeps the
// first of each run of fixes that share a second.
std::vector<qorvWayPoint_C*> OnePerSecond(const std::vector<qorvWayPoint_C*>& points)
{
  std::vector<qorvWayPoint_C*> kept;
  int64_t last = -1;
  for (qorvWayPoint_C* wp : points) {
    zqTime_S t;
    double speed;
    if (!wp->GetGPSLogData(t, speed))
      continue;
    if (UnixOf(t) != last)
      kept.push_back(wp);
    last = UnixOf(t);
  }
  return kept;
}

} // namespace

TEST(PeerReadBack, GpxGivesBackEveryPointWithTimesAndHeights)
{
  Synthetic s;
  // An unlogged point in the middle: no time, still a point.
  qorvLine_C* mixed = s.p.Track(u"mixed", {{1, 2, 3, Utc(2001, 1, 1, 0, 0, 0), 1}, {1.5, 2.5, 3.5, {}, 0, false},
                                          {2, 3, -5000, Utc(2001, 1, 1, 0, 0, 2), 1}});
  std::vector<qorvLine_C*> order = s.lines;
  order.push_back(mixed);
  zqPtrList_C list;
  FillList(list, order);
  const auto file = s.p.Dir() / "t.gpx";
  ASSERT_TRUE(PrjExportGpx(s.p.Prj(), U16(file.string()).c_str(), list));
  const ReadBack_S back = ReadBack("gpx", file);
  ASSERT_TRUE(back.ok) << back.error;
  ExpectSamePoints(s.Points(order, false), back.trackPoints, Times::Exact, Height::UnsetOmitted, "gpx");
  ASSERT_EQ(back.trackNames.size(), 4u);
  EXPECT_EQ(back.trackNames[0], "date line");
  EXPECT_FALSE(back.trackPoints[s.Points(order, false).size() - 2].hasTime);
}

TEST(PeerReadBack, NmeaGivesBackEveryLoggedFixInStartTimeOrder)
{
  Synthetic s;
  zqPtrList_C list;
  FillList(list, {s.lines[2], s.lines[1], s.lines[0]});
  const auto file = s.p.Dir() / "t.nmea";
  ASSERT_TRUE(PrjExportNmea(s.p.Prj(), U16(file.string()).c_str(), list));
  const ReadBack_S back = ReadBack("nmea", file);
  ASSERT_TRUE(back.ok) << back.error;
  // By start time: 1999 (date line), 2010 (degrees), 2038 (equator).
  ExpectSamePoints(s.Points({s.lines[0], s.lines[2], s.lines[1]}, true), back.trackPoints, Times::TwoDigitYear,
                   Height::Stored, "nmea");
}

TEST(PeerReadBack, CsvGivesBackEveryLoggedPointWithUtcTimes)
{
  Synthetic s;
  zqPtrList_C list;
  FillList(list, {s.lines[1], s.lines[0], s.lines[2]});
  const auto file = s.p.Dir() / "t.csv";
  // A local offset must not leak into the UTC columns.
  ASSERT_TRUE(PrjExportCsv(s.p.Prj(), U16(file.string()).c_str(), list, -330));
  const ReadBack_S back = ReadBack("unicsv", file);
  ASSERT_TRUE(back.ok) << back.error;
  ExpectSamePoints(s.Points({s.lines[0], s.lines[2], s.lines[1]}, true), back.trackPoints, Times::Exact, Height::Stored,
                   "csv");
}

TEST(PeerReadBack, KmlGivesBackEveryPointWithUnsetHeightsAtZero)
{
  Synthetic s;
  zqPtrList_C list;
  FillList(list, {s.lines[2], s.lines[0], s.lines[1]});
  const auto file = s.p.Dir() / "t.kml";
  ASSERT_TRUE(PrjExportKml(s.p.Prj(), U16(file.string()).c_str(), list, false));
  std::string msgs;
  EXPECT_EQ(XmlLint(file, {}, msgs), 0) << msgs;
  const ReadBack_S back = ReadBack("kml", file);
  ASSERT_TRUE(back.ok) << back.error;
  ExpectSamePoints(s.Points({s.lines[0], s.lines[2], s.lines[1]}, false), back.trackPoints, Times::None, Height::UnsetZero,
                   "kml");
}

// The fixture dumps, decoded and turned into tracks as a log download does, read back in
// every format with the positions, times and heights the project holds.
TEST(PeerReadBack, TracksImportedFromTheFixtureDumpsReadBackInEveryFormat)
{
  Project p;
  zqPtrList_C lines;
  for (const char* dump : {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"}) {
    LogPointList_C points;
    std::FILE* f = std::fopen(zvtest::FixturePath(dump).c_str(), "rb");
    ASSERT_NE(f, nullptr) << dump;
    DecodeDump(f, points, 0);
    std::fclose(f);
    ASSERT_EQ(BuildTracks(p.Prj(), GetRouteType(p.Prj()), points, "", lines, 60, LogProgress_S()), 0) << dump;
  }
  ASSERT_GE(lines.GetCount(), 2);
  std::vector<qorvLine_C*> given;
  for (void* l : lines)
    given.push_back(static_cast<qorvLine_C*>(l));
  const std::vector<qorvLine_C*> byTime = SortedByStartTime(lines);
  std::vector<qorvWayPoint_C*> all, allByTime;
  for (qorvLine_C* l : given)
    for (qorvWayPoint_C* wp : PointsOf(l))
      all.push_back(wp);
  for (qorvLine_C* l : byTime)
    for (qorvWayPoint_C* wp : PointsOf(l))
      allByTime.push_back(wp);
  ASSERT_GT(all.size(), 1000u);

  struct Case_S {
    const char* ext;
    const char* format;
  } cases[] = {{"gpx", "gpx"}, {"kml", "kml"}, {"nmea", "nmea"}, {"csv", "unicsv"}};
  for (const Case_S& c : cases) {
    const auto file = p.Dir() / (std::string("dumps.") + c.ext);
    const std::u16string path = U16(file.string());
    const std::string ext = c.ext;
    bool ok = false;
    if (ext == "gpx")
      ok = PrjExportGpx(p.Prj(), path.c_str(), lines);
    else if (ext == "kml")
      ok = PrjExportKml(p.Prj(), path.c_str(), lines, true);
    else if (ext == "nmea")
      ok = PrjExportNmea(p.Prj(), path.c_str(), lines);
    else
      ok = PrjExportCsv(p.Prj(), path.c_str(), lines, 60);
    ASSERT_TRUE(ok) << ext;
    const ReadBack_S back = ReadBack(c.format, file);
    ASSERT_TRUE(back.ok) << back.error;
    if (ext == "gpx")
      ExpectSamePoints(all, back.trackPoints, Times::Exact, Height::UnsetOmitted, ext);
    else if (ext == "kml")
      ExpectSamePoints(allByTime, back.trackPoints, Times::None, Height::UnsetZero, ext);
    else if (ext == "csv")
      ExpectSamePoints(allByTime, back.trackPoints, Times::Exact, Height::Stored, ext);
    else
      ExpectSamePoints(OnePerSecond(allByTime), back.trackPoints, Times::TwoDigitYear, Height::Stored, ext);
  }
}
