// BinLogParser_test.cpp: the dump walk on synthetic dumps whose every value is known:
// layouts, satellites, format changes, headers, markers, damage, erased and cut dumps,
// and the acceptance rules of the point list.
#include "app/logger/BinLogParser_C.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "LogDumpGen.h"
#include "LoggerTestUtil.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogStore_C.h"
#include "tests/support/ZvTest.h"

using namespace logtest;

namespace {

constexpr uint32_t kStdBasic = 0x0002003F;   // UTC, valid, position, height, speed, RCR
constexpr uint32_t kStdSats = 0x0007FE3F;    // + DOPs, NSAT, SID, elevation, azimuth, SNR, ms
constexpr uint32_t kStdRich = 0x000E107F;    // the generic logger's own format
// Each compact word here is its standard counterpart with bit 31 set, for example kStdBasic |
// 0x80000000 gives kCompactBasic. A parser started with family 0 uses that bit to pick the compact
// layout.
constexpr uint32_t kCompactBasic = 0x8002003F;
constexpr uint32_t kCompactSats = 0x8007FE3F;
constexpr uint32_t kCompactM241 = 0x80021EBF;

// Fills `sectors` sectors with records 0, 1, 2... (each sector ends with erased bytes).
void FillSectors(LogDumpGen& gen, int sectors, int& i)
{
    // The counter i runs on across sectors, so record numbers stay continuous, and the caller
    // reads i afterwards as the number of records written.
    for (int s = 0; s < sectors; ++s) {
        if (s > 0)
            gen.NextSector();
        // Record returns false once the record no longer fits the sector. That index is left
        // unwritten and becomes the first record of the next sector.
        while (gen.Record(MakeRecord(i)))
            ++i;
    }
}

} // namespace

TEST(BinLogParser, DumpsTooShortForRecordsYieldNothing)
{
    LogDumpGen gen(0, kStdBasic);
    int i = 0;
    FillSectors(gen, 1, i);
    // An empty dump must decode to nothing, even before any header is read.
    EXPECT_TRUE(DecodePoints({}, 0).empty());
    // Record bodies start at offset 0x200, so these lengths end before, at, or just past that
    // offset. None of them holds a whole first record.
    for (std::size_t len : {1u, 19u, 20u, 0x1FFu, 0x200u, 0x201u, 0x221u})
        EXPECT_TRUE(DecodePoints(gen.Dump(len), 0).empty()) << len;
}

TEST(BinLogParser, StandardAndCompactRecordsDecodeExactly)
{
    struct Case_S {
        const char* name;
        int genFamily;
        int parseFamily;
        uint32_t word;
    };
    // genFamily is the layout that was written and parseFamily the layout asked for. Parse family
    // 0 must still find the compact layout, as the "found by bit 31" case shows.
    const Case_S cases[] = {
        {"standard basic", 0, 0, kStdBasic},
        {"standard rich", 0, 0, kStdRich},
        {"standard with satellite fields", 0, 0, kStdSats},
        {"compact M-241", 1, 1, kCompactM241},
        {"compact found by bit 31", 1, 0, kCompactM241},
        {"compact with satellite fields", 1, 1, kCompactSats},
        {"GPSport 245", 2, 2, kCompactBasic},
        {"M-1000C", 3, 3, kCompactM241},
    };
    for (const Case_S& c : cases) {
        LogDumpGen gen(c.genFamily, c.word);
        int i = 0;
        FillSectors(gen, 3, i);
        // Fixes filters the generated points to those the list should accept, so the comparison
        // covers both decoding and acceptance.
        ExpectSamePoints(DecodePoints(gen.Dump(), c.parseFamily), Fixes(gen.Points()), c.name);
    }
}

