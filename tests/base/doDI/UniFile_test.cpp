// UniFile_test.cpp: the text files of the three encodings: exact bytes written (checked
// as byte dumps), the mark rules on opening, and reading back lines and units.
#include "base/doDI/uniFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/support/ZvTest.h"

namespace {

// Converts the path to the UTF-16 form that UniFile_C and SaveToFile take.
std::u16string U16(const std::filesystem::path& p)
{
    return SysUtf8ToUtf16(p.string());
}

// Builds a byte string from ints, so bytes above 127 and zero bytes can be written as plain
// numbers.
std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// Every unit the file gives through ReadChar until the end.
std::u16string ReadAllChars(UniFile_C& f)
{
    // ReadChar gives 0 at the end, so a file holding a zero unit would stop this loop early.
    std::u16string out;
    for (char16_t c = f.ReadChar(); c != 0; c = f.ReadChar())
        out.push_back(c);
    return out;
}

std::vector<std::u16string> ReadAllLines(UniFile_C& f)
{
    // ReadLine returns each line's unit count and points text at it. Any negative return ends the
    // loop.
    std::vector<std::u16string> lines;
    const char16_t* text = nullptr;
    for (int n = f.ReadLine(&text); n >= 0; n = f.ReadLine(&text))
        lines.emplace_back(text, static_cast<std::size_t>(n));
    return lines;
}

struct WriteCase {
    const char* name;
    std::u16string text;
    int encoding;
    std::string bytes;
};

const std::u16string kAccents = u"\u00E9\u20AC\U0001F600";  // e-acute, euro, emoji

// Encoding 1 is UTF-8 without a mark, 2 is UTF-8 with a mark and 3 is UTF-16 with a mark. Only
// UTF-16 turns every line feed into CR LF, so an existing CR LF becomes CR CR LF. Each unpaired
// surrogate becomes one replacement character. In the last case, the first high half is unpaired
// and the second pairs with the low half.
std::vector<WriteCase> WriteCases()
{
    return {
        {"LfUtf16", u"a\nb", 3, Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0})},
        {"LfUtf8", u"a\nb", 1, "a\nb"},
        {"LfUtf8Mark", u"a\nb", 2, Bytes({0xEF, 0xBB, 0xBF, 'a', '\n', 'b'})},
        {"CrLfBecomesCrCrLf", u"x\r\ny", 3,
         Bytes({0xFF, 0xFE, 'x', 0, '\r', 0, '\r', 0, '\n', 0, 'y', 0})},
        {"NonAsciiUtf8", kAccents, 1,
         Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})},
        {"NonAsciiUtf16", kAccents, 3,
         Bytes({0xFF, 0xFE, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE})},
        {"LoneHighThenAscii", std::u16string{u'a', 0xD83D, u'b'}, 1,
         Bytes({'a', 0xEF, 0xBF, 0xBD, 'b'})},
        {"LoneLow", std::u16string{0xDE00}, 1, Bytes({0xEF, 0xBF, 0xBD})},
        {"HighAtTheEnd", std::u16string{u'z', 0xD83D}, 2,
         Bytes({0xEF, 0xBB, 0xBF, 'z', 0xEF, 0xBF, 0xBD})},
        {"TwoHighsThenLow", std::u16string{0xD83D, 0xD83D, 0xDE00}, 1,
         Bytes({0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80})},
    };
}

TEST(UniFile, SavedTextHasExactBytesOfEachEncoding)
{
    zvtest::TempDir dir;
    for (const WriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (std::string(c.name) + ".txt");
        TextBuf_C buf;
        ASSERT_TRUE(buf.Append(c.text));
        EXPECT_TRUE(buf.SaveToFile(U16(path).c_str(), c.encoding));
        EXPECT_EQ(zvtest::ReadFileBytes(path), c.bytes);
    }
}

