// LogDumpFile_test.cpp: the file reader of logger dumps as the decoder meets it: files
// with and without a descriptor, bytes still in the stream's write buffer, empty and
// short files, and files that shrink or grow while they are decoded; and the point list
// grown far past its first array (large arrays live in huge-page mappings).
#include "app/logger/LogDumpSource.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>

#include "LogDumpGen.h"
#include "LoggerTestUtil.h"
#include "app/logger/BinLogParser_C.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/LogPointList_C.h"
#include "tests/support/ZvTest.h"

using namespace logtest;

namespace {

constexpr uint32_t kStdRich = 0x000E107F;

std::vector<uint8_t> i_ThreeSectors()
{
    LogDumpGen gen(0, kStdRich);
    int i = 0;
    for (int s = 0; s < 3; ++s) {
        if (s > 0)
            gen.NextSector();
        while (gen.Record(MakeRecord(i)))
            ++i;
    }
    return gen.Dump();
}

std::vector<LogPoint_S> i_DecodeFile(std::FILE* f)
{
    LogPointList_C list(631152000, 4294967295LL);
    DecodeDump(f, list, 0);
    return list.ToVector();
}

void i_ExpectSame(const std::vector<LogPoint_S>& got, const std::vector<LogPoint_S>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].m_time, want[k].m_time) << what << " point " << k;
        ASSERT_EQ(got[k].m_lat, want[k].m_lat) << what << " point " << k;
    }
}

// A file source that does something to the file once the walk has fetched past a
// given offset: a dump that changes size under the decoder. Size stays the first one.
class ChangingFile_C final : public LogDumpSource_V {
public:
    ChangingFile_C(std::FILE* f, uint64_t after, std::function<void()> change)
        : m_file(f), m_after(after), m_change(std::move(change))
    {
    }
    uint64_t Size() override
    {
        if (m_size == 0)
            m_size = m_file.Size();
        return m_size;
    }
    std::span<const uint8_t> Fetch(uint64_t pos, std::size_t n) override
    {
        if (m_change && pos >= m_after) {
            m_change();
            m_change = nullptr;
        }
        return m_file.Fetch(pos, n);
    }

private:
    LogDumpFile_C m_file;
    uint64_t m_after;
    std::function<void()> m_change;
    uint64_t m_size = 0;
};

} // namespace

TEST(LogDumpFile, StreamsWithAndWithoutDescriptorReadTheSamePoints)
{
    const std::vector<uint8_t> dump = i_ThreeSectors();
    const std::vector<LogPoint_S> want = DecodePoints(dump, 0);
    ASSERT_GT(want.size(), 1000u);

    std::vector<uint8_t> copy = dump;  // fmemopen: a stream without a descriptor
    std::FILE* mem = fmemopen(copy.data(), copy.size(), "rb");
    ASSERT_NE(mem, nullptr);
    ASSERT_LT(fileno(mem), 0);
    i_ExpectSame(i_DecodeFile(mem), want, "fmemopen");
    std::fclose(mem);

    // Bytes written through the stream and not yet flushed are part of the dump.
    std::FILE* tmp = std::tmpfile();
    ASSERT_NE(tmp, nullptr);
    for (std::size_t at = 0; at < dump.size(); at += 1000) {  // the last piece stays buffered
        const std::size_t piece = dump.size() - at < 1000 ? dump.size() - at : 1000;
        ASSERT_EQ(std::fwrite(dump.data() + at, 1, piece, tmp), piece);
    }
    i_ExpectSame(i_DecodeFile(tmp), want, "unflushed update stream");
    std::fclose(tmp);
}

TEST(LogDumpFile, EmptyAndShortFilesYieldNoPoints)
{
    const std::vector<uint8_t> dump = i_ThreeSectors();
    zvtest::TempDir dir;
    for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{20}, std::size_t{0x200},
                            std::size_t{0x210}}) {
        zvtest::WriteFileBytes(dir / "short.bin", std::string(dump.begin(), dump.begin() + len));
        std::FILE* f = std::fopen((dir / "short.bin").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        LogDumpFile_C source(f);
        EXPECT_EQ(source.Size(), len);
        EXPECT_TRUE(source.Fetch(len, 16).empty()) << len;
        EXPECT_TRUE(i_DecodeFile(f).empty()) << len;
        std::fclose(f);
    }
}

