// KmlExport_test.cpp: the KML track export, the whole-project KML and the project KML
// exporter over a real project: styles, folders, placemark rules, descriptions, photos.
#include "app/export/KmlExport.h"

#include <gtest/gtest.h>

#include "app/export/TrackExport.h"
#include "app/export/qorvProjExport_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvTag_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/export/ExportTestUtil.h"

using namespace exptest;

namespace {

std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  // Overlapping hits count, since each search restarts one byte after the last hit.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Exports the given lines as KML into the project folder, checks the file with XmlLint (no
// schema), and returns its bytes.
std::string Kml(Project& p, const std::vector<qorvLine_C*>& lines, bool wayPoints)
{
  zqPtrList_C list;
  FillList(list, lines);
  const auto file = p.Dir() / "t.kml";
  EXPECT_TRUE(PrjExportKml(p.Prj(), U16(file.string()).c_str(), list, wayPoints));
  std::string msgs;
  EXPECT_EQ(XmlLint(file, {}, msgs), 0) << msgs;
  return zvtest::ReadFileBytes(file);
}

// A track of two logged points with a style (colour and width).
struct Styled {
  Project p;
  // The first point is logged, with a time, speed 12.5 and the -5000 unset altitude. The second
  // has altitude 10, no time, and false as its last field, so it is not a logged point.
  qorvLine_C* line = p.Track(u"walk", {{8, 47, -5000, Utc(2009, 7, 1, 6, 5, 4), 12.5}, {8.5, 47.5, 10, {}, 0, false}});
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), line);
  Styled()
  {
    style->SetFColor(1, 0, 0, 0);  // packs to 0x00000001: the colour text stays 8 digits
    style->SetWidth(4);
  }
};

} // namespace

