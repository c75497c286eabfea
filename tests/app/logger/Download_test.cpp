// Download_test.cpp: memory download from loggersim over a pseudo-terminal: the dump
// is byte-equal to the simulator's image, also after bad checksums, short and
// misaddressed replies, and at the fast rate; a dropped line stalls into 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "LinkTestSupport.h"
#include "platform/posix/PosixSerialPort_C.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

// Path of the fixture image every test here hands to the simulator; ImageBytes reads the same
// file, so each dump is compared against the simulator's own source.
std::string Image()
{
    return FixturePath("logger/mtk_logger.bin").string();
}

// Outcome of one Download call: rc stays -1 unless DownloadMemory ran, dump holds the bytes
// written to the file, and sent holds the message bodies traced leaving the link, in order.
struct DownloadRun {
    int32_t rc = -1;
    std::string dump;
    LoggerStatus_S status;
    std::vector<std::string> sent;
};

// Starts the simulator, connects and downloads into a fresh temporary file; simArgs and
// clockFactor go to LoggerSim and ConnectedLink unchanged. Start and connect failures are EXPECT,
// not ASSERT, so the download is still attempted and rc shows the result.
DownloadRun Download(const std::vector<std::string>& simArgs, int clockFactor = 1)
{
    DownloadRun run;
    LoggerSim sim(simArgs);
    EXPECT_TRUE(sim.Started());
    ConnectedLink c(sim, clockFactor);
    EXPECT_EQ(c.connectResult, 0);
    TempDir dir;
    const auto path = dir / "dump.bin";
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    LogProgress_S progress;
    zqStrA_C name;
    run.rc = c.link.DownloadMemory(f, run.status, progress, name);
    // Closing before ReadFileBytes flushes what the download wrote through the stdio buffer;
    // reading first could see a short file.
    std::fclose(f);
    run.dump = ReadFileBytes(path);
    run.sent = c.trace.SentBodies();
    return run;
}

// First n bytes of the fixture image, the expected dump for a download that ends at n.
std::string ImageBytes(std::size_t n)
{
    return ReadFileBytes(Image()).substr(0, n);
}

} // namespace

TEST(Download, WholeImageArrivesByteEqualInOneSectorRequest)
{
    const DownloadRun run = Download(SimArgs(Image()));
    ASSERT_EQ(run.rc, 0);
    // 0x10000 is 65536 bytes, the one sector the single request below covers.
    ASSERT_EQ(run.dump.size(), 0x10000u);
    EXPECT_TRUE(run.dump == ImageBytes(0x10000));
    int requests = 0;
    // rfind from position 0 only matches at the start, so this counts bodies that begin with the
    // read command.
    for (const std::string& s : run.sent)
        requests += s.rfind("PMTK182,7,", 0) == 0;
    EXPECT_EQ(requests, 1);
    // Offset 0 and size 10000, both hex: all 0x10000 bytes asked for in one request.
    EXPECT_NE(std::find(run.sent.begin(), run.sent.end(), "PMTK182,7,0,10000"), run.sent.end());
}

struct FaultCase {
    const char* fault;
};

class DownloadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DownloadFault, BadReplyIsRequestedAgainAndDumpStaysByteEqual)
{
    // Each fault hits the simulator's third reply; with replies of 0x800 bytes the first two cover
    // 0 to 0x1000.
    const DownloadRun run = Download(SimArgs(Image(), {"--fault", GetParam().fault}));
    ASSERT_EQ(run.rc, 0);
    EXPECT_TRUE(run.dump == ImageBytes(0x10000));
    // The re-request asks for one reply's worth from where the good data stopped.
    EXPECT_NE(std::find(run.sent.begin(), run.sent.end(), "PMTK182,7,1000,800"), run.sent.end());
}

// One run per fault kind: a wrong checksum, a reply with too few bytes, and a reply for another
// address.
INSTANTIATE_TEST_SUITE_P(Faults, DownloadFault,
                         ::testing::Values(FaultCase {"bad-checksum@3"}, FaultCase {"short-block@3"},
                                           FaultCase {"misaddressed@3"}));

TEST(Download, DroppedLineStallsIntoIncompleteAfterTwentySeconds)
{
    // Passes 20 as ConnectedLink's clock factor. The line drops at the fifth reply, so four good
    // 2048-byte replies are kept.
    const DownloadRun run = Download(SimArgs(Image(), {"--fault", "drop-line@5"}), 20);
    EXPECT_EQ(run.rc, 3);
    // What arrived is kept, in order and without gaps.
    ASSERT_EQ(run.dump.size(), 4u * 2048);
    EXPECT_TRUE(run.dump == ImageBytes(4 * 2048));
}

