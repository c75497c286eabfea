// ExportText_test.cpp: the export line builder: printf shapes without the locale, XML
// escaping and CDATA splitting.
#include "app/export/ExportText_C.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "tests/app/export/ExportTestUtil.h"
#include "tests/base/zqSys/CommaLocale.h"

using exptest::U8;

namespace {

std::string Printf(const char* format, double v)
{
  char buf[512];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

} // namespace

TEST(ExportText, Fixed6MatchesPrintfForBoundaryAndRandomValues)
{
  const double table[] = {0.0, -0.0, 0.5e-6, 1.5e-6, 2.5e-6, -0.4e-6, 47.1, -33.5, 179.9999995, -179.9999995,
                          0.1 + 0.2, 1e15, -1e22, 123456789.1234565, 5e-324, std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double v : table) {
    ExportText_C t;
    t.Fixed6(v);
    EXPECT_EQ(U8(t.View()), Printf("%f", v)) << v;
  }
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> deg(-180.0, 180.0);
  for (int i = 0; i < 20000; ++i) {
    const double v = deg(rng);
    ExportText_C t;
    t.Fixed6(v);
    ASSERT_EQ(U8(t.View()), Printf("%f", v)) << v;
  }
}

TEST(ExportText, NumbersIgnoreACommaLocale)
{
  CommaLocale comma;
  if (!comma.Ok())
    GTEST_SKIP() << "no comma locale can be built here";
  ExportText_C t;
  t.Fixed6(-12.25).Ch(u' ').Fixed(3.5, 2);
  EXPECT_EQ(U8(t.View()), "-12.250000 3.50");
}

TEST(ExportText, IntegersPadWithZerosToTheirWidth)
{
  struct Case_S {
    int64_t value;
    int width;
    const char* text;
  } cases[] = {{0, 0, "0"}, {7, 2, "07"}, {2008, 4, "2008"}, {99, 4, "0099"}, {-5, 3, "-05"},
               {123, 2, "123"}, {INT64_MIN, 0, "-9223372036854775808"}, {8, 3, "008"}};
  for (const Case_S& c : cases) {
    ExportText_C t;
    t.Int(c.value, c.width);
    EXPECT_EQ(U8(t.View()), c.text) << c.value << " width " << c.width;
  }
}

TEST(ExportText, Hex8IsZeroPaddedLowerCase)
{
  ExportText_C t;
  t.Hex8(0x00FF00FFu).Ch(u' ').Hex8(0xFFAABBCCu).Ch(u' ').Hex8(0);
  EXPECT_EQ(U8(t.View()), "00ff00ff ffaabbcc 00000000");
}

TEST(ExportText, XmlEscapesMarkupAndReplacesCharactersXmlCannotCarry)
{
  ExportText_C t;
  t.Xml(u"a&b<c>d\"e'f\tg\x01h\xFFFEi\xD800j\xDC00k\U0001F600l");
  EXPECT_EQ(t.View(), std::u16string_view(u"a&amp;b&lt;c&gt;d&quot;e'f\tg\xFFFDh\xFFFDi\xFFFDj\xFFFDk\U0001F600l"));
}

TEST(ExportText, CDataSplitsEveryEndMarkerAcrossTwoSections)
{
  struct Case_S {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"", u"<![CDATA[]]>"},
      {u"a<b>&", u"<![CDATA[a<b>&]]>"},
      {u"]]>", u"<![CDATA[]]]]><![CDATA[>]]>"},
      {u"x]]>y]]>", u"<![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]>"},
      {u"]]]>", u"<![CDATA[]]]]]><![CDATA[>]]>"},
  };
  for (const Case_S& c : cases) {
    ExportText_C t;
    t.CData(c.in);
    EXPECT_EQ(t.View(), std::u16string_view(c.out)) << U8(c.in);
  }
}
