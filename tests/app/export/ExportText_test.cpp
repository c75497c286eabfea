// ExportText_test.cpp: the export line builder: printf shapes without the locale, XML
// escaping and CDATA splitting; the writers' UTC calendar fields.
#include "app/export/ExportText_C.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "app/export/ExportTime.h"
#include "tests/app/export/ExportTestUtil.h"
#include "tests/base/zqSys/CommaLocale.h"

using exptest::U8;

namespace {

// Reference formatting: the C library's %f in whatever locale is current. 512 bytes is enough for
// the largest double, whose %f text is 309 integer digits plus ".000000".
std::string Printf(const char* format, double v)
{
  char buf[512];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

} // namespace

// Fixed6 has to give byte for byte what printf's %f gives, including its round-half-to-even on
// exact binary ties, negative zero, subnormals and infinities.
TEST(ExportText, Fixed6MatchesPrintfForBoundaryAndRandomValues)
{
  // 1/128, 3/128 and 5/128 are exact ties at the sixth decimal: printf rounds them to even.
  const double table[] = {0.0, -0.0, 0.5e-6, 1.5e-6, 2.5e-6, -0.4e-6, 47.1, -33.5, 179.9999995, -179.9999995,
                          1.0 / 128, 3.0 / 128, -5.0 / 128, 1e12 - 1.0 / 1024, 1e12, 1e-300, -7e-7,
                          0.1 + 0.2, 1e15, -1e22, 123456789.1234565, 5e-324, std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // Each value gets a fresh builder, so View holds only that number. EXPECT lets every mismatch in
  // the table be reported.
  for (double v : table) {
    ExportText_C t;
    t.Fixed6(v);
    EXPECT_EQ(std::string(t.View()), Printf("%f", v)) << v;
  }
  // A fixed seed keeps the 40000 draws the same on every run, and ASSERT stops at the first
  // mismatch rather than flooding the log.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> deg(-180.0, 180.0);
  std::uniform_int_distribution<int> scale(-12, 11);
  for (int i = 0; i < 40000; ++i) {
    // Odd i gives plain degrees. Even i scales a degree by 10^-12 to 10^11, so values such as
    // 47.3e-9 test rounding below the sixth decimal and 1.2e13 tests long integer parts.
    const double v = i % 2 ? deg(rng) : deg(rng) * std::pow(10.0, scale(rng));
    ExportText_C t;
    t.Fixed6(v);
    ASSERT_EQ(std::string(t.View()), Printf("%f", v)) << v;
  }
}

TEST(ExportText, NumbersIgnoreACommaLocale)
{
  // The guard object switches to a comma-decimal locale; the expected text still has dots and two
  // decimals for Fixed(3.5, 2).
  CommaLocale comma;
  if (!comma.Ok())
    GTEST_SKIP() << "no comma locale can be built here";
  ExportText_C t;
  t.Fixed6(-12.25).Ch(u' ').Fixed(3.5, 2);
  EXPECT_EQ(std::string(t.View()), "-12.250000 3.50");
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
    EXPECT_EQ(std::string(t.View()), c.text) << c.value << " width " << c.width;
  }
}

TEST(ExportText, Hex8IsZeroPaddedLowerCase)
{
  ExportText_C t;
  t.Hex8(0x00FF00FFu).Ch(u' ').Hex8(0xFFAABBCCu).Ch(u' ').Hex8(0);
  EXPECT_EQ(std::string(t.View()), "00ff00ff ffaabbcc 00000000");
}

TEST(ExportText, XmlEscapesMarkupAndReplacesCharactersXmlCannotCarry)
{
  // Markup characters and the double quote are escaped while the apostrophe and tab pass through.
  // A control byte, U+FFFE and each lone surrogate become U+FFFD, and a proper surrogate pair
  // becomes one four-byte UTF-8 sequence.
  const std::string expected = "a&amp;b&lt;c&gt;d&quot;e'f\tg\xEF\xBF\xBDh\xEF\xBF\xBDi\xEF\xBF\xBDj\xEF\xBF\xBDk"
                               "\xF0\x9F\x98\x80l\xC3\xA9";
  ExportText_C wide;
  wide.Xml(u"a&b<c>d\"e'f\tg\x01h\xFFFEi\xD800j\xDC00k\U0001F600l\u00E9");
  EXPECT_EQ(std::string(wide.View()), expected);
  // UTF-8 input: the same; an encoded surrogate is one U+FFFD, a stray byte another.
  ExportText_C narrow;
  narrow.Xml(ExportStr_S::Utf8("a&b<c>d\"e'f\tg\x01h\xEF\xBF\xBEi\xED\xA0\x80j\xFFk\xF0\x9F\x98\x80l\xC3\xA9"));
  EXPECT_EQ(std::string(narrow.View()),
            "a&amp;b&lt;c&gt;d&quot;e'f\tg\xEF\xBF\xBDh\xEF\xBF\xBDi\xEF\xBF\xBDj\xEF\xBF\xBDk\xF0\x9F\x98\x80l"
            "\xC3\xA9");
  ExportText_C lit;
  // Lit escapes nothing but still replaces a lone surrogate with U+FFFD.
  lit.Lit(u"x\xD800y\U0001F600");
  EXPECT_EQ(std::string(lit.View()), "x\xEF\xBF\xBDy\xF0\x9F\x98\x80");
}

// Each "]]>" ends one section after "]]" and opens the next with ">", so no section holds the end
// marker. Empty input still gives an empty section, and a character XML cannot carry is replaced
// inside CDATA as well.
TEST(ExportText, CDataSplitsEveryEndMarkerAcrossTwoSections)
{
  struct Case_S {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"", "<![CDATA[]]>"},
      {u"a<b>&", "<![CDATA[a<b>&]]>"},
      {u"]]>", "<![CDATA[]]]]><![CDATA[>]]>"},
      {u"x]]>y]]>", "<![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]>"},
      {u"]]]>", "<![CDATA[]]]]]><![CDATA[>]]>"},
      {u"]]\x01>", "<![CDATA[]]\xEF\xBF\xBD>]]>"},
  };
  for (const Case_S& c : cases) {
    ExportText_C t;
    t.CData(c.in);
    EXPECT_EQ(std::string(t.View()), c.out) << U8(c.in);
  }
}