// Without way points, no wpIcon style or WayPoints folder is written. The Tracks folder still
// holds the line with its colour and width, under an id joining "Line_1_" and the style's id.
TEST(KmlExport, WithoutWayPointsThereIsNoWayPointStyleOrFolderButAlwaysATracksFolder)
{
  Styled s;
  const std::string kml = Kml(s.p, {s.line}, false);
  EXPECT_EQ(kml.find("wpIcon"), std::string::npos);
  EXPECT_EQ(kml.find("WayPoints"), std::string::npos);
  EXPECT_NE(kml.find("\t<Folder>\r\n\t\t<name>Tracks</name>\r\n"), std::string::npos);
  const std::string id = "Line_1_" + std::to_string(s.style->GetId());
  EXPECT_NE(kml.find("\t<Style id=\"" + id + "\">\r\n\t\t<LineStyle>\r\n\t\t\t<color>00000001</color>\r\n"
                     "\t\t\t<width>4</width>\r\n"),
            std::string::npos)
      << kml;
  EXPECT_NE(kml.find("<styleUrl>#" + id + "</styleUrl>"), std::string::npos);
  // Unset altitudes become 0; every point is a line point, logged or not.
  EXPECT_NE(kml.find("8.000000,47.000000,0.000000 8.500000,47.500000,10.000000 </coordinates>"), std::string::npos);

  // A line without points: no placemark, still the folder.
  Project q;
  // A line with no points gives no placemark, and the Tracks folder closes right after its name.
  qorvLine_C* empty = q.Track(u"empty", {});
  const std::string bare = Kml(q, {empty}, false);
  EXPECT_NE(bare.find("<name>Tracks</name>\r\n\t</Folder>\r\n"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("<Placemark>"), std::string::npos);
}

// Only the logged point becomes a placemark in the WayPoints folder, which comes before Tracks.
// Its name is the time with zero-padded fields, and its description shows time, position, speed
// and the altitude 0 derived from -5000.
TEST(KmlExport, WithWayPointsEachLoggedPointGetsATimeNamedPlacemark)
{
  Styled s;
  const std::string kml = Kml(s.p, {s.line}, true);
  EXPECT_NE(kml.find("\t<Style id=\"wpIcon\">\r\n\t\t<IconStyle>\r\n\t\t\t<scale>0.7</scale>\r\n\t\t\t<Icon>\r\n"
                     "\t\t\t\t<href>http://maps.google.com/mapfiles/kml/shapes/placemark_square.png</href>"),
            std::string::npos)
      << kml;
  EXPECT_LT(kml.find("<name>WayPoints</name>"), kml.find("<name>Tracks</name>"));
  EXPECT_EQ(Count(kml, "<styleUrl>#wpIcon</styleUrl>"), 1u);  // only the logged point
  EXPECT_NE(kml.find("<name>2009/07/01 06:05:04</name>\r\n\t\t\t<description><![CDATA[Time:06:05:04, "
                     "Latitude: 47.000000, Longitude: 8.000000, Speed: 12.500000, Altitude: 0.000000]]>"
                     "</description>\r\n\t\t\t<styleUrl>#wpIcon</styleUrl>"),
            std::string::npos)
      << kml;
}

// Altitudes of -3000 and below are written as 0, while -2999.5 is kept. A latitude of 91 drops the
// placemark, and a placemark linked to two lines is written once per link.
TEST(KmlExport, PlacemarksFollowThePositionRuleAndLinkedTwiceAreWrittenTwice)
{
  Project p;
  qorvLine_C* a = p.Track(u"a", {{1, 1, 0, Utc(2010, 1, 1, 0, 0, 0), 1}, {2, 2, 0, Utc(2010, 1, 1, 0, 0, 1), 1}});
  qorvLine_C* b = p.Track(u"b", {{3, 3, 0, Utc(2010, 1, 2, 0, 0, 0), 1}});
  const auto pa = PointsOf(a);
  p.Placemark(u"unset", GeoPoint_S(1, 1, -5000), a, pa[0]);
  p.Placemark(u"edge", GeoPoint_S(1, 1, -3000), a, pa[0]);
  p.Placemark(u"kept", GeoPoint_S(1, 1, -2999.5), a, pa[1]);
  p.Placemark(u"north of the pole", GeoPoint_S(1, 91, 0), a, pa[1]);
  qorvPOI_C* shared = p.Placemark(u"shared", GeoPoint_S(2, 2, 7), a, pa[1]);
  // The same placemark gets a second link, at track b's only point.
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"shared", nullptr, b, shared, PointsOf(b)[0]);
  // Track c's single point has no time and is not logged, so the placemark on it has no time to
  // show.
  qorvLine_C* c = p.Track(u"c", {{4, 4, 0, {}, 0, false}});
  p.Placemark(u"plain", GeoPoint_S(4, 4, 0), c, PointsOf(c)[0]);
  const std::string kml = Kml(p, {b, a, c}, false);
  EXPECT_NE(kml.find("<name>unset</name>"), std::string::npos);
  // "unset" at -5000 and "edge" at -3000 both give this line, with altitude 0.
  EXPECT_EQ(Count(kml, "<coordinates>1.000000,1.000000,0.000000</coordinates>"), 2u);
  EXPECT_NE(kml.find("<coordinates>1.000000,1.000000,-2999.500000</coordinates>"), std::string::npos);
  EXPECT_EQ(kml.find("north of the pole"), std::string::npos);
  EXPECT_EQ(Count(kml, "<name>shared</name>"), 2u);
  // A placemark takes the time of its link's point; one without time, values or photos
  // has no description; without style no styleUrl.
  EXPECT_NE(kml.find("<name>unset</name>\r\n\t\t<description><![CDATA[2010/1/1 0:0:0 <br />]]></description>"),
            std::string::npos);
  // Without a description, the LookAt follows the name directly.
  EXPECT_NE(kml.find("<name>plain</name>\r\n\t\t<LookAt>"), std::string::npos) << kml;
  EXPECT_EQ(kml.find("<styleUrl>"), std::string::npos);
  // Placemarks stand outside any folder, before the tracks.
  EXPECT_LT(kml.find("<name>unset</name>"), kml.find("<Folder>"));
}

