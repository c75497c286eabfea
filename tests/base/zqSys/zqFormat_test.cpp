// zqFormat_test.cpp: tests of zqStrW_C::Format / FormatLength and the engine under them.
// Integers and floating conversions are checked against the C library's printf in the
// "C" locale (with its 2-digit exponents widened to the 3 digits our texts use); the
// Windows meanings (%s wide, %hs narrow, 32-bit long, %p) and the refusals by table.
#include "base/zqSys/zqStrW_C.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqFormat.h"
#include "base/zqSys/zqStrA_C.h"
#include "base/zqSys/zqUtf.h"
#include "tests/base/zqSys/CommaLocale.h"
#include "tests/base/zqSys/zqStrPrint.h"

namespace {

// Formats into a string that already holds other text, so a leftover or a refusal shows, and
// checks the count: -1 on refusal, else the new length. A refusal becomes "<refused>" so every
// case compares as one string.
template <class... A>
std::string W(const char16_t* fmt, const A&... args)
{
    zqStrW_C s(u"old text");
    int32_t n = s.Format(fmt, args...);
    EXPECT_EQ(n, n < 0 ? -1 : s.GetLength());
    return n < 0 ? "<refused>" : s.ToUtf8();
}

// Reference text from snprintf in the current C locale. If it holds an exponent letter and no 'n'
// or 'N' (which leaves out inf, INF and nan), the exponent digits are zero-padded to three, e.g.
// "1e-05" becomes "1e-005".
template <class... A>
std::string C(const char* fmt, const A&... args)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    std::string s = buf;
    std::size_t e = s.find_first_of("eE");
    if (e != std::string::npos && s.find_first_of("nN") == std::string::npos) {
        // e + 2 skips the exponent letter and the sign printf always writes after it.
        std::size_t d = e + 2;
        std::size_t end = s.find_first_not_of("0123456789", d);
        if (end == std::string::npos) end = s.size();
        // Only pads; an exponent of three or more digits, as in "1e+300", is left as it is.
        if (end - d < 3) s.insert(d, 3 - (end - d), '0');
    }
    return s;
}

// Copies each byte into one UTF-16 unit, which is only right for ASCII such as the formats built
// in these tests.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Sends the arguments through C variadic promotion to FormatV, where no C++ type is visible, so
// each value is read as its conversion declares.
int32_t VFmt(zqStrW_C& s, const char16_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int32_t n = s.FormatV(fmt, ap);
    va_end(ap);
    return n;
}

} // namespace

TEST(ZqStrWFormat, IntegersMatchTheCLibrary)
{
    const char* flags[] = {"", "-", "+", " ", "0", "#", "-+", "+0", " 0", "#0", "-#"};
    const char* widths[] = {"", "1", "8"};
    const char* precs[] = {"", ".0", ".3", ".12"};
    const char convs[] = {'d', 'i', 'u', 'o', 'x', 'X'};
    // INT_MIN and INT_MAX reach the ends of a 32-bit int; under %u, %o and %x the negative values
    // print as their unsigned bit patterns.
    const int values[] = {0, 1, -1, 42, INT_MIN, INT_MAX, 255, 4095};
    int checked = 0;
    for (const char* f : flags)
        for (const char* w : widths)
            for (const char* p : precs)
                for (char conv : convs) {
                    // Brackets around each conversion make padding on either side part of the
                    // comparison.
                    std::string fmt = std::string("[%") + f + w + p + conv + "]";
                    for (int v : values) {
                        std::string want = C(fmt.c_str(), v);
                        ASSERT_EQ(W(Wide(fmt).c_str(), v), want) << fmt << " " << v;
                        ++checked;
                    }
                }
    // 11 flags × 3 widths × 4 precisions × 6 conversions × 8 values make 6336 checks, so this
    // proves the loops ran in full.
    EXPECT_GT(checked, 6000);
}

