// Protocol_test.cpp: the logger operations against loggersim: settings written and
// read back with the sentences the protocol gives, log names cleaned, erase and
// re-initialisation, log format, and the time-outs (with a fast clock).
#include <gtest/gtest.h>

#include <algorithm>

#include "LinkTestSupport.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

// The device image that every simulator in this file starts from.
std::string Image()
{
    return FixturePath("logger/mtk_logger.bin").string();
}

bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Gives -1 when the body was never sent.
int IndexOf(const std::vector<std::string>& v, const std::string& s)
{
    const auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// A reset status. WriteSettings with it sends no setting writes, only stop, a blank name and start
// (see the test of unknown settings).
LoggerStatus_S Unknown()
{
    LoggerStatus_S s;
    s.Reset();
    return s;
}

} // namespace

TEST(Protocol, StatusQueriesLeaveInOrderAndAllAreAnswered)
{
    LoggerSim sim(SimArgs(Image()));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    LoggerStatus_S st;
    LogProgress_S progress;
    ASSERT_EQ(c.link.QueryStatus(st, progress), 0);
    const std::vector<std::string> want = {
        "PJXV002,2",    "PMTK182,2,2", "PMTK182,2,9,9F", "PMTK605",     "PMTK182,2,12",
        "PMTK182,2,7",  "PMTK182,2,3", "PMTK182,2,4",    "PMTK182,2,5", "PMTK182,2,8",
        "PMTK182,2,10", "PMTK182,2,6"};
    std::vector<std::string> sent = c.trace.SentBodies();
    // Drops the connection traffic before the first status query, then cuts to the expected
    // length, so traffic after the queries does not matter while their order is checked exactly.
    sent.erase(sent.begin(), sent.begin() + IndexOf(sent, "PJXV002,2"));
    sent.resize(want.size());
    EXPECT_EQ(sent, want);
    EXPECT_EQ(st.m_logPeriod, 5);
    EXPECT_EQ(st.m_logNameSupported, 1);
    EXPECT_EQ(st.m_logName, "");  // the device answers "0": no name
    // Memory used must be derived from the used byte count, not reported separately.
    EXPECT_EQ(st.m_memoryUsed, LoggerStatus_S::ComputeMemoryUsed(st.m_usedBytes, false));
}

TEST(Protocol, SettingsAreWrittenBetweenStopAndStartAndReadBack)
{
    TempDir dir;
    const std::string state = (dir / "state.txt").string();
    // The state file lets the simulator record the settings it received; it is checked at the end.
    LoggerSim sim(SimArgs(Image(), {"--state", state}));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    LoggerStatus_S d = Unknown();
    d.m_logPeriod = 7;
    d.m_logDistance = 20000;  // clamped to 9999 m
    d.m_logSpeed = 12;
    d.m_overwriteWhenFull = 1;
    d.m_logHeight = 0;
    // The comma, *, $ and \x01 are removed, the first three being NMEA delimiters, and the name is
    // cut to 31 characters: "Rideto work and back again on t".
    d.m_logName = "Ride,*$to work\x01 and back again on the long road";
    LogProgress_S progress;
    ASSERT_EQ(c.link.WriteSettings(d, progress), 0);

    const std::vector<std::string> sent = c.trace.SentBodies();
    const int stop = IndexOf(sent, "PMTK182,5");
    const int start = IndexOf(sent, "PMTK182,4");
    ASSERT_GE(stop, 0);
    ASSERT_GT(start, stop);
    // In these sentences the period, distance and speed travel as ten times their value: 7 becomes
    // 70, the clamped 9999 becomes 99990, and 12 becomes 120.
    for (const std::string& s : {"PMTK182,1,3,70", "PMTK182,1,4,99990", "PMTK182,1,5,120",
                                 "PMTK182,1,6,1", "PJXV002,1,Rideto work and back again on t"}) {
        // Each setting must be sent strictly after the stop and before the start.
        const int at = IndexOf(sent, s);
        EXPECT_GT(at, stop) << s;
        EXPECT_LT(at, start) << s;
    }

    LoggerStatus_S back;
    ASSERT_EQ(c.link.QueryStatus(back, progress), 0);
    EXPECT_EQ(back.m_logPeriod, 7);
    EXPECT_EQ(back.m_logDistance, 9999);
    EXPECT_EQ(back.m_logSpeed, 12);
    EXPECT_EQ(back.m_overwriteWhenFull, 1);
    EXPECT_EQ(back.m_logHeight, 0);
    EXPECT_EQ(back.m_logName, "Rideto work and back again on t");
    EXPECT_EQ(back.m_logStatusBit, 1);
    EXPECT_TRUE(Contains(ReadLines(state), "logName=Rideto work and back again on t"));
}

