// LogFormat_test.cpp: log-format flags, record sizes, the logger status record and the
// AGPS validity. Sizes are checked against the formats of the real fixture dumps and
// hand-counted ones.
#include "app/logger/LogFormat_S.h"

#include <gtest/gtest.h>

#include "app/logger/LoggerStatus_S.h"

// Only presets 1 and 2 give a nonzero word; 0, 3 and -1 all give 0.
TEST(LogFormat, PresetsGiveTheirWords)
{
    struct Case_S {
        int32_t preset;
        uint32_t word;
    };
    const Case_S cases[] = {{0, 0}, {1, 0x2003F}, {2, 0x7FFFF}, {3, 0}, {-1, 0}};
    for (const Case_S& c : cases)
        EXPECT_EQ(LogFormat_S(c.preset).ToWord(), c.word) << "preset " << c.preset;
}

// FromWord keeps bits 0 to 19 (mask 0xFFFFF), so 0x8000001D reads as 0x1D: bits 0, 2, 3 and 4 set,
// bit 1 (valid) clear.
TEST(LogFormat, FromWordDropsBitsAboveNineteen)
{
    LogFormat_S f(LogFormat_S::kPresetAll);
    f.FromWord(0x8000001D);
    EXPECT_EQ(f.ToWord(), 0x1Du);
    EXPECT_TRUE(f.Get(kLogUtc) && f.Get(kLogLatitude) && f.Get(kLogLongitude) && f.Get(kLogHeight));
    EXPECT_FALSE(f.Get(kLogValid));
    for (uint32_t word : {0xFFFFFFFFu, 0x12345678u, 0x80021EBFu, 0u}) {
        f.FromWord(word);
        EXPECT_EQ(f.ToWord(), word & 0xFFFFFu) << std::hex << word;
    }
}

// Only an entry equal to 1 sets its bit. The height entry gives 0x10, while the speed entry of 2
// adds nothing.
TEST(LogFormat, EntryOtherThanOneCountsAsClear)
{
    LogFormat_S f;
    f.m_entry[kLogSpeed] = 2;
    f.m_entry[kLogHeight] = 1;
    EXPECT_EQ(f.ToWord(), 0x10u);
    EXPECT_FALSE(f.Get(kLogSpeed));
}

// Distance is bit 19 (0x80000) and SID bit 13 (0x2000). Set with index 20 or -1 leaves the word
// unchanged.
TEST(LogFormat, SettersTouchOnlyTheirEntry)
{
    LogFormat_S f;
    f.SetDistance(true);
    f.SetSid(true);
    f.Set(20, true);   // no such entry
    f.Set(-1, true);
    EXPECT_EQ(f.ToWord(), 0x82000u);
    f.SetSid(false);
    EXPECT_EQ(f.ToWord(), 0x80000u);
}

// For 0x3F the standard sizes are 4 + 2 + 8 + 8 + 4 + 4 = 30, and the compact ones 4 + 2 + 4 + 4 +
// 3 + 4 = 21. satOffset is the byte count of the fields ahead of the satellite block: 30 plus 2
// for bit 12 gives 32 for 0x0007F03F.
TEST(LogFormat, RecordSizesFollowTheWidthTables)
{
    struct Case_S {
        uint32_t word;
        bool compact;
        int32_t fixed, satBlock, satOffset;
    };
    const Case_S cases[] = {
        {0x3F, false, 30, 0, 30},
        {0x3F, true, 21, 0, 21},
        {0x000E107F, false, 48, 0, 36},        // the generic logger fixture
        {0x80021EBF, true, 33, 0, 31},         // the M-241 fixture
        {0x0007F03F, false, 40, 10, 32},       // satellites with elevation, azimuth, SNR
        {0x0000203F, false, 34, 4, 30},        // SID alone
        {0xFFFFFFFF, false, 64, 10, 48},
    };
    for (const Case_S& c : cases) {
        EXPECT_EQ(LogFixedRecordSize(c.word, c.compact), c.fixed) << std::hex << c.word;
        EXPECT_EQ(LogSatelliteBlockSize(c.word, c.compact), c.satBlock) << std::hex << c.word;
        EXPECT_EQ(LogSatelliteOffset(c.word, c.compact), c.satOffset) << std::hex << c.word;
    }
    // Bits outside 0 to 19 have width 0 in either layout.
    EXPECT_EQ(LogFieldWidth(20, false), 0);
    EXPECT_EQ(LogFieldWidth(-1, true), 0);
}

