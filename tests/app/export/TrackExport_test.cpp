// TrackExport_test.cpp: the GPX, NMEA and CSV drivers over a real project: which points
// and placemarks each writes, track order, courses, empty lists, NMEA checksums.
#include "app/export/TrackExport.h"

#include <gtest/gtest.h>

#include "app/export/ExportText_C.h"
#include "app/export/KmlExport.h"
#include "base/util/GeoPoint_S.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/export/ExportTestUtil.h"

using namespace exptest;

namespace {

// Writes the list with the exporter chosen by ext, using CSV offset 0 and the KML flag false, and
// returns the written file's bytes. An ext outside the four leaves ok false, so the EXPECT fails
// and the bytes of whatever file exists are returned.
std::string Export(const char* ext, Project& p, zqPtrList_C& list, const std::string& name = "out")
{
  const auto file = p.Dir() / (name + "." + ext);
  const std::u16string path = U16(file.string());
  const std::string e = ext;
  bool ok = false;
  if (e == "gpx")
    ok = PrjExportGpx(p.Prj(), path.c_str(), list);
  else if (e == "nmea")
    ok = PrjExportNmea(p.Prj(), path.c_str(), list);
  else if (e == "csv")
    ok = PrjExportCsv(p.Prj(), path.c_str(), list, 0);
  else if (e == "kml")
    ok = PrjExportKml(p.Prj(), path.c_str(), list, false);
  EXPECT_TRUE(ok) << ext;
  return zvtest::ReadFileBytes(file);
}

// The next search starts one past the last match, so overlapping matches are counted too. An empty
// text gives 0.
std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Two tracks given 10:00 first, 09:00 second.
struct TwoTracks {
  // Members are initialised in declaration order, so p exists before ten and nine are built from
  // it. Moving p below them would make Track run on an unbuilt project.
  Project p;
  qorvLine_C* ten = p.Track(u"ten", {{10, 50, 1, Utc(2009, 5, 1, 10, 0, 0), 5}, {10.1, 50, 2, Utc(2009, 5, 1, 10, 0, 9), 5}});
  qorvLine_C* nine = p.Track(u"nine", {{9, 49, 1, Utc(2009, 5, 1, 9, 0, 0), 5}, {9.1, 49, 2, Utc(2009, 5, 1, 9, 0, 9), 5}});
  zqPtrList_C list;
  // The list holds ten before nine, the opposite of start-time order, so any exporter that sorts
  // shows it in its output.
  TwoTracks() { FillList(list, {ten, nine}); }
};

} // namespace

TEST(TrackExport, GpxKeepsTheListOrderWhileNmeaKmlAndCsvGoByStartTime)
{
  TwoTracks t;
  const std::string gpx = Export("gpx", t.p, t.list);
  EXPECT_LT(gpx.find("<name>ten</name>"), gpx.find("<name>nine</name>"));
  const std::string nmea = Export("nmea", t.p, t.list);
  // NMEA sentences carry the time of day as hhmmss, so 090000 is the first point of the track
  // "nine".
  EXPECT_LT(nmea.find("$GPGGA,090000,"), nmea.find("$GPGGA,100000,"));
  const std::string kml = Export("kml", t.p, t.list);
  EXPECT_LT(kml.find("<name>nine</name>"), kml.find("<name>ten</name>"));
  // GPX, NMEA and KML have run, and the list still starts with ten, so none of them reordered the
  // caller's list.
  ASSERT_EQ(t.list.GetHeadData(), t.ten);
  const std::string csv = Export("csv", t.p, t.list);
  // CSV writes times without zero padding, so 09:00:00 appears as 9:0:0.
  EXPECT_LT(csv.find(",9:0:0,"), csv.find(",10:0:0,"));
  // The CSV export leaves the caller's list in start-time order.
  EXPECT_EQ(t.list.GetHeadData(), t.nine);
  EXPECT_EQ(t.list.GetTailData(), t.ten);
}

TEST(TrackExport, TracksStartingTogetherKeepTheirListOrderAndUntimedTracksGoLast)
{
  Project p;
  qorvLine_C* untimed = p.Track(u"untimed", {{1, 1, 1, {}, 0, false}});
  qorvLine_C* a = p.Track(u"a", {{2, 2, 2, Utc(2011, 1, 1, 0, 0, 0), 1}});
  qorvLine_C* b = p.Track(u"b", {{3, 3, 3, Utc(2011, 1, 1, 0, 0, 0), 1}});
  zqPtrList_C list;
  FillList(list, {untimed, b, a});
  // Tracks a and b start at the same second and keep their list order. The untimed track sorts
  // after every timed one wherever it stood in the list.
  EXPECT_EQ(SortedByStartTime(list), (std::vector<qorvLine_C*>{b, a, untimed}));
  FillList(list, {a, untimed, b});
  EXPECT_EQ(SortedByStartTime(list), (std::vector<qorvLine_C*>{a, b, untimed}));
}