TEST(BinLogParser, SatelliteBlocksOfZeroToTwelveKeepEveryRecordAndNoPhantomPress)
{
    // Each satellite carries its own SID field, so a record grows by n blocks minus the
    // one SID field already counted; the reason is then read at the right place.
    for (const auto& [family, word] : {std::pair{0, kStdSats}, std::pair{1, kCompactSats},
                                        std::pair{0, 0x0002203Fu}, std::pair{1, 0x8002A03Fu}}) {
        LogDumpGen gen(family, word);
        for (int i = 0; i < 300; ++i) {
            GenRecord_S r = MakeRecord(i);
            // i % 13 cycles the satellite count through 0 to 12, so every block count appears many
            // times.
            AddSatellites(r, i % 13);
            // Only every seventh record has reason 8, read back as a button press. A reason read
            // at a wrong offset shows up as a mismatched button flag.
            r.m_reason = i % 7 == 3 ? 8 : 1;
            // A record that does not fit starts a new sector and must then fit there.
            if (!gen.Record(r)) {
                gen.NextSector();
                ASSERT_TRUE(gen.Record(r));
            }
        }
        const std::vector<LogPoint_S> got = DecodePoints(gen.Dump(), family);
        ExpectSamePoints(got, Fixes(gen.Points()), "satellites, word " + std::to_string(word));
    }
}

TEST(BinLogParser, RawWalkKeepsEverySatelliteAsLogged)
{
    LogDumpGen gen(0, kStdSats);
    for (int i = 0; i < 13; ++i) {
        GenRecord_S r = MakeRecord(i);
        // Record i carries exactly i satellites, so the stored list length and the low byte of the
        // counts can be checked against i.
        AddSatellites(r, i);
        ASSERT_TRUE(gen.Record(r));
    }
    const std::vector<uint8_t> dump = gen.Dump();
    LogDumpMemory_C source(dump);
    RawLogStore_C store;
    ASSERT_EQ(store.LoadFromSource(source), 13);
    for (int i = 0; i < 13; ++i) {
        const RawLogRecord_S& r = store.At(i);
        ASSERT_EQ(r.GetSatListCount(), i) << i;
        EXPECT_EQ(r.GetSatCounts() & 0xFF, i);
        for (int k = 0; k < i; ++k) {
            const RawSatellite_S& s = r.Satellites()[static_cast<std::size_t>(k)];
            const int n = k + 1;
            // Expected values use the 1-based n. For k = 0, n = 1 gives id 3 with kUsed set,
            // elevation 5 and azimuth 29. For k = 2, n = 3 gives id 7 without kUsed.
            EXPECT_EQ(s.m_id, static_cast<uint32_t>(n * 2 + 1) | (n % 2 == 1 ? RawSatellite_S::kUsed : 0u));
            EXPECT_EQ(s.m_elevation, 5 * n);
            EXPECT_EQ(s.m_azimuth, 29 * n);
            // The SNR cycles on n % 3. n = 1 gives 8, n = 2 gives 32 and n = 3 gives 42.
            EXPECT_EQ(s.m_snr, n % 3 == 0 ? 42 : (n % 3 == 1 ? 8 : 30 + n));
        }
        EXPECT_EQ(r.m_reason, 1);
        EXPECT_EQ(r.m_millisecond, i % 1000);
    }
}

TEST(BinLogParser, SpecialRecordChangesFormatInMidSector)
{
    for (const auto& [family, first, second] :
         {std::tuple{0, kStdBasic, kStdRich}, std::tuple{0, kStdRich, kStdSats},
          std::tuple{1, kCompactBasic, kCompactM241}, std::tuple{1, kCompactM241, kCompactSats}}) {
        LogDumpGen gen(family, first);
        int i = 0;
        for (; i < 100; ++i)
            ASSERT_TRUE(gen.Record(MakeRecord(i)));
        // Special record 7 is written only to check that it does not disturb the record that
        // follows.
        gen.Special(7, 0x0106);  // power on: skipped
        gen.Special(2, second);
        for (; i < 200; ++i)
            ASSERT_TRUE(gen.Record(MakeRecord(i)));
        // The standard family puts the new word in the next header. The compact families write
        // kKeepWord instead, which checks that the word set by the special record carries into the
        // next sector.
        gen.NextSector(family == 0 ? second : LogDumpGen::kKeepWord);
        while (gen.Record(MakeRecord(i)))
            ++i;
        ExpectSamePoints(DecodePoints(gen.Dump(), family), Fixes(gen.Points()), "format change");
    }
}

