// HtmlExportPage_test.cpp: the HTML map page exporter without a project: empty arrays
// and the world view, embedded files with their own line ends (UTF-16LE and UTF-8) that
// cannot close their element, a file that cannot be read, and a prefix that is no plain
// name refused before anything is written.
#include "app/export/HtmlExportPage.h"

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "tests/app/export/ExportTestUtil.h"

namespace fs = std::filesystem;
using namespace exptest;

namespace {

// Writes the FF FE mark, then each code unit low byte first; characters outside the BMP stay as
// their two surrogate units.
std::string Utf16Le(const std::u16string& text)
{
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

// The export's result is checked without stopping the test, so the page is read even after a
// failed export.
std::string Page(const fs::path& file, qorvProjExportHtml_C& exp)
{
  EXPECT_TRUE(exp.Export());
  return zvtest::ReadFileBytes(file);
}

} // namespace

// A UTF-16LE script comes out as UTF-8 with its mixed CRLF and LF kept, and "</SCRIPT>" becomes
// "<\/SCRIPT>" despite its case. A CRLF is added before the closing tag. The style sheet loses its
// BOM, and its "</style>" is escaped the same way.
TEST(HtmlExportPage, EmbeddedFilesKeepTheirLineEndsAndCannotCloseTheirElement)
{
  zvtest::TempDir dir;
  const fs::path js = dir / "a.js", css = dir / "a.css", page = dir / "p.htm";
  zvtest::WriteFileBytes(js, Utf16Le(u"var a = '</SCRIPT>';\r\nvar b = 1;\nvar c = '\u00e9\U0001F6B2';"));
  zvtest::WriteFileBytes(css, "\xEF\xBB\xBF" "b { x: 1 }\n/* </style> */\r\n");
  ExportFolders_S folders;
  folders.m_outputPath = U16(page.string());
  // No project, lines or photos are given, so the marker and line arrays stay empty.
  qorvProjExportHtml_C exp(&folders, nullptr, nullptr, nullptr);
  exp.m_head.AddScript(js.string(), true);
  exp.m_head.AddStyle(css.string(), true);
  // A file that cannot be opened still gets its script element, with a comment in place of its
  // content.
  exp.m_head.AddScript((dir / "none.js").string(), true);
  const std::string text = Page(page, exp);

  EXPECT_NE(text.find("<script  type=\"text/javascript\">\r\nvar a = '<\\/SCRIPT>';\r\nvar b = 1;\nvar c = '\xC3\xA9\xF0\x9F\x9A\xB2';\r\n</script>\r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("<style type=\"text/css\">  \r\nb { x: 1 }\n/* <\\/style> */\r\n</style> \r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("<!-- can not open file! -->\r\n</script>"), std::string::npos);
  EXPECT_NE(text.find("var gvoaMarkers = [];\r\nvar gvoaLines = [];\r\n"), std::string::npos);
  EXPECT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0);
  // The 16 bytes cover "</body>\r\n</html>", with no line end after them.
  EXPECT_EQ(text.substr(text.size() - 16), "</body>\r\n</html>");
}

// With no lines or photos, the page falls back to zoom 2 around 45/10 and leaves its bounds at
// -5000. It loads Leaflet from its own files folder, and the support files are copied there.
TEST(HtmlExportPage, WithoutAProjectThePageShowsTheWorldView)
{
  zvtest::TempDir dir;
  const std::vector<qorvLine_C*> noLines;
  const std::vector<CPhoto*> noPhotos;
  ASSERT_TRUE(SaveHtmlExportPage(u"", 480, dir.Path().string(), (dir / "w.htm").string(), u"w", &noLines, &noPhotos));
  const std::string text = zvtest::ReadFileBytes(dir / "w.htm");
  for (const char* member : {"\"zoomLevel\" : 2", "\"startLat\" : 45", "\"startLon\" : 10", "\"minLon\" : -5000",
                             "\"maxLat\" : -5000", "\"ie6Mht\" : false"})
    EXPECT_NE(text.find(member), std::string::npos) << member;
  EXPECT_NE(text.find("<script src=\"w.files/leaflet/leaflet.js\""), std::string::npos);
  EXPECT_NE(text.find("gvoTileOpt = {'url':'https://tile.openstreetmap.org/{z}/{x}/{y}.png','attribution':"),
            std::string::npos);
  EXPECT_NE(text.find("OpenStreetMap\\u003C/a> contributors"), std::string::npos) << "no '<' inside the script";
  EXPECT_TRUE(fs::is_regular_file(dir / "w.files" / "leaflet" / "leaflet.css"));
  EXPECT_TRUE(fs::is_regular_file(dir / "w.files" / "web" / "slider" / "js" / "range.js"));
}

TEST(HtmlExportPage, APrefixThatIsNoPlainNameWritesNothing)
{
  zvtest::TempDir dir;
  const std::vector<qorvLine_C*> noLines;
  const std::vector<CPhoto*> noPhotos;
  // The folder is checked after each refused prefix, so no single attempt may leave a file or
  // folder behind.
  for (const char16_t* prefix : {u"", u"..", u"a/b"}) {
    EXPECT_FALSE(SaveHtmlExportPage(u"", 480, dir.Path().string(), (dir / "x.htm").string(), prefix, &noLines, &noPhotos));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
  }
}
