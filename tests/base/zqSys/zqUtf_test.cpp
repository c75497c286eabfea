// zqUtf_test.cpp: tests of the UTF-16 <-> UTF-8 conversions and the char <-> UTF-16 pair.
// The UTF-8 encoder is checked against hand-written reference bytes and by a full round
// trip over every Unicode scalar value; the narrowing rules by the texts that reach
// logger sentences.
#include "base/zqSys/zqUtf.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Renders bytes as upper-case hex pairs separated by single spaces, for example "C3 A9", with no
// trailing space; an empty input gives "".
std::string Hex(const std::string& bytes)
{
    std::string s;
    // Four chars fit the two hex digits, the space and the terminator that snprintf writes.
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// One Utf16ToUtf8 call: src is converted in the given mode into a buffer of room bytes. bytes is
// the hex of what was written, rc the result code and consumed the number of source units taken.
struct U16ToU8Case {
    const char* name;
    std::u16string src;
    int mode;
    std::size_t room;
    const char* bytes;   // hex of what was written
    int rc;
    std::size_t consumed;
};

} // namespace

TEST(ZqUtf, Utf16ToUtf8FollowsReferenceResultCodes)
{
    // A lone high surrogate at the end of input is SourceExhausted in both modes, since its low
    // half could still follow. A lone low half, or a high half followed by a non-surrogate, is
    // SourceIllegal in strict mode but written as its own three-byte form in lenient mode. On
    // TargetExhausted the call stops before the character that does not fit, keeping what it wrote
    // before it.
    const U16ToU8Case cases[] = {
        {"latin1", u"\u00E9", kUtfStrict, 8, "C3 A9", kUtfOk, 1},
        {"euro", u"\u20AC", kUtfStrict, 8, "E2 82 AC", kUtfOk, 1},
        {"pair", u"\U0001F600", kUtfStrict, 8, "F0 9F 98 80", kUtfOk, 2},
        {"ascii+max", u"A\U0010FFFF", kUtfStrict, 8, "41 F4 8F BF BF", kUtfOk, 3},
        {"lone high", std::u16string(1, 0xD83D), kUtfStrict, 8, "", kUtfSourceExhausted, 0},
        {"lone high lenient", std::u16string(1, 0xD83D), kUtfLenient, 8, "", kUtfSourceExhausted, 0},
        {"lone low strict", std::u16string(1, 0xDE00), kUtfStrict, 8, "", kUtfSourceIllegal, 0},
        {"lone low lenient", std::u16string(1, 0xDE00), kUtfLenient, 8, "ED B8 80", kUtfOk, 1},
        {"high+A strict", std::u16string{0xD83D, u'A'}, kUtfStrict, 8, "", kUtfSourceIllegal, 0},
        {"high+A lenient", std::u16string{0xD83D, u'A'}, kUtfLenient, 8, "ED A0 BD 41", kUtfOk, 2},
        {"no room for euro", u"\u20AC", kUtfStrict, 2, "", kUtfTargetExhausted, 0},
        {"stops before euro", u"a\u00E9\u20AC", kUtfStrict, 5, "61 C3 A9", kUtfTargetExhausted, 2},
        {"no room for pair", u"\U0001F600", kUtfStrict, 3, "", kUtfTargetExhausted, 0},
        {"empty", u"", kUtfStrict, 0, "", kUtfOk, 0},
    };
    for (const auto& c : cases) {
        std::string out(c.room, '\xEE');
        const char16_t* s = c.src.data();
        char* t = out.data();
        // The call advances s and t; their final positions give the consumed count and the written
        // range.
        int rc = Utf16ToUtf8(&s, c.src.data() + c.src.size(), &t, out.data() + out.size(), c.mode);
        EXPECT_EQ(rc, c.rc) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(s - c.src.data()), c.consumed) << c.name;
        EXPECT_EQ(Hex(std::string(out.data(), t)), c.bytes) << c.name;
    }
}

TEST(ZqUtf, UnitByUnitStrictWritesNothingForEitherHalfOfAPair)
{
    // The text-file writer feeds one unit at a time: a split pair must not become
    // two three-byte forms.
    const char16_t pair[2] = {0xD83D, 0xDE00};
    // Each half of the pair is converted alone in strict mode; t still equal to buf proves that no
    // bytes were written for it.
    for (char16_t unit : pair) {
        char buf[8];
        const char16_t* s = &unit;
        char* t = buf;
        int rc = Utf16ToUtf8(&s, &unit + 1, &t, buf + sizeof buf, kUtfStrict);
        EXPECT_NE(rc, kUtfOk);
        EXPECT_EQ(t, buf);
    }
}