TEST(ExportTime, UtcFieldsAgreeWithTheBaseLibraryEverywhereItAnswers)
{
  // The fields start at -1 so unset values show in a failure. The fields are compared only when
  // both functions report success, but the success flags must always agree.
  auto same = [](zqTime_S t, int32_t offset) {
    ExportTimeFields_S f;
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    const bool base = t.GetUtcFields(y, mo, d, h, mi, s, offset);
    const bool ours = ExportUtcFields(t, offset, f);
    EXPECT_EQ(ours, base) << t.GetCount() << " " << offset;
    if (base && ours)
      EXPECT_TRUE(f.year == y && f.month == mo && f.day == d && f.hour == h && f.minute == mi && f.second == s)
          << t.GetCount() << " " << offset << ": " << f.year << "-" << f.month << "-" << f.day << " vs " << y << "-"
          << mo << "-" << d;
  };
  const uint64_t epoch = zqTime_S::kUnixEpoch, sec = zqTime_S::kPerSecond;
  for (int64_t s : {int64_t(-1), int64_t(0), int64_t(951782399), int64_t(951868800), int64_t(2147483647),
                    int64_t(2147483648), int64_t(4107542399), zqTime_S::kMaxFieldSeconds,
                    zqTime_S::kMaxFieldSeconds + 1}) {
    // Signed arithmetic lets s = -1 land one second before the epoch. The cases step either side
    // of 2^31 seconds and one past kMaxFieldSeconds, with a negative offset and a one-day offset.
    same(zqTime_S(uint64_t(int64_t(epoch) + s * int64_t(sec))), 0);
    same(zqTime_S(uint64_t(int64_t(epoch) + s * int64_t(sec))), -7200);
    same(zqTime_S(uint64_t(int64_t(epoch) + s * int64_t(sec))), 86400);
  }
  // One tick before the epoch, and the lowest count of all.
  same(zqTime_S(epoch - 1), 0);
  same(zqTime_S(0), 0);
  std::mt19937_64 rng(11);
  // The draws run from a day before the epoch to a day past kMaxFieldSeconds, so both sides of
  // each limit are hit, and the offsets reach beyond a day in either direction.
  std::uniform_int_distribution<uint64_t> any(epoch - 86400 * sec, epoch + uint64_t(zqTime_S::kMaxFieldSeconds + 86400) * sec);
  std::uniform_int_distribution<int32_t> offset(-50000, 50000);
  for (int i = 0; i < 20000; ++i)
    same(zqTime_S(any(rng)), offset(rng));
}