TEST(Download, FastFirmwareDownloadsAt460800InHalfSectorsAndSwitchesBack)
{
    TempDir dir;
    const std::string state = (dir / "state.txt").string();
    LoggerSim sim(SimArgs(Image(), {"--firmware", "M-core_2.02", "--state", state}));
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    std::FILE* f = std::tmpfile();
    LoggerStatus_S st;
    LogProgress_S progress;
    zqStrA_C name;
    ASSERT_EQ(c.link.DownloadMemory(f, st, progress, name), 0);
    // tmpfile opens for update, so rewind lets the same handle read back what DownloadMemory
    // wrote.
    std::rewind(f);
    std::string dump(0x10000, '\0');
    EXPECT_EQ(std::fread(dump.data(), 1, dump.size(), f), dump.size());
    std::fclose(f);
    EXPECT_TRUE(dump == ImageBytes(0x10000));
    const std::vector<std::string> sent = c.trace.SentBodies();
    // Index of s in sent, or sent.size() when absent; an absent earlier message therefore fails
    // each EXPECT_LT below.
    const auto at = [&](const std::string& s) {
        return std::find(sent.begin(), sent.end(), s) - sent.begin();
    };
    // 0x8000 is half of 0x10000: the memory is read in two halves, both between the switch to
    // 460800 and the switch back to 115200.
    EXPECT_LT(at("PMTK182,14,460800"), at("PMTK182,7,0,8000"));
    EXPECT_LT(at("PMTK182,7,0,8000"), at("PMTK182,7,8000,8000"));
    EXPECT_LT(at("PMTK182,7,8000,8000"), at("PMTK182,14,115200"));
    // Holds only when the switch back was actually sent.
    EXPECT_LT(at("PMTK182,14,115200"), static_cast<long>(sent.size()));
    // Both sides are back at the connection's rate: the device still answers.
    EXPECT_TRUE(c.link.Identify());
    // The simulator writes its rate to the state file; baud=115200 shows it ended at the slower
    // rate too.
    const auto lines = ReadLines(state);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "baud=115200"), lines.end());
}

namespace {

// A line that cannot run at 460800 baud, as some USB adapters.
class NoFastLine final : public SerialPort_V {
public:
    int Open(const std::string& path, const SerialSettings_S& s) override { return m_line.Open(path, s); }
    void Close() override { m_line.Close(); }
    bool IsOpen() const override { return m_line.IsOpen(); }
    int Configure(const SerialSettings_S& s) override
    {
        // Only 460800 is refused, with EINVAL, before the real port is touched; every other rate
        // and every other call reaches the POSIX port unchanged.
        return s.baud == 460800 ? EINVAL : m_line.Configure(s);
    }
    int GetSettings(SerialSettings_S& out) override { return m_line.GetSettings(out); }
    int SetTimeouts(const SerialTimeouts_S& t) override { return m_line.SetTimeouts(t); }
    int64_t Read(void* b, std::size_t n) override { return m_line.Read(b, n); }
    int64_t Write(const void* b, std::size_t n) override { return m_line.Write(b, n); }
    int64_t BytesWaiting() override { return m_line.BytesWaiting(); }
    int Purge() override { return m_line.Purge(); }

private:
    // The real pseudo-terminal port that every call is forwarded to.
    PosixSerialPort_C m_line;
};

} // namespace

TEST(Download, FastRateRefusedLocallyIsNeverAskedOfTheDevice)
{
    LoggerSim sim(SimArgs(Image(), {"--firmware", "B-core_1.1"}));
    // The link is built here rather than by ConnectedLink, so its port factory can be set before
    // Connect.
    sim.Bind(kSimPort);
    LoggerLink_C link;
    link.Init(5, kSimPort, 115200);
    // Every port the link opens from here on is a NoFastLine.
    link.SetPortFactory([] { return std::make_unique<NoFastLine>(); });
    LinkTrace trace;
    link.SetTrace(trace.Fn());
    LogProgress_S progress;
    ASSERT_EQ(link.Connect(progress), 0);
    std::FILE* f = std::tmpfile();
    LoggerStatus_S st;
    zqStrA_C name;
    // Return 1 with nothing written (ftell 0), and the trace below shows the fast rate was never
    // requested from the device.
    EXPECT_EQ(link.DownloadMemory(f, st, progress, name), 1);
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
    const auto sent = trace.SentBodies();
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "PMTK182,14,460800"), sent.end());
    EXPECT_TRUE(link.Identify());  // still talking at 115200
}

TEST(Download, CancelStopsTheTransferWithTwelve)
{
    LoggerSim sim(SimArgs(Image(), {"--speedup", "1"}));
    ConnectedLink c(sim, 4);
    ASSERT_EQ(c.connectResult, 0);
    std::FILE* f = std::tmpfile();
    LoggerStatus_S st;
    zqStrA_C name;
    LogProgress_S progress;
    // Cancels once a code-112 report says at least 4096 bytes arrived; every other report
    // continues. The last two arguments are the progress range, 10 to 90.
    progress.Init(
        [](int32_t, void*, int32_t code, int32_t received, int32_t) {
            return code != 112 || received < 4096;
        },
        nullptr, 10, 90);
    EXPECT_EQ(c.link.DownloadMemory(f, st, progress, name), 12);
    // Even when cancelled, progress ends at the top of its range.
    EXPECT_EQ(progress.m_current, 90);
    std::fclose(f);
}

TEST(Download, UsedBytesJustPastASectorReadTwoWholeSectors)
{
    TempDir dir;
    const std::string one = ReadFileBytes(Image());
    // Doubling the image gives 0x20000 bytes, so a second sector exists to be read.
    WriteFileBytes(dir / "two.bin", one + one);
    const DownloadRun run =
        Download(SimArgs((dir / "two.bin").string(), {"--used", std::to_string(0x10200)}), 4);
    ASSERT_EQ(run.rc, 0);
    EXPECT_EQ(run.status.m_usedBytes, 0x10200);
    ASSERT_EQ(run.dump.size(), 0x20000u);
    EXPECT_TRUE(run.dump == one + one);
    int requests = 0;
    for (const std::string& s : run.sent)
        requests += s.rfind("PMTK182,7,", 0) == 0;
    EXPECT_EQ(requests, 2);
    // The second request starts at 0x10000 and asks for a full 0x10000, not just the 0x200 used.
    EXPECT_NE(std::find(run.sent.begin(), run.sent.end(), "PMTK182,7,10000,10000"), run.sent.end());
}
