// Download_test.cpp: memory download from loggersim over a pseudo-terminal: the dump
// is byte-equal to the simulator's image, also after bad checksums, short and
// misaddressed replies, and at the fast rate; a dropped line stalls into 3.
#include <gtest/gtest.h>

#include <cstdio>

#include "LinkTestSupport.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

std::string Image()
{
    return FixturePath("logger/mtk_logger.bin").string();
}

struct DownloadRun {
    int32_t rc = -1;
    std::string dump;
    LoggerStatus_S status;
    std::vector<std::string> sent;
};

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
    std::fclose(f);
    run.dump = ReadFileBytes(path);
    run.sent = c.trace.SentBodies();
    return run;
}

std::string ImageBytes(std::size_t n)
{
    return ReadFileBytes(Image()).substr(0, n);
}

} // namespace

TEST(Download, WholeImageArrivesByteEqualInOneSectorRequest)
{
    const DownloadRun run = Download(SimArgs(Image()));
    ASSERT_EQ(run.rc, 0);
    ASSERT_EQ(run.dump.size(), 0x10000u);
    EXPECT_TRUE(run.dump == ImageBytes(0x10000));
    int requests = 0;
    for (const std::string& s : run.sent)
        requests += s.rfind("PMTK182,7,", 0) == 0;
    EXPECT_EQ(requests, 1);
    EXPECT_NE(std::find(run.sent.begin(), run.sent.end(), "PMTK182,7,0,10000"), run.sent.end());
}

struct FaultCase {
    const char* fault;
};

class DownloadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DownloadFault, BadReplyIsRequestedAgainAndDumpStaysByteEqual)
{
    const DownloadRun run = Download(SimArgs(Image(), {"--fault", GetParam().fault}));
    ASSERT_EQ(run.rc, 0);
    EXPECT_TRUE(run.dump == ImageBytes(0x10000));
    // The re-request asks for one reply's worth from where the good data stopped.
    EXPECT_NE(std::find(run.sent.begin(), run.sent.end(), "PMTK182,7,1000,800"), run.sent.end());
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFault,
                         ::testing::Values(FaultCase {"bad-checksum@3"}, FaultCase {"short-block@3"},
                                           FaultCase {"misaddressed@3"}));

TEST(Download, DroppedLineStallsIntoIncompleteAfterTwentySeconds)
{
    const DownloadRun run = Download(SimArgs(Image(), {"--fault", "drop-line@5"}), 20);
    EXPECT_EQ(run.rc, 3);
    // What arrived is kept, in order and without gaps.
    ASSERT_EQ(run.dump.size(), 4u * 2048);
    EXPECT_TRUE(run.dump == ImageBytes(4 * 2048));
}