TEST(Protocol, UnknownSettingsStillStopAndStartAndRewriteAnEmptyName)
{
    LoggerSim sim(SimArgs(Image()));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    LogProgress_S progress;
    ASSERT_EQ(c.link.WriteSettings(Unknown(), progress), 0);
    std::vector<std::string> sent = c.trace.SentBodies();
    // From the stop on, only three bodies are sent: no setting values, and the name rewritten as a
    // single space.
    sent.erase(sent.begin(), sent.begin() + IndexOf(sent, "PMTK182,5"));
    const std::vector<std::string> want = {"PMTK182,5", "PJXV002,1, ", "PMTK182,4"};
    EXPECT_EQ(sent, want);
}

TEST(Protocol, ClearingHeightDropsTheHighBitsOfTheFormatWord)
{
    // Bits 0-5, 19 and 31 on the device: clearing height writes 2F.
    LoggerSim sim(SimArgs(Image()));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    LogProgress_S progress;
    // The full word, high bits included, is written and must read back unchanged.
    ASSERT_EQ(c.link.WriteLogFormat(0x8008003F, progress), 0);
    uint32_t word = 0;
    ASSERT_EQ(c.link.ReadLogFormat(word, progress), 0);
    ASSERT_EQ(word, 0x8008003Fu);

    LoggerLink_C fresh;  // a new connection reads the device's word afresh
    c.link.Disconnect();
    fresh.Init(5, kSimPort, 115200);
    LinkTrace trace;
    fresh.SetTrace(trace.Fn());
    ASSERT_EQ(fresh.Connect(progress), 0);
    LoggerStatus_S d = Unknown();
    d.m_logHeight = 0;
    // The word 0x8008003F with height cleared and bits 19 and 31 dropped leaves 0x2F, which is
    // 0x3F without bit 4 (0x10).
    ASSERT_EQ(fresh.WriteSettings(d, progress), 0);
    EXPECT_TRUE(Contains(trace.SentBodies(), "PMTK182,1,2,2F"));
}

TEST(Protocol, EraseWaitsForCompletionAndEmptiesTheLog)
{
    // The simulator takes 300 ms to erase, so the link has to poll for completion.
    LoggerSim sim(SimArgs(Image(), {"--erase-ms", "300"}));
    ConnectedLink c(sim, 10);
    ASSERT_EQ(c.connectResult, 0);
    LogProgress_S progress;
    ASSERT_EQ(c.link.EraseLog(progress), 0);
    const std::vector<std::string> sent = c.trace.SentBodies();
    const int erase = IndexOf(sent, "PMTK182,6,1");
    ASSERT_GE(erase, 0);
    // A status poll must follow the erase command, and the last sentence sent is the start.
    EXPECT_GT(IndexOf(sent, "PMTK182,2,1"), erase);
    EXPECT_EQ(sent.back(), "PMTK182,4");
    LoggerStatus_S st;
    ASSERT_EQ(c.link.QueryStatus(st, progress), 0);
    EXPECT_EQ(st.m_recordCount, 0);
    EXPECT_EQ(st.m_usedBytes, 0);
    EXPECT_EQ(st.m_memoryUsed, 0);

    // Nothing to read is a complete download.
    std::FILE* f = std::tmpfile();
    zqStrA_C name;
    EXPECT_EQ(c.link.DownloadMemory(f, st, progress, name), 0);
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

TEST(Protocol, ReinitialisationUsesItsOwnCommandAndProgressCode)
{
    LoggerSim sim(SimArgs(Image(), {"--erase-ms", "100"}));
    ConnectedLink c(sim, 10);
    ASSERT_EQ(c.connectResult, 0);
    std::vector<int> codes;
    LogProgress_S progress;
    // The callback records every progress code and returns true, so the operation continues.
    progress.Init(
        [](int32_t, void* user, int32_t code, int32_t, int32_t) {
            static_cast<std::vector<int>*>(user)->push_back(code);
            return true;
        },
        &codes, 0, 100);
    ASSERT_EQ(c.link.InitLog(progress), 0);
    EXPECT_TRUE(Contains(c.trace.SentBodies(), "PMTK182,9"));
    ASSERT_FALSE(codes.empty());
    // Every code reported is 111, and progress ends at the top of its range.
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](int code) { return code == 111; }));
    EXPECT_EQ(progress.m_current, 100);
}

