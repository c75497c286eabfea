// zqStrA_test.cpp: tests of the narrow string: the piece constructor used on logger
// sentences, the buffer/no-buffer distinction, trimming that keeps UTF-8 and Latin-1
// letters, narrowing from wide text, and formatting of sentence texts.
#include "base/zqSys/zqStrA_C.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "base/zqSys/zqStrW_C.h"
#include "tests/base/zqSys/zqStrPrint.h"

// A start below 0 counts from 0 (-2 gives "PMTK"), a count past the end takes what remains, and a
// negative count or a null text gives the empty string.
TEST(ZqStrA, PieceConstructorCutsSentenceFields)
{
    struct Case { const char* text; int32_t start, count; const char* want; };
    const Case cases[] = {
        {"PMTK001,1", 4, 3, "001"},
        {"PMTK001,1", 9, 2, ""},
        {"PMTK001,1", 7, 10, ",1"},
        {"PMTK001,1", 0, 0, ""},     // unlike Mid, a count of 0 gives nothing
        {"PMTK001,1", 2, -1, ""},
        {"PMTK001,1", -2, 4, "PMTK"},
        {nullptr, 0, 3, ""},
    };
    for (const auto& c : cases) {
        zqStrA_C s(c.text, c.start, c.count);
        EXPECT_EQ(s, c.want) << (c.text ? c.text : "null") << " " << c.start << "," << c.count;
        // The stored length is checked as well as the compared text.
        EXPECT_EQ(s.GetLength(), static_cast<int32_t>(std::string(c.want).size()));
    }
}

TEST(ZqStrA, MidCountZeroTakesTheRest)
{
    zqStrA_C s("PMTK001,1");
    // Mid treats count 0 as "to the end", clamps a negative start to 0, and gives empty text from
    // a start equal to the length (9).
    EXPECT_EQ(s.Mid(4, 0), "001,1");
    EXPECT_EQ(s.Mid(-1, 4), "PMTK");
    EXPECT_EQ(s.Mid(9, 1), "");
    EXPECT_EQ(s.Mid(7, 99), ",1");
}

TEST(ZqStrA, GetBufferIsNullExactlyWhenEmpty)
{
    zqStrA_C none;
    // An empty string holds no buffer: GetBuffer is null while GetText still gives "".
    EXPECT_EQ(none.GetBuffer(), nullptr);
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_STREQ(none.GetText(), "");
    // Construction from "" also leaves no buffer, as do Empty and a Trim down to nothing.
    EXPECT_EQ(zqStrA_C("").GetBuffer(), nullptr);
    zqStrA_C s("$PMTK");
    ASSERT_NE(s.GetBuffer(), nullptr);
    s.GetBuffer()[0] = '!';  // the buffer is the string's own storage
    EXPECT_EQ(s, "!PMTK");
    s.Empty();
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    zqStrA_C blanks("  ");
    blanks.Trim();
    EXPECT_EQ(blanks.GetBuffer(), nullptr);
}

TEST(ZqStrA, FindAndGetAtFollowTheWideRules)
{
    zqStrA_C s("$GPRMC,1*3A");
    EXPECT_EQ(s.Find("*", 0), 8);
    EXPECT_EQ(s.Find("$", 1), -1);
    // A negative start counts from 0; an empty or null needle, or a start at the length (11),
    // finds nothing.
    EXPECT_EQ(s.Find("G", -9), 1);
    EXPECT_EQ(s.Find("", 0), -1);
    EXPECT_EQ(s.Find(nullptr, 0), -1);
    EXPECT_EQ(s.Find("A", 11), -1);
    // GetAt clamps the index: -1 reads the first byte, 100 the last, and an empty string gives 0.
    EXPECT_EQ(s.GetAt(-1), '$');
    EXPECT_EQ(s.GetAt(100), 'A');
    EXPECT_EQ(zqStrA_C().GetAt(0), 0);
}

