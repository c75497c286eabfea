// KmlWriter_test.cpp: the KML document writer: exact layout, escaping, the save.
#include "app/export/KmlWriter_C.h"

#include <gtest/gtest.h>

#include "tests/app/export/ExportTestUtil.h"

using exptest::U16;
using exptest::U8;

namespace {

// Converts a filesystem path to the UTF-16 text that SaveToFile takes, going through the path's
// narrow string.
std::u16string PathOf(const std::filesystem::path& p) { return U16(p.string()); }

} // namespace

// Pins every saved byte. The file starts with a UTF-8 BOM and puts CR LF after each line except
// the last. Each nesting level adds one tab. Longitude, latitude and altitude get six decimals, so
// 400.125 becomes 400.125000, while range, tilt and heading print as integers.
TEST(KmlWriter, DocumentHasTheExactLayoutWithBomAndNoFinalLineEnd)
{
  zvtest::TempDir dir;
  KmlWriter_C kml;
  kml.BeginStyle(u"Line_7");
  kml.AddLineStyle(u"ff0000ff", 3);
  kml.EndStyle();
  kml.BeginFolder(u"F");
  kml.AddPointPlacemark(u"P", u"#Line_7", u"2009/1/2 3:4:5 <br />", 8.5, 47.25, 400.125, 6000, 45, 0);
  kml.EndFolder();
  // An empty style reference and an empty description produce no styleUrl or description element,
  // as the expected text for "L" shows.
  kml.BeginLinePlacemark(u"L", u"", u"");
  kml.AddLinePoint(8.5, 47.25, 0);
  // -122.000001 keeps all six decimals. The coordinates block opens with its own line end, and
  // every pair is followed by a blank, the last one too, before the closing tag.
  kml.AddLinePoint(-122.000001, -33.5, 12.5);
  kml.EndLinePlacemark();
  ASSERT_TRUE(kml.SaveToFile(PathOf(dir / "a.kml").c_str()));
  // The description is wrapped in CDATA, so its "<br />" arrives verbatim instead of escaped.
  const std::string expected =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n"
      "<Document>\r\n"
      "\t<Style id=\"Line_7\">\r\n"
      "\t\t<LineStyle>\r\n"
      "\t\t\t<color>ff0000ff</color>\r\n"
      "\t\t\t<width>3</width>\r\n"
      "\t\t</LineStyle>\r\n"
      "\t</Style>\r\n"
      "\t<Folder>\r\n"
      "\t\t<name>F</name>\r\n"
      "\t\t<Placemark>\r\n"
      "\t\t\t<name>P</name>\r\n"
      "\t\t\t<description><![CDATA[2009/1/2 3:4:5 <br />]]></description>\r\n"
      "\t\t\t<styleUrl>#Line_7</styleUrl>\r\n"
      "\t\t\t<LookAt>\r\n"
      "\t\t\t\t<longitude>8.500000</longitude>\r\n"
      "\t\t\t\t<latitude>47.250000</latitude>\r\n"
      "\t\t\t\t<range>6000</range>\r\n"
      "\t\t\t\t<tilt>45</tilt>\r\n"
      "\t\t\t\t<heading>0</heading>\r\n"
      "\t\t\t</LookAt>\r\n"
      "\t\t\t<Point>\r\n"
      "\t\t\t\t<coordinates>8.500000,47.250000,400.125000</coordinates>\r\n"
      "\t\t\t</Point>\r\n"
      "\t\t</Placemark>\r\n"
      "\t</Folder>\r\n"
      "\t<Placemark>\r\n"
      "\t\t<name>L</name>\r\n"
      "\t\t<LineString>\r\n"
      "\t\t\t<tessellate>1</tessellate>\r\n"
      "\t\t\t<coordinates>\r\n"
      "8.500000,47.250000,0.000000 -122.000001,-33.500000,12.500000 </coordinates>\r\n"
      "\t\t</LineString>\r\n"
      "\t</Placemark>\r\n"
      "</Document>\r\n"
      "</kml>";
  // Comparing raw bytes makes a lost BOM, a bare LF line end or a trailing line end fail the test.
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "a.kml"), expected);
}

// An empty style id drops the id attribute. An icon style always carries scale 0.7 and writes the
// href with its blank unescaped. An empty colour with width 0 still writes an empty LineStyle
// pair.
TEST(KmlWriter, IconStyleAndEmptyPartsFollowTheirRules)
{
  KmlWriter_C kml;
  kml.BeginStyle(u"");  // no id attribute for an empty id
  kml.AddIconStyle(u"icon/a b.png");
  kml.AddLineStyle(u"", 0);  // neither colour nor width
  kml.EndStyle();
  const std::string text = kml.GetBuffer().ToString();
  EXPECT_NE(text.find("\t<Style>\r\n\t\t<IconStyle>\r\n\t\t\t<scale>0.7</scale>\r\n\t\t\t<Icon>\r\n"
                      "\t\t\t\t<href>icon/a b.png</href>\r\n\t\t\t</Icon>\r\n\t\t</IconStyle>\r\n"
                      "\t\t<LineStyle>\r\n\t\t</LineStyle>\r\n\t</Style>\r\n"),
            std::string::npos)
      << text;
  // A fresh writer already stands at level 1, inside Document, and a balanced Begin/End pair
  // returns it there.
  EXPECT_EQ(kml.GetLevel(), 1);
}