struct TimeoutCase {
    const char* name;
    std::vector<std::string> faults;
    int32_t want;
    int64_t minMs;  // the wait the protocol gives, on the link's clock
};

class ProtocolTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(ProtocolTimeout, MissingReplyEndsAfterItsWait)
{
    const TimeoutCase& tc = GetParam();
    std::vector<std::string> extra;
    for (const std::string& f : tc.faults) {
        extra.push_back("--fault");
        extra.push_back(f);
    }
    LoggerSim sim(SimArgs(Image(), extra));
    ASSERT_TRUE(sim.Started());
    // minMs is measured on this clock, which the link is given before connecting.
    auto clock = std::make_shared<ScaledLinkClock_C>(20);
    sim.Bind(kSimPort);
    LoggerLink_C link;
    link.Init(5, kSimPort, 115200);
    link.SetClock(clock);
    LogProgress_S progress;
    const int64_t t0 = clock->NowMs();
    int32_t rc = link.Connect(progress);
    // Connect cases stop here. The others run only the operation named by the case.
    if (rc == 0) {
        LoggerStatus_S st;
        if (std::string(tc.name) == "status")
            rc = link.QueryStatus(st, progress);
        else if (std::string(tc.name) == "erase")
            rc = link.EraseLog(progress);
    }
    EXPECT_EQ(rc, tc.want);
    EXPECT_GE(clock->NowMs() - t0, tc.minMs);
    // Only a failed connect, code 14, leaves the link closed.
    EXPECT_EQ(link.IsOpen(), tc.want != 14);
}

// The "foreign" case expects 14 with no minimum wait. The name includes the index because the case
// names repeat.
INSTANTIATE_TEST_SUITE_P(
    Waits, ProtocolTimeout,
    ::testing::Values(TimeoutCase {"connect", {"silent"}, 14, 5000},
                      TimeoutCase {"connect", {"no-identity"}, 14, 5000},
                      TimeoutCase {"connect", {"foreign"}, 14, 0},
                      TimeoutCase {"status", {"mute-item@10"}, 2, 10000},
                      TimeoutCase {"erase", {"mute-item@1"}, 2, 100000}),
    [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

// The callback returns false, which cancels the query, and the query gives 12.
TEST(Protocol, CancelledStatusQueryGivesTwelve)
{
    LoggerSim sim(SimArgs(Image(), {"--fault", "mute-item@10"}));
    ConnectedLink c(sim, 20);
    ASSERT_EQ(c.connectResult, 0);
    LogProgress_S progress;
    progress.Init([](int32_t, void*, int32_t, int32_t, int32_t) { return false; }, nullptr, 0, 100);
    LoggerStatus_S st;
    EXPECT_EQ(c.link.QueryStatus(st, progress), 12);
}

// Every operation on a link that was never connected gives 1.
TEST(Protocol, OperationsWithoutConnectionGiveOne)
{
    LoggerLink_C link;
    link.Init(5, 7, 115200);
    LogProgress_S p;
    LoggerStatus_S st;
    uint32_t word = 0;
    EpoValidity_S v;
    zqStrA_C name;
    EXPECT_EQ(link.QueryStatus(st, p), 1);
    EXPECT_EQ(link.ReadLogFormat(word, p), 1);
    EXPECT_EQ(link.WriteLogFormat(1, p), 1);
    EXPECT_EQ(link.WriteSettings(st, p), 1);
    EXPECT_EQ(link.EraseLog(p), 1);
    EXPECT_EQ(link.InitLog(p), 1);
    EXPECT_EQ(link.ReadEpoState(v, p), 1);
    EXPECT_EQ(link.ClearEpo(p), 1);
    EXPECT_EQ(link.UploadEpo(nullptr, v, p), 1);
    EXPECT_EQ(link.DownloadMemory(nullptr, st, p, name), 1);
    EXPECT_EQ(link.ChangeBaud(9600), 1);
}
