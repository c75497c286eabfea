// CStdioFileEx_test.cpp: the Unicode-or-code-page text file: bytes written in each mode,
// the mark probe on opening, line reading, and the code-page helpers.
#include "base/doDI/CStdioFileEx.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/support/ZvTest.h"

namespace {

// Turns the temporary path's UTF-8 bytes into the UTF-16 form the file API takes, so that
// non-ASCII paths arrive unchanged.
std::u16string U16(const std::filesystem::path& p)
{
    return SysUtf8ToUtf16(p.string());
}

// The Unicode mode writes UTF-16 behind a mark. The text mode converts through whatever code page
// UseCodePage chooses after opening.
constexpr unsigned kUnicodeWrite =
    CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeWriteUnicode;
constexpr unsigned kTextRead = CStdioFileEx::modeRead | CStdioFileEx::typeText;
constexpr unsigned kTextWrite =
    CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeText;

// Collects lines until ReadString returns false. An empty line still counts, because only the
// return value ends the loop.
std::vector<std::u16string> ReadLines(CStdioFileEx& f)
{
    std::vector<std::u16string> lines;
    zqStrW_C line;
    while (f.ReadString(line))
        lines.emplace_back(line.View());
    return lines;
}

TEST(CStdioFileEx, UnicodeWriteGivesOneMarkAndBareLineFeeds)
{
    zvtest::TempDir dir;
    const auto path = dir / "u.txt";
    {
        CStdioFileEx f(U16(path).c_str(), kUnicodeWrite);
        ASSERT_TRUE(f.IsOpen());
        EXPECT_TRUE(f.WriteString(u"a"));
        EXPECT_TRUE(f.WriteString(u"b\n"));
        EXPECT_TRUE(f.WriteString(u"\U0001F600"));
    }
    // Twelve bytes in all: the two-byte mark once across three writes, then 'a', 'b' and the line
    // feed as two-byte units with no CR added, then the emoji as a surrogate pair.
    EXPECT_EQ(zvtest::ReadFileBytes(path),
              std::string("\xFF\xFE" "a\0b\0\n\0\x3D\xD8\x00\xDE", 12));
}

struct CodePageCase {
    const char* name;
    int codePage;
    std::u16string text;
    std::string bytes;
};

TEST(CStdioFileEx, MultibyteWriteConvertsToTheCodePage)
{
    // Each case gets its own file. In Cp1252Missing, three unmapped characters, the last of them a
    // surrogate pair, come out as three '#'. So a pair is replaced as one character. In the accent
    // case, a letter followed by a combining mark is written as one precomposed byte.
    const CodePageCase cases[] = {
        {"Empty", 1252, u"", ""},
        {"Cp1252Euro", 1252, u"a\u20AC\n", "a\x80\n"},
        {"Cp1252Missing", 1252, u"x\u0101\u4E2D\U0001F600y", "x###y"},
        {"Cp1252ComposesAccent", 1252, u"e\u0301", "\xE9"},
        {"Cp1251", 1251, u"\u0416", "\xC6"},
        {"Utf8", 65001, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {"Utf8LoneSurrogate", 65001, std::u16string{u'a', 0xD800}, "a\xEF\xBF\xBD"},
        {"Latin2", 28592, u"\u0141", "\xA3"},
    };
    zvtest::TempDir dir;
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        CStdioFileEx f;
        ASSERT_TRUE(f.Open(U16(path).c_str(), kTextWrite));
        f.UseCodePage(c.codePage);
        EXPECT_TRUE(f.WriteString(c.text.c_str()));
        f.Close();
        EXPECT_EQ(zvtest::ReadFileBytes(path), c.bytes);
    }
}

TEST(CStdioFileEx, TextReadOfMarkedFileReadsUtf16LinesWithoutTheMark)
{
    zvtest::TempDir dir;
    const auto path = dir / "marked.txt";
    zvtest::WriteFileBytes(path, std::string("\xFF\xFE" "a\0b\0\r\0\n\0\xE9\0\n\0c\0", 16));

    CStdioFileEx f;
    ASSERT_TRUE(f.Open(U16(path).c_str(), kTextRead));
    EXPECT_TRUE(f.IsUnicode());
    // Finding the mark clears typeText and sets typeBinary in the reported open flags.
    EXPECT_EQ(f.GetOpenFlags() & CStdioFileEx::typeText, 0u);
    EXPECT_NE(f.GetOpenFlags() & CStdioFileEx::typeBinary, 0u);
    // The 14 bytes after the mark make seven two-byte units; the mark itself is not counted.
    EXPECT_EQ(f.CountChars(), 7);
    // The CR LF after "ab" is removed whole, and each bare line feed ends the next line.
    EXPECT_EQ(ReadLines(f), (std::vector<std::u16string>{u"ab", u"\u00E9", u"c"}));
    f.Close();

    // Opened for writing the same file is not probed.
    CStdioFileEx w;
    ASSERT_TRUE(w.Open(U16(path).c_str(), CStdioFileEx::modeWrite | CStdioFileEx::typeText));
    EXPECT_FALSE(w.IsUnicode());
}

TEST(CStdioFileEx, MultibyteLinesLoseOneLineEnd)
{
    zvtest::TempDir dir;
    const auto path = dir / "mb.txt";
    zvtest::WriteFileBytes(path, "abc\r\n\nx\r\r\nlong\xE9tail");
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(U16(path).c_str(), kTextRead));
    f.UseCodePage(1252);
    EXPECT_FALSE(f.IsUnicode());
    // Nineteen is the byte count, 5 + 1 + 4 + 4 + 1 + 4, since code page 1252 maps each byte to
    // one character.
    EXPECT_EQ(f.CountChars(), 19);
    // Only one line end is stripped per line, so "x\r\r\n" keeps one CR. The last line is returned
    // even with no line feed.
    EXPECT_EQ(ReadLines(f),
              (std::vector<std::u16string>{u"abc", u"", u"x\r", u"long\u00E9tail"}));
    zqStrW_C line(u"kept");
    // Past the end, ReadString still returns false even when a non-empty line is passed in.
    EXPECT_FALSE(f.ReadString(line));
}

