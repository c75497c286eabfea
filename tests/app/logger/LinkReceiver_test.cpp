// LinkReceiver_test.cpp: the link's receive path without a port: sentence framing and
// checksums, binary packets, replies turned into the status, memory-data replies bounded,
// and the text helpers.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/logger/LoggerLink_C.h"
#include "app/logger/SentenceReceiver_C.h"

// Reaches the link's download counters, as the reader thread would set them.
struct LoggerLinkTestAccess {
    // Sets the link up as if a request for size bytes from address 0 were outstanding. Nothing has
    // been received yet, and the download ends at end.
    static void StartTransfer(LoggerLink_C& l, std::FILE* dump, int64_t end, int64_t size)
    {
        l.m_dump = dump;
        l.m_endAddr = end;
        l.m_requestSize = size;
        l.m_nextAddr = size;  // one request outstanding
        l.m_recvAddr = 0;
        l.m_waitState = LoggerLink_C::kDownloading;
    }
    static int64_t Received(LoggerLink_C& l) { return l.m_recvAddr; }
    static int64_t Next(LoggerLink_C& l) { return l.m_nextAddr; }
};

namespace {

// Pushes one byte at a time, calling BeginText before each byte, and keeps the fields of every
// sentence PushText reports complete.
std::vector<std::vector<std::string>> Feed(const std::string& bytes)
{
    SentenceReceiver_C rx;
    std::vector<std::vector<std::string>> out;
    for (char c : bytes) {
        rx.BeginText();
        if (rx.PushText(static_cast<uint8_t>(c)))
            out.push_back(rx.Fields());
    }
    return out;
}

// Framed as the device frames it: no length limit (FrameSentence keeps ours short).
std::string DeviceFrame(const std::string& body)
{
    char cs[2];
    // ToHex2 writes exactly two characters, so the string is built with an explicit length of 2.
    LoggerLink_C::ToHex2(LoggerLink_C::Checksum(body.data(), body.size()), cs);
    return "$" + body + "*" + std::string(cs, 2) + "\r\n";
}

void Receive(LoggerLink_C& link, const std::string& body)
{
    const std::string s = DeviceFrame(body);
    // The whole framed sentence is handed to ProcessReceived as one read.
    link.ProcessReceived(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

LoggerStatus_S Status(LoggerLink_C& link)
{
    LoggerStatus_S s;
    link.GetStatus(s);
    return s;
}

} // namespace

TEST(LinkReceiver, FramingMatchesWhatLoggersAccept)
{
    EXPECT_EQ(LoggerLink_C::FrameSentence("PMTK605"), "$PMTK605*31\r\n");
    EXPECT_EQ(LoggerLink_C::FrameSentence("PMTK182,2,8"), "$PMTK182,2,8*33\r\n");
    // A 600-character body is framed as 505 body characters plus 6 framing bytes: '$', '*', two
    // checksum digits and CR LF.
    EXPECT_EQ(LoggerLink_C::FrameSentence(std::string(600, 'A')).size(), 505u + 6);
}

TEST(LinkReceiver, GoodSentenceSplitsIntoFieldsAndBadChecksumIsSkipped)
{
    const std::string good = "$PMTK001,182,1,3*26\r\n";
    // The junk line before the sentence yields nothing.
    const auto got = Feed("junk before\r\n" + good);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<std::string> {"PMTK001", "182", "1", "3"}));
    // Checksum 27 does not match this body (26 does), so only the second, good copy comes through.
    const auto two = Feed("$PMTK001,182,1,3*27\r\n" + good);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0][0], "PMTK001");
}

TEST(LinkReceiver, ChecksumDigitCaseRules)
{
    // Checksum DA: a lower-case first digit is taken, a lower-case second one is not.
    const std::string body = "PMTK182,3,8,4\xF0";
    EXPECT_EQ(Feed("$" + body + "*DA\r\n").size(), 1u);
    EXPECT_EQ(Feed("$" + body + "*dA\r\n").size(), 1u);
    EXPECT_EQ(Feed("$" + body + "*Da\r\n").size(), 0u);
    // A single checksum digit is not accepted.
    EXPECT_EQ(Feed("$" + body + "*D\r\n").size(), 0u);
}