TEST(LogDumpFile, FileShrinkingDuringTheWalkEndsItWithEarlierPointsOnly)
{
    const std::vector<uint8_t> dump = i_ThreeSectors();
    constexpr std::size_t kCut = 0x10000 + 0x1234;
    const std::vector<LogPoint_S> firstSector = DecodePoints({dump.begin(), dump.begin() + 0x10000}, 0);
    const std::vector<LogPoint_S> upToCut = DecodePoints({dump.begin(), dump.begin() + kCut}, 0);
    zvtest::TempDir dir;
    zvtest::WriteFileBytes(dir / "log.bin", std::string(dump.begin(), dump.end()));
    std::FILE* f = std::fopen((dir / "log.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const std::string path = (dir / "log.bin").string();
    ChangingFile_C source(f, 0x8000, [&] { ASSERT_EQ(truncate(path.c_str(), kCut), 0); });
    LogPointList_C list(631152000, 4294967295LL);
    BinLogParser_C(source, 0).Decode(list);
    std::fclose(f);
    const std::vector<LogPoint_S> got = list.ToVector();
    // Every point of the intact first sector, nothing the cut file does not hold.
    EXPECT_GE(got.size(), firstSector.size());
    ASSERT_LE(got.size(), upToCut.size());
    i_ExpectSame(got, {upToCut.begin(), upToCut.begin() + static_cast<std::ptrdiff_t>(got.size())}, "cut");
}

TEST(LogDumpFile, BytesAppendedDuringTheWalkAreNotRead)
{
    const std::vector<uint8_t> dump = i_ThreeSectors();
    const std::vector<LogPoint_S> want = DecodePoints(dump, 0);
    std::vector<uint8_t> more = i_ThreeSectors();  // three more sectors of good records
    zvtest::TempDir dir;
    zvtest::WriteFileBytes(dir / "log.bin", std::string(dump.begin(), dump.end()));
    std::FILE* f = std::fopen((dir / "log.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::FILE* writer = std::fopen((dir / "log.bin").c_str(), "ab");
    ASSERT_NE(writer, nullptr);
    ChangingFile_C source(f, 0x8000, [&] {
        ASSERT_EQ(std::fwrite(more.data(), 1, more.size(), writer), more.size());
        ASSERT_EQ(std::fflush(writer), 0);
    });
    LogPointList_C list(631152000, 4294967295LL);
    BinLogParser_C(source, 0).Decode(list);
    std::fclose(writer);
    std::fclose(f);
    i_ExpectSame(list.ToVector(), want, "grown");
}

TEST(LogPointList, HugeListKeepsEveryPointInOrderWithOrWithoutReserve)
{
    // 60,000 points take 3.4 MB: past the size from which the list's array is mapped.
    constexpr int kPoints = 60000;
    LogPointList_C grown(0, 0x7FFFFFFF);
    LogPointList_C sized(0, 0x7FFFFFFF);
    ASSERT_TRUE(sized.Reserve(kPoints));
    LogPoint_S p;
    p.m_valid = 1;
    for (int i = 1; i <= kPoints; ++i) {
        p.m_time = i;
        p.m_lat = i * 1e-3;
        ASSERT_TRUE(grown.Add(p, i % 7 == 0, false));
        ASSERT_TRUE(sized.Add(p, i % 7 == 0, false));
    }
    for (const LogPointList_C* list : {&grown, &sized}) {
        ASSERT_EQ(list->GetCount(), kPoints);
        for (int32_t k = 0; k < kPoints; k += 997) {
            EXPECT_EQ(list->At(k).m_time, k + 1);
            EXPECT_EQ(list->At(k).m_lat, (k + 1) * 1e-3);
            EXPECT_EQ(list->At(k).m_waypointMark, (k + 1) % 7 == 0 ? 1 : 0);
        }
        EXPECT_EQ(list->At(kPoints - 1).m_time, kPoints);
    }
    // Room beyond what the list can ever hold is capped or refused, never fatal.
    const bool reserved = grown.Reserve(INT64_MAX);
    (void)reserved;
    p.m_time = kPoints + 1;
    EXPECT_TRUE(grown.Add(p, false, false));
    EXPECT_EQ(grown.At(kPoints).m_time, kPoints + 1);
    EXPECT_EQ(grown.At(kPoints - 1).m_time, kPoints);
    grown.Clear();
    EXPECT_EQ(grown.GetCount(), 0);
    EXPECT_TRUE(grown.Add(p, false, false));
}