TEST(BinLogParser, SpecialRecordsAndMarkersAcrossReadBoundariesStillCount)
{
    // The dump is read 2048 bytes at a time from offset 0x200 of each sector; a special
    // record or marker cut by such a boundary must still take effect.
    for (const auto& [family, first, second] :
         {std::tuple{0, kStdBasic, kStdSats}, std::tuple{1, kCompactBasic, kCompactM241}}) {
        // 0xA00 is 0x200 plus one 2048-byte read, and 0x1200 is two reads. Each offset starts the
        // marker or special record a few bytes before a read boundary, so it straddles that
        // boundary.
        for (std::size_t at : {std::size_t{0xA00 - 8}, std::size_t{0xA00 - 1}, std::size_t{0x1200 - 15}}) {
            LogDumpGen gen(family, first);
            int i = 0;
            // kSector - Room() is the current write offset in the sector. Records are written
            // while the next one would still end at or before `at`.
            while (LogDumpGen::kSector - gen.Room() + gen.RecordLength(MakeRecord(i)) <= at)
                ASSERT_TRUE(gen.Record(MakeRecord(i++)));
            // Zero padding fills the gap up to `at`. The marker or special record then begins
            // exactly at the chosen offset, for example 8 bytes before 0xA00.
            const std::size_t pad = at - (LogDumpGen::kSector - gen.Room());
            gen.Bytes(std::vector<uint8_t>(pad, 0x00));
            if (family == 1)
                gen.Marker('W');
            gen.Special(2, second);
            for (int k = 0; k < 40; ++k)
                ASSERT_TRUE(gen.Record(MakeRecord(i++)));
            ExpectSamePoints(DecodePoints(gen.Dump(), family), Fixes(gen.Points()),
                             "boundary at " + std::to_string(at) + " family " + std::to_string(family));
        }
    }
}

TEST(BinLogParser, CompactKeepHeaderKeepsTheCurrentFormat)
{
    // The first sector's "keep" means the default compact word (UTC, position,
    // height; no valid field, so every record counts as a fix).
    LogDumpGen gen(1, LogDumpGen::kKeepWord);
    // A keep header on the first sector has no earlier word to keep, so the generator falls back
    // to the parser's default compact word.
    EXPECT_EQ(gen.Word(), BinLogParser_C::kDefaultCompactWord);
    int i = 0;
    FillSectors(gen, 2, i);
    gen.Special(2, kCompactM241);
    while (gen.Record(MakeRecord(i)))
        ++i;
    // By now the special record has switched to kCompactM241. The keep header must leave that word
    // in place and not reset it to the default.
    gen.NextSector(LogDumpGen::kKeepWord);
    while (gen.Record(MakeRecord(i)))
        ++i;
    ExpectSamePoints(DecodePoints(gen.Dump(), 1), Fixes(gen.Points()), "keep header");
}

