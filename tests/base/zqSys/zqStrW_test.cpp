// zqStrW_test.cpp: tests of the wide string: construction and ownership, the index
// rules of GetAt/Mid/Find, Replace, Tokenize with the caller-owned token array, trimming
// and the HTML/script rewrites. Formatting is tested in zqFormat_test.cpp.
#include "base/zqSys/zqStrW_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/base/zqSys/zqStrPrint.h"

namespace {

// Turns a UTF-16 test text into UTF-8 so that failure messages can stream it as narrow text.
std::string U8(const char16_t* s) { return SysUtf16ToUtf8(s); }

// Runs Tokenize and turns the owned array into a vector (freeing the array).
std::vector<std::u16string> Tokens(const zqStrW_C& s, const char16_t* delims, int32_t* count)
{
    // Starts null so that, when Tokenize writes nothing because there is nothing to split, the
    // helper returns an empty vector instead of reading an unset pointer.
    char16_t** arr = nullptr;
    *count = s.Tokenize(delims, &arr);
    std::vector<std::u16string> out;
    // A null array means no tokens were made; *count still holds whatever Tokenize returned, and
    // the callers check that separately.
    if (!arr) return out;
    for (int32_t i = 0; i < *count; ++i) out.emplace_back(arr[i]);
    // The array must carry a null entry after the last token, so it can be walked without the
    // count.
    EXPECT_EQ(arr[*count], nullptr);
    // FreeTokens takes the array's address so it can release the array and then null the caller's
    // pointer, which the next line checks.
    zqStrW_C::FreeTokens(&arr);
    EXPECT_EQ(arr, nullptr);
    return out;
}

} // namespace

// There are three ways to get an empty string here: default construction, a null text, and
// assigning an empty text over a non-empty one. All three must end on the same shared empty
// buffer, never on a null pointer.
TEST(ZqStrW, EmptyStringsShareOneEmptyText)
{
    zqStrW_C a;
    zqStrW_C b(static_cast<const char16_t*>(nullptr));
    zqStrW_C c(u"x");
    c.AssignText(u"");
    for (const zqStrW_C* s : {&a, &b, &c}) {
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_EQ(s->GetText(), a.GetText());
        EXPECT_EQ(s->GetText()[0], 0);
    }
    c.AssignText(u"y");
    // Empty after holding text must also go back to the shared empty buffer, so comparing GetText
    // pointers is enough to check it.
    c.Empty();
    EXPECT_EQ(c.GetText(), a.GetText());
}

TEST(ZqStrW, CopiesAreDeep)
{
    zqStrW_C a(u"track 1");
    zqStrW_C b(a);
    b.AppendChar(u'!');
    EXPECT_EQ(a, u"track 1");
    EXPECT_EQ(b, u"track 1!");
    // Different buffers prove that the copy constructor duplicated the units rather than sharing
    // them.
    EXPECT_NE(a.GetText(), b.GetText());
    a = b;
    a.AssignStr(a);  // self-assignment does nothing
    EXPECT_EQ(a, u"track 1!");
    zqStrW_C moved(std::move(a));
    EXPECT_EQ(moved, u"track 1!");
}

