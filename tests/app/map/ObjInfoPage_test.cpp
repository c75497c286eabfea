// ObjInfoPage_test.cpp: the info pages of placemarks and lines on a real project: the
// whole text of a small page, hostile names and values kept as text (read back with
// xmllint's HTML parser), every value kind's row, type chains, coordinates by format,
// a line's length and placemarks, the page files' names, encoding and failures, and
// the balloon's geometry.
#include <gtest/gtest.h>

#include "app/map/BalloonGeometry.h"
#include "app/map/ObjInfoPage.h"
#include "app/map/ObjInfoStylize.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/map/MapViewTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

using zvtest::ReadFileBytes;
using zvtest::RunCapture;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

// Mixes quotes, a tag, a closing script tag, U+2028, a character reference and a comment opener,
// so each escaping path must keep it as literal text.
const char16_t kHostile[] = u"Q\"'<b>x</b></script>\u2028&amp;<!--";

// Narrow strings give readable gtest failure output and compare directly with what xmllint prints.
std::string U8(std::u16string_view s)
{
  return SysUtf16ToUtf8(s);
}

// Quotes text for the shell.
std::string Sh(const std::string& text)
{
  // Wraps in single quotes and turns each embedded quote into '\'' (close, escaped quote, reopen):
  // a'b becomes 'a'\''b'.
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Each test gets a fresh project and temporary folder. The resource folder contains a space so
// links show their %20 encoding, and TearDown clears it so later tests don't inherit it.
class ObjInfoPageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CObjInfoStylize::SetResourceFolder("/opt/zv web");
    m_prj = m_project.Prj();
  }
  void TearDown() override { CObjInfoStylize::SetResourceFolder({}); }

  // Placemarks sit at longitude 8.25, latitude -47.5, so the pages show a southern latitude and an
  // eastern longitude.
  qorvPOI_C* Placemark(const std::u16string& name, qorvType_C* type, qorvMap_C* map = nullptr)
  {
    return CreatePOIObject(m_prj, name.c_str(), type, IntPoint_S(0, 0), GeoPoint_S(8.25, -47.5, 0), map, false);
  }
  qorvType_C* Type(const char16_t* name, qorvType_C* parent, uint8_t target = 9)
  {
    return PrjDB_C::AddType(m_prj, name, u"", parent, nullptr, target, true);
  }
  // Adds a new value definition of the given kind on type, then attaches text to owner. A failed
  // ASSERT returns only from this helper, though it still fails the test.
  void Value(qorvObject_C* owner, qorvType_C* type, const char16_t* name, uint8_t kind, const char16_t* text)
  {
    qorvValDef_C* def = PrjDB_C::AddValDef(m_prj, name, type, kind, false);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(PrjDB_C::AddValue(m_prj, text, owner, def), nullptr);
  }
  // In the tests below, option 0 gives degrees-minutes-seconds and 2 gives decimal degrees; the
  // default 1 gives decimal degrees too.
  std::u16string PoiPage(qorvObject_C* poi, int option = 1)
  {
    CPoiInfoStylize builder(poi);
    builder.SetDisplayOption(option);
    std::u16string page;
    builder.Render(page, 0);
    return page;
  }
  // Writes page as the form does and runs xmllint's HTML parser over it: "" when it
  // parses cleanly, else what xmllint said.
  std::string Lint(const std::u16string& page)
  {
    // --noout with stderr folded into the capture means a clean parse yields "" and any complaint
    // comes back as text.
    const fs::path file = m_dir / "page.htm";
    EXPECT_TRUE(WriteObjInfoPageFile(file, page));
    return RunCapture("xmllint --html --noout " + Sh(file.string()) + " 2>&1");
  }
  // The string value of an XPath over the written page.
  std::string XPath(const std::u16string& page, const std::string& path)
  {
    // Errors are thrown away and one trailing newline is trimmed, so the result compares with a
    // bare expected string.
    const fs::path file = m_dir / "xpath.htm";
    EXPECT_TRUE(WriteObjInfoPageFile(file, page));
    std::string out = RunCapture("xmllint --html --xpath " + Sh(path) + " " + Sh(file.string()) + " 2>/dev/null");
    if (!out.empty() && out.back() == '\n')
      out.pop_back();
    return out;
  }

  objtest::Project m_project;
  PrjDB_C* m_prj = nullptr;
  TempDir m_dir;
};

