// WebStrConv_test.cpp: UTF-8 <-> UTF-16 for the web services: every byte string
// decodes like Python's replacing decoder (one U+FFFD per maximal ill-formed
// subsequence), surrogate pairs survive both ways, and unpaired surrogates never
// produce ill-formed UTF-8.
#include "base/util/WebStrConv.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqStrW_C.h"
#include "tests/support/ZvTest.h"

namespace {

std::string Hex(std::string_view bytes)
{
    // Each byte becomes two lower-case hex digits, high nibble first, so the byte 0xE9 becomes
    // "e9".
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s.push_back(kHex[c >> 4]);
        s.push_back(kHex[c & 15]);
    }
    return s;
}

std::string Utf16LeHex(const std::u16string& text)
{
    // Each unit becomes two bytes, low byte first, before the hex step, so U+00E9 becomes "e900".
    std::string bytes;
    for (char16_t u : text) {
        bytes.push_back(char(u & 0xFF));
        bytes.push_back(char(u >> 8));
    }
    return Hex(bytes);
}

// Random byte strings that are mostly near-UTF-8: lead bytes of every length, stray
// continuation bytes, cut sequences, overlong forms, encoded surrogates, values past
// U+10FFFF.
std::string NearUtf8(std::mt19937& rng)
{
    static const unsigned char kPieces[] = {0x41, 0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2,
                                            0xDF, 0xE0, 0xA0, 0xED, 0x9F, 0xEF, 0xF0, 0x90,
                                            0x8F, 0xF4, 0xF5, 0xFF, 0xE2, 0x82, 0xAC, 0xC3};
    std::string s;
    // A string has 0 to 23 bytes; about three bytes in four come from the table and the rest are
    // uniform random bytes.
    const int n = int(rng() % 24);
    for (int i = 0; i < n; ++i)
        s.push_back(rng() % 4 == 0 ? char(rng() & 0xFF) : char(kPieces[rng() % sizeof kPieces]));
    return s;
}

} // namespace

TEST(WebStrConv, DecodesEveryByteStringLikePythonsReplacingDecoder)
{
    // A fixed seed makes the 3000 random samples the same on every run.
    std::mt19937 rng(8);
    std::vector<std::string> samples = {
        "", "plain", "caf\xc3\xa9", "\xf0\x9f\x98\x80", "\xe2\x82", "\xe2\x82\xac\x80",
        "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\xf0\x80\x80\xaf", "\xff\xfe",
        std::string("a\0b", 3),
    };
    for (int i = 0; i < 3000; ++i)
        samples.push_back(NearUtf8(rng));

    zvtest::TempDir dir;
    {
        std::ofstream in(dir / "bytes.txt");
        for (const auto& s : samples)
            in << Hex(s) << '\n';
    }
    const std::string script = zvtest::TestDataPath("base/util/utf8_oracle.py").string();
    // The script's output is read line by line in sample order, one line per input line, and
    // compared with Utf16LeHex of this code's decoding.
    std::istringstream out(zvtest::RunCapture("python3 '" + script + "' < '" +
                                      (dir / "bytes.txt").string() + "'"));
    for (const auto& s : samples) {
        std::string want;
        // This stops the test if the oracle printed fewer lines than there are samples, since
        // later lines would no longer match their samples.
        ASSERT_TRUE(std::getline(out, want)) << "oracle output ended early";
        EXPECT_EQ(Utf16LeHex(Utf8ToStdWString(s)), want) << "bytes " << Hex(s);
    }
}

TEST(WebStrConv, EmptyTextDecodesToEmptyNotToAnErrorText)
{
    EXPECT_EQ(Utf8ToStdWString(""), u"");
    EXPECT_EQ(StdWStringToUtf8(u""), "");
}

TEST(WebStrConv, BadBytesBecomeReplacementCharactersAndTheRestSurvives)
{
    // The byte 0xFF never occurs in UTF-8, so it alone becomes one U+FFFD and the text around it
    // is kept.
    EXPECT_EQ(Utf8ToStdWString("ok \xff done"), u"ok \uFFFD done");
    EXPECT_EQ(Utf8ToStdWString("\xe2\x82" "A"), u"\uFFFD" "A");  // a cut sequence is one U+FFFD
}

TEST(WebStrConv, CharactersOutsideTheBmpSurviveBothWays)
{
    // Each of the three characters is a surrogate pair in UTF-16 and four bytes in UTF-8; U+10FFFF
    // is the highest code point.
    const std::u16string text = u"x\U0001F600y\U00010000\U0010FFFF";
    const std::string utf8 = StdWStringToUtf8(text);
    EXPECT_EQ(utf8, "x\xf0\x9f\x98\x80y\xf0\x90\x80\x80\xf4\x8f\xbf\xbf");
    EXPECT_EQ(Utf8ToStdWString(utf8), text);
}

TEST(WebStrConv, UnpairedSurrogatesEncodeAsReplacementCharacter)
{
    const struct {
        std::u16string in;
        std::string want;
    } cases[] = {
        {std::u16string(1, char16_t(0xD83D)), "\xef\xbf\xbd"},
        {std::u16string(1, char16_t(0xDE00)), "\xef\xbf\xbd"},
        {std::u16string({char16_t(0xDE00), char16_t(0xD83D)}), "\xef\xbf\xbd\xef\xbf\xbd"},
        {std::u16string({char16_t(0xD83D), u'a'}), "\xef\xbf\xbd" "a"},
        {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StdWStringToUtf8(c.in), c.want) << Hex(c.want);
}

TEST(WebStrConv, RandomUtf16RoundTripsExceptLoneSurrogates)
{
    std::mt19937 rng(16);
    for (int i = 0; i < 2000; ++i) {
        std::u16string in, want;
        const int n = int(rng() % 12);
        for (int k = 0; k < n; ++k) {
            // About one unit in four is drawn from 0xD800 to 0xDFFF, so lone, paired and reversed
            // surrogates all occur often.
            const char16_t u = char16_t(rng() % 4 == 0 ? 0xD800 + rng() % 0x800 : rng() & 0xFFFF);
            in.push_back(u);
        }
        // The expected text keeps a high surrogate followed by a low one as a pair, turns any
        // other surrogate into U+FFFD and keeps all other units; for example, D83D then 'a'
        // becomes FFFD then 'a'.
        for (std::size_t k = 0; k < in.size(); ++k) {
            const bool high = in[k] >= 0xD800 && in[k] <= 0xDBFF;
            const bool low = in[k] >= 0xDC00 && in[k] <= 0xDFFF;
            if (high && k + 1 < in.size() && in[k + 1] >= 0xDC00 && in[k + 1] <= 0xDFFF) {
                want.push_back(in[k]);
                want.push_back(in[++k]);
            } else {
                want.push_back(high || low ? char16_t(0xFFFD) : in[k]);
            }
        }
        ASSERT_EQ(Utf8ToStdWString(StdWStringToUtf8(in)), want) << i;
    }
}

TEST(WebStrConv, InHouseStringConversionsKeepEveryUnit)
{
    // zqStrW_C counts UTF-16 units, so the emoji's surrogate pair counts 2 and the U+0001 unit
    // counts 1.
    const std::u16string text = u"Z\u00fcrich \U0001F600 \x0001";
    zqStrW_C s;
    StdWStringToWStr(text, s);
    EXPECT_EQ(s.GetLength(), int32_t(text.size()));
    EXPECT_EQ(WStrToStdWString(s), text);
    StdWStringToWStr(u"", s);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(WStrToStdWString(zqStrW_C()), u"");
}
