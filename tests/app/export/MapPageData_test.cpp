// MapPageData_test.cpp: the live map page's data driver over a real project, through a
// sink that records what the page writer would receive: order, left-out placemarks, the
// Chinese tiles' shift, and names that must stay inside their script literals.
#include "app/export/MapPageData.h"

#include <gtest/gtest.h>

#include "app/export/MapPageLiterals.h"
#include "app/map/ChinaOffset.h"
#include "base/util/GeoPolyline.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/export/ExportTestUtil.h"

using namespace exptest;

namespace {

// Overlapping occurrences are counted too, since each search resumes one character past the last
// hit.
std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// One AddMarker call as received: the marker's coordinates and its script literal text.
struct Marker_S {
  double lon, lat;
  std::string literal;
};
// The parts of a MapLineRec_S the tests check: id, encoded points, colour, width, the minimum
// corner of the bounding box and the start point.
struct Line_S {
  uint32_t id;
  std::string points, color;
  int width;
  double minLon, minLat, startLon, startLat;
};

// Records each callback instead of writing a page. The counts stay -1 until their Begin call
// arrives, so a missing Begin shows up.
class RecordingSink_C : public MapPageSink_V {
public:
  std::vector<Marker_S> markers;
  std::vector<Line_S> lines;
  int markerCount = -1, lineCount = -1;
  std::string savedTo;

  void BeginMarkers(int32_t n) override { markerCount = n; }
  void AddMarker(double lon, double lat, const ExportText_C& text) override
  {
    markers.push_back({lon, lat, std::string(text.View())});
  }
  void EndMarkers() override {}
  void BeginLines(int32_t n) override { lineCount = n; }
  void AddLine(const MapLineRec_S& r) override
  {
    lines.push_back({r.m_id, std::string(r.m_points.View()), std::string(r.m_color.View()), r.m_width,
                     r.m_bounds.m_min.m_lon, r.m_bounds.m_min.m_lat, r.m_startLon, r.m_startLat});
  }
  void EndLines() override {}
  // Reports success without writing, so a false result from Write cannot come from the save.
  bool SaveToFile(const char16_t* path) override
  {
    savedTo = U8(path);
    return true;
  }
};

// Two tracks near Beijing (where the Chinese tiles are shifted), given 10:00 first.
struct TwoTracks {
  Project p;
  // "ten" is listed before "nine" though it starts an hour later, so any order in the sink's lines
  // comes from the driver.
  qorvLine_C* ten = p.Track(u"ten", {{116.40, 39.90, 50, Utc(2010, 5, 1, 10, 0, 0), 3}, {116.41, 39.91, 50, Utc(2010, 5, 1, 10, 1, 0), 3}});
  qorvLine_C* nine = p.Track(u"nine", {{116.30, 39.80, 50, Utc(2010, 5, 1, 9, 0, 0), 3}, {116.31, 39.81, 50, Utc(2010, 5, 1, 9, 1, 0), 3}});
  zqPtrList_C lines, pois;
  RecordingSink_C sink;

  TwoTracks()
  {
    FillList(lines, {ten, nine});
    for (qorvLine_C* l : {ten, nine}) {
      // Segments and bounds are rebuilt before writing, so each line has current values to report.
      l->RebuildSegments();
      l->RecomputeBounds();
    }
  }
  // The placemark is created at a fixed point and then moved with SetGeoPoint. The coordinates
  // under test are therefore the ones from the later call.
  qorvPOI_C* Poi(const std::u16string& name, double lon, double lat, zqTime_S time)
  {
    qorvPOI_C* poi = p.Placemark(name, GeoPoint_S(116.0, 39.0, -5000), nullptr, nullptr, time);
    poi->SetGeoPoint(GeoPoint_S(lon, lat, -5000));
    pois.AddTail(poi);
    return poi;
  }
  // Writes to a fixed page path with an empty last argument. source selects the tiles: 1 for the
  // unshifted map, kMapSourceChina for the shifted one.
  bool Write(int32_t source)
  {
    return PrjWriteMapPageData(p.Prj(), sink, u"/x/page.htm", lines, pois, source, u"");
  }
};

} // namespace