// The Format functions only build text; the unchanged buffer size shows nothing was appended. An
// empty value yields an empty string, so that element is left out instead of written empty.
TEST(KmlWriter, FormattingOperationsReturnTheirLineWithoutAppending)
{
  KmlWriter_C kml;
  const std::size_t before = kml.GetBuffer().Size();
  EXPECT_EQ(std::string(kml.FormatElement("name", u"", false)), "");
  EXPECT_EQ(std::string(kml.FormatElement("name", u"a&b", false)), "\t<name>a&amp;b</name>\r\n");
  EXPECT_EQ(std::string(kml.FormatElement("d", u"a&b", true)), "\t<d><![CDATA[a&b]]></d>\r\n");
  EXPECT_EQ(std::string(kml.FormatStartTag("Style", u"x\"y")), "\t<Style id=\"x&quot;y\">\r\n");
  // Indent raises the level from 1 to 2, hence two tabs before the end tag.
  kml.Indent();
  EXPECT_EQ(std::string(kml.FormatEndTag("Style")), "\t\t</Style>\r\n");
  kml.Unindent();
  kml.Unindent();
  // Three Unindents starting from level 1 show that the level stops at zero instead of going
  // negative.
  kml.Unindent();  // never below 0
  EXPECT_EQ(kml.GetLevel(), 0);
  EXPECT_EQ(std::string(kml.GetIndent()), "");
  // -1e-7 prints as -0.000000: six-decimal formatting keeps the sign of a negative value that
  // rounds to zero.
  EXPECT_EQ(std::string(kml.FormatCoordinates(-0.5, 90, -1e-7)), "-0.500000,90.000000,-0.000000");
  EXPECT_EQ(kml.GetBuffer().Size(), before);
}

// One string with quotes, an apostrophe, markup, entity-like text, a CDATA terminator and
// non-ASCII text fills every text slot. xmllint then checks the file, and an XPath query reads
// each slot back.
TEST(KmlWriter, HostileTextStaysWellFormedAndComesBackUnchanged)
{
  zvtest::TempDir dir;
  // The embedded "]]>" must not end the description's CDATA section early, or the read-back below
  // would differ.
  const std::u16string hostile = U16("Tom's \"<b>&amp;</b>\" ]]> \xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\x8F!");
  KmlWriter_C kml;
  kml.BeginStyle(hostile.c_str());
  kml.EndStyle();
  kml.BeginFolder(hostile.c_str());
  kml.AddPointPlacemark(hostile.c_str(), (u"#" + hostile).c_str(), hostile.c_str(), 1, 2, 3, 6000, 45, 0);
  kml.EndFolder();
  const auto path = dir / "h.kml";
  ASSERT_TRUE(kml.SaveToFile(U16(path.string()).c_str()));
  std::string msgs;
  // 0 means xmllint parsed the file as well-formed; otherwise msgs holds its complaints.
  EXPECT_EQ(exptest::XmlLint(path, {}, msgs), 0) << msgs;
  // Every text (name, description, id, reference) reads back exactly.
  std::string out, err;
  // local-name() matches elements whatever namespace the kml element declares.
  ASSERT_EQ(exptest::Run({"xmllint", "--xpath",
                          "concat(//*[local-name()='Placemark']/*[local-name()='name'],'|',"
                          "//*[local-name()='description'],'|',//*[local-name()='Style']/@id,'|',"
                          "//*[local-name()='styleUrl'])",
                          path.string()},
                         &out, &err),
            0)
      << err;
  const std::string h = U8(hostile);
  if (!out.empty() && out.back() == '\n')
    out.pop_back();  // xmllint ends its answer with a line feed
  // The four readings are joined by '|', and the styleUrl keeps the '#' that was passed in with
  // the reference.
  EXPECT_EQ(out, h + "|" + h + "|" + h + "|#" + h);
}

// While a folder is open, SaveToFile fails and leaves the existing file's bytes alone. After
// EndFolder the same call succeeds.
TEST(KmlWriter, SaveRefusesAnUnbalancedDocumentAndKeepsTheOldFile)
{
  zvtest::TempDir dir;
  const auto path = dir / "old.kml";
  zvtest::WriteFileBytes(path, "old");
  KmlWriter_C kml;
  kml.BeginFolder(u"open");
  EXPECT_FALSE(kml.SaveToFile(U16(path.string()).c_str()));
  EXPECT_EQ(zvtest::ReadFileBytes(path), "old");
  kml.EndFolder();
  EXPECT_TRUE(kml.SaveToFile(U16(path.string()).c_str()));
  // Saving again writes the same document (closed once).
  const std::string first = zvtest::ReadFileBytes(path);
  // A second save must produce identical bytes, so the closing tags are not added a second time.
  // The file still ends in "</kml>" with no line end.
  EXPECT_TRUE(kml.SaveToFile(U16(path.string()).c_str()));
  EXPECT_EQ(zvtest::ReadFileBytes(path), first);
  EXPECT_EQ(first.substr(first.size() - 6), "</kml>");
}
