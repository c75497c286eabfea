// Epo_test.cpp: EPO files and packets, and the upload to loggersim in binary mode:
// every packet acknowledged, the validity the file covers, back to sentences after.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/logger/EpoFile.h"
#include "LinkTestSupport.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

constexpr int64_t kWeek = kEpoWeek;
constexpr int64_t kFirstHour = kEpoFirstHour;

// Every call writes to the same file name, so a later call replaces the earlier bytes; each handle
// is closed before the next is opened.
std::FILE* OpenBytes(const TempDir& dir, const std::string& bytes)
{
    const auto p = dir / "MTK7d.EPO";
    WriteFileBytes(p, bytes);
    return std::fopen(p.c_str(), "rb");
}

} // namespace

TEST(EpoFile, SevenDayFileGivesSevenDaysAnd299PacketsTheLastZeroFilled)
{
    TempDir dir;
    // 28 sets, four per day, make seven days; 53760 bytes in 180-byte payloads give 298 full
    // packets and a 299th with 120 bytes (53760 − 298·180).
    const std::string bytes = EpoBytes(28);
    ASSERT_EQ(bytes.size(), 53760u);
    std::FILE* f = OpenBytes(dir, bytes);
    ASSERT_TRUE(EpoIsValidFile(f));
    EXPECT_EQ(EpoSetCount(f), 7);
    EXPECT_EQ(EpoPacketCount(f), 299);
    EpoPacket_S last;
    ASSERT_TRUE(EpoReadPacket(298, f, last));
    // Bytes 6 and 7 hold the packet index, little-endian: 298 for the last.
    EXPECT_EQ(last.bytes[6] | (last.bytes[7] << 8), 298);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&last.bytes[8]), 120),
              bytes.substr(298 * 180, 120));
    // The 60 payload bytes the file does not fill are zeros.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&last.bytes[128]), 60), std::string(60, '\0'));
    EpoPacket_S beyond;
    // Index 299 is one past the last packet and reads nothing.
    EXPECT_FALSE(EpoReadPacket(299, f, beyond));
    int16_t week = 0;
    int32_t tow = 0;
    ASSERT_TRUE(EpoFirstTime(f, week, tow));
    EXPECT_EQ(week, kWeek);
    EXPECT_EQ(tow, 6 * 3600);
    ASSERT_TRUE(EpoLastTime(f, week, tow));
    // Sets are six hours apart from hour 6, so set 27 starts at hour 6 + 162 = 168: one week
    // later, time of week 0.
    EXPECT_EQ(week, kWeek + (6 + 27 * 6) / 168);
    EXPECT_EQ(tow, ((6 + 27 * 6) % 168) * 3600);
    // The queries leave the file position at the start, so a later read is not shifted.
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

TEST(EpoFile, PacketLayoutAndChecksumLeaveOutTheFrame)
{
    TempDir dir;
    // Three 60-byte sets give exactly one full 180-byte payload.
    const std::string bytes = EpoBytes(0, 3);  // 180 bytes: one packet
    std::FILE* f = OpenBytes(dir, bytes);
    ASSERT_EQ(EpoPacketCount(f), 1);
    EpoPacket_S p;
    ASSERT_TRUE(EpoReadPacket(0, f, p));
    std::fclose(f);
    // Start bytes 0x04 0x24, total length 191 as two little-endian bytes, the 0xD2 0x02 every data
    // packet carries, then packet index 0.
    const uint8_t head[] = {0x04, 0x24, 191, 0, 0xD2, 0x02, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), p.bytes.begin()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[8]), 180), bytes);
    uint8_t sum = 0;
    // XOR over bytes 2 to 187: the two start bytes, the checksum and the line ending are left out.
    for (int i = 2; i <= 187; ++i)
        sum ^= p.bytes[i];
    EXPECT_EQ(p.bytes[188], sum);
    EXPECT_EQ(p.bytes[189], 0x0D);
    EXPECT_EQ(p.bytes[190], 0x0A);
}

TEST(EpoFile, SizesOutsideTheFormatAreRefused)
{
    TempDir dir;
    // An empty file, a 61-byte file and one 60 bytes over the maximum are each refused.
    for (const std::string& bytes : {std::string(), std::string(61, 'x'),
                                     std::string(kEpoMaxFileSize + 60, 'x')}) {
        std::FILE* f = OpenBytes(dir, bytes);
        EXPECT_FALSE(EpoIsValidFile(f)) << bytes.size();
        std::fclose(f);
    }
    // Exactly the maximum size is still accepted.
    std::FILE* f = OpenBytes(dir, std::string(kEpoMaxFileSize, 'x'));
    EXPECT_TRUE(EpoIsValidFile(f));
    std::fclose(f);
}

TEST(EpoFile, ReturnPacketCarriesTheKnownRatesOnly)
{
    const auto p = EpoBuildReturnPacket(115200);
    // 115200 is 0x0001C200, stored little-endian as 00 C2 01 00 in bytes 7 to 10; the checksum
    // 0x30 is 0x0E ^ 0xFD ^ 0xC2 ^ 0x01, the nonzero bytes from 2 to 10.
    const std::array<uint8_t, 14> want = {0x04, 0x24, 0x0E, 0x00, 0xFD, 0x00, 0x00,
                                          0x00, 0xC2, 0x01, 0x00, 0x30, 0x0D, 0x0A};
    EXPECT_EQ(p, want);
    const auto odd = EpoBuildReturnPacket(460800);
    // A rate outside the known set leaves all four rate bytes zero.
    EXPECT_EQ(odd[7] | odd[8] | odd[9] | odd[10], 0);
}