// Pins the whole page: the name "<1>" becomes &lt;1&gt;, "&" in the value becomes &amp;, and the
// folder's space becomes %20 in both links.
TEST_F(ObjInfoPageTest, SmallPlacemarkPageIsWrittenExactly)
{
  qorvType_C* type = Type(u"Hut", nullptr);
  qorvPOI_C* poi = Placemark(u"Alp <1>", type);
  Value(poi, type, u"Phone", 1, u"+41 & co");
  const std::u16string expected =
      u"<html>\n<head>\n<title>POI Info</title>\n"
      u"<link rel=\"stylesheet\" href=\"file:///opt/zv%20web/POI_Info.css\" type=\"text/css\">\n"
      u"</head>\n<body>\n<span class=POIHdr>Alp &lt;1&gt;</span>\n"
      u"<table width=100% border=0 cellspacing=6 cellpadding=0>\n"
      u"<tr><td><span class=GoldLabel>Latitude:&nbsp;&nbsp;</span> <span class=ContentsColor>-47.500000\u00B0</span>"
      u"&nbsp;&nbsp;&nbsp;&nbsp;"
      u"<span class=GoldLabel>Longitude:&nbsp;&nbsp;</span> <span class=ContentsColor>8.250000\u00B0</span></td></tr>"
      u"<tr><td><SPAN class=BodyText><img src=\"file:///opt/zv%20web/Res/Generic_Type.png\" alt=\"\">&nbsp;"
      u"<span class=TypeName>Hut</span></span></td></tr>"
      u"<tr><td><SPAN class=BodyText><span class=GoldLabel>Phone</span>&nbsp;&nbsp;"
      u"<span class=ContentsColor>+41 &amp; co</span></span></td></tr>"
      u"</table></body>\n</html>\n";
  EXPECT_EQ(U8(PoiPage(poi)), U8(expected));
  // A second render gives the same page (the notes start empty each time).
  CPoiInfoStylize builder(poi);
  std::u16string a, b;
  builder.Render(a, 0);
  builder.Render(b, 0);
  EXPECT_EQ(a, b);
}

// No raw "<script" or "<b>" survives, xmllint parses the page cleanly, and XPath reads back the
// exact original text. Together these show the escaping round-trips.
TEST_F(ObjInfoPageTest, HostileNamesAndValuesStayText)
{
  qorvType_C* type = Type(kHostile, nullptr);
  qorvPOI_C* poi = Placemark(kHostile, type);
  Value(poi, type, kHostile, 1, kHostile);
  Value(poi, type, u"Site", 10, u"javascript:alert(1)\" onclick=\"x");
  Value(poi, type, u"File", 11, u"a\"><script>x</script>.txt");
  const std::u16string page = PoiPage(poi);
  EXPECT_EQ(page.find(u"<script"), std::u16string::npos);
  EXPECT_EQ(page.find(u"<b>"), std::u16string::npos);
  EXPECT_EQ(Lint(page), "");
  EXPECT_EQ(XPath(page, "string(//span[@class='POIHdr'])"), U8(kHostile));
  EXPECT_EQ(XPath(page, "string(//span[@class='TypeName'])"), U8(kHostile));
  // The first two GoldLabel spans are the Latitude and Longitude labels, so the third is the first
  // value's name.
  EXPECT_EQ(XPath(page, "string((//span[@class='GoldLabel'])[3])"), U8(kHostile));
  EXPECT_EQ(XPath(page, "count(//script)"), "0");
  // A link cannot leave its attribute, and gets "http://" when it has no known scheme.
  EXPECT_EQ(XPath(page, "string(//a[contains(., 'alert')]/@href)"), "http://javascript:alert(1)\" onclick=\"x");
  EXPECT_EQ(XPath(page, "count(//a/@onclick)"), "0");
}