// The description shows the time without zero padding, the non-zero rating as its picture, and the
// tag value by the tag's display name in bold and escaped. The note has its markup escaped, its
// line end as <br /> and its "]]>" broken so the CDATA stays closed. The zero rating and the value
// whose definition was added with true are left out.
TEST(KmlExport, DescriptionsShowTimeAndValuesEscapedAndPhotosOnlyWithAFolder)
{
  Project p;
  qorvLine_C* line = p.Track(u"t", {{1, 1, 0, Utc(2010, 1, 1, 0, 0, 0), 1}});
  qorvPOI_C* poi = p.Placemark(u"cafe", GeoPoint_S(1, 1, 0), line, PointsOf(line)[0], Utc(2008, 3, 7, 14, 5, 9));
  qorvType_C* type = p.PoiType();
  PrjDB_C::AddValue(p.Prj(), u"3", poi, PrjDB_C::AddValDef(p.Prj(), u"Rating", type, qorvValDef_C::kRating, false));
  PrjDB_C::AddValue(p.Prj(), u"0", poi, PrjDB_C::AddValDef(p.Prj(), u"Rating0", type, qorvValDef_C::kRating, false));
  CreateTag(p.Prj()->GetDB(), u"food", u"Food & Drink", nullptr);
  PrjDB_C::AddValue(p.Prj(), u"food", poi, PrjDB_C::AddValDef(p.Prj(), u"Cat", type, qorvValDef_C::kTagName, false));
  PrjDB_C::AddValue(p.Prj(), u"a<b>\r\nc ]]> d", poi,
                    PrjDB_C::AddValDef(p.Prj(), u"Note", type, qorvValDef_C::kDescription, false));
  PrjDB_C::AddValue(p.Prj(), u"secret", poi, PrjDB_C::AddValDef(p.Prj(), u"Hidden", type, 1, true));
  qorvFile_C* photo = PrjDB_C::AddFile(p.Prj(), u"a.jpg", u"/x/a.jpg", 5, u"at \"the\" door", poi);
  PrjDB_C::AddFile(p.Prj(), u"b.jpg", u"/x/b.jpg", 5, nullptr, poi);

  const std::string text = "2008/3/7 14:5:9 <br /><img src=\"../../res/Rating_3.png\" /> <br /><b>Food &amp; Drink</b> <br />"
                           "a&lt;b&gt;<br />c ]]&gt; d <br />";
  // PrjExportKml is given no photo folder, so the description ends after the values.
  const std::string kml = Kml(p, {line}, false);
  EXPECT_NE(kml.find("<description><![CDATA[" + text + "]]></description>"), std::string::npos) << kml;

  // The whole-project KML shows every photo under the photo folder.
  const auto file = p.Dir() / "all.kml";
  ASSERT_TRUE(PrjExportKmlTracks(p.Prj(), U16(file.string()).c_str(), u"photo", u"icon"));
  const std::string all = zvtest::ReadFileBytes(file);
  // Each photo follows as an img named p<id>.jpg under the photo folder, with its escaped caption
  // after it; the second photo has no caption.
  const std::string img = "<br /><img src=\"photo/p" + std::to_string(photo->GetId()) + ".jpg\" /><br />";
  EXPECT_NE(all.find(text + img + "at &quot;the&quot; door<br /><br /><img src=\"photo/p"), std::string::npos) << all;
}

// A placemark with no line still appears in the whole-project file. Its icon style id joins
// "POI_", the placemark's id and the style's id, and the style's href puts the icon name under the
// icon folder.
TEST(KmlExport, WholeProjectHasEveryPlacemarkIconStylesAndEveryLine)
{
  Project p;
  qorvLine_C* line = p.Track(u"t", {{1, 1, 0, Utc(2010, 1, 1, 0, 0, 0), 1}});
  qorvPOI_C* loose = p.Placemark(u"loose", GeoPoint_S(5, 6, 7), nullptr, nullptr);
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), loose);
  style->SetIconName(u"hut.png");
  const auto file = p.Dir() / "all.kml";
  ASSERT_TRUE(PrjExportKmlTracks(p.Prj(), U16(file.string()).c_str(), u"photo", u"icon"));
  const std::string kml = zvtest::ReadFileBytes(file);
  const std::string id = "POI_" + std::to_string(loose->GetId()) + "_" + std::to_string(style->GetId());
  EXPECT_NE(kml.find("\t<Style id=\"" + id + "\">\r\n\t\t<IconStyle>\r\n\t\t\t<scale>0.7</scale>\r\n\t\t\t<Icon>\r\n"
                     "\t\t\t\t<href>icon/hut.png</href>\r\n\t\t\t</Icon>\r\n\t\t</IconStyle>\r\n\t</Style>\r\n"),
            std::string::npos)
      << kml;
  EXPECT_NE(kml.find("<name>loose</name>\r\n\t\t<styleUrl>#" + id + "</styleUrl>"), std::string::npos);
  EXPECT_NE(kml.find("<name>t</name>"), std::string::npos);
  // An empty project still gives a document.
  Project q;
  // An empty project still gives valid XML, without a Tracks folder.
  ASSERT_TRUE(PrjExportKmlTracks(q.Prj(), U16((q.Dir() / "e.kml").string()).c_str(), u"photo", u"icon"));
  std::string msgs;
  EXPECT_EQ(XmlLint(q.Dir() / "e.kml", {}, msgs), 0) << msgs;
  EXPECT_EQ(zvtest::ReadFileBytes(q.Dir() / "e.kml").find("Tracks"), std::string::npos);
}