// Lines arrive by start time, nine before ten. Placemarks arrive by time, with the untimed one
// last. The two at longitude 200 and latitude -91 are left out.
TEST(MapPageData, TracksComeInStartTimeOrderAndPlacemarksInTimeOrderLeavingOutTheInvalid)
{
  TwoTracks t;
  t.Poi(u"late", 116.5, 40.0, Utc(2010, 5, 1, 12, 0, 0));
  t.Poi(u"untimed", 116.6, 40.1, zqTime_S());
  t.Poi(u"east of the globe", 200.0, 40.0, Utc(2010, 5, 1, 8, 0, 0));
  t.Poi(u"south of the pole", 116.0, -91.0, Utc(2010, 5, 1, 8, 0, 0));
  t.Poi(u"early", 116.7, 40.2, Utc(2010, 5, 1, 11, 0, 0));
  ASSERT_TRUE(t.Write(1));
  EXPECT_EQ(t.sink.savedTo, "/x/page.htm");

  ASSERT_EQ(t.sink.lineCount, 2);
  ASSERT_EQ(t.sink.lines.size(), 2u);
  EXPECT_EQ(t.sink.lines[0].id, t.nine->GetId());
  EXPECT_EQ(t.sink.lines[1].id, t.ten->GetId());
  // Tracks made through p.Track reach the sink with the colour text "null" and width 0.
  EXPECT_EQ(t.sink.lines[0].color, "null");
  EXPECT_EQ(t.sink.lines[0].width, 0);

  ASSERT_EQ(t.sink.markers.size(), 3u);
  // 'early' (11:00) comes before 'late' (12:00) though it was added after it.
  EXPECT_NE(t.sink.markers[0].literal.find("'name':'early'"), std::string::npos);
  EXPECT_NE(t.sink.markers[1].literal.find("'name':'late'"), std::string::npos);
  EXPECT_NE(t.sink.markers[2].literal.find("'name':'untimed', 'UTC':[]"), std::string::npos);
  // The UTC array lists year, month, day, hour, minute and second with no zero padding.
  EXPECT_NE(t.sink.markers[0].literal.find("'UTC':[2010,5,1,11,0,0]"), std::string::npos);
}

// The same data is written twice. The Chinese source moves markers and line start points through
// ChinaOffsetToMap and changes the encoded points. Each line's bounding box keeps its unshifted
// minimum corner.
TEST(MapPageData, TheChineseTilesShiftMarkersAndStartPointsButNotBoxes)
{
  TwoTracks plain, china;
  plain.Poi(u"gate", 116.39, 39.90, Utc(2010, 5, 1, 9, 30, 0));
  china.Poi(u"gate", 116.39, 39.90, Utc(2010, 5, 1, 9, 30, 0));
  ASSERT_TRUE(plain.Write(1));
  ASSERT_TRUE(china.Write(kMapSourceChina));

  const GeoPoint_S gate = ChinaOffsetToMap(GeoPoint_S(116.39, 39.90, 0));
  // If the fixture's point were not shifted, every comparison below would pass trivially.
  ASSERT_NE(gate.m_lon, 116.39);  // the fixture sits where the tiles are shifted
  ASSERT_EQ(china.sink.markers.size(), 1u);
  EXPECT_DOUBLE_EQ(china.sink.markers[0].lon, gate.m_lon);
  EXPECT_DOUBLE_EQ(china.sink.markers[0].lat, gate.m_lat);
  EXPECT_DOUBLE_EQ(plain.sink.markers[0].lon, 116.39);
  // Both placemarks have the same name, so a differing literal shows the shift reaches the text
  // too.
  EXPECT_NE(china.sink.markers[0].literal, plain.sink.markers[0].literal);

  const GeoPoint_S start = ChinaOffsetToMap(GeoPoint_S(116.30, 39.80, 0));
  ASSERT_EQ(china.sink.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(china.sink.lines[0].startLon, start.m_lon);
  EXPECT_DOUBLE_EQ(china.sink.lines[0].startLat, start.m_lat);
  EXPECT_DOUBLE_EQ(plain.sink.lines[0].startLon, 116.30);
  EXPECT_NE(china.sink.lines[0].points, plain.sink.lines[0].points);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(china.sink.lines[i].minLon, plain.sink.lines[i].minLon);
    EXPECT_DOUBLE_EQ(china.sink.lines[i].minLat, plain.sink.lines[i].minLat);
  }
}

// Each name goes alone into a fresh project. Its literal must contain no '<' and no raw U+2028 or
// U+2029, and must decode back to the exact name.
TEST(MapPageData, HostileNamesStayInsideTheirLiteralsAndReadBackExactly)
{
  const std::vector<std::u16string> names = {
      u"Tom's \"trip\"", u"a<b", u"</script><script>alert(1)</script>", u"line\u2028sep\u2029para",
      u"back\\slash\ttab", u"\U0001F6B2 ride", u"<b id=x>bold</b>"};
  for (const std::u16string& name : names) {
    TwoTracks t;
    t.Poi(name, 116.5, 40.0, zqTime_S());
    ASSERT_TRUE(t.Write(1));
    ASSERT_EQ(t.sink.markers.size(), 1u);
    const std::string& lit = t.sink.markers[0].literal;
    EXPECT_EQ(lit.find('<'), std::string::npos) << lit;
    EXPECT_EQ(lit.find("\xE2\x80\xA8"), std::string::npos) << lit;
    EXPECT_EQ(lit.find("\xE2\x80\xA9"), std::string::npos) << lit;
    // The quoted name read back by python (whose string escapes match the script's).
    const std::size_t from = lit.find("'name':'") + 7;
    const std::size_t to = lit.find(", 'UTC':[");
    std::string back;
    // surrogatepass lets Python encode a lone surrogate instead of failing, so a broken astral
    // character shows up as a mismatch rather than an error.
    ASSERT_EQ(exptest::Run({"python3", "-c",
                   "import ast,sys; sys.stdout.buffer.write(ast.literal_eval(sys.argv[1]).encode('utf-8','surrogatepass'))",
                   lit.substr(from, to - from)},
                  &back),
              0);
    EXPECT_EQ(back, U8(name));
  }
}