TEST(BinLogParser, ErasedHeaderInStandardDumpCostsAtMostItsSector)
{
    // The all-ones word is applied as it stands (a sector under it yields only what
    // that word happens to read), but it must not switch the rest of the dump to the
    // compact layout.
    LogDumpGen gen(0, kStdBasic);
    int i = 0;
    FillSectors(gen, 1, i);
    // firstSector holds the number of records in sector 0. Because numbering is continuous, it is
    // also the index of the first record in the erased-header sector.
    const std::size_t firstSector = static_cast<std::size_t>(i);
    gen.NextSector(LogDumpGen::kKeepWord);
    while (gen.Record(MakeRecord(i)))
        ++i;
    // lost counts the records under the all-ones header. The decoder may recover any number of
    // them, from none to all.
    const std::size_t lost = static_cast<std::size_t>(i) - firstSector;
    gen.NextSector(kStdBasic);
    while (gen.Record(MakeRecord(i)))
        ++i;
    std::vector<GenPoint_S> want = Fixes(gen.Points());
    const std::vector<LogPoint_S> got = DecodePoints(gen.Dump(), 0);
    // Points from the intact first sector must match one for one.
    ExpectSamePoints({got.begin(), got.begin() + static_cast<std::ptrdiff_t>(firstSector)},
                     {want.begin(), want.begin() + static_cast<std::ptrdiff_t>(firstSector)}, "before");
    // after is the number of records in the third sector. Together with the size bounds, this
    // leaves only the middle sector's share undetermined.
    const std::size_t after = want.size() - firstSector - lost;
    ASSERT_GE(got.size(), firstSector + after);
    ASSERT_LE(got.size(), want.size());
    ExpectSamePoints({got.end() - static_cast<std::ptrdiff_t>(after), got.end()},
                     {want.end() - static_cast<std::ptrdiff_t>(after), want.end()}, "after");
}

TEST(BinLogParser, DamagedBytesCostOnlyTheirOwnRecords)
{
    LogDumpGen gen(0, kStdSats);
    int i = 0;
    for (int s = 0; s < 3; ++s) {
        if (s > 0)
            gen.NextSector();
        for (;; ++i) {
            GenRecord_S r = MakeRecord(i);
            AddSatellites(r, i % 13);
            if (!gen.Record(r))
                break;
        }
    }
    std::vector<uint8_t> dump = gen.Dump();
    // RecordEnds holds each record's end offset in the whole dump. ends[39] is therefore where
    // record 40 begins, since both lie in the first sector.
    const std::vector<std::size_t>& ends = gen.RecordEnds();
    // Record 10: one flipped byte; record 40: a satellite count of 0xFFFF (the satellite
    // part starts 38 bytes into this format).
    dump[ends[10] - 20] ^= 0x40;
    // The offsets +2 and +3 into the satellite part are the two bytes set to the 0xFFFF count. The
    // walk must resynchronise on record 41.
    dump[ends[39] + 38 + 2] = 0xFF;
    dump[ends[39] + 38 + 3] = 0xFF;
    std::vector<GenPoint_S> want;
    for (std::size_t k = 0; k < gen.Points().size(); ++k) {
        if (k != 10 && k != 40)
            want.push_back(gen.Points()[k]);
    }
    ExpectSamePoints(DecodePoints(dump, 0), Fixes(want), "damaged records");

    // A garbage header spoils its sector at most: every record of the other sectors
    // comes out, in order, and nothing more than that sector held is added.
    for (std::size_t k = 2; k < 6; ++k)
        dump[0x10000 + k] = static_cast<uint8_t>(0x5A + 13 * k);
    const std::vector<LogPoint_S> got = DecodePoints(dump, 0);
    std::size_t inSector1 = 0, next = 0;
    for (std::size_t k = 0; k < want.size(); ++k) {
        // This maps an index into want back to the generator's record index, which skips 10 and
        // 40. For example, k = 9 gives 9, k = 10 gives 11, and k = 39 gives 41.
        const std::size_t idx = k < 10 ? k : (k < 39 ? k + 1 : k + 2);
        // Records ending inside the spoiled sector (0x10000, 0x20000] are only counted, not
        // required.
        if (ends[idx] > 0x10000 && ends[idx] <= 0x20000) {
            ++inSector1;
            continue;
        }
        // The search moves forward by time, so extra points from the spoiled sector may sit
        // between expected ones, but the order must hold.
        while (next < got.size() && got[next].m_time != want[k].m_time)
            ++next;
        ASSERT_LT(next, got.size()) << "record " << idx << " lost";
        EXPECT_EQ(got[next].m_lat, want[k].m_lat);
        ++next;
    }
    EXPECT_LE(got.size(), want.size());
    // At most the spoiled sector's records may be missing.
    EXPECT_GE(got.size(), want.size() - inSector1);
}

