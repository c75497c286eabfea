// TextBuf_test.cpp: growth, clearing and saving of the text buffer, and the growth rule
// of the byte buffer.
#include "base/doDI/TextBuf_C.h"

#include <string>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/support/ZvTest.h"

namespace {

// Converts the path to the UTF-16 form that SaveToFile takes.
std::u16string U16(const std::filesystem::path& p)
{
    return SysUtf8ToUtf16(p.string());
}

TEST(TextBuf, StartsWithOneZeroedGranuleWhateverTheHint)
{
    // The size hint has no effect on the start: every hint here gives one zeroed 8192-unit
    // granule.
    for (int hint : {0, 10, 10240, 1 << 20}) {
        TextBuf_C buf(hint);
        EXPECT_EQ(buf.GetCapacity(), 8192);
        EXPECT_EQ(buf.GetLength(), 0);
        EXPECT_EQ(buf.GetText()[0], 0);
        EXPECT_EQ(buf.GetText()[8191], 0);
    }
}

TEST(TextBuf, GrowsOnlyWhenTheTextAndItsSpareUnitNoLongerFit)
{
    // Each row appends its pieces in turn and checks the capacity after each append. Zero-length
    // entries are skipped.
    struct Step {
        int append;
        int capacity;
    };
    // 8190 still fits a first granule; 8191 needs the second; then capacity doubles.
    const Step steps[][3] = {
        {{8190, 8192}, {0, 8192}, {0, 8192}},
        {{8191, 16384}, {0, 16384}, {0, 16384}},
        {{8190, 8192}, {1, 16384}, {16383, 32768}},
        {{100000, 106496}, {1, 106496}, {110000, 212992}},
    };
    // The need is length + terminator + one spare unit. 8190 + 2 = 8192 fits, but 8191 + 2 = 8193
    // does not. In the last row, 100002 rounds up to 13 granules (106496). Then 210001 + 2 fits in
    // double that (212992), so doubling is used.
    for (const auto& seq : steps) {
        TextBuf_C buf;
        std::u16string expect;
        for (const Step& s : seq) {
            if (s.append == 0)
                continue;
            const std::u16string piece(static_cast<std::size_t>(s.append), u'q');
            ASSERT_TRUE(buf.Append(piece.data(), s.append));
            expect += piece;
            EXPECT_EQ(buf.GetCapacity(), s.capacity) << "after " << expect.size();
        }
        EXPECT_EQ(buf.View(), expect);
        // The text stays zero-terminated after every growth.
        EXPECT_EQ(buf.GetText()[buf.GetLength()], 0);
    }
}

TEST(TextBuf, ManySmallAppendsGrowGeometrically)
{
    TextBuf_C buf;
    int grows = 0;
    int last = buf.GetCapacity();
    // Doubling from 8192 first passes 4000002 units at 8192 × 2^9 = 4194304, so nine grows are
    // expected.
    for (int i = 0; i < 2000000; ++i) {
        ASSERT_TRUE(buf.Append(u"ab", 2));
        if (buf.GetCapacity() != last) {
            ++grows;
            last = buf.GetCapacity();
            EXPECT_EQ(last % 8192, 0);
        }
    }
    EXPECT_EQ(buf.GetLength(), 4000000);
    EXPECT_LE(grows, 10);  // 8192 doubled past 4,000,000 characters
}

TEST(TextBuf, AppendTakesCountOrTerminatorAndRefusesNull)
{
    TextBuf_C buf;
    EXPECT_TRUE(buf.Append(u"abc"));              // n = 0: up to the terminator
    EXPECT_TRUE(buf.Append(u"defgh", 2));         // exactly two units
    const char16_t withZero[] = {u'x', 0, u'y'};
    EXPECT_TRUE(buf.Append(withZero, 3));         // counted units may hold a zero
    // A null source or a negative count is refused and leaves the text unchanged.
    EXPECT_FALSE(buf.Append(nullptr, 5));
    EXPECT_FALSE(buf.Append(u"zz", -1));
    // The embedded zero counts toward the length, giving eight units.
    EXPECT_EQ(buf.View(), std::u16string_view(u"abcdex\0y", 8));
    EXPECT_EQ(buf.GetText()[8], 0);
}

TEST(TextBuf, ClearKeepsCapacityAndZeroesTheText)
{
    TextBuf_C buf;
    const std::u16string big(20000, u'z');
    buf.Append(big);
    const int cap = buf.GetCapacity();
    buf.Clear();
    EXPECT_EQ(buf.GetLength(), 0);
    EXPECT_EQ(buf.GetCapacity(), cap);
    // Clear zeroes the whole capacity, not just the part that was used.
    for (int i = 0; i < cap; ++i)
        ASSERT_EQ(buf.GetText()[i], 0) << i;
    buf.Append(u"new");
    EXPECT_EQ(buf.View(), u"new");
}

TEST(TextBuf, SaveReportsEmptyTextBadEncodingAndUnwritableFiles)
{
    zvtest::TempDir dir;
    TextBuf_C empty;
    const auto emptyPath = dir / "empty.txt";
    // With no text, SaveToFile still creates the file and writes the UTF-16 mark for encoding 3,
    // yet returns false.
    EXPECT_FALSE(empty.SaveToFile(U16(emptyPath).c_str(), 3));
    EXPECT_EQ(zvtest::ReadFileBytes(emptyPath), std::string("\xFF\xFE", 2));  // mark only

    TextBuf_C buf;
    buf.Append(u"text");
    const auto anyPath = dir / "any.txt";
    // Encoding 0 is refused before any file is created.
    EXPECT_FALSE(buf.SaveToFile(U16(anyPath).c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(anyPath));
    EXPECT_FALSE(buf.SaveToFile(U16(dir / "no" / "folder.txt").c_str(), 1));
    EXPECT_FALSE(buf.SaveToFile(nullptr, 1));
    EXPECT_FALSE(buf.SaveToFile(u"/dev/full", 1));  // the disk-full write is not a success
    EXPECT_TRUE(buf.SaveToFile(U16(dir / "ok.txt").c_str(), 1));
}

TEST(ByteBuf, CapacityGrowsInMultiplesOfWhatItHad)
{
    ByteBuf_C buf;
    EXPECT_EQ(buf.GetCapacity(), 0);
    EXPECT_EQ(buf.GetData(), nullptr);
    const std::string ten(10, 'a'), fiftyFour(54, 'b');
    ASSERT_TRUE(buf.Append(10, ten.data()));
    // The first append into an empty buffer gives 64 bytes.
    EXPECT_EQ(buf.GetCapacity(), 64);
    ASSERT_TRUE(buf.Append(54, fiftyFour.data()));
    // The new capacity is (need / capacity + 1) × capacity, so 64 used of 64 still moves to 128:
    // (64 / 64 + 1) × 64.
    EXPECT_EQ(buf.GetCapacity(), 128);
    EXPECT_EQ(buf.GetUsed(), 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.GetData()), 64), ten + fiftyFour);
    const std::string big(1000, 'c');
    ASSERT_TRUE(buf.Append(1000, big.data()));
    EXPECT_EQ(buf.GetCapacity(), 1152);  // (1064 / 128 + 1) x 128
}

TEST(ByteBuf, RefusesEmptyAppendsAndClearKeepsStorage)
{
    ByteBuf_C buf;
    // Zero, negative or null appends return false. Clear afterwards keeps all 64 bytes and zeroes
    // them.
    EXPECT_FALSE(buf.Append(0, "x"));
    EXPECT_FALSE(buf.Append(3, nullptr));
    EXPECT_FALSE(buf.Append(-1, "x"));
    ASSERT_TRUE(buf.Append(3, "xyz"));
    buf.Clear();
    EXPECT_EQ(buf.GetUsed(), 0);
    EXPECT_EQ(buf.GetCapacity(), 64);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(buf.GetData()[i], 0);
}

}  // namespace