TEST_F(ObjInfoPageTest, EachValueKindWritesItsRow)
{
  struct Case {
    uint8_t kind;
    const char16_t* name;
    const char16_t* text;
    const char16_t* expectedInRow; // "" : the row is empty
  };
  // Kinds as these rows expect them: for kind 3, "1" shows Yes but "true" shows No. Kind 9 maps
  // digits and words to a picture, "None" and "0" give an empty row, and "great" gives Rating_0.
  // Kind 16 matches "Cheap " despite its trailing space. Kind 10 trims the href but pads the link
  // text. Kind 12 starts multi-line text with <br />. Kind 11 gives only lowercase audio names a
  // play button. Kind 13 writes an empty row.
  const Case cases[] = {
      {2, u"Plain", u"12 m", u"<span class=GoldLabel>Plain</span>&nbsp;&nbsp;<span class=ContentsColor>12 m</span>"},
      {3, u"Wifi", u"1", u"<span class=ContentsColor>Yes</span>"},
      {3, u"Dog", u"true", u"<span class=ContentsColor>No</span>"},
      {9, u"Stars", u"4", u"Res/Rating_4.png\">\n"},
      {9, u"Stars2", u"Very Good", u"Res/Rating_4.png"},
      {9, u"Stars3", u"None", u""},
      {9, u"Stars4", u"0", u""},
      {9, u"Stars5", u"great", u"Res/Rating_0.png"},
      {16, u"Price", u"Cheap ", u"Res/PriceRating_2.png"},
      {16, u"Price2", u"5", u"Res/PriceRating_5.png"},
      {10, u"Web", u"  ftp://h/x?a=1&b=2", u"<a href=\"ftp://h/x?a=1&amp;b=2\"> ftp://h/x?a=1&amp;b=2 </a>"},
      {10, u"Web2", u"example.org", u"<a href=\"http://example.org\"> example.org </a>"},
      {12, u"Memo", u"one\ntwo", u"<span class=ContentsColor><br />one<br />two</span>"},
      {12, u"Memo1", u"single", u"<span class=ContentsColor>single</span>"},
      {11, u"Song", u"tune.mp3", u"Res/play.png\" alt=\"tune.mp3\"><br />tune.mp3</a></div>"},
      {11, u"Doc", u"tune.MP3", u"<span class=GoldLabel>Doc</span>&nbsp;&nbsp;<a href=\"file://\">tune.MP3</a>"},
      {13, u"Hidden", u"x", u""},
  };
  // A fresh type and placemark per case leave the value row as the only one after the coordinate
  // and type rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    qorvType_C* type = Type(u"T", nullptr);
    qorvPOI_C* poi = Placemark(u"P", type);
    Value(poi, type, c.name, c.kind, c.text);
    const std::u16string page = PoiPage(poi);
    const std::u16string open = u"<tr><td><SPAN class=BodyText>";
    // The value row is the last row before the table's end.
    const std::size_t end = page.rfind(u"</span></td></tr></table>");
    ASSERT_NE(end, std::u16string::npos);
    const std::size_t start = page.rfind(open, end);
    const std::u16string row = page.substr(start + open.size(), end - start - open.size());
    // Checks for an empty expected string by its first character.
    if (*c.expectedInRow == 0)
      EXPECT_EQ(U8(row), "");
    else
      EXPECT_NE(row.find(c.expectedInRow), std::u16string::npos) << U8(row);
    EXPECT_EQ(Lint(page), "");
  }
  // An empty value writes no row at all.
  qorvType_C* type = Type(u"T", nullptr);
  qorvPOI_C* poi = Placemark(u"P", type);
  Value(poi, type, u"Empty", 1, u"");
  EXPECT_EQ(PoiPage(poi).find(u"Empty"), std::u16string::npos);
}