TEST(BinLogParser, SectorCutShortKeepsTheWholeRecordsBeforeTheCut)
{
    for (const auto& [family, word] : {std::pair{0, kStdSats}, std::pair{1, kCompactM241}}) {
        LogDumpGen gen(family, word);
        int i = 0;
        FillSectors(gen, 2, i);
        const std::vector<std::size_t>& ends = gen.RecordEnds();
        // The cuts fall one byte before, exactly at, and one byte after the end of record 700,
        // plus one cut 0x100 into the second sector, before its records begin.
        for (std::size_t cut : {ends[700] - 1, ends[700], ends[700] + 1, std::size_t{0x10000 + 0x100}}) {
            std::vector<GenPoint_S> want;
            // A record is expected only when its end lies at or before the cut. Record 700 is kept
            // for the last two cuts and dropped for the first.
            for (std::size_t k = 0; k < ends.size() && ends[k] <= cut; ++k)
                want.push_back(gen.Points()[k]);
            ExpectSamePoints(DecodePoints(gen.Dump(cut), family), Fixes(want), "cut " + std::to_string(cut));
        }
    }
}

TEST(BinLogParser, ErasedSectorsBetweenLogsAreSkipped)
{
    LogDumpGen gen(1, kCompactM241);
    int i = 0;
    FillSectors(gen, 1, i);
    // The middle sector is fully erased and yields nothing. The records of the first and third
    // sectors must still come out in order.
    gen.NextSector(LogDumpGen::kKeepWord);  // an erased sector: header and body all ones
    gen.NextSector(kCompactM241);
    while (gen.Record(MakeRecord(i)))
        ++i;
    ExpectSamePoints(DecodePoints(gen.Dump(), 1), Fixes(gen.Points()), "erased sector");
}

TEST(BinLogParser, HoluxMarkerFlagsOnlyTheRecordThatFollows)
{
    for (int family : {1, 2}) {
        LogDumpGen gen(family, kCompactBasic);
        const char* model = family == 2 ? "GR245" : "GR241";
        // The 'L' marker must set m_logMark on record 0 only.
        gen.Marker('L', model);
        ASSERT_TRUE(gen.Record(MakeRecord(0)));
        gen.Marker('W', model);
        // The special record between the 'W' marker and record 1 must not use up the marker, so
        // record 1 still gets the waypoint flag.
        gen.Special(7, 0x0106);
        ASSERT_TRUE(gen.Record(MakeRecord(1)));
        // Record 2 follows no marker and must carry neither flag.
        ASSERT_TRUE(gen.Record(MakeRecord(2)));
        gen.Marker('W', model);
        if (family == 1)
            gen.Bytes({' ', ' ', ' ', ' '});  // some M-241s pad the marker with blanks
        ASSERT_TRUE(gen.Record(MakeRecord(3)));
        const std::vector<LogPoint_S> got = DecodePoints(gen.Dump(), family);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].m_logMark, 1);
        EXPECT_EQ(got[0].m_waypointMark, 0);
        EXPECT_EQ(got[1].m_waypointMark, 1);
        EXPECT_EQ(got[2].m_waypointMark, 0);
        EXPECT_EQ(got[2].m_logMark, 0);
        EXPECT_EQ(got[3].m_waypointMark, 1);
    }
}

