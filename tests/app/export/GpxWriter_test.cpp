// GpxWriter_test.cpp: the GPX 1.1 writer: exact lines, unset altitudes and times, the
// schema, hostile names.
#include "app/export/GpxWriter_C.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/app/export/ExportTestUtil.h"

using exptest::U16;
using exptest::U8;
using exptest::Utc;

namespace {

// xmllint's messages without the one GPX 1.1 gives for every <speed> element (kept on
// purpose: readers take it) and without its summary line.
std::string SchemaProblems(const std::string& messages)
{
  // Each line is copied to the result with its line end, except the speed complaint and xmllint's
  // summary lines (" validates" and " fails to validate"). An empty result therefore means the
  // file breaks the schema only at its <speed> elements.
  std::string rest;
  std::istringstream in(messages);
  std::string line;
  const std::string speed =
      ": Schemas validity error : Element '{http://www.topografix.com/GPX/1/1}speed': This element is not expected.";
  while (std::getline(in, line)) {
    if (line.find(speed) != std::string::npos || line.find(" fails to validate") != std::string::npos ||
        line.find(" validates") != std::string::npos)
      continue;
    rest += line + "\n";
  }
  return rest;
}

} // namespace

// Pins the whole body byte for byte. It checks for a CRLF after every line and none after </gpx>.
// It also checks that elements with unset values are left out: the -5000 altitude and empty time
// of the second waypoint, and the -3000 altitude of the timeless track point.
TEST(GpxWriter, WritesTheExactLinesWithBomAndNoFinalLineEnd)
{
  zvtest::TempDir dir;
  GpxWriter_C gpx;
  gpx.AddWaypoint(u"W", 47.5, 8.25, 410.5, Utc(2008, 3, 7, 14, 5, 9));
  gpx.AddWaypoint(u"NoTime", -1, -2, -5000, zqTime_S());
  gpx.BeginTrack(u"T");
  gpx.AddTrackPoint(-33.5, 151.25, 12.5, 18.0, Utc(2000, 1, 1, 0, 0, 0));
  gpx.AddTrackPointNoTime(1, 2, -3000);
  gpx.EndTrack();
  const auto path = dir / "a.gpx";
  ASSERT_TRUE(gpx.SaveToFile(U16(path.string()).c_str()));
  const std::string text = zvtest::ReadFileBytes(path);
  const std::string head = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\" creator=\"";
  ASSERT_EQ(text.substr(0, head.size()), head);
  // The body starts after the first ">\r\n" past the head, which ends the <gpx> start tag, so the
  // creator value and the rest of that tag are not pinned.
  const std::size_t body = text.find(">\r\n", head.size()) + 3;
  // The timed point's speed of 18.0 is written as 5.000000 in <speed> (divided by 3.6), while its
  // desc repeats the raw 18.000000. The timeless point gets neither <time> nor <speed>.
  EXPECT_EQ(text.substr(body),
            "<wpt lat=\"47.500000\" lon=\"8.250000\">\r\n"
            "<ele>410.500000</ele>\r\n"
            "<time>2008-03-07T14:05:09Z</time>\r\n"
            "<name>W</name>\r\n"
            "</wpt>\r\n"
            "<wpt lat=\"-1.000000\" lon=\"-2.000000\">\r\n"
            "<name>NoTime</name>\r\n"
            "</wpt>\r\n"
            "<trk>\r\n<name>T</name>\r\n<trkseg>\r\n"
            "<trkpt lat=\"-33.500000\" lon=\"151.250000\">\r\n"
            "<ele>12.500000</ele>\r\n"
            "<time>2000-01-01T00:00:00Z</time>\r\n"
            "<desc>lat.=-33.500000, lon.=151.250000, Alt.=12.500000m. Speed=18.000000m/h.</desc>\r\n"
            "<speed>5.000000</speed>\r\n"
            "</trkpt>\r\n"
            "<trkpt lat=\"1.000000\" lon=\"2.000000\">\r\n"
            "<desc>lat.=1.000000, lon.=2.000000, Alt.=-3000.000000m.</desc>\r\n"
            "</trkpt>\r\n"
            "</trkseg>\r\n</trk>\r\n"
            "</gpx>");
}

TEST(GpxWriter, TrackPointWithoutCalendarDateHasNoTimeElement)
{
  GpxWriter_C gpx;
  gpx.BeginTrack(u"T");
  gpx.AddTrackPoint(1, 2, 3, 0, zqTime_S(5));  // 1601: before any calendar date we write
  // GetBuffer gives the text without saving, so no file is needed. The speed of 0 is still written
  // even though the time is dropped.
  const std::string text = gpx.GetBuffer().ToString();
  EXPECT_EQ(text.find("<time>"), std::string::npos) << text;
  EXPECT_NE(text.find("<speed>0.000000</speed>"), std::string::npos);
}

// Covers the values the schema checks. These are names with markup characters and multibyte text,
// the corner coordinates 90/180 and -90/-180, and a time one second past the largest signed 32-bit
// Unix time. They also include an empty waypoint name and a track with an empty name and no
// points.
TEST(GpxWriter, SchemaAcceptsEverythingButTheSpeedElement)
{
  zvtest::TempDir dir;
  const std::u16string hostile = U16("a&b <c> \"q\" ]]> \xF0\x9F\x98\x80 \xD8\xB4\xD9\x85\xD8\xB3");
  GpxWriter_C gpx;
  gpx.AddWaypoint(hostile.c_str(), 90, 180, 8848.86, Utc(2038, 1, 19, 3, 14, 8));
  gpx.AddWaypoint(u"", -90, -180, -5000, zqTime_S());
  gpx.BeginTrack(hostile.c_str());
  gpx.AddTrackPoint(0, 0, 0, 0, Utc(1999, 12, 31, 23, 59, 59));
  gpx.AddTrackPointNoTime(0.5, -0.5, -12);
  gpx.EndTrack();
  gpx.BeginTrack(u"");
  gpx.EndTrack();
  const auto path = dir / "s.gpx";
  ASSERT_TRUE(gpx.SaveToFile(U16(path.string()).c_str()));
  std::string messages;
  // The messages string collects every line xmllint prints while checking the file against the
  // fixture schema.
  exptest::XmlLint(path, zvtest::FixturePath("schema/gpx11.xsd"), messages);
  EXPECT_EQ(SchemaProblems(messages), "") << messages;
  // The date line is written as -180, which the schema's [-180, 180) accepts.
  EXPECT_NE(zvtest::ReadFileBytes(path).find("<wpt lat=\"90.000000\" lon=\"-180.000000\">"), std::string::npos);
  // The filter removes exactly the speed complaint: there is one to remove.
  EXPECT_NE(messages.find("speed': This element is not expected"), std::string::npos) << messages;
}

// Saving creates no folders, so a path under a missing folder fails, and so does a null path.
TEST(GpxWriter, SaveFailsIntoAMissingFolder)
{
  zvtest::TempDir dir;
  GpxWriter_C gpx;
  EXPECT_FALSE(gpx.SaveToFile(U16((dir / "no" / "x.gpx").string()).c_str()));
  EXPECT_FALSE(gpx.SaveToFile(nullptr));
}