// Reset sets every number to -1, every flag byte to 0xFF, the texts to empty and the format to
// 0xFFFFFFFF. The Holux distance table and the EPO days instead go back to 0.
TEST(LoggerStatus, ResetHoldsNotKnownInEveryField)
{
    LoggerStatus_S s;
    s.m_logName = "Bike";
    s.m_recordCount = 17;
    s.m_overwriteWhenFull = 1;
    s.m_holuxDistanceTable = 1;
    s.m_epo.Init(7, 100, 200);
    s.Reset();
    EXPECT_TRUE(s.m_identity.IsEmpty() && s.m_firmware.IsEmpty() && s.m_modelName.IsEmpty() &&
                s.m_loggerVersion.IsEmpty() && s.m_logName.IsEmpty());
    for (int32_t v : {s.m_comPort, s.m_memoryUsed, s.m_usedBytes, s.m_periodOption, s.m_logPeriod,
                      s.m_distanceOption, s.m_logDistance, s.m_speedOption, s.m_logSpeed, s.m_smartLowSpeed,
                      s.m_smartHighSpeed, s.m_maxRecordSize, s.m_logStatus9, s.m_recordCount})
        EXPECT_EQ(v, -1);
    for (uint8_t b : {s.m_logStatusBit, s.m_overwriteWhenFull, s.m_logHeight, s.m_logSpeedField, s.m_logRcr,
                      s.m_logNameSupported, s.m_smartLogMode, s.m_holuxLogMode})
        EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(s.m_holuxDistanceTable, 0);
    EXPECT_EQ(s.m_logFormat, 0xFFFFFFFFu);
    EXPECT_EQ(s.m_epo.m_days, 0);
}

// Renaming the source after CopyFrom must leave the copy's name as it was.
TEST(LoggerStatus, CopyFromKeepsTextsIndependent)
{
    LoggerStatus_S a;
    a.m_logName = "Bike";
    a.m_logFormat = 0x3F;
    LoggerStatus_S b;
    b.CopyFrom(a);
    a.m_logName = "Walk";
    EXPECT_EQ(b.m_logName, "Bike");
    EXPECT_EQ(b.m_logFormat, 0x3Fu);
}

// Cases: a full 4 MiB (0x400000) gives 100 on a normal device, and 0x1FC000 gives 99 on a small
// one. An unknown -1 passes through as -1, and 0x7FFFFFFF gives a finite 51199.
TEST(LoggerStatus, MemoryUsedCountsSectorHeadersOut)
{
    struct Case_S {
        int64_t used;
        bool small;
        int32_t percent;
    };
    const Case_S cases[] = {
        {0, false, 0},          {0x10000, false, 1},      {-1, false, -1},
        {0x3F8000, false, 99},  {0x400000, false, 100},   {0x1FC000, true, 99},
        {0x7FFFFFFF, false, 51199}, // a wild device answer stays finite
    };
    for (const Case_S& c : cases)
        EXPECT_EQ(LoggerStatus_S::ComputeMemoryUsed(c.used, c.small), c.percent) << c.used;
}

// The maximum is the fixed size plus 31 satellite blocks: 40 + 310 standard and 31 + 310 compact
// for the satellite words. 0x3F has no satellite bit, so it stays at 30.
TEST(LoggerStatus, MaxRecordSizeAddsThirtyOneSatellites)
{
    EXPECT_EQ(LoggerStatus_S::ComputeMaxRecordSize(0x3F, false), 30);
    EXPECT_EQ(LoggerStatus_S::ComputeMaxRecordSize(0x0007F03F, false), 40 + 31 * 10);
    EXPECT_EQ(LoggerStatus_S::ComputeMaxRecordSize(0x8007F03F, true), 31 + 31 * 10);
}

// With zero days every getter answers false, even with valid start and end times.
TEST(EpoValidity, ZeroDaysAnswersFalseWhateverTheTimes)
{
    EpoValidity_S v;
    v.Init(0, 1'600'000'000, 1'700'000'000);
    zqTime_S t;
    int64_t end = 0;
    EXPECT_FALSE(v.GetStartFileTime(t));
    EXPECT_FALSE(v.GetEndFileTime(t));
    EXPECT_FALSE(v.GetEnd(end));
}

// The start read back as UTC fields must be 2008-10-07 at 00:00:00. GetEnd returns the stored end
// unchanged, and CopyFrom carries the day count.
TEST(EpoValidity, TimesBecomeUtcFileTimes)
{
    EpoValidity_S v;
    // GPS week 1500 began on Sunday 2008-10-05; day 2 is 2008-10-07 (no leap seconds).
    const int64_t start = EpoValidity_S::GpsWeekToUnix(1500, 2 * 86400);
    v.Init(7, start, start + 7 * 86400);
    zqTime_S t;
    ASSERT_TRUE(v.GetStartFileTime(t));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ASSERT_TRUE(t.GetUtcFields(y, mo, d, h, mi, s, 0));
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20081007);
    EXPECT_EQ(h * 3600 + mi * 60 + s, 0);
    int64_t end = 0;
    ASSERT_TRUE(v.GetEnd(end));
    EXPECT_EQ(end, start + 7 * 86400);
    EpoValidity_S copy;
    copy.CopyFrom(v);
    EXPECT_EQ(copy.m_days, 7);
}