TEST(BinLogParser, FamiliesTwoAndThreeReadSpeedInCentimetresPerSecond)
{
    for (int family : {2, 3}) {
        LogDumpGen gen(family, kCompactBasic);
        for (int16_t cms : {int16_t{1000}, int16_t{0}, int16_t{-500}, int16_t{32767}}) {
            // cms & 0xFF gives distinct record numbers 232, 0, 12 and 255, so no record repeats
            // the one before it.
            GenRecord_S r = MakeRecord(cms & 0xFF);
            r.m_speedCms = cms;
            ASSERT_TRUE(gen.Record(r));
        }
        const std::vector<LogPoint_S> got = DecodePoints(gen.Dump(), family);
        ASSERT_EQ(got.size(), 4u);
        // Centimetres per second are scaled by 0.036 to km/h. 1000 cm/s gives 36, and -500 gives
        // -18, so the value is read as signed.
        EXPECT_FLOAT_EQ(got[0].m_speed, 36.0f);
        EXPECT_FLOAT_EQ(got[2].m_speed, -18.0f);
        EXPECT_FLOAT_EQ(got[3].m_speed, static_cast<float>(32767 * 0.036));
        ExpectSamePoints(got, Fixes(gen.Points()), "cm/s");
    }
}

TEST(BinLogParser, StandardWalkFindsRecordLongerThanItsFormatSays)
{
    // Two unknown bytes ahead of the reason of a record without satellites: the '*'
    // search (bounded by the largest record of the format) still finds the end, and
    // the reason is read from there.
    constexpr uint32_t kWord = 0x0002203F;  // SID without satellites, so records may grow
    LogDumpGen gen(0, kWord);
    ASSERT_TRUE(gen.Record(MakeRecord(0)));
    GenRecord_S r = MakeRecord(1);
    r.m_reason = 8;
    std::vector<uint8_t> rec;
    {
        // The record is built alone in a second generator so that its exact bytes can be copied
        // out. The body runs from 0x200 to its recorded end.
        LogDumpGen one(0, kWord);
        ASSERT_TRUE(one.Record(r));
        const std::vector<uint8_t> d = one.Dump();
        rec.assign(d.begin() + 0x200, d.begin() + static_cast<std::ptrdiff_t>(one.RecordEnds()[0]));
    }
    // The four bytes kept at the end are the two-byte reason, the '*' and the checksum. The two
    // extra bytes therefore sit just ahead of the reason.
    rec.insert(rec.end() - 4, {0x11, 0x22});  // before RCR (2 bytes), '*' and checksum
    uint8_t x = 0;
    // The checksum is the XOR of every byte before the '*' and the checksum byte itself. It is
    // recomputed because the inserted bytes change it.
    for (std::size_t k = 0; k + 2 < rec.size(); ++k)
        x ^= rec[k];
    rec.back() = x;
    gen.Bytes(rec);
    ASSERT_TRUE(gen.Record(MakeRecord(2)));
    const std::vector<LogPoint_S> got = DecodePoints(gen.Dump(), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].m_time, r.m_utc);
    EXPECT_EQ(got[1].m_lat, r.m_lat);
    // Reason 8 read from the found end gives the button flag. Record 2 right after it must be
    // clean, which shows the walk resumed at the right place.
    EXPECT_EQ(got[1].m_button, 1);
    EXPECT_EQ(got[2].m_button, 0);
}

TEST(BinLogParser, TimesAfter2038StayValid)
{
    LogDumpGen gen(0, kStdBasic);
    GenRecord_S r = MakeRecord(0);
    r.m_utc = 0x90000000u;  // 2046-07-23
    ASSERT_TRUE(gen.Record(r));
    const std::vector<LogPoint_S> got = DecodePoints(gen.Dump(), 0);
    ASSERT_EQ(got.size(), 1u);
    // 0x90000000 is above the signed 32-bit range. It must come through as the unsigned 2415919104
    // and not as a negative time.
    EXPECT_EQ(got[0].m_time, 2415919104LL);
    zqTime_S t;
    ASSERT_TRUE(got[0].GetFileTime(t));
    // The file time is the epoch count plus the seconds times kPerSecond.
    EXPECT_EQ(t.GetCount(), zqTime_S::kUnixEpoch + 2415919104ULL * zqTime_S::kPerSecond);
}