TEST_F(ObjInfoPageTest, NotesComeLastAndNameTheOwnerById)
{
  qorvType_C* type = Type(u"T", nullptr);
  qorvPOI_C* poi = Placemark(u"P", type);
  Value(poi, type, u"_Note", 12, u"n1\nn2");
  Value(poi, type, u"After", 1, u"v");
  const std::u16string page = PoiPage(poi);
  const std::u16string note = u"<a href=\"addnote://" + SysUtf8ToUtf16(std::to_string(poi->GetId())) + u"\">";
  const std::size_t noteAt = page.find(note);
  ASSERT_NE(noteAt, std::u16string::npos);
  EXPECT_GT(noteAt, page.find(u"After"));
  EXPECT_NE(page.find(u"<span class=ContentsColor>n1<br />n2</span>", noteAt), std::u16string::npos);
  EXPECT_EQ(Lint(page), "");
}

// Values defined on ancestor types come before the type's own, the outermost ancestor first: A,
// then B, then C.
TEST_F(ObjInfoPageTest, InheritedAttributesComeFirstOutermostAncestorFirst)
{
  qorvType_C* a = Type(u"A", nullptr);
  qorvType_C* b = Type(u"B", a);
  qorvType_C* c = Type(u"C", b);
  qorvPOI_C* poi = Placemark(u"P", c);
  Value(poi, c, u"OwnC", 1, u"c");
  Value(poi, b, u"FromB", 1, u"b");
  Value(poi, a, u"FromA", 1, u"a");
  const std::u16string page = PoiPage(poi);
  const std::size_t pa = page.find(u"FromA");
  const std::size_t pb = page.find(u"FromB");
  const std::size_t pc = page.find(u"OwnC");
  // Only pc is asserted; if pa or pb is missing, npos is the largest size_t and one of the
  // comparisons below fails.
  ASSERT_NE(pc, std::u16string::npos);
  EXPECT_LT(pa, pb);
  EXPECT_LT(pb, pc);
}