TEST(LinkReceiver, TwoSentencesInOneReadComeOneAtATime)
{
    SentenceReceiver_C rx;
    const std::string s = "$PMTK605*31\r\n$PMTK182,2,8*33\r\n";
    std::size_t i = 0;
    int completed = 0;
    std::vector<std::string> first;
    for (; i < s.size(); ++i) {
        rx.BeginText();
        if (rx.PushText(static_cast<uint8_t>(s[i]))) {
            if (++completed == 1)
                first = rx.Fields();
        }
    }
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(first, (std::vector<std::string> {"PMTK605"}));
}

TEST(LinkReceiver, OverlongFieldsLineBreaksAndCutSentencesAreDropped)
{
    const auto frame = [](const std::string& body) { return DeviceFrame(body); };
    // A 4351-character field is still taken, and one character more drops the sentence.
    EXPECT_EQ(Feed(frame("P," + std::string(4351, 'F'))).size(), 1u);
    EXPECT_EQ(Feed(frame("P," + std::string(4352, 'F'))).size(), 0u);
    EXPECT_EQ(Feed(frame(std::string(6000, ','))).size(), 0u);
    // A line break inside the sentence drops it.
    EXPECT_EQ(Feed("$PMTK605\r\n*31\r\n").size(), 0u);
    // A sentence cut short does not take the next one with it.
    const auto got = Feed("$PMTK182,8,0000,FFFF" + frame("PMTK605"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], "PMTK605");
}

TEST(LinkReceiver, BinaryPacketsAreCutByTheirLength)
{
    SentenceReceiver_C rx;
    const std::string bytes = std::string("\x13\x04\x04\x24\x0C\x00\x02\x00\x05\x00\x01\x0F\r\n", 14) +
                              std::string("\x04\x24\x03\x00\r\n", 6);
    std::vector<std::vector<uint8_t>> packets;
    for (char c : bytes) {
        rx.BeginBinary();
        // Each byte gets BeginBinary and then PushBinary. Packet() is read whenever PushBinary
        // reports a complete packet.
        if (rx.PushBinary(static_cast<uint8_t>(c)))
            packets.push_back(rx.Packet());
    }
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], (std::vector<uint8_t> {0x02, 0x00, 0x05, 0x00, 0x01, 0x0F}));
    EXPECT_TRUE(packets[1].empty());  // a length below 6 holds no body
}

TEST(LinkReceiver, RepliesFillTheStatus)
{
    LoggerLink_C link;
    link.Init(5, 1, 115200);
    // A run of replies as the device sends them. The checks after GetStatus show how each reply
    // lands in the status.
    Receive(link, "PMTK182,3,8,10200");
    Receive(link, "PMTK182,3,3,0");
    Receive(link, "PMTK182,3,12,135");
    Receive(link, "PMTK182,3,2,8008003F");
    Receive(link, "PMTK182,3,7,6");
    Receive(link, "PMTK182,3,6,2");
    Receive(link, "PJXV002,0,0");
    Receive(link, "PMTK705,B-core_1.1,0001");
    Receive(link, "PHLX852,GR245 v1");
    LoggerStatus_S s = Status(link);
    EXPECT_EQ(s.m_usedBytes, 0x10200);
    EXPECT_EQ(s.m_memoryUsed, 1);
    EXPECT_EQ(s.m_logPeriod, 1);
    EXPECT_EQ(s.m_loggerVersion, "MTK Logger: V1.350000");
    EXPECT_EQ(s.m_logFormat, 0x8008003Fu);
    EXPECT_EQ(s.m_logHeight, 1);
    EXPECT_EQ(s.m_logRcr, 0);
    EXPECT_EQ(s.m_logStatusBit, 1);
    EXPECT_EQ(s.m_overwriteWhenFull, 0);
    EXPECT_EQ(s.m_logNameSupported, 1);
    EXPECT_EQ(s.m_logName, "");
    EXPECT_EQ(s.m_firmware, "B-core_1.1");
    EXPECT_EQ(link.GetDeviceFamily(), 2);

    // Device figures beyond the memory are clamped, never overflowed.
    Receive(link, "PMTK182,3,8,FFFFFFFFFFFFFFFFFF");
    Receive(link, "PMTK182,3,10,FFFFFFFFF");
    s = Status(link);
    EXPECT_EQ(s.m_usedBytes, 0x400000);
    EXPECT_EQ(s.m_memoryUsed, LoggerStatus_S::ComputeMemoryUsed(0x400000, false));
    EXPECT_EQ(s.m_recordCount, INT32_MAX);

    // 28 EPO sets at four a day give 7 days. The start and end come from the week/second pairs
    // 1234/21600 and 1235/10800.
    Receive(link, "PMTK707,28,1234,21600,1235,10800,0,0,0,0");
    s = Status(link);
    EXPECT_EQ(s.m_epo.m_days, 7);
    EXPECT_EQ(s.m_epo.m_start, EpoValidity_S::GpsWeekToUnix(1234, 21600));
    EXPECT_EQ(s.m_epo.m_end, EpoValidity_S::GpsWeekToUnix(1235, 10800));
}