TEST(UniFile, SurrogatePairWrittenUnitByUnitStaysOneCharacter)
{
    zvtest::TempDir dir;
    const auto path = dir / "pair.txt";
    UniFile_C f;
    // WriteChar holds a high half until the next unit arrives, so a pair sent in two calls still
    // forms one four-byte sequence. Close writes out any half still held.
    ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeWrite, kTextEncUtf8));
    f.WriteChar(0xD83D);
    f.WriteChar(0xDE00);
    f.WriteChar(0xD83D);  // left without its low half: closed as U+FFFD
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(zvtest::ReadFileBytes(path), Bytes({0xF0, 0x9F, 0x98, 0x80, 0xEF, 0xBF, 0xBD}));
}

TEST(UniFile, FilesOfEachEncodingReadBackToTheSameText)
{
    zvtest::TempDir dir;
    const std::u16string text = u"first \u00E9\u20AC\U0001F600\nsecond\n\nlast";
    struct Want {
        int written;
        int found;
        std::u16string readBack;  // UTF-16 files have CR LF line ends on disk
    } wants[] = {
        {1, 2, text},
        {2, 2, text},
        {3, 3, u"first \u00E9\u20AC\U0001F600\r\nsecond\r\n\r\nlast"},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.written);
        const auto path = dir / ("enc" + std::to_string(w.written));
        TextBuf_C buf;
        buf.Append(text);
        ASSERT_TRUE(buf.SaveToFile(U16(path).c_str(), w.written));

        UniFile_C f;
        ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, kTextEncAny));
        EXPECT_EQ(f.GetEncoding(), w.found);
        // ReadChar keeps the CR of each CR LF, which is why the UTF-16 expectation contains them.
        EXPECT_EQ(ReadAllChars(f), w.readBack);
        f.Close();

        // Reopening starts again from the beginning for the line-by-line pass.
        ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, kTextEncAny));
        std::u16string joined;
        // Lines split at line feeds only, so joining them with line feeds rebuilds the ReadChar
        // text.
        for (const std::u16string& line : ReadAllLines(f))
            joined += line + u"\n";
        joined.pop_back();  // the last line had no line feed
        EXPECT_EQ(joined, w.readBack);
    }
}

struct OpenCase {
    const char* name;
    std::string bytes;
    int requested;
    bool opens;
    int found;
    std::u16string content;  // what ReadChar gives from there on
};

TEST(UniFile, OpenForReadingFollowsTheMark)
{
    const std::string utf16 = Bytes({0xFF, 0xFE, 'h', 0, 'i', 0});
    const std::string utf8Mark = Bytes({0xEF, 0xBB, 0xBF, 'A'});
    const std::string brokenMark = Bytes({0xEF, 0xBB, 'A'});
    // Requested 0 accepts any file. A request that disagrees with the mark, or asks for 3 when
    // there is no mark, fails the open. Unmarked files are reported as 2. EF BB without BF is not
    // a mark: reading starts at byte zero, and those two bytes give one replacement character.
    const OpenCase cases[] = {
        {"Utf16Any", utf16, 0, true, 3, u"hi"},
        {"Utf16Asked", utf16, 3, true, 3, u"hi"},
        {"Utf16AskedAsUtf8", utf16, 2, false, 0, u""},
        {"Utf16AskedAsPlainUtf8", utf16, 1, false, 0, u""},
        {"Utf8MarkAny", utf8Mark, 0, true, 2, u"A"},
        {"Utf8MarkAsked", utf8Mark, 2, true, 2, u"A"},
        {"Utf8MarkAskedAsUtf16", utf8Mark, 3, false, 0, u""},
        {"HalfMarkRewinds", brokenMark, 0, true, 2, u"\uFFFDA"},
        {"NoMark", "ab", 0, true, 2, u"ab"},
        {"NoMarkAskedAsUtf16", "ab", 3, false, 0, u""},
        {"OneByte", "a", 0, true, 2, u"a"},
        {"Empty", "", 0, true, 2, u""},
    };
    zvtest::TempDir dir;
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        zvtest::WriteFileBytes(path, c.bytes);
        UniFile_C f;
        EXPECT_EQ(f.Open(U16(path).c_str(), UniFile_C::kModeRead, c.requested), c.opens);
        EXPECT_EQ(f.IsOpen(), c.opens);
        // A failed open leaves the object closed, so nothing further is checked.
        if (!c.opens)
            continue;
        EXPECT_EQ(f.GetEncoding(), c.found);
        EXPECT_EQ(ReadAllChars(f), c.content);
    }
}