TEST(ZqStrA, TrimTakesControlBytesAndBlanksOnly)
{
    struct Case { std::string text; std::string both, left, right; };
    // The cases show NUL, tab, CR, LF and space removed from the ends, while 0x7F and every byte
    // from 0x80 stay, so UTF-8 and Latin-1 letters at an end are kept.
    const Case cases[] = {
        {"\tA\r\n", "A", "A\r\n", "\tA"},
        {"   ", "", "", ""},
        {std::string("\0x\0", 3), "x", std::string("x\0", 2), std::string("\0x", 2)},
        // Regression: bytes 0x80..0xFF used to count as control bytes and cut letters.
        {"caf\xE9", "caf\xE9", "caf\xE9", "caf\xE9"},
        {" caf\xC3\xA9 ", "caf\xC3\xA9", "caf\xC3\xA9 ", " caf\xC3\xA9"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\x7F!", "\x7F!", "\x7F!", "\x7F!"},
    };
    for (const auto& c : cases) {
        // Three copies, so each trim direction starts from the same text.
        zqStrA_C b(c.text), l(c.text), r(c.text);
        b.Trim();
        l.TrimLeft();
        r.TrimRight();
        EXPECT_EQ(b.View(), c.both);
        EXPECT_EQ(l.View(), c.left);
        EXPECT_EQ(r.View(), c.right);
    }
}

TEST(ZqStrA, AssignAndAppend)
{
    zqStrA_C s;
    s.AppendText(nullptr);
    s.AppendText("");
    // Appending null or "" to an empty string still leaves it without a buffer.
    EXPECT_EQ(s.GetBuffer(), nullptr);
    s.AssignText("PMTK");
    s.AppendText("182");
    s.AppendStr(zqStrA_C(","));
    // Appending the string to itself doubles "PMTK182," although source and target share storage.
    s.AppendStr(s);
    EXPECT_EQ(s, "PMTK182,PMTK182,");
    zqStrA_C copy(s);
    // Self-assignment keeps the text, and the copy's later append leaves s unchanged.
    copy.AssignStr(copy);
    copy.AppendText("x");
    EXPECT_EQ(s, "PMTK182,PMTK182,");
    EXPECT_EQ(copy, "PMTK182,PMTK182,x");
    s.AssignText(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    // AppendBytes takes an explicit length, so the embedded NUL stays and the length is 3.
    s.AppendBytes(std::string_view("a\0b", 3));
    EXPECT_EQ(s.GetLength(), 3);
}

TEST(ZqStrA, ToIntIsTheCLibrarysDecimalReading)
{
    // Leading blanks and a sign are read, reading stops at the first non-digit, an overflow clamps
    // to INT_MAX, and text without a leading number gives 0.
    EXPECT_EQ(zqStrA_C(" -12x").ToInt(), -12);
    EXPECT_EQ(zqStrA_C("+3").ToInt(), 3);
    EXPECT_EQ(zqStrA_C("99999999999").ToInt(), INT_MAX);
    EXPECT_EQ(zqStrA_C().ToInt(), 0);
    EXPECT_EQ(zqStrA_C("x1").ToInt(), 0);
}

TEST(ZqStrA, WideTextIsNarrowedWithAccentFolding)
{
    EXPECT_EQ(zqStrA_C(u"Cr\u00E8me Br\u00FBl\u00E9e"), "Creme Brulee");
    EXPECT_EQ(zqStrA_C(u"\u4E2D\u6587,1"), "??,1");  // never ',' '*' or '$' from a CJK unit
    EXPECT_EQ(zqStrA_C(static_cast<const char16_t*>(nullptr)).GetBuffer(), nullptr);
    // Bytes survive widening into zqStrW_C and narrowing back.
    std::string all;
    // Bytes 1 to 255 only; a 0 would end the C text handed to zqStrW_C.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    zqStrW_C wide(all.c_str());
    EXPECT_EQ(zqStrA_C(wide.GetText()).View(), all);
    // A long text is not cut at 1024 units.
    std::u16string big(3000, u'\u00E9');
    EXPECT_EQ(zqStrA_C(big.c_str()).View(), std::string(3000, 'e'));
}

TEST(ZqStrA, FormatBuildsSentences)
{
    zqStrA_C s;
    // The return is the new length: "PMTK182,5" is 9 bytes.
    EXPECT_EQ(s.Format("%s%d,%d", "PMTK", 182, 5), 9);
    EXPECT_EQ(s, "PMTK182,5");
    EXPECT_EQ(s.Format("$%s*%02X\r\n", zqStrA_C("PMTK000"), 0x32), 13);
    EXPECT_EQ(s, "$PMTK000*32\r\n");
    EXPECT_EQ(s.Format("%s%d,%d,%X,%X", "PMTK182,", 7, 2, 0x1F0000u, 0x800u), 22);
    EXPECT_EQ(s, "PMTK182,7,2,1F0000,800");
    // %ls and %lc narrow with the same accent folding as the constructor: è becomes e and the CJK
    // unit '?', so "Creme?|e|x" is 10 bytes.
    EXPECT_EQ(s.Format("%ls|%lc|%c", u"Cr\u00E8me\u4E2D", 0x00E9, 'x'), 10);
    EXPECT_EQ(s, "Creme?|e|x");
    EXPECT_EQ(s.Format("%s", u"wide"), -1);  // a narrow %s takes char text only
    // The refused call leaves the string empty.
    EXPECT_EQ(s.GetLength(), 0);
    // The narrow budget matches the wide one: text by its length (2), an integer 32, a float 128.
    EXPECT_EQ(zqStrA_C::FormatLength("%s%d", "ab", 1), 2 + 32);
    EXPECT_EQ(zqStrA_C::FormatLength("%G", 1.0), 128);
}