TEST(TrackExport, UnloggedPointsAreTrackPointsWithoutTimeInGpxAndAbsentFromNmeaAndCsv)
{
  Project p;
  qorvLine_C* line = p.Track(u"t", {{8, 47, 100, {}, 0, false}, {8.001, 47.001, 101, Utc(2012, 2, 3, 4, 5, 6), 36},
                                     {8.002, 47.002, 102, {}, 0, false}});
  zqPtrList_C list;
  FillList(list, {line});
  const std::string gpx = Export("gpx", p, list);
  // All three points are track points, but only the logged one gets a time and a speed.
  EXPECT_EQ(Count(gpx, "<trkpt "), 3u);
  EXPECT_EQ(Count(gpx, "<time>"), 1u);
  EXPECT_EQ(Count(gpx, "<speed>"), 1u);
  // An unlogged point still gets its description, with six decimals for each value.
  EXPECT_NE(gpx.find("<desc>lat.=47.000000, lon.=8.000000, Alt.=100.000000m.</desc>"), std::string::npos);
  const std::string kml = Export("kml", p, list);
  EXPECT_NE(kml.find("8.000000,47.000000,100.000000 8.001000,47.001000,101.000000 8.002000,47.002000,102.000000 "
                     "</coordinates>"),
            std::string::npos);
  const std::string csv = Export("csv", p, list);
  // Unlogged points add no rows to the CSV: the file has just two line ends, one of them ending
  // the single logged row below.
  EXPECT_EQ(Count(csv, "\r\n"), 2u);
  EXPECT_NE(csv.find("1,2012/2/3,4:5:6,2012/2/3,4:5:6,47.001000,N,8.001000,E,101.000000,36.000000\r\n"),
            std::string::npos);
  // The first fix is the second point, its course the bearing from the unlogged first.
  const std::string nmea = Export("nmea", p, list);
  EXPECT_EQ(Count(nmea, "$GPRMC"), 1u);
  ExportText_C course;
  course.Fixed6(GeoBearingDeg(8, 47, 8.001, 47.001));
  // The only RMC sentence is the logged middle point. Its course is the bearing from the unlogged
  // first point, and its date 030212 is 3 February 2012 written as ddmmyy.
  EXPECT_NE(nmea.find(",19.438445," + std::string(course.View()) + ",030212,,*"), std::string::npos) << nmea;
}

TEST(TrackExport, NmeaCourseIsTheBearingFromThePreviousPointAndZeroAtEachTrackStart)
{
  Project p;
  qorvLine_C* a = p.Track(u"a", {{0, 0, 0, Utc(2012, 1, 1, 0, 0, 0), 0}, {0, 1, 0, Utc(2012, 1, 1, 0, 0, 1), 0},
                                 {1, 1, 0, Utc(2012, 1, 1, 0, 0, 2), 0}});
  qorvLine_C* b = p.Track(u"b", {{5, 5, 0, Utc(2012, 1, 1, 1, 0, 0), 0}});
  zqPtrList_C list;
  FillList(list, {a, b});
  const std::string nmea = Export("nmea", p, list);
  // The first fix of a track has course 0.
  EXPECT_NE(nmea.find("$GPRMC,000000,A,0000.0000,N,00000.0000,E,0.000000,0.000000,010112,,*"), std::string::npos);
  // The second point is due north of the first, from latitude 0 to 1 at longitude 0, so its
  // bearing is 0.000000 as well.
  EXPECT_NE(nmea.find("$GPRMC,000001,A,0100.0000,N,00000.0000,E,0.000000,0.000000,010112,,*"), std::string::npos);
  ExportText_C east;
  east.Fixed6(GeoBearingDeg(0, 1, 1, 1));
  // From (0,1) to (1,1) the track heads east, and the expected course is whatever GeoBearingDeg
  // gives for that step, formatted with six decimals.
  EXPECT_NE(nmea.find(",0.000000," + std::string(east.View()) + ",010112,,*"), std::string::npos);
  // Track b's only fix starts a new track, so its course is 0 and not the bearing from a's last
  // point.
  EXPECT_NE(nmea.find("$GPRMC,010000,A,0500.0000,N,00500.0000,E,0.000000,0.000000,010112,,*"), std::string::npos);
  // Every sentence of the file carries the checksum of its body.
  std::size_t from = 0, sentences = 0;
  // Splits the file at each CRLF. The checksum is the XOR of every byte after the leading '$' up
  // to the '*', compared with the hex digits that follow the '*'.
  for (std::size_t at = nmea.find("\r\n"); at != std::string::npos; at = nmea.find("\r\n", from)) {
    const std::string s = nmea.substr(from, at - from);
    from = at + 2;
    ++sentences;
    unsigned sum = 0;
    const std::size_t star = s.rfind('*');
    ASSERT_NE(star, std::string::npos) << s;
    for (std::size_t i = 1; i < star; ++i)
      sum ^= static_cast<unsigned char>(s[i]);
    EXPECT_EQ(std::stoul(s.substr(star + 1), nullptr, 16), sum) << s;
  }
  // The file holds four fixes, three from a and one from b, which come to the 12 sentences counted
  // here.
  EXPECT_EQ(sentences, 12u);
}

