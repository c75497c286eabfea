// RawLog_test.cpp: raw log records and their store, the text form of every field, and
// the raw log CSV (header order, separators, line ends, empty store, write errors).
// CSV files are written to real files in a temporary folder and read back.
#include "app/logger/RawLogStore_C.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "app/logger/RawLogFormat.h"
#include "LoggerTestUtil.h"
#include "tests/support/ZvTest.h"

namespace {

// The CSV of a store as written to a real file.
std::string i_Csv(const RawLogStore_C& store, const LogFormat_S& columns, int32_t offsetMinutes, bool& ok)
{
    // ok takes ExportCsv's own answer, so a caller can check the result and the written bytes
    // separately.
    zvtest::TempDir dir;
    const auto path = dir / "raw.csv";
    // Binary mode keeps the CRLF line ends byte for byte on every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ok = store.ExportCsv(f, columns, offsetMinutes);
    // The file is closed before it is read back so that buffered output has reached it.
    std::fclose(f);
    return zvtest::ReadFileBytes(path);
}

} // namespace

TEST(RawLogFormat, DatesAndTimesInUtcAndShifted)
{
    // Each case pairs a UTC second count and an offset in minutes with the expected texts. For
    // example, 1236589507 with -600 moves 09:05:07 back ten hours, past midnight, to 23:05:07 the
    // day before. A utc of 0 gives empty texts whatever the offset, so zero means no time rather
    // than 1970. In {60, -2}, 60 s minus 120 s lands before 1970 and gives dashes.
    struct Case_S {
        uint32_t utc;
        int32_t offset;
        const char* date;
        const char* time;
    };
    const Case_S cases[] = {
        {0, 0, "", ""},
        {0, 120, "", ""},
        {1236589507, 0, "2009/03/09", "09:05:07"},
        {1236589507, 60, "2009/03/09", "10:05:07"},
        {1236589507, -600, "2009/03/08", "23:05:07"},
        {0x90000000u, 0, "2046/07/23", "00:38:24"},   // unsigned: after 2038 stays a date
        {60, -2, "----/--/--", "--:--:--"},           // shifted before 1970
    };
    for (const Case_S& c : cases) {
        // Starting from "old" shows the function overwrites both outputs, even with an empty
        // string.
        std::string date = "old", time = "old";
        RawFormatDateTime(c.utc, c.offset, date, time);
        EXPECT_EQ(date, c.date) << c.utc << " " << c.offset;
        EXPECT_EQ(time, c.time) << c.utc << " " << c.offset;
    }
}

// The date and time agree with the C library's gmtime over the whole range it is asked
// for: leap days, century years, the last second of 3000 (the last the time fields
// take), and random moments; nothing before 1970 or after 3000.
TEST(RawLogFormat, DateTimeAgreesWithGmtime)
{
    // The moments are 64-bit so that they can reach past what a 32-bit utc holds.
    std::vector<int64_t> moments = {0, 59, 86399, 86400, 951782400, 951868799, 951868800, 4107542399, 4107542400,
                                    4294967295LL, 32535244799LL};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i)
        moments.push_back(int64_t(rng() % 32535244800ULL));
    for (const int64_t m : moments) {
        // utc and offset as the records give them: an unsigned 32-bit time and minutes.
        const uint32_t utc = uint32_t(std::min<int64_t>(m, 4294967295LL));
        const int64_t restSeconds = m - utc;
        const int32_t offset = int32_t(std::min<int64_t>(restSeconds / 60, INT32_MAX));
        const time_t t = time_t(int64_t{utc} + int64_t{offset} * 60);
        // Only m = 0 reaches here, because utc 0 means no time and formats as empty, which
        // strftime cannot match.
        if (t == 0)
            continue;
        std::tm tm{};
        ASSERT_NE(gmtime_r(&t, &tm), nullptr);
        char want[32];
        // The reference has the same layout as the two outputs joined by a space.
        std::strftime(want, sizeof want, "%Y/%m/%d %H:%M:%S", &tm);
        std::string date, time;
        RawFormatDateTime(utc, offset, date, time);
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(date + " " + time, want) << m;
    }
    // Before 1970 or after 3000 there is no date.
    for (const auto& [utc, offset] : {std::pair<uint32_t, int32_t>{100, -2}, {4294967295U, INT32_MAX}}) {
        std::string date, time;
        RawFormatDateTime(utc, offset, date, time);
        EXPECT_EQ(date + " " + time, "----/--/-- --:--:--") << utc << " " << offset;
    }
}