TEST(ZqStrW, CharTextIsWidenedBySignExtension)
{
    // The char constructor widens each byte as a signed char: 0xE9 is -23, which becomes 0xFFE9
    // and not U+00E9. It is therefore no Latin-1 or UTF-8 decoder; FromUtf8 and ToUtf8 are the
    // converting pair.
    zqStrW_C s("caf\xE9");
    ASSERT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetAt(3), char16_t(0xFFE9));
    EXPECT_EQ(zqStrW_C(static_cast<const char*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(zqStrW_C::FromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"), u"caf\u00E9 \U0001F600");
    EXPECT_EQ(zqStrW_C(u"\U0001F600").ToUtf8(), "\xF0\x9F\x98\x80");
}

TEST(ZqStrW, GetAtClampsTheIndex)
{
    zqStrW_C s(u"abc");
    // GetAt pins an out-of-range index to the first or last unit instead of failing; only an empty
    // string yields 0.
    EXPECT_EQ(s.GetAt(-5), u'a');
    EXPECT_EQ(s.GetAt(1), u'b');
    EXPECT_EQ(s.GetAt(99), u'c');
    EXPECT_EQ(zqStrW_C().GetAt(0), 0);
}

TEST(ZqStrW, MidAndFindFollowTheIndexRules)
{
    zqStrW_C s(u"abc");
    struct MidCase { int32_t start, count; const char16_t* want; };
    // A negative start is taken as 0, a start at or past the length gives an empty result, and a
    // count of 0 or below means up to the end. For example, {2,0} on "abc" gives "c" and {-3,2}
    // gives "ab".
    const MidCase mids[] = {
        {2, 0, u"c"}, {5, 1, u""}, {-3, 2, u"ab"}, {1, 10, u"bc"}, {3, 1, u""}, {0, -1, u"abc"},
        {1, 1, u"b"},
    };
    for (const auto& m : mids)
        EXPECT_EQ(s.Mid(m.start, m.count), m.want) << m.start << "," << m.count;

    zqStrW_C t(u"abcabc");
    struct FindCase { const char16_t* what; int32_t start; int32_t want; };
    // A negative start counts as 0, and an empty or null needle never matches. A start at or past
    // the length returns -1. The result is an index into the whole string, so "bc" searched from 2
    // in "abcabc" gives 4.
    const FindCase finds[] = {
        {u"b", -4, 1}, {u"", 0, -1}, {nullptr, 0, -1}, {u"c", 7, -1}, {u"c", 6, -1},
        {u"bc", 2, 4}, {u"abcd", 0, -1}, {u"c", 5, 5},
    };
    for (const auto& f : finds) EXPECT_EQ(t.Find(f.what, f.start), f.want);
    EXPECT_EQ(zqStrW_C().Find(u"a", 0), -1);
}

TEST(ZqStrW, AppendsIgnoreNullAndZero)
{
    zqStrW_C s;
    // Null, an empty text and the zero unit are all no-ops, so none of them changes the length.
    s.AppendText(nullptr);
    s.AppendText(u"");
    s.AppendChar(0);
    EXPECT_EQ(s.GetLength(), 0);
    s.AppendText(u"ab");
    s.AppendChar(u'c');
    s.AppendStr(zqStrW_C(u"de"));
    // Self-append must use the text as it stood before the call, so "abcde" becomes exactly
    // "abcdeabcde".
    s.AppendStr(s);  // appending a string to itself doubles it
    EXPECT_EQ(s, u"abcdeabcde");
    s.AssignText(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(ZqStrW, ManyAppendsKeepEveryUnit)
{
    zqStrW_C s;
    std::u16string ref;
    // 20000 single-unit appends make the buffer grow many times; comparing against std::u16string
    // catches any unit lost or duplicated when it grows.
    for (int i = 0; i < 20000; ++i) {
        char16_t c = static_cast<char16_t>(u'a' + i % 26);
        s.AppendChar(c);
        ref += c;
    }
    EXPECT_EQ(s.View(), ref);
}

TEST(ZqStrW, ReplaceMatchesLeftToRightWithoutOverlap)
{
    struct Case { const char16_t* text; const char16_t* find; const char16_t* with; const char16_t* want; };
    // Matches are found left to right, and each search resumes after the replaced span, so "aaaa"
    // with "aa" gives two matches, not three overlapping ones. A null or empty find text changes
    // nothing, while a null replacement acts as empty and deletes each match.
    const Case cases[] = {
        {u"aaaa", u"aa", u"b", u"bb"},
        {u"abca", u"a", u"xy", u"xybcxy"},
        {u"abc", u"abc", u"", u""},
        {u"abc", u"abc", nullptr, u""},
        {u"abc", u"", u"x", u"abc"},
        {u"abc", nullptr, u"x", u"abc"},
        {u"abc", u"z", u"x", u"abc"},
        {u"a.b.c", u".", u"\\.", u"a\\.b\\.c"},
        {u"aaa", u"a", u"aa", u"aaaaaa"},  // the replacement is never searched again
    };
    for (const auto& c : cases) {
        zqStrW_C s(c.text);
        s.Replace(c.find, c.with);
        EXPECT_EQ(s, c.want) << U8(c.text);
    }
}

TEST(ZqStrW, TokenizeGivesNoEmptyTokens)
{
    struct Case { const char16_t* text; const char16_t* delims; std::vector<std::u16string> want; };
    // Runs of delimiters collapse, and leading or trailing delimiters yield no token. Every unit
    // in the delimiter set splits, so "; " splits on both ';' and ' '.
    const Case cases[] = {
        {u",a,,b,", u",", {u"a", u"b"}},
        {u",,,", u",", {}},
        {u"12.5;3 4", u"; ", {u"12.5", u"3", u"4"}},
        {u"one", u",", {u"one"}},
    };
    for (const auto& c : cases) {
        // Starting at -1 proves that Tokens stored Tokenize's count, including a count of 0.
        int32_t n = -1;
        EXPECT_EQ(Tokens(zqStrW_C(c.text), c.delims, &n), c.want) << U8(c.text);
        EXPECT_EQ(n, static_cast<int32_t>(c.want.size()));
    }
}

TEST(ZqStrW, TokenizeWithNothingToSplitLeavesTheArrayPointer)
{
    // arr points at a local array so that a Tokenize call that writes nothing shows as arr still
    // equal to sentinel.
    char16_t* sentinel[1] = {nullptr};
    char16_t** arr = sentinel;
    EXPECT_EQ(zqStrW_C().Tokenize(u",", &arr), 0);
    EXPECT_EQ(arr, sentinel);
    EXPECT_EQ(zqStrW_C(u"a,b").Tokenize(u"", &arr), 0);
    EXPECT_EQ(zqStrW_C(u"a,b").Tokenize(nullptr, &arr), 0);
    EXPECT_EQ(arr, sentinel);
    char16_t** none = nullptr;
    // FreeTokens must return quietly both for a null array and for a null address.
    zqStrW_C::FreeTokens(&none);  // a null array is ignored
    zqStrW_C::FreeTokens(nullptr);
}

TEST(ZqStrW, TokenizeHasNoTokenCap)
{
    zqStrW_C s;
    // 5000 "t," pairs plus "last" give 5001 tokens, so a fixed-size token table would be caught.
    for (int i = 0; i < 5000; ++i) {
        s.AppendText(u"t");
        s.AppendChar(u',');
    }
    s.AppendText(u"last");
    int32_t n = 0;
    std::vector<std::u16string> t = Tokens(s, u",", &n);
    ASSERT_EQ(n, 5001);
    EXPECT_EQ(t.back(), u"last");
}

TEST(ZqStrW, TrimRemovesTheGivenUnit)
{
    // Only the given unit is removed, so trimming '\t' keeps the inner space of "\t a\t".
    struct Case { const char16_t* text; char16_t c; int side; const char16_t* want; };  // side: 0 both, 1 left, 2 right
    const Case cases[] = {
        {u"xxx", u'x', 2, u""},
        {u"xxx", u'x', 1, u""},
        {u"  a ", u' ', 1, u"a "},
        {u"  a ", u' ', 2, u"  a"},
        {u"  a ", u' ', 0, u"a"},
        {u"a", u' ', 0, u"a"},
        {u"", u' ', 0, u""},
        {u"\t a\t", u'\t', 0, u" a"},
    };
    for (const auto& c : cases) {
        zqStrW_C s(c.text);
        if (c.side == 0) s.Trim(c.c);
        else if (c.side == 1) s.TrimLeft(c.c);
        else s.TrimRight(c.c);
        EXPECT_EQ(s, c.want) << U8(c.text) << " side " << c.side;
    }
}

TEST(ZqStrW, HtmlEncodeAndStripTagsRewriteMarkup)
{
    struct Case { const char16_t* text; const char16_t* encoded; const char16_t* stripped; };
    // HtmlEncode escapes only '<' and '>' and turns "\r\n" into "<br />", leaving '&' and quotes
    // alone. StripTags replaces each complete tag and each stray '>' with "\r\n". A '<' with no
    // '>' anywhere in the text is kept, but in "x>y<z" the unclosed tail after the earlier '>' is
    // dropped.
    const Case cases[] = {
        {u"a<b>\r\nc", u"a&lt;b&gt;<br />c", u"a\r\n\r\nc"},
        {u"a & b \"q\"", u"a & b \"q\"", u"a & b \"q\""},
        {u"<b>x</b>y", u"&lt;b&gt;x&lt;/b&gt;y", u"\r\nx\r\ny"},
        {u"a<b", u"a&lt;b", u"a<b"},          // no '>': a lone '<' stays
        {u"1 > 0", u"1 &gt; 0", u"1 \r\n 0"},  // a '>' outside a tag becomes a line end
        {u"ok<i", u"ok&lt;i", u"ok<i"},
        {u"x>y<z", u"x&gt;y&lt;z", u"x\r\ny"}, // an unclosed tag drops the rest
    };
    for (const auto& c : cases) {
        // Both return the new length, or 0 when the text needed no change.
        zqStrW_C e(c.text);
        int32_t n = e.HtmlEncode();
        EXPECT_EQ(e, c.encoded) << U8(c.text);
        // Whether the result equals the input decides which of the two return values is expected.
        EXPECT_EQ(n, e == c.text ? 0 : e.GetLength()) << U8(c.text);
        zqStrW_C s(c.text);
        n = s.StripTags();
        EXPECT_EQ(s, c.stripped) << U8(c.text);
        EXPECT_EQ(n, s == c.text ? 0 : s.GetLength()) << U8(c.text);
    }
}

TEST(ZqStrW, EscapeForScriptMakesAQuotedLiteral)
{
    struct Case { const char16_t* text; const char16_t* want; bool escaped = true; };
    // escaped defaults to true, so only the rows that come back unchanged spell out false.
    // Trailing CR and LF units are cut without counting as an escape, which is why "end\r\n"
    // expects 0 although the text shrank.
    const Case cases[] = {
        {u"it's\r\n", u"it\\'s"},
        {u"a\n\r", u"a\\n"},              // only the trailing CR goes; the LF is escaped
        {u"tab\there \"q\" back\\slash", u"tab\\there \\\"q\\\" back\\\\slash"},
        {u"plain", u"plain", false},
        {u"\n\n", u"", false},
        {u"end\r\n", u"end", false},
        // A name can never close the script element or break the literal's line.
        {u"</script><script>alert(1)", u"\\u003C/script>\\u003Cscript>alert(1)"},
        {u"a\u2028b\u2029", u"a\\u2028b\\u2029"},
    };
    for (const auto& c : cases) {
        zqStrW_C s(c.text);
        int32_t n = s.EscapeForScript();
        EXPECT_EQ(s, c.want) << U8(c.text);
        // The new length is returned only when an escape was actually written; trimming alone
        // still returns 0.
        EXPECT_EQ(n, c.escaped ? s.GetLength() : 0) << U8(c.text);
    }
}

TEST(ZqStrW, ToIntReadsTheLeadingNumber)
{
    // ToInt reads an optional sign and digits from the very first unit, so a leading space already
    // stops it and gives 0.
    EXPECT_EQ(zqStrW_C(u"-17 km").ToInt(), -17);
    EXPECT_EQ(zqStrW_C(u" 5").ToInt(), 0);
    EXPECT_EQ(zqStrW_C().ToInt(), 0);
}