// -47.5 becomes 47°30'0"S and 8.25 becomes 8°15'0"E with option 0; option 2 gives six decimals.
TEST_F(ObjInfoPageTest, CoordinatesFollowTheFormatAndNeedAGeoReferencedMap)
{
  qorvType_C* type = Type(u"T", nullptr);
  qorvPOI_C* poi = Placemark(u"P", type);
  EXPECT_NE(PoiPage(poi, 0).find(u"47\u00B030'0\"S</span>"), std::u16string::npos) << U8(PoiPage(poi, 0));
  EXPECT_NE(PoiPage(poi, 0).find(u"8\u00B015'0\"E</span>"), std::u16string::npos);
  EXPECT_NE(PoiPage(poi, 2).find(u"8.250000\u00B0</span>"), std::u16string::npos);

  // A map added without georeferencing data is not georeferenced, so a placemark on it gets no
  // Latitude row.
  qorvMap_C* plain = PrjDB_C::AddMap(m_prj, u"Scan", u"scan.jpg", nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_FALSE(plain->IsGeoReferenced());
  qorvPOI_C* onScan = Placemark(u"On the scan", type, plain);
  EXPECT_EQ(PoiPage(onScan).find(u"Latitude"), std::u16string::npos);
}

// Three points 0.01° of longitude apart at latitude 47. The expected 4976 ft is about 1517 m,
// shown as 1.5 km with option 0.
TEST_F(ObjInfoPageTest, LinePageHasLengthTypePlacemarksThenNotes)
{
  qorvType_C* routeType = Type(u"Route <x>", nullptr, 11);
  const std::vector<GeoPoint_S> points = {{8.0, 47.0, 0}, {8.01, 47.0, 0}, {8.02, 47.0, 0}};
  qorvLine_C* line = objtest::MakeTrack(m_prj, routeType, u"Trip \"1\"", points, zqTime_S());
  ASSERT_NE(line, nullptr);
  qorvType_C* hut = Type(u"Hut", nullptr);
  const std::vector<qorvWayPoint_C*> wps = objtest::Points(line);
  // Placemarks are attached at the first and last way points; "Start <s>" checks that association
  // names are escaped too.
  for (int i : {0, 2}) {
    qorvPOI_C* poi = Placemark(i ? u"End" : u"Start <s>", hut);
    ASSERT_NE(PrjDB_C::AddVPAtWayPoint(m_prj, u"", hut, line, poi, wps[size_t(i)]), nullptr);
  }
  Value(line, routeType, u"_Note", 12, u"line note");

  CRouteInfoStylize builder(line);
  builder.SetDisplayOption(0);
  std::u16string page;
  builder.Render(page, 0);
  EXPECT_NE(page.find(u"<title>Route Info</title>"), std::u16string::npos);
  EXPECT_NE(page.find(u"<span class=RouteHdr>Trip &quot;1&quot;</span>"), std::u16string::npos);
  EXPECT_NE(page.find(u"<span class=ContentsColor>1.5 km</span>"), std::u16string::npos) << U8(page);
  EXPECT_NE(page.find(u"Res/Route_Type.png\" alt=\"\">&nbsp;<span class=TypeName>Route &lt;x&gt;</span>"),
            std::u16string::npos);
  // Required order: first placemark, the » arrow, the second placemark, then the note.
  const std::size_t first = page.find(u"<span class=PoiAssociation>Start &lt;s&gt;</span>");
  const std::size_t arrow = page.find(u"<span class=ArrowText> \u00BB </span><br>");
  const std::size_t second = page.find(u"<span class=PoiAssociation>End</span>");
  const std::size_t note = page.find(u"addnote://");
  ASSERT_NE(first, std::u16string::npos);
  EXPECT_LT(first, arrow);
  EXPECT_LT(arrow, second);
  EXPECT_LT(second, note);
  EXPECT_EQ(Lint(page), "");

  builder.SetDisplayOption(1);
  builder.Render(page, 0);
  EXPECT_NE(page.find(u"<span class=ContentsColor>4976 ft</span>"), std::u16string::npos) << U8(page);
}

// File names cycle through ObjInfoTempFile0 to 4.htm. The counter's digit sits at index 15, right
// after the 15-letter stem. If the counter starts at 3, the six names end in 3, 4, 0, 1, 2, 3.
TEST_F(ObjInfoPageTest, PageFilesTakeFiveNamesInTurnAsUtf16WithMark)
{
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i)
    names.push_back(NextObjInfoPageFile(m_dir.Path()).filename().string());
  // The counter is process-wide: start from wherever it stands.
  const std::string first = names[0];
  const int n0 = first[15] - '0';
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(names[size_t(i)], "ObjInfoTempFile" + std::to_string((n0 + i) % 5) + ".htm");

  const fs::path file = m_dir / "p.htm";
  // The file must be UTF-16LE with the FF FE mark: 2 bytes of mark plus 2 per code unit, and the
  // emoji takes two code units.
  ASSERT_TRUE(WriteObjInfoPageFile(file, u"<html>\u00E4\U0001F600</html>"));
  const std::string bytes = ReadFileBytes(file);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  EXPECT_EQ(bytes.size(), 2u + 2u * std::u16string(u"<html>\u00E4\U0001F600</html>").size());

  // A folder that does not exist: false and nothing left behind.
  const fs::path missing = m_dir / "gone" / "p.htm";
  // A missing folder makes the write fail, and no file is left at the path.
  EXPECT_FALSE(WriteObjInfoPageFile(missing, u"<html></html>"));
  EXPECT_FALSE(fs::exists(missing));

  std::u16string page;
  // A null object renders nothing and returns false; a placemark gives the POI page.
  EXPECT_FALSE(RenderObjInfoPage(nullptr, page));
  qorvPOI_C* poi = Placemark(u"P", Type(u"T", nullptr));
  EXPECT_TRUE(RenderObjInfoPage(poi, page));
  EXPECT_NE(page.find(u"POI Info"), std::u16string::npos);
}