TEST(LinkReceiver, MemoryRepliesAreBoundedAndCheckedBeforeWriting)
{
    std::FILE* dump = std::tmpfile();
    LoggerLink_C link;
    link.Init(5, 1, 115200);
    LoggerLinkTestAccess::StartTransfer(link, dump, 0xFFFF, 0x10000);
    const std::string block(4096, 'A');
    // 4096 hex characters are 2048 bytes, so the received address moves from 0 to 2048.
    Receive(link, "PMTK182,8,00000000," + block);
    EXPECT_EQ(LoggerLinkTestAccess::Received(link), 2048);
    // Too long, odd, or for another address: nothing written, re-synchronising.
    Receive(link, "PMTK182,8,00000800," + block + "AB");
    Receive(link, "PMTK182,8,00000800," + block.substr(1));
    Receive(link, "PMTK182,8,00001000," + block);
    EXPECT_EQ(LoggerLinkTestAccess::Received(link), 2048);
    EXPECT_EQ(link.GetWaitState(), LoggerLink_C::kResyncing);
    EXPECT_EQ(LoggerLinkTestAccess::Next(link), 2048);
    // A short block in the middle is not taken either.
    Receive(link, "PMTK182,8,00000800," + std::string(2000, '0'));
    EXPECT_EQ(LoggerLinkTestAccess::Received(link), 2048);
    Receive(link, "PMTK182,8,00000800," + block);
    EXPECT_EQ(LoggerLinkTestAccess::Received(link), 4096);
    EXPECT_EQ(link.GetWaitState(), LoggerLink_C::kDownloading);
    // Only the two good blocks reached the file, 4096 bytes.
    EXPECT_EQ(std::ftell(dump), 4096);
    std::fclose(dump);
}

TEST(LinkReceiver, HexHelpersTakeAnyCharacter)
{
    EXPECT_EQ(LoggerLink_C::HexToInt("10200"), 0x10200u);
    // A non-hex character counts as digit 0: "1g" gives 0x10, not 0x1.
    EXPECT_EQ(LoggerLink_C::HexToInt("1g"), 0x10u);
    EXPECT_EQ(LoggerLink_C::HexToInt("fF"), 0xFFu);
    uint8_t out[4] = {};
    // The pairs "0A", "fF" and "x1" fill three bytes, with 'x' as 0. The lone 'z' is left over, so
    // 6 characters are used.
    EXPECT_EQ(LoggerLink_C::HexToBytes("0AfFx1z", out, sizeof out), 6);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0x01);
    // Room for two bytes uses only the first 4 characters.
    EXPECT_EQ(LoggerLink_C::HexToBytes("AABBCCDDEE", out, 2), 4);
}

TEST(LinkReceiver, FastDownloadFollowsTheFirmwareVersion)
{
    const struct {
        const char* fw;
        bool fast;
    } cases[] = {{"B-core_1.1", true}, {"B-core_1.0", false}, {"M-core_1.9", false},
                 {"M-core_2.0", true}, {"Mcore_2.0", true},   {"Mcore_1.99", false},
                 {"", false},          {"AXN_1.3", false},    {"B-core_x", false}};
    // Each row pairs a firmware string with whether fast download must be reported for it.
    for (const auto& c : cases)
        EXPECT_EQ(LoggerLink_C::SupportsFastDownload(c.fw), c.fast) << c.fw;
}