TEST(ZqStrWFormat, FloatsMatchTheCLibraryWithThreeDigitExponents)
{
    const char* flags[] = {"", "-", "+", " ", "#", "+#"};
    const char* precs[] = {"", ".0", ".1", ".4", ".10", ".17"};
    const char convs[] = {'e', 'f', 'g', 'G'};
    // The values reach zero of both signs, the smallest subnormal, DBL_MAX, both infinities and
    // NaN; C() widens the reference exponents so they compare with the three-digit ones.
    const double values[] = {0.0, -0.0, 1.0, 0.5, 2.5, 1e-5, 1.5e-5, 123456789.0, 1e300,
                             -3.14159, 0.0001, 9.9999999, 1e16, 5e-324, DBL_MAX, 0.000123456,
                             100.0, 1e-300, INFINITY, -INFINITY, NAN};
    for (const char* f : flags)
        for (const char* p : precs)
            for (char conv : convs) {
                std::string fmt = std::string("%") + f + p + conv;
                for (double v : values)
                    ASSERT_EQ(W(Wide(fmt).c_str(), v), C(fmt.c_str(), v)) << fmt << " " << v;
            }
}

TEST(ZqStrWFormat, WindowsShapesOfNumbers)
{
    // Fixed expectations instead of the C library: exponents have at least three digits, and
    // letter case follows the conversion, as in "1E-005" for %G.
    EXPECT_EQ(W(u"%G", 1e-5), "1E-005");
    EXPECT_EQ(W(u"%g", 1e-5), "1e-005");
    EXPECT_EQ(W(u"%e", 12345.678), "1.234568e+004");
    EXPECT_EQ(W(u"%g", 123456789.0), "1.23457e+008");
    EXPECT_EQ(W(u"%G", 1e300), "1E+300");
    EXPECT_EQ(W(u"%12.3e|", 1.0), "  1.000e+000|");
    EXPECT_EQ(W(u"%012.3e", -1.0), "-01.000e+000");
    EXPECT_EQ(W(u"%-12G|", 1e-5), "1E-005      |");
    EXPECT_EQ(W(u"%08.2f", -3.14159), "-0003.14");
    EXPECT_EQ(W(u"%08f", INFINITY), "     inf");  // no zeros in front of inf
    EXPECT_EQ(W(u"%G", -INFINITY), "-INF");
    // The l and L sizes are accepted on %f; L reads a long double.
    EXPECT_EQ(W(u"%lf|%Lf", 0.5, 0.25L), "0.500000|0.250000");
    // A float argument is formatted as its double value.
    EXPECT_EQ(W(u"%f", 1.5f), "1.500000");
}

TEST(ZqStrWFormat, LongIsThirtyTwoBitsAndSizesTruncate)
{
    // Integers are cut to their low 32 bits, or 16 with h: 0x100000005 gives 5, 3000000000 read as
    // signed 32-bit is 3000000000 − 4294967296 = −1294967296, and 70000 − 65536 = 4464.
    EXPECT_EQ(W(u"%d", int64_t(0x100000005)), "5");
    EXPECT_EQ(W(u"%ld", 3000000000u), "-1294967296");
    EXPECT_EQ(W(u"%lu", -1), "4294967295");
    EXPECT_EQ(W(u"%hd", 70000), "4464");
    EXPECT_EQ(W(u"%hu", -1), "65535");
    EXPECT_EQ(W(u"%lX", 0xDEADBEEFu), "DEADBEEF");
    EXPECT_EQ(W(u"%02x", 10), "0a");
    enum Color { kRed = 3 };
    // Enumerators and bool are accepted by %d as integers.
    EXPECT_EQ(W(u"%d", kRed), "3");
    EXPECT_EQ(W(u"%d", true), "1");
}