// The exporter writes only the photos in its photo list and still succeeds with a null entry among
// the placemarks. It writes Tracks only once its line list holds a line.
TEST(KmlExport, ProjectExporterFiltersPhotosAndWritesTracksOnlyForAGivenLine)
{
  Project p;
  qorvPOI_C* poi = p.Placemark(u"pm", GeoPoint_S(5, 6, 7), nullptr, nullptr);
  qorvFile_C* in = PrjDB_C::AddFile(p.Prj(), u"in.jpg", u"/in.jpg", 5, nullptr, poi);
  qorvFile_C* out = PrjDB_C::AddFile(p.Prj(), u"out.jpg", u"/out.jpg", 5, nullptr, poi);
  PrjDB_C::AddFile(p.Prj(), u"clip.mp4", u"/clip.mp4", 7, nullptr, poi);
  ExportFolders_S folders;
  folders.m_outputPath = U16((p.Dir() / "track.kml").string());
  folders.m_photoFolder = u"photo";
  folders.m_iconFolder = u"icon";
  zqPtrList_C lines, pois, photos;
  pois.AddTail(poi);
  pois.AddTail(nullptr);
  photos.AddTail(in);
  qorvProjExportKML_C exporter(p.Prj(), &folders, &lines, &pois, &photos);
  ASSERT_TRUE(exporter.Export());
  const std::string kml = zvtest::ReadFileBytes(p.Dir() / "track.kml");
  EXPECT_NE(kml.find("photo/p" + std::to_string(in->GetId()) + ".jpg"), std::string::npos) << kml;
  EXPECT_EQ(kml.find("photo/p" + std::to_string(out->GetId()) + ".jpg"), std::string::npos);
  EXPECT_EQ(kml.find("Tracks"), std::string::npos);
  qorvLine_C* line = p.Track(u"t", {{1, 1, 0, Utc(2010, 1, 1, 0, 0, 0), 1}});
  // The exporter keeps the list it was given, so a line added after construction is used by the
  // next Export.
  lines.AddTail(line);
  ASSERT_TRUE(exporter.Export());
  EXPECT_NE(zvtest::ReadFileBytes(p.Dir() / "track.kml").find("<name>Tracks</name>"), std::string::npos);
}

// A track name and a placemark name full of quotes, markup, entity text, "]]>" and multibyte
// characters are written to KML and to GPX. Both files are read back by gpsbabel, and both names
// must come back byte for byte.
TEST(KmlExport, HostileNamesComeBackUnchangedThroughGpsbabel)
{
  Project p;
  const std::string hostile = "O'Brien \"<b>\" & <i>&amp;</i> ]]> \xF0\x9F\x9A\xB2 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
                              "\xE2\x80\xAE" "abc\xE2\x80\xAC";
  qorvLine_C* line = p.Track(U16(hostile), {{1, 1, 0, Utc(2010, 1, 1, 0, 0, 0), 1}, {1.1, 1.1, 0, Utc(2010, 1, 1, 0, 0, 1), 1}});
  p.Placemark(U16(hostile + " pm"), GeoPoint_S(1, 1, 0), line, PointsOf(line)[0], Utc(2010, 1, 1, 0, 0, 0));
  zqPtrList_C list;
  FillList(list, {line});
  const auto kml = p.Dir() / "h.kml";
  ASSERT_TRUE(PrjExportKml(p.Prj(), U16(kml.string()).c_str(), list, false));
  const ReadBack_S fromKml = ReadBack("kml", kml);
  ASSERT_TRUE(fromKml.ok) << fromKml.error;
  ASSERT_EQ(fromKml.waypoints.size(), 1u);
  EXPECT_EQ(fromKml.waypoints[0].name, hostile + " pm");
  ASSERT_EQ(fromKml.trackNames.size(), 1u);
  EXPECT_EQ(fromKml.trackNames[0], hostile);

  const auto gpx = p.Dir() / "h.gpx";
  // The same list goes through the GPX export and must survive the same read-back.
  ASSERT_TRUE(PrjExportGpx(p.Prj(), U16(gpx.string()).c_str(), list));
  const ReadBack_S fromGpx = ReadBack("gpx", gpx);
  ASSERT_TRUE(fromGpx.ok) << fromGpx.error;
  ASSERT_EQ(fromGpx.waypoints.size(), 1u);
  EXPECT_EQ(fromGpx.waypoints[0].name, hostile + " pm");
  ASSERT_EQ(fromGpx.trackNames.size(), 1u);
  EXPECT_EQ(fromGpx.trackNames[0], hostile);
}