// "Poor" rates 1 but is price 0, while "Very Cheap" is price 1 but rating 0. Out-of-range "6" and
// empty text both give the _0 pictures. Audio detection wants a lowercase .mp3, .wav or .wma at
// the very end, so ".mp3" counts but "mp3" and "a.MP3" do not.
TEST(ObjInfoStylizeNames, RatingPicturesAndSoundFiles)
{
  EXPECT_EQ(SysUtf16ToUtf8(CObjInfoStylize::RatingImageName(u"Excellent")), "Rating_5.png");
  struct Rating {
    const char16_t* text;
    const char* rating;
    const char* price;
  };
  const Rating ratings[] = {{u"5", "Rating_5.png", "PriceRating_5.png"},
                            {u"1", "Rating_1.png", "PriceRating_1.png"},
                            {u"Poor", "Rating_1.png", "PriceRating_0.png"},
                            {u"Very Cheap", "Rating_0.png", "PriceRating_1.png"},
                            {u"Expensive", "Rating_0.png", "PriceRating_4.png"},
                            {u"6", "Rating_0.png", "PriceRating_0.png"},
                            {u"", "Rating_0.png", "PriceRating_0.png"}};
  for (const Rating& r : ratings) {
    EXPECT_EQ(SysUtf16ToUtf8(CObjInfoStylize::RatingImageName(r.text)), r.rating) << SysUtf16ToUtf8(r.text);
    EXPECT_EQ(SysUtf16ToUtf8(CObjInfoStylize::PriceRatingImageName(r.text)), r.price) << SysUtf16ToUtf8(r.text);
  }
  struct Sound {
    const char16_t* name;
    bool audio;
  };
  const Sound sounds[] = {{u"a.mp3", true},  {u"a.wav", true},      {u"a.wma", true},    {u"a.MP3", false},
                          {u"a.mp3.txt", false}, {u"a.mp3.wav", false}, {u".mp3", true}, {u"mp3", false}};
  for (const Sound& s : sounds)
    EXPECT_EQ(CObjInfoStylize::IsAudioFileName(s.name), s.audio) << SysUtf16ToUtf8(s.name);
}