TEST(CStdioFileEx, Utf8LinesLongerThanAReadBlockComeBackWhole)
{
    zvtest::TempDir dir;
    const auto path = dir / "long.txt";
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "\xE2\x82\xAC";  // a euro sign straddles every read block
    zvtest::WriteFileBytes(path, text + "\nend\n");
    // The first line is 120000 bytes and must come back as one line of 40000 units.
    CStdioFileEx f(U16(path).c_str(), kTextRead);
    f.UseCodePage(65001);
    const auto lines = ReadLines(f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::u16string(40000, u'\u20AC'));
    EXPECT_EQ(lines[1], u"end");
}

TEST(CStdioFileEx, FailuresAreReturnValues)
{
    zvtest::TempDir dir;
    CStdioFileEx f;
    EXPECT_FALSE(f.Open(U16(dir / "missing.txt").c_str(), kTextRead));
    EXPECT_FALSE(f.IsOpen());
    // With nothing open, writing and reading fail and CountChars gives zero, without aborting.
    EXPECT_FALSE(f.WriteString(u"x"));
    zqStrW_C line;
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_EQ(f.CountChars(), 0);
    EXPECT_FALSE(f.Open(U16(dir / "no" / "dir.txt").c_str(), kUnicodeWrite));

    ASSERT_TRUE(f.Open(U16(dir / "a.txt").c_str(), kUnicodeWrite));
    // A second Open on an open object is refused and keeps the first file, which the following
    // Flush shows is still usable.
    EXPECT_FALSE(f.Open(U16(dir / "b.txt").c_str(), kUnicodeWrite));  // already open
    EXPECT_TRUE(f.Flush());

    // /dev/full opens normally but fails every write for lack of space, so WriteString must report
    // that failure.
    CStdioFileEx full(u"/dev/full", CStdioFileEx::modeWrite);
    ASSERT_TRUE(full.IsOpen());
    EXPECT_FALSE(full.WriteString(u"lost"));
}

TEST(CStdioFileEx, LocaleCodePageFollowsTheEnvironment)
{
    // LC_ALL is restored afterwards, and a failed EXPECT does not return early, so later tests see
    // the original locale.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(CStdioFileEx::LocaleAnsiCodePage(), 65001);
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(CodePageText, HelpersZeroTheBufferAndRefuseWhatDoesNotFit)
{
    char narrow[8];
    std::memset(narrow, 'Z', sizeof narrow);
    // Returns 2, the bytes written without the terminator, and zero-fills the rest of the buffer.
    EXPECT_EQ(ToCodePageText(u"a\u20AC", narrow, 8, 1252), 2);
    EXPECT_EQ(std::string(narrow, 8), std::string("a\x80\0\0\0\0\0\0", 8));
    // Eight characters need nine bytes with the terminator, so the call returns 0 and leaves the
    // buffer all zeros.
    EXPECT_EQ(ToCodePageText(u"abcdefgh", narrow, 8, 1252), 0);  // no room for the terminator
    EXPECT_EQ(std::string(narrow, 8), std::string(8, '\0'));
    EXPECT_EQ(ToCodePageText(u"a", nullptr, 8, 1252), 0);
    // Sizes include the terminator: 1 + 3 + 1 = 5 in UTF-8 and 1 + 1 + 1 = 3 in code page 1252.
    EXPECT_EQ(CodePageTextSize(u"a\u20AC", 65001), 5);
    EXPECT_EQ(CodePageTextSize(u"a\u20AC", 1252), 3);
    EXPECT_EQ(CodePageTextSize(u"a", 99999), 0);  // unknown code page

    char16_t wide[4];
    // ToWideText follows the same rules in the other direction: two units plus zero fill, while
    // four bytes into four units is refused.
    EXPECT_EQ(ToWideText("\x80x", wide, 4, 1252), 2);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u20ACx\0\0", 4));
    EXPECT_EQ(ToWideText("abcd", wide, 4, 1252), 0);
    EXPECT_EQ(ToWideText("\xC3\xA9", wide, 4, 65001), 1);
    EXPECT_EQ(wide[0], u'\u00E9');
}

}  // namespace