TEST(ZqStrWFormat, TextAndCharacterConversionsKeepWindowsMeaning)
{
    zqStrW_C name(u"gps\u00E9");
    // A zqStrW_C itself is taken by %s; output is compared as UTF-8, so é appears as C3 A9.
    EXPECT_EQ(W(u"%s(%s);\r\n", name, u"{}"), "gps\xC3\xA9({});\r\n");
    EXPECT_EQ(W(u"%ls|%hs", u"w", "n\xE9"), "w|n\xEF\xBF\xA9");  // %hs widens bytes as the strings do
    EXPECT_EQ(W(u"[%5s][%-5s][%.2s][%05s]", u"ab", u"ab", u"abc", u"ab"), "[   ab][ab   ][ab][000ab]");
    // A null text prints "(null)", and a precision cuts that marker like any text.
    EXPECT_EQ(W(u"[%s][%.3s]", nullptr, nullptr), "[(null)][(nu]");
    EXPECT_EQ(W(u"%s", static_cast<const char16_t*>(nullptr)), "(null)");
    EXPECT_EQ(W(u"%s", std::u16string(u"std")), "std");
    // %c takes a UTF-16 unit, 0x20AC here, and a width pads it like text.
    EXPECT_EQ(W(u"%c%c%3c", u'A', 0x20AC, u'z'), "A\xE2\x82\xAC  z");
    // %hc widens one byte the same way %hs does, giving the same three UTF-8 bytes as above.
    EXPECT_EQ(W(u"%hc", '\xE9'), "\xEF\xBF\xA9");
    EXPECT_EQ(W(u"100%% sure, 100%"), "100% sure, 100");  // a '%' at the very end adds nothing
    // A null format yields an empty string, not a refusal.
    EXPECT_EQ(W(nullptr), "");
    std::u16string pair = u"\U0001F600";
    // A surrogate pair passes through whole, as one four-byte UTF-8 character.
    EXPECT_EQ(W(u"<%s>", pair), "<\xF0\x9F\x98\x80>");
}

TEST(ZqStrWFormat, StarPointerAndCount)
{
    EXPECT_EQ(W(u"[%*d]", 5, 42), "[   42]");
    // A negative star width acts as the '-' flag: width 5, left-justified.
    EXPECT_EQ(W(u"[%*d]", -5, 42), "[42   ]");
    EXPECT_EQ(W(u"[%.*f]", 2, 3.14159), "[3.14]");
    EXPECT_EQ(W(u"[%.*f]", -1, 1.0), "[1.000000]");  // a negative precision counts as none
    // %p prints uppercase hex with two digits per pointer byte, zero-filled: with 8-byte pointers,
    // 0xABC becomes 13 zeros then "ABC".
    EXPECT_EQ(W(u"%p", nullptr), std::string(sizeof(void*) * 2, '0'));
    std::string p = W(u"%p", reinterpret_cast<void*>(uintptr_t(0xABC)));
    EXPECT_EQ(p, std::string(sizeof(void*) * 2 - 3, '0') + "ABC");
    int n = -1;
    short h = -1;
    // %n stores the units written so far into an int (2), %hn into a short (4); neither adds text.
    EXPECT_EQ(W(u"ab%ncd%hn", &n, &h), "abcd");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(h, 4);
}

TEST(ZqStrWFormat, ConversionsOutsideTheAcceptedSetAreRefused)
{
    int n = 0;
    // Refused rows: conversions and sizes outside the set (%E, %S, %C, 64-bit and positional
    // forms, h on floats), incomplete or unknown specs, widths and precisions of 99999999, and
    // arguments whose type does not fit the conversion.
    const std::vector<std::string> got = {
        W(u"%E", 1.0), W(u"%S", u"x"), W(u"%C", 65), W(u"%lld", 1), W(u"%I64d", 1),
        W(u"%1$d", 1), W(u"%ws", u"x"), W(u"%hhd", 1), W(u"%Ld", 1), W(u"%hf", 1.0),
        W(u"%5"), W(u"%-"), W(u"%q", 1), W(u"%5%"), W(u"%\u00E9", 1),
        W(u"%99999999d", 1), W(u"%*d", 99999999, 1), W(u"%.99999999f", 1.0),
        // Arguments that do not fit the conversions.
        W(u"%s", "narrow"), W(u"%d", 1.5), W(u"%f", 1), W(u"%s", 5), W(u"%d"),
        W(u"%d %d", 1), W(u"%n", nullptr), W(u"%n", static_cast<short*>(nullptr)),
        W(u"%hn", &n), W(u"%p", 5), W(u"%*d", 1.5, 2), W(u"%c", u"x"),
    };
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], "<refused>") << "row " << i;

    zqStrW_C s(u"keep?");
    // A refusal also empties the target: "keep?" does not survive.
    EXPECT_EQ(s.Format(u"%E", 1.0), -1);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(ZqStrWFormat, ResultIsSizedExactlyForAnyValue)
{
    std::u16string big(100000, u'x');
    big[99999] = u'y';
    zqStrW_C s;
    // 100000 units plus two brackets give 100002; index 100000 is the 'y', one past the '['.
    EXPECT_EQ(s.Format(u"[%s]", big.c_str()), 100002);
    EXPECT_EQ(s.GetAt(100000), u'y');

    EXPECT_EQ(s.Format(u"%f", 1e300), 308);  // 301 digits, point, 6 decimals
    EXPECT_EQ(s.GetAt(0), u'1');
    // Mid with count 0 takes the rest: the last of 301 digits at index 300, the point, then six
    // zeros.
    EXPECT_EQ(s.Mid(300, 0), u"0.000000");
    // "0." and 300 decimals make 302; the single 1 is the last decimal at index 301, so index 300
    // onward reads "01".
    EXPECT_EQ(s.Format(u"%.300f", 1e-300), 302);
    EXPECT_EQ(s.Mid(300, 0), u"01");
}