// With 200x100 content on a 1280x1024 screen, the window is always 224x170 and the form 204x100.
// The form's top is 10 by default and 60 when flipped down. The tip lands 6 right of the target's
// left and 6 below its top, or 10 right when flipped right: 600,500 gives 606,506 and 100,500
// gives 110,506.
TEST(BalloonGeometry, SizesFlipsAndTheArrowTip)
{
  const BalloonRect_S screen{0, 0, 1280, 1024};
  struct Case {
    BalloonRect_S target;
    int32_t flip;
    BalloonPoint_S tip; // where the arrow's tip lands on the screen
    int32_t formTop;
  };
  const Case cases[] = {
      {{600, 500, 616, 516}, 0, {606, 506}, 10},
      {{1260, 500, 1276, 516}, 0, {1266, 506}, 10},               // near the right edge: default side
      {{100, 500, 116, 516}, kBalloonFlipRight, {110, 506}, 10},  // no room on the left
      {{600, 100, 616, 116}, kBalloonFlipDown, {606, 106}, 60},   // no room above
      {{10, 10, 26, 26}, kBalloonFlipRight | kBalloonFlipDown, {20, 16}, 60},
  };
  for (const Case& c : cases) {
    // Folds left and top into one number for the trace: 600,500 shows as 6000500.
    SCOPED_TRACE(c.target.left * 10000 + c.target.top);
    const BalloonGeometry_S g = CalcBalloonGeometry(200, 100, false, c.target, screen);
    EXPECT_EQ(g.flip, c.flip);
    EXPECT_EQ(g.windowWidth, 224);
    EXPECT_EQ(g.windowHeight, 170);
    EXPECT_EQ(g.form.Width(), 204);
    EXPECT_EQ(g.form.Height(), 100);
    EXPECT_EQ(g.form.top, c.formTop);
    const BalloonPoint_S tip{g.windowPos.x + g.arrow[1].x, g.windowPos.y + g.arrow[1].y};
    EXPECT_EQ(tip, c.tip);
    if (c.flip & kBalloonFlipRight)  // the arrow 12 inside the left edge
      EXPECT_EQ(g.arrow[1].x, 12);
    // The outline stays inside the window and reaches the arrow's tip.
    const std::vector<BalloonPoint_S> outline = BalloonOutline(g);
    for (const BalloonPoint_S& p : outline) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, g.windowWidth);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, g.windowHeight);
    }
    EXPECT_NE(std::find(outline.begin(), outline.end(), g.arrow[1]), outline.end());
  }
  // An icon widens the body by 5 + 16; a reversed target rectangle is normalised.
  const BalloonGeometry_S icon = CalcBalloonGeometry(0, 0, true, {616, 516, 600, 500}, screen);
  EXPECT_EQ(icon.bodyWidth, 24 + 21);
  EXPECT_EQ(icon.bodyHeight, 20);
  EXPECT_EQ(icon.windowPos.x + icon.arrow[1].x, 606);

  // The page size counts shown characters: markup is left out, a reference counts one.
  const std::u16string five(100, u'x');
  // The 600-character link is markup and is not counted, leaving exactly 500 shown characters
  // (five rows of 100), which give 200x100. One more shown character, whether "&amp;" or a bare
  // "&", jumps to 400x300.
  std::u16string page = u"<html><head><link href=\"file:///" + std::u16string(600, u'p') + u"\"></head><body>";
  for (int i = 0; i < 5; ++i)
    page += u"<tr><td>" + five + u"</td></tr>";
  EXPECT_EQ(InfoPageContentSize(page), (BalloonPoint_S{200, 100}));
  EXPECT_EQ(InfoPageContentSize(page + u"&amp;"), (BalloonPoint_S{400, 300}));
  EXPECT_EQ(InfoPageContentSize(page + u"&"), (BalloonPoint_S{400, 300}));
  EXPECT_EQ(InfoPageContentSize(u"<p>" + std::u16string(500, u'y') + u"</p>"), (BalloonPoint_S{200, 100}));
}

// A laid-out page that overflows its box grows the box by the overflow, never past
// 400 x 300 and never below the box it had.
TEST(InfoPageSize, BoxGrowsByTheOverflowWithinTheBounds)
{
  // The box grows by the scroll size minus the view size on each axis, from 200x100 at least to
  // 400x300 at most. Scroll 260 in view 204 adds 56, giving 256; scroll 160 in view 100 adds 60,
  // giving 160.
  struct Case {
    BalloonPoint_S box, scroll, view, want;
  };
  const Case cases[] = {
      {{200, 100}, {200, 100}, {204, 100}, {200, 100}}, // fits
      {{200, 100}, {204, 160}, {204, 100}, {200, 160}}, // taller: grows down
      {{200, 100}, {260, 100}, {204, 100}, {256, 100}}, // wider
      {{200, 100}, {900, 2000}, {204, 100}, {400, 300}}, // capped
      {{400, 300}, {404, 500}, {404, 300}, {400, 300}}, // already the largest
      {{200, 100}, {10, 10}, {204, 100}, {200, 100}},   // smaller content keeps the box
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitInfoPageContent(c.box, c.scroll, c.view), c.want)
        << c.scroll.x << "x" << c.scroll.y << " in " << c.view.x << "x" << c.view.y;
}

} // namespace