TEST(EpoUpload, EveryPacketIsAcknowledgedAndTheDeviceReportsTheSameValidity)
{
    TempDir dir;
    LoggerSim sim(SimArgs(FixturePath("logger/mtk_logger.bin").string()));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    std::FILE* f = OpenBytes(dir, EpoBytes(28));
    EpoValidity_S v;
    LogProgress_S progress;
    ASSERT_EQ(c.link.UploadEpo(f, v, progress), 0);
    std::fclose(f);
    EXPECT_EQ(v.m_days, 7);
    EXPECT_EQ(v.m_start, EpoValidity_S::GpsWeekToUnix(kWeek, 6 * 3600));
    // The end is the start of the last set, hour kFirstHour + 27·6, counted from the GPS epoch.
    EXPECT_EQ(v.m_end, EpoValidity_S::kGpsEpochUnix + (kFirstHour + 27 * 6) * 3600);

    int packets = 0, acks = 0;
    for (const std::string& l : c.trace.Lines()) {
        // Prefix matching counts data packets sent out, by the header they all share, and
        // acknowledgement replies received.
        packets += l.rfind("OUT->BIN 0424BF00D202", 0) == 0;
        acks += l.rfind("IN->BIN 0200", 0) == 0;
    }
    EXPECT_EQ(packets, 299);
    EXPECT_EQ(acks, 299);
    // The switch sentence left before the first packet.
    EXPECT_LT(c.trace.Find("OUT->$PMTK253,1,115200*"), c.trace.Find("OUT->BIN 0424BF00D2020000"));
    // 0 after the upload: the link no longer waits for binary replies.
    EXPECT_EQ(c.link.GetWaitState(), 0);

    EpoValidity_S dev;
    // Read back from the device, the validity must equal what UploadEpo computed from the file.
    ASSERT_EQ(c.link.ReadEpoState(dev, progress), 0);
    EXPECT_EQ(dev.m_days, v.m_days);
    EXPECT_EQ(dev.m_start, v.m_start);
    EXPECT_EQ(dev.m_end, v.m_end);

    ASSERT_EQ(c.link.ClearEpo(progress), 0);
    ASSERT_EQ(c.link.ReadEpoState(dev, progress), 0);
    // After ClearEpo the device reports no days.
    EXPECT_EQ(dev.m_days, 0);
}

TEST(EpoUpload, InvalidFileIsRefusedBeforeTheDeviceIsSwitched)
{
    TempDir dir;
    LoggerSim sim(SimArgs(FixturePath("logger/mtk_logger.bin").string()));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    std::FILE* f = OpenBytes(dir, std::string(kEpoMaxFileSize + 60, 'x'));
    EpoValidity_S v;
    LogProgress_S progress;
    // 15 for a file of invalid size; the check comes before any switch sentence, so the device
    // stays in sentence mode.
    EXPECT_EQ(c.link.UploadEpo(f, v, progress), 15);
    std::fclose(f);
    EXPECT_EQ(c.trace.Find("OUT->$PMTK253"), -1);
    // v is left at 0 days.
    EXPECT_EQ(v.m_days, 0);
}

TEST(EpoUpload, UnacknowledgedPacketStopsWithTwoAndReturnsToSentences)
{
    TempDir dir;
    LoggerSim sim(SimArgs(FixturePath("logger/mtk_logger.bin").string(), {"--fault", "no-ack"}));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    std::FILE* f = OpenBytes(dir, EpoBytes(4));
    EpoValidity_S v;
    LogProgress_S progress;
    // The simulator never acknowledges, so the first packet is the only one sent and UploadEpo
    // gives 2.
    EXPECT_EQ(c.link.UploadEpo(f, v, progress), 2);
    std::fclose(f);
    int packets = 0;
    for (const std::string& l : c.trace.Lines())
        packets += l.rfind("OUT->BIN 0424BF00", 0) == 0;
    EXPECT_EQ(packets, 1);
    // The 14-byte return packet is still sent after the failure.
    EXPECT_GE(c.trace.Find("OUT->BIN 04240E00FD00"), 0);
    EXPECT_EQ(c.link.GetWaitState(), 0);
    // Identify succeeds only if link and device are back to sentences.
    EXPECT_TRUE(c.link.Identify());  // sentences flow again
}

TEST(EpoUpload, CancelBeforeAPacketGivesTwelve)
{
    TempDir dir;
    LoggerSim sim(SimArgs(FixturePath("logger/mtk_logger.bin").string()));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    std::FILE* f = OpenBytes(dir, EpoBytes(4));
    EpoValidity_S v;
    int calls = 0;
    LogProgress_S progress;
    progress.Init(
        [](int32_t, void* user, int32_t code, int32_t, int32_t) {
            // Counts code-113 reports in calls; the fifth returns false, and by then three packets
            // have gone out. Other codes continue.
            return code != 113 || ++*static_cast<int*>(user) < 5;
        },
        &calls, 40, 100);
    EXPECT_EQ(c.link.UploadEpo(f, v, progress), 12);
    std::fclose(f);
    int packets = 0;
    for (const std::string& l : c.trace.Lines())
        packets += l.rfind("OUT->BIN 0424BF00", 0) == 0;
    EXPECT_EQ(packets, 3);
    // Progress is at 100, the top of the 40-to-100 range, after the cancel.
    EXPECT_EQ(progress.m_current, 100);
}