TEST(UniFile, MisuseIsRefusedNotFatal)
{
    zvtest::TempDir dir;
    const auto path = dir / "w.txt";
    UniFile_C f;
    // Each of these opens fails: missing folder, kTextEncAny or 4 for writing, and a null path.
    EXPECT_FALSE(f.Open(U16(dir / "missing" / "x.txt").c_str(), UniFile_C::kModeRead, 0));
    EXPECT_FALSE(f.Open(U16(path).c_str(), UniFile_C::kModeWrite, kTextEncAny));
    EXPECT_FALSE(f.Open(U16(path).c_str(), UniFile_C::kModeWrite, 4));
    EXPECT_FALSE(f.Open(nullptr, UniFile_C::kModeRead, 0));

    const char16_t* text = u"stale";
    // While closed, ReadLine clears text to nullptr and returns kNotReadable, ReadChar gives
    // kBadChar and WriteChars gives -1.
    EXPECT_EQ(f.ReadLine(&text), UniFile_C::kNotReadable);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(f.ReadChar(), UniFile_C::kBadChar);
    EXPECT_EQ(f.WriteChars(u"x", 1), -1);

    ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeWrite, kTextEncUtf16Le));
    // Opening an open object fails, and reading from a file opened for writing is refused the same
    // way.
    EXPECT_FALSE(f.Open(U16(path).c_str(), UniFile_C::kModeWrite, kTextEncUtf16Le));
    EXPECT_EQ(f.ReadLine(&text), UniFile_C::kNotReadable);
    EXPECT_EQ(f.ReadChar(), UniFile_C::kBadChar);
    EXPECT_EQ(f.WriteChars(u"ab", 2), 2);
    EXPECT_TRUE(f.Close());

    ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, 0));
    // Writing to a file opened for reading gives -1, and reading still works afterwards.
    EXPECT_EQ(f.WriteChars(u"x", 1), -1);
    EXPECT_EQ(ReadAllChars(f), u"ab");
}

TEST(UniFile, ReadLineTellsEmptyLineFromEndOfFile)
{
    zvtest::TempDir dir;
    const auto path = dir / "lines.txt";
    // a CR LF, an empty line, b, then a final line feed.
    zvtest::WriteFileBytes(path, Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, '\n', 0, 'b', 0, '\n', 0}));
    UniFile_C f;
    ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, 0));
    const char16_t* text = nullptr;
    // The count excludes the line feed but keeps the CR, so "a\r" is 2.
    EXPECT_EQ(f.ReadLine(&text), 2);
    EXPECT_EQ(std::u16string(text), u"a\r");
    // An empty line gives 0 with empty text, while the end gives kEndOfFile with nullptr. Callers
    // tell them apart by the return value.
    EXPECT_EQ(f.ReadLine(&text), 0);
    EXPECT_EQ(std::u16string(text), u"");
    EXPECT_EQ(f.ReadLine(&text), 1);
    EXPECT_EQ(std::u16string(text), u"b");
    // The final line feed adds no extra empty line, and later calls keep returning kEndOfFile.
    EXPECT_EQ(f.ReadLine(&text), UniFile_C::kEndOfFile);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(f.ReadLine(&text), UniFile_C::kEndOfFile);
}