TEST(TrackExport, GpxWaypointsAreTheLinkedPlacemarksWithTheirTimesAndNoTest)
{
  Project p;
  qorvLine_C* line = p.Track(u"t", {{8, 47, 100, Utc(2012, 2, 3, 4, 5, 6), 1}, {9, 48, 100, Utc(2012, 2, 3, 4, 5, 7), 1}});
  const auto pts = PointsOf(line);
  p.Placemark(u"timed", GeoPoint_S(8, 47, 5), line, pts[0], Utc(2013, 1, 1, 0, 0, 0));
  p.Placemark(u"unset & far", GeoPoint_S(200, 91, -5000), line, pts[1]);
  p.Placemark(u"not linked", GeoPoint_S(1, 1, 1), nullptr, nullptr);
  zqPtrList_C list;
  FillList(list, {line});
  const std::string gpx = Export("gpx", p, list);
  // Only the two placemarks linked to the exported track become waypoints; "not linked" is left
  // out.
  EXPECT_EQ(Count(gpx, "<wpt "), 2u);
  EXPECT_LT(gpx.find("<wpt "), gpx.find("<trk>"));
  // A placemark with its own time keeps that time.
  EXPECT_NE(gpx.find("<wpt lat=\"47.000000\" lon=\"8.000000\">\r\n<ele>5.000000</ele>\r\n"
                     "<time>2013-01-01T00:00:00Z</time>\r\n<name>timed</name>\r\n</wpt>"),
            std::string::npos);
  // No position test; the unset altitude has no <ele>; the time comes from its link's point.
  EXPECT_NE(gpx.find("<wpt lat=\"91.000000\" lon=\"200.000000\">\r\n<time>2012-02-03T04:05:07Z</time>\r\n"
                     "<name>unset &amp; far</name>"),
            std::string::npos)
      << gpx;
}

TEST(TrackExport, EmptyListsWriteNothingAndSaveFailuresAreReported)
{
  Project p;
  zqPtrList_C empty;
  const auto file = p.Dir() / "x";
  const std::u16string path = U16(file.string());
  EXPECT_FALSE(PrjExportGpx(p.Prj(), path.c_str(), empty));
  EXPECT_FALSE(PrjExportNmea(p.Prj(), path.c_str(), empty));
  EXPECT_FALSE(PrjExportCsv(p.Prj(), path.c_str(), empty, 0));
  EXPECT_FALSE(PrjExportKml(p.Prj(), path.c_str(), empty, true));
  EXPECT_FALSE(std::filesystem::exists(file));
  qorvLine_C* line = p.Track(u"t", {{1, 1, 1, Utc(2012, 1, 1, 0, 0, 0), 1}});
  zqPtrList_C list;
  FillList(list, {line});
  // A path inside a directory that does not exist makes every exporter report failure.
  const std::u16string bad = U16((p.Dir() / "missing" / "x").string());
  EXPECT_FALSE(PrjExportGpx(p.Prj(), bad.c_str(), list));
  EXPECT_FALSE(PrjExportNmea(p.Prj(), bad.c_str(), list));
  EXPECT_FALSE(PrjExportCsv(p.Prj(), bad.c_str(), list, 0));
  EXPECT_FALSE(PrjExportKml(p.Prj(), bad.c_str(), list, false));
  // Tracks without a single logged point give an NMEA export with nothing in it.
  qorvLine_C* bare = p.Track(u"bare", {{1, 1, 1, {}, 0, false}});
  FillList(list, {bare});
  EXPECT_FALSE(PrjExportNmea(p.Prj(), path.c_str(), list));
  EXPECT_FALSE(std::filesystem::exists(file));
  // No entry whose name starts with ".zvcopy-" may be left in the project directory after these
  // exports, failed ones included.
  for (const auto& e : std::filesystem::directory_iterator(p.Dir().Path()))
    EXPECT_NE(e.path().filename().string().rfind(".zvcopy-", 0), 0u) << e.path();
}