TEST(RawLogFormat, ReasonLettersAndFixKinds)
{
    // 0xF gives all four letters and 0x9 gives "TB", so bit 0 is T and bit 3 is B. 0x10 lies
    // outside the four bits and gives nothing.
    const std::pair<uint16_t, const char*> reasons[] = {{0, ""}, {0xF, "TSDB"}, {0x9, "TB"}, {0x10, ""}, {0x6, "SD"}};
    for (const auto& [bits, text] : reasons) {
        std::string out = "old";
        RawFormatReason(bits, out);
        EXPECT_EQ(out, text) << bits;
    }
    // When several bits are set, the lowest one names the kind: 0x6 gives SPS (bit 1 over bit 2)
    // and 0xFFFF gives NO FIX (bit 0). 0x200 is past the named bits and gives an empty text.
    const std::pair<uint16_t, const char*> kinds[] = {
        {0, ""},           {0x1, "NO FIX"}, {0x2, "SPS"},  {0x6, "SPS"},  {0x4, "DGPS"},
        {0x8, "PPS"},      {0x10, "RTK"},   {0x20, "FRTK"}, {0x40, "Estimated (dead reckoning)"},
        {0x80, "Manual Input Mode"}, {0x100, "Simulator"}, {0x200, ""}, {0xFFFF, "NO FIX"},
    };
    for (const auto& [bits, text] : kinds) {
        std::string out = "old";
        RawFormatValid(bits, out);
        EXPECT_EQ(out, text) << bits;
    }
}

TEST(RawLogFormat, CoordinatesWithHemisphere)
{
    std::string value, hemi;
    // A negative value is written as its absolute value with S or W, and zero counts as N. Eight
    // decimals round -122.123456789 to 122.12345679.
    RawFormatLatitude(-33.5, value, hemi);
    EXPECT_EQ(value + hemi, "33.50000000S");
    RawFormatLatitude(0.0, value, hemi);
    EXPECT_EQ(value + hemi, "0.00000000N");
    RawFormatLongitude(-122.123456789, value, hemi);
    EXPECT_EQ(value + hemi, "122.12345679W");
    RawFormatLongitude(180.0, value, hemi);
    EXPECT_EQ(value + hemi, "180.00000000E");
}

TEST(RawLogFormat, SatelliteCountsAndList)
{
    std::string out;
    // The high byte is the used count and the low byte the count in view, each padded to two
    // places. 0xFFFF therefore gives 255/255, since padding never truncates.
    RawFormatSatCounts(0x070C, out);
    EXPECT_EQ(out, " 7/12");
    RawFormatSatCounts(0xFFFF, out);
    EXPECT_EQ(out, "255/255");
    const RawLogRecord_S r = logtest::RawSample();
    // The three flags add elevation, azimuth and SNR after each SID: all three give
    // SID-ELE-AZI-SNR, and false,true,false keeps only SID-AZI. Entries are separated by ';'.
    RawFormatSatInfo(r, true, true, true, out);
    EXPECT_EQ(out, "#05-45-120-38;12-10-300-00");
    RawFormatSatInfo(r, false, true, false, out);
    EXPECT_EQ(out, "#05-120;12-300");
    RawFormatSatInfo(RawLogRecord_S{}, true, true, true, out);
    EXPECT_EQ(out, "");
    RawLogRecord_S low;
    low.SetSatElevation(0, -5);  // below the horizon: printf's "%02d" gives "-5"
    RawFormatSatInfo(low, true, false, false, out);
    EXPECT_EQ(out, "00--5");
}

TEST(RawLogRecord, SatelliteListOnlyGrowsAndCopiesAreIndependent)
{
    // The satellite list grows only through per-satellite setters. SetSatSnr(3, …) makes it four
    // long, and ResizeSatellites(2) does not shrink it.
    RawLogRecord_S r;
    r.SetSatCounts(0x0509);
    EXPECT_EQ(r.GetSatListCount(), 0);  // the counts alone make no satellites
    r.SetSatSnr(3, 40);
    EXPECT_EQ(r.GetSatListCount(), 4);
    r.ResizeSatellites(2);
    EXPECT_EQ(r.GetSatListCount(), 4);
    // An index at kMaxSatEntries is rejected and answers false.
    EXPECT_FALSE(r.SetSatId(RawLogRecord_S::kMaxSatEntries, 1));
    RawLogRecord_S copy;
    // CopyFrom gives the copy its own list: changing r afterwards leaves copy's SNR at 40.
    copy.CopyFrom(r);
    r.SetSatSnr(3, 1);
    EXPECT_EQ(copy.Satellites()[3].m_snr, 40);
    copy.Reset();
    EXPECT_EQ(copy.GetSatListCount(), 0);
    EXPECT_EQ(copy.GetSatCounts(), 0);
}