// Builds 400 pseudo-random points and gives them cycling levels. The expected text comes from the
// base encoders: deltas of the scaled latitude and longitude, plus 17 minus the level as the level
// code.
TEST(MapPageLiterals, EncodedPointsAndLevelsMatchTheBaseEncoders)
{
  Project p;
  std::vector<Pt_S> pts;
  uint32_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same points on every run.
    seed = seed * 1103515245u + 12345u;
    // seed % 3599000 / 10000 spans 0 to 359.8999, so longitudes run from -179.9 to 179.9999. The
    // shifted seed gives latitudes from -89.9 to 89.9999 the same way.
    pts.push_back({-179.9 + (seed % 3599000) / 10000.0, -89.9 + ((seed >> 7) % 1799000) / 10000.0, 0, {}, 0, false});
  }
  qorvLine_C* line = p.Track(u"zigzag", pts);
  std::u16string points, levels;
  int prevLat = 0, prevLon = 0, i = 0;
  for (qorvWayPoint_C* wp : PointsOf(line)) {
    // i = 0 gives -1 and i = 18 gives 17, then the cycle repeats.
    const int level = i++ % 19 - 1;  // -1 .. 17; -1 points are left out but for the ends
    wp->SetLevel(level);
  }
  const std::vector<qorvWayPoint_C*> all = PointsOf(line);
  for (std::size_t k = 0; k < all.size(); ++k) {
    const int level = all[k]->GetLevel();
    // Level -1 points are skipped except the first and the last, which stay in the encoded line.
    if (level < 0 && k != 0 && k + 1 != all.size())
      continue;
    const int lat = PolylineScaleDeg(all[k]->GetLat()), lon = PolylineScaleDeg(all[k]->GetLon());
    points += PolylineEncodeSigned(lat - prevLat).Std();
    points += PolylineEncodeSigned(lon - prevLon).Std();
    // Level 17 encodes as 0 and level 0 as 17. A kept end point at level -1 encodes as 18.
    levels += PolylineEncodeUnsigned(17 - level).Std();
    prevLat = lat;
    prevLon = lon;
  }
  ExportText_C ours, ourLevels;
  ASSERT_TRUE(EncodeLinePolyline(line, ours, ourLevels, false));
  EXPECT_EQ(std::string(ours.View()), U8(points));
  EXPECT_EQ(std::string(ourLevels.View()), U8(levels));
  // Guards the fixture: the encoded text must hold two backslashes in a row, so the comparison
  // above covers that character.
  EXPECT_NE(U8(points).find("\\\\"), std::string::npos) << "the fixture holds a doubled backslash";
}

// WriteLinePointsJs writes exactly 100 [lat,lon] pairs from the first point to the last. Untimed
// lines are sampled by count, timed ones by time. A one-point line gives false and leaves the
// output empty.
TEST(MapPageLiterals, PlayPointsAreAHundredPairsFromEndToEndByCountOrByTime)
{
  Project p;
  std::vector<Pt_S> untimed, timed;
  for (int i = 0; i < 150; ++i) {
    untimed.push_back({8.0 + i * 0.001, 47.0, 0, {}, 0, false});
    // The first 140 seconds hold 140 points, the last ten come an hour later.
    const int s = i < 140 ? i : 3600 + i;
    timed.push_back({8.0 + i * 0.001, 47.0, 0,
                     zqTime_S(Utc(2010, 1, 1, 0, 0, 0).GetCount() + static_cast<uint64_t>(s) * zqTime_S::kPerSecond), 1});
  }
  for (const auto* pts : {&untimed, &timed}) {
    qorvLine_C* line = p.Track(u"play", *pts);
    ExportText_C out;
    ASSERT_TRUE(WriteLinePointsJs(line, out, false));
    const std::string text(out.View());
    // Each pair opens with one '[', so counting '[' counts the pairs.
    EXPECT_EQ(Count(text, "["), 100u) << text;
    EXPECT_EQ(text.rfind("[47.000000,8.000000],", 0), 0u) << text;
    // 21 characters hold ",[47.000000,8.149000]", the last point: 8.0 + 149 * 0.001.
    EXPECT_EQ(text.substr(text.size() - 21), ",[47.000000,8.149000]") << text;
    if (pts == &timed) {
      // By time: one step is 37.4 s, so the first 140 points fill only four steps.
      EXPECT_NE(text.find("[47.000000,8.139000]"), std::string::npos) << text;
      EXPECT_EQ(text.find("[47.000000,8.005000]"), std::string::npos) << text;
    }
  }
  ExportText_C none;
  // A single point cannot give a hundred pairs from end to end.
  EXPECT_FALSE(WriteLinePointsJs(p.Track(u"one", {{8, 47, 0, {}, 0, false}}), none, false));
  EXPECT_TRUE(none.IsEmpty());
}