TEST(BinLogParser, FileAndMemoryDumpsDecodeAlike)
{
    LogDumpGen gen(0, kStdRich);
    int i = 0;
    FillSectors(gen, 3, i);
    zvtest::TempDir dir;
    // Length 0 asks for the whole dump. 0x10000 + 0x1234 cuts inside the second sector, and
    // 0x2FFFF ends one byte short of three sectors.
    for (std::size_t length : {std::size_t{0}, std::size_t{0x10000 + 0x1234}, std::size_t{0x2FFFF}}) {
        const std::vector<uint8_t> dump = gen.Dump(length);
        zvtest::WriteFileBytes(dir / "log.bin", std::string(dump.begin(), dump.end()));
        std::FILE* f = std::fopen((dir / "log.bin").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        LogPointList_C list(631152000, 4294967295LL);
        // DecodeDump reads from a FILE* and is expected to return 0 here.
        EXPECT_EQ(DecodeDump(f, list, 0), 0);
        std::fclose(f);
        const std::vector<LogPoint_S> fromMemory = DecodePoints(dump, 0);
        // The file and memory paths must agree in both count and order for every length, including
        // the cut ones.
        ASSERT_EQ(list.GetCount(), static_cast<int32_t>(fromMemory.size())) << length;
        EXPECT_GT(list.GetCount(), 0);
        for (int32_t k = 0; k < list.GetCount(); ++k)
            ASSERT_EQ(list.At(k).m_time, fromMemory[static_cast<std::size_t>(k)].m_time) << k;
        // Only the full dump is also checked against every generated fix.
        if (length == 0)
            ExpectSamePoints(list.ToVector(), Fixes(gen.Points()), "file");
    }
}

TEST(BinLogParser, AutoFamilyDecidesOnTheFirstRealWord)
{
    LogDumpGen gen(1, kCompactM241);
    ASSERT_TRUE(gen.Record(MakeRecord(0)));
    std::vector<uint8_t> dump = gen.Dump();
    LogDumpMemory_C source(dump);
    BinLogParser_C parser(source, 0);
    LogPointList_C list(631152000, 4294967295LL);
    // Decode returns the number of points added, here the single record.
    EXPECT_EQ(parser.Decode(list), 1);
    EXPECT_EQ(parser.GetFamily(), 1);
    // A later word without bit 31 does not switch the layout back.
    parser.SetFormat(kStdBasic);
    EXPECT_EQ(parser.GetFamily(), 1);
    EXPECT_EQ(parser.GetFixedSize(), 21 + 2);
}

TEST(LogPointList, KeepsOnlyPlausibleFixesOnce)
{
    LogPointList_C list(946684800, 2000000000);
    LogPoint_S good;
    good.m_time = 1236589507;
    good.m_valid = 1;
    good.m_lat = 48.1;
    good.m_lon = 11.5;
    struct Case_S {
        const char* name;
        void (*change)(LogPoint_S&);
        bool kept;
    };
    const Case_S cases[] = {
        {"good", [](LogPoint_S&) {}, true},
        {"same again", [](LogPoint_S&) {}, false},
        {"no fix", [](LogPoint_S& p) { p.m_valid = 0; ++p.m_time; }, false},
        {"1999-12-31", [](LogPoint_S& p) { p.m_time = 946598400; }, false},
        {"window start itself", [](LogPoint_S& p) { p.m_time = 946684800; }, false},
        {"window end itself", [](LogPoint_S& p) { p.m_time = 2000000000; }, false},
        {"latitude 91", [](LogPoint_S& p) { p.m_lat = 91; ++p.m_time; }, false},
        {"longitude -180.5", [](LogPoint_S& p) { p.m_lon = -180.5; ++p.m_time; }, false},
        {"latitude -90 exactly", [](LogPoint_S& p) { p.m_lat = -90; ++p.m_time; }, true},
        {"same time, other button", [](LogPoint_S& p) { p.m_lat = -90; ++p.m_time; p.m_button = 1; }, true},
        {"back to the first", [](LogPoint_S&) {}, true},
    };
    for (const Case_S& c : cases) {
        LogPoint_S p = good;
        c.change(p);
        EXPECT_EQ(list.Add(p, false, false), c.kept) << c.name;
    }
    EXPECT_EQ(list.GetCount(), 4);
    // The erased time 0xFFFFFFFF is rejected even inside a window that contains it.
    LogPointList_C wide(0, 0x1FFFFFFFFLL);
    LogPoint_S erased = good;
    erased.m_time = 0xFFFFFFFF;
    EXPECT_FALSE(wide.Add(erased, false, false));
}

TEST(LogPointList, AtOutOfRangeGivesPointZero)
{
    LogPointList_C list(0, 0x7FFFFFFF);
    // At out of range returns point zero, and on an empty list that is a default point with time
    // 0.
    EXPECT_EQ(list.At(0).m_time, 0);
    LogPoint_S p;
    p.m_valid = 1;
    p.m_time = 1000;
    // The second argument of Add sets the waypoint mark and the third sets the log mark, as the
    // checks on At(-1) and At(1) show.
    ASSERT_TRUE(list.Add(p, true, false));
    p.m_time = 2000;
    ASSERT_TRUE(list.Add(p, false, true));
    EXPECT_EQ(list.At(1).m_time, 2000);
    EXPECT_EQ(list.At(1).m_logMark, 1);
    // Index 2 is past the end, so point zero (time 1000) comes back, as it does for -1.
    EXPECT_EQ(list.At(2).m_time, 1000);
    EXPECT_EQ(list.At(-1).m_waypointMark, 1);
}

TEST(LogPointList, GrowsPastOneBlockKeepingOrder)
{
    LogPointList_C list(0, 0x7FFFFFFF);
    LogPoint_S p;
    p.m_valid = 1;
    // 2 * kBlock + 1 points cross two block boundaries, and the checks read the first point of
    // each new block.
    for (int i = 1; i <= LogPointList_C::kBlock * 2 + 1; ++i) {
        p.m_time = i;
        ASSERT_TRUE(list.Add(p, false, false));
    }
    EXPECT_EQ(list.GetCount(), 2 * LogPointList_C::kBlock + 1);
    EXPECT_EQ(list.At(LogPointList_C::kBlock).m_time, LogPointList_C::kBlock + 1);
    EXPECT_EQ(list.At(2 * LogPointList_C::kBlock).m_time, 2 * LogPointList_C::kBlock + 1);
    const std::vector<LogPoint_S> all = list.ToVector();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(list.GetCount()));
    EXPECT_EQ(all.back().m_time, 2 * LogPointList_C::kBlock + 1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clear also drops the last point used for the duplicate check, so a point equal to it is
    // accepted again.
    EXPECT_TRUE(list.Add(p, false, false));  // the last point is gone with the rest
}

TEST(LogPointList, DefaultWindowRunsFrom2000LocalToFiveYearsAhead)
{
    // TZ is set before the constructor runs, because the window start is 2000-01-01 at local
    // midnight. It is then reset for the rest of the tests.
    setenv("TZ", "Europe/Berlin", 1);
    LogPointList_C list;
    setenv("TZ", "UTC", 1);
    // Berlin is UTC+1 in January, so local midnight falls 3600 s before the UTC value 946684800.
    EXPECT_EQ(list.GetWindowStart(), 946684800 - 3600);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The end is now plus kWindowAhead. Five seconds of slack allow for the time between
    // construction and this reading.
    EXPECT_GE(list.GetWindowEnd(), now + LogPointList_C::kWindowAhead - 5);
    EXPECT_LE(list.GetWindowEnd(), now + LogPointList_C::kWindowAhead + 5);
}