TEST(RawLogStore, GrowsByBlocksOf8192AndAnswersRecordZeroOutOfRange)
{
    // An empty store still answers At(0), with a record whose utc is 0.
    RawLogStore_C store;
    EXPECT_EQ(store.At(0).m_utc, 0u);
    // The first Add allocates one block of 8192. The 8193rd record needs a second block, so the
    // capacity becomes 16384.
    for (uint32_t i = 1; i <= 8193; ++i) {
        if (i == 2) {
            EXPECT_EQ(store.GetCapacity(), 8192);
        }
        RawLogRecord_S r;
        r.m_utc = i;
        ASSERT_TRUE(store.Add(r));
    }
    EXPECT_EQ(store.GetCount(), 8193);
    EXPECT_EQ(store.GetCapacity(), 16384);
    EXPECT_EQ(store.At(8192).m_utc, 8193u);
    // Indices past the count, or negative, answer record 0 (utc 1) rather than failing.
    EXPECT_EQ(store.At(8193).m_utc, 1u);
    EXPECT_EQ(store.At(-1).m_utc, 1u);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.At(0).m_utc, 0u);
}

TEST(RawLogStore, EmptyStoreWritesNothingAndAnswersFalse)
{
    // An empty store writes not even the header and answers false; a null FILE answers false too.
    RawLogStore_C store;
    bool ok = true;
    EXPECT_EQ(i_Csv(store, LogFormat_S(LogFormat_S::kPresetAll), 0, ok), "");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(store.ExportCsv(nullptr, LogFormat_S(), 0));
}

TEST(RawLogStore, CsvHeaderFollowsTheColumnOrder)
{
    std::string header;
    RawLogStore_C::BuildCsvHeader(LogFormat_S(LogFormat_S::kPresetAll), header);
    EXPECT_EQ(header, "INDEX, RCR, UTC DATE, UTC TIME, LOCAL DATE, LOCAL TIME, VALID, LATITUDE, N/S, "
                      "LONGITUDE, E/W, HEIGHT, SPEED, HEADING, DSTA, DAGE, PDOP, HDOP, VDOP, "
                      "NSAT(USED/VIEW), SAT INFO (SID-ELE-AZI-SNR)");
    RawLogStore_C::BuildCsvHeader(LogFormat_S(), header);
    EXPECT_EQ(header, "INDEX");
    // The header follows the fixed column order, not the order of the Set calls: Distance is set
    // first but comes last, INDEX always leads, and SAT INFO names only the chosen sub-fields.
    LogFormat_S some;
    some.SetDistance(true);
    some.SetSid(true);
    some.SetSnr(true);
    some.SetMillisecond(true);  // never exported
    some.SetRcr(true);
    RawLogStore_C::BuildCsvHeader(some, header);
    EXPECT_EQ(header, "INDEX, RCR, SAT INFO (SID-SNR), DISTANCE");
}

TEST(RawLogStore, CsvRowsCarryEveryChosenFieldAndEndInCrLf)
{
    RawLogStore_C store;
    ASSERT_TRUE(store.Add(logtest::RawSample()));
    // The untimed record leaves every time field empty and prints zeros for its numbers.
    RawLogRecord_S untimed;
    untimed.m_lat = 1.0;
    ASSERT_TRUE(store.Add(untimed));
    LogFormat_S all(LogFormat_S::kPresetAll);
    all.SetDistance(true);
    bool ok = false;
    // An offset of 60 puts the local time one hour after UTC. Indices count from 1, fields are
    // joined by ", ", and height, speed and distance carry units.
    const std::string csv = i_Csv(store, all, 60, ok);
    EXPECT_TRUE(ok);
    std::string header;
    RawLogStore_C::BuildCsvHeader(all, header);
    EXPECT_EQ(csv, header + "\r\n" +
                       "1, TB, 2009/03/09, 09:05:07, 2009/03/09, 10:05:07, SPS, 33.50000000, S, "
                       "151.25000000, E, 25.125 M, 3.500 km/h, 270.500000, 7, 1.500, 1.23, 0.95, 0.70, "
                       " 7/12, #05-45-120-38;12-10-300-00, 1234.57 M\r\n"
                       "2, , , , , , , 1.00000000, N, 0.00000000, E, 0.000 M, 0.000 km/h, 0.000000, 0, "
                       "0.000, 0.00, 0.00, 0.00,  0/ 0, , 0.00 M\r\n");
    // An empty format still writes the index column: a header and one line per record.
    const std::string bare = i_Csv(store, LogFormat_S(), 0, ok);
    EXPECT_EQ(bare, "INDEX\r\n1\r\n2\r\n");
}

TEST(RawLogStore, FailedWriteAnswersFalse)
{
    RawLogStore_C store;
    ASSERT_TRUE(store.Add(logtest::RawSample()));
    // /dev/full opens but every write to it fails, so the export must answer false.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(store.ExportCsv(full, LogFormat_S(LogFormat_S::kPresetAll), 0));
    std::fclose(full);
}

TEST(RawLogStore, EmptyDumpFileGivesNoRecords)
{
    zvtest::TempDir dir;
    zvtest::WriteFileBytes(dir / "empty.bin", "");
    std::FILE* f = std::fopen((dir / "empty.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    RawLogStore_C store;
    // An empty dump loads zero records and leaves the store empty.
    EXPECT_EQ(store.LoadFromFile(f), 0);
    std::fclose(f);
    EXPECT_EQ(store.GetCount(), 0);
}