TEST(UniFile, LongLinesComeBackWholeAcrossReadBlocks)
{
    zvtest::TempDir dir;
    // 70,000 two-byte characters: UTF-8 sequences straddle every 64 KiB read block, and
    // the line is far past the old 8192-unit limit.
    const std::u16string line(70000, u'\u00E9');
    for (int enc : {1, 3}) {
        SCOPED_TRACE(enc);
        const auto path = dir / ("long" + std::to_string(enc));
        TextBuf_C buf;
        buf.Append(line + u"\nend");
        ASSERT_TRUE(buf.SaveToFile(U16(path).c_str(), enc));
        UniFile_C f;
        ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, 0));
        const auto lines = ReadAllLines(f);
        ASSERT_EQ(lines.size(), 2u);
        // UTF-16 lines keep the CR from the CR LF the writer produced.
        EXPECT_EQ(lines[0], enc == 3 ? line + u"\r" : line);
        EXPECT_EQ(lines[1], u"end");
    }
}

TEST(UniFile, ReadUnitsDropsAnOddTrailingByte)
{
    zvtest::TempDir dir;
    const auto path = dir / "odd.txt";
    zvtest::WriteFileBytes(path, Bytes({0xFF, 0xFE, 'o', 0, 'k', 0, 'x'}));
    UniFile_C f;
    // The mark is skipped, "ok" makes two units, and the lone 'x' byte cannot form a unit, so it
    // is dropped. The next call returns 0.
    ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, 3));
    char16_t buf[8] = {};
    EXPECT_EQ(f.ReadUnits(buf, 8), 2);
    EXPECT_EQ(std::u16string(buf, 2), u"ok");
    EXPECT_EQ(f.ReadUnits(buf, 8), 0);
}

TEST(UniFile, BadUtf8BytesReadAsReplacementCharacters)
{
    zvtest::TempDir dir;
    const auto path = dir / "bad.txt";
    zvtest::WriteFileBytes(path, Bytes({'a', 0xFF, 'b', 0xE2, 0x82}));  // ends inside a sequence
    UniFile_C f;
    ASSERT_TRUE(f.Open(U16(path).c_str(), UniFile_C::kModeRead, 0));
    const std::u16string got = ReadAllChars(f);
    // The invalid 0xFF becomes one replacement character, and reading resumes at 'b'.
    EXPECT_EQ(got.substr(0, 3), u"a\uFFFDb");
    // Only the last unit of the truncated tail is checked, not how many replacements it yields.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.back(), u'\uFFFD');
}

TEST(UniFile, WriteFailureIsReportedOnClose)
{
    UniFile_C f;
    ASSERT_TRUE(f.Open(u"/dev/full", UniFile_C::kModeWrite, kTextEncUtf8));
    const std::u16string text(100000, u'x');
    // WriteChars counts units accepted, so all 100000 are reported. The failed disk write shows up
    // only at Close, and HasWriteError keeps reporting it afterwards.
    EXPECT_EQ(f.WriteChars(text.data(), static_cast<int>(text.size())), 100000);
    EXPECT_FALSE(f.Close());
    EXPECT_TRUE(f.HasWriteError());
}

TEST(UniFile, SysFOpenTakesUtf16PathsOutsideAscii)
{
    zvtest::TempDir dir;
    const auto path = dir / "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80.txt";  // "été 😀.txt"
    // The UTF-16 path is converted, so the file appears under the UTF-8 name that ReadFileBytes
    // uses.
    FILE* f = SysFOpen(U16(path).c_str(), u"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    EXPECT_EQ(SysFClose(f), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(path), "x");
    // A null or missing path gives nullptr, and SysFClose on null returns 0.
    EXPECT_EQ(SysFOpen(nullptr, u"rb"), nullptr);
    EXPECT_EQ(SysFOpen(U16(dir / "none").c_str(), u"rb"), nullptr);
    EXPECT_EQ(SysFClose(nullptr), 0);
}

}  // namespace