TEST(ZqStrWFormat, StringMayBeItsOwnArgument)
{
    zqStrW_C s(u"ab");
    // s is both a zqStrW_C argument and, through GetText, a pointer into its own storage; both
    // must still read "ab" while the result is built.
    EXPECT_EQ(s.Format(u"%s-%s", s, s.GetText()), 5);
    EXPECT_EQ(s, u"ab-ab");
    zqStrA_C a("x");
    EXPECT_EQ(a.Format("%s%s", a, a.GetText()), 2);
    EXPECT_EQ(a, "xx");
}

TEST(ZqStrWFormat, FormatLengthIsTheClassicBudgetButNeverShort)
{
    std::u16string big(100000, u'x');
    struct Case { int32_t got; int32_t want; };
    // The budget: a float counts 128, an integer 32 plus 2 for '#', %c 2, %% 1, text its length
    // after width and precision, and %40.3d 43. Where the real output is longer, as 308 for %f of
    // 1e300, that length wins; a trailing '%' adds nothing and a refused format gives -1.
    const Case cases[] = {
        {zqStrW_C::FormatLength(u"%5.2f|%s", 1.0, u"abc"), 128 + 1 + 3},
        {zqStrW_C::FormatLength(u"%c", u'A'), 2},
        {zqStrW_C::FormatLength(u"%%"), 1},
        {zqStrW_C::FormatLength(u"%#x", 255), 2 + 32},
        {zqStrW_C::FormatLength(u"%10s|%.1s", u"ab", u"abc"), 10 + 1 + 1},
        {zqStrW_C::FormatLength(u"%40.3d", 7), 43},
        {zqStrW_C::FormatLength(u"%s", big.c_str()), 100000},
        {zqStrW_C::FormatLength(u"%f", 1e300), 308},  // real length beats the budget of 128
        {zqStrW_C::FormatLength(u"abc%"), 3},
        {zqStrW_C::FormatLength(u"%E", 1.0), -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "row " << i;
}

TEST(ZqStrWFormat, ArgumentListFormIsReadAsTheConversionsDeclare)
{
    zqStrW_C s;
    // -7 is passed as an int for %ld, which reads 32 bits, and 'Z' travels as an int; the 16 units
    // are "a=5 2.5 nar -7 Z".
    EXPECT_EQ(VFmt(s, u"%s=%d %.1f %hs %ld %c", u"a", 5, 2.5, "nar", -7, 'Z'), 16);
    EXPECT_EQ(s, u"a=5 2.5 nar -7 Z");
    // The va_list form refuses the same way and empties the string.
    EXPECT_EQ(VFmt(s, u"%E", 1.0), -1);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(ZqStrWFormat, NumbersIgnoreTheProcessLocale)
{
    // LC_NUMERIC uses a comma decimal point until loc goes out of scope at the end of the test.
    CommaLocale loc;
    // Where no de_DE definition can be compiled, the test is skipped rather than failed.
    if (!loc.Ok()) GTEST_SKIP() << "no de_DE locale definition to build a comma locale";
    // Under that locale the wide formatter still writes '.' and three-digit exponents; the narrow
    // one below must too.
    EXPECT_EQ(W(u"%.2f %G %g", 1.5, 0.25, 1e-5), "1.50 0.25 1e-005");
    zqStrA_C a;
    a.Format("%f", 2.5);
    EXPECT_EQ(a, "2.500000");
}