TEST(ZqUtf, Utf8ToUtf16RejectsMalformedInputInStrictAndReplacesInLenient)
{
    struct Case {
        const char* name;
        std::string src;
        int strictRc;
        std::u16string lenient;
    };
    // Lenient decoding writes one U+FFFD per bad byte in the overlong rows, but a sequence cut off
    // by the end of input or by an ASCII byte gives a single U+FFFD. An encoded surrogate is
    // illegal in strict mode, while lenient mode turns it back into the surrogate unit, matching
    // how lone surrogates are encoded.
    const Case cases[] = {
        {"valid mix", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kUtfOk, u"a\u00E9\u20AC\U0001F600"},
        {"stray continuation", "a\x80" "b", kUtfSourceIllegal, u"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", kUtfSourceIllegal, u"\uFFFD\uFFFD"},
        {"overlong 3-byte", "\xE0\x80\xAF", kUtfSourceIllegal, u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kUtfSourceIllegal, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated euro", "x\xE2\x82", kUtfSourceExhausted, u"x\uFFFD"},
        {"cut by ascii", "\xE2\x82Z", kUtfSourceIllegal, u"\uFFFDZ"},
        {"FF byte", "\xFF", kUtfSourceIllegal, u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", kUtfSourceIllegal, std::u16string(1, 0xD800)},
    };
    for (const auto& c : cases) {
        // Two spare units beyond the source length cover the worst case of one unit per byte.
        std::u16string out(c.src.size() + 2, u'\0');
        const char* s = c.src.data();
        char16_t* t = out.data();
        EXPECT_EQ(Utf8ToUtf16(&s, c.src.data() + c.src.size(), &t, out.data() + out.size(),
                              kUtfStrict), c.strictRc) << c.name;
        // SysUtf8ToUtf16 is the lenient whole-string form, and SysIsValidUtf8 must agree with
        // strict success.
        EXPECT_EQ(SysUtf8ToUtf16(c.src), c.lenient) << c.name;
        EXPECT_EQ(SysIsValidUtf8(c.src), c.strictRc == kUtfOk) << c.name;
    }
}

TEST(ZqUtf, Utf8ToUtf16StopsBeforeAPairThatDoesNotFit)
{
    // 'a' fits in the two-unit buffer, but the pair after it needs two more units, so the call
    // stops after one byte and one unit instead of writing half a pair.
    std::string src = "a\xF0\x9F\x98\x80";
    std::u16string out(2, u'\0');
    const char* s = src.data();
    char16_t* t = out.data();
    EXPECT_EQ(Utf8ToUtf16(&s, src.data() + src.size(), &t, out.data() + 2, kUtfStrict),
              kUtfTargetExhausted);
    EXPECT_EQ(s - src.data(), 1);
    EXPECT_EQ(t - out.data(), 1);
}

TEST(ZqUtf, EveryScalarValueSurvivesStrictRoundTrip)
{
    std::u16string all;
    // Builds every code point except the surrogate range, splitting values above 0xFFFF into the
    // standard high and low surrogates.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all += static_cast<char16_t>(cp);
        } else {
            all += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    // Three bytes per unit bound the output, because a BMP character needs at most three bytes and
    // a four-byte form takes two units.
    std::string utf8(all.size() * 3, '\0');
    const char16_t* s = all.data();
    char* t = utf8.data();
    ASSERT_EQ(Utf16ToUtf8(&s, all.data() + all.size(), &t, utf8.data() + utf8.size(), kUtfStrict), kUtfOk);
    utf8.resize(static_cast<std::size_t>(t - utf8.data()));
    // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte forms.
    EXPECT_EQ(utf8.size(), 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
    EXPECT_TRUE(SysIsValidUtf8(utf8));

    // back has exactly as many units as the original, so a correct decode fills it exactly.
    std::u16string back(all.size(), u'\0');
    const char* u = utf8.data();
    char16_t* w = back.data();
    ASSERT_EQ(Utf8ToUtf16(&u, utf8.data() + utf8.size(), &w, back.data() + back.size(), kUtfStrict), kUtfOk);
    back.resize(static_cast<std::size_t>(w - back.data()));
    EXPECT_EQ(back, all);
}

TEST(ZqUtf, LenientRoundTripKeepsUnpairedSurrogates)
{
    // Lenient encoding writes each unpaired surrogate as its own three-byte form, and lenient
    // decoding reads it back, so these texts survive where a strict pass would fail.
    const std::u16string texts[] = {
        std::u16string{u'a', 0xD800, u'b'},
        std::u16string{0xDC00, 0xD800},     // reversed pair stays two units
        std::u16string{u'x', 0xDBFF},       // high surrogate at the very end
        u"plain \U0001F600 text",
    };
    for (const auto& t : texts) {
        std::string u8 = SysUtf16ToUtf8(t);
        EXPECT_EQ(SysUtf8ToUtf16(u8), t) << Hex(u8);
    }
    // A null pointer of either kind converts to an empty string.
    EXPECT_EQ(SysUtf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(SysUtf8ToUtf16(static_cast<const char*>(nullptr)), u"");
}

TEST(ZqUtf, NarrowingFoldsAccentsAndReplacesWhatHasNoByte)
{
    struct Case {
        std::u16string wide;
        std::string narrow;
    };
    // Narrowing maps accented Latin-1 letters to their base letter and keeps other Latin-1 letters
    // as their byte. Units 0xFF80..0xFFFF map back to the byte they widen from, and anything else
    // becomes '?'; for example 0xFF7F gives '?' while 0xFF80 gives 0x80.
    const Case cases[] = {
        {u"Cr\u00E8me Br\u00FBl\u00E9e", "Creme Brulee"},
        {u"\u00E0\u00C5\u00C7\u00D1\u00DD\u00FF\u00FD", "aACNYyy"},
        // Letters without a base letter keep their Latin-1 byte.
        {u"\u00DF\u00C6\u00D0\u00D7\u00D8\u00DE\u00E6\u00F0\u00F7\u00F8\u00FE",
         "\xDF\xC6\xD0\xD7\xD8\xDE\xE6\xF0\xF7\xF8\xFE"},
        // Regression: keeping the low byte turned U+4E2C..U+4E2D into ',' and '-' inside
        // logger sentences; anything without a byte of its own is now '?'.
        {u"\u4E2C\u4E2D\u0100\u20AC\uFF7F", "?????"},
        // Widened bytes come back as themselves.
        {u"\uFF80\uFFE9\uFFFF", "\x80\xE9\xFF"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        // The Static form and the std::u16string form must agree on every row.
        EXPECT_EQ(SysWcsToStrStatic(c.wide.c_str()), c.narrow);
        EXPECT_EQ(SysWcsToStr(c.wide), c.narrow);
    }
    EXPECT_EQ(SysWcsToStrStatic(nullptr), "");
}

TEST(ZqUtf, EveryByteSurvivesWideningAndNarrowing)
{
    std::string bytes;
    // Only bytes 1..255 are used, because the Static form takes a terminated text.
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    std::u16string wide = SysStrToWcsStatic(bytes.c_str());
    ASSERT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide[0x41 - 1], u'A');
    // Bytes from 0x80 up widen by sign extension to 0xFF80..0xFFFF, and narrowing maps them back,
    // so the round trip is exact.
    EXPECT_EQ(wide[0xE9 - 1], char16_t(0xFFE9));
    EXPECT_EQ(wide[0x80 - 1], char16_t(0xFF80));
    EXPECT_EQ(SysWcsToStrStatic(wide.c_str()), bytes);
    EXPECT_EQ(SysStrToWcsStatic(nullptr), u"");
    // The string_view form takes an explicit length, so the embedded zero is kept.
    EXPECT_EQ(SysStrToWcs(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(ZqUtf, CharConversionsTakeTextsOfAnyLengthFromSeveralThreads)
{
    // These used to share one 1024-unit static buffer.
    auto work = [](char fill, bool* ok) {
        // Each thread converts its own fill character 200 times; if the two threads shared
        // storage, one would see the other's fill or a wrong length.
        std::string text(5000, fill);
        // The loop stops early once a mismatch has been seen.
        for (int i = 0; i < 200 && *ok; ++i) {
            std::u16string w = SysStrToWcsStatic(text.c_str());
            *ok = w.size() == 5000 && w[4999] == static_cast<char16_t>(fill) &&
                  SysWcsToStrStatic(w.c_str()) == text;
        }
    };
    bool ok1 = true, ok2 = true;
    std::thread t1(work, 'x', &ok1);
    std::thread t2(work, 'y', &ok2);
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
