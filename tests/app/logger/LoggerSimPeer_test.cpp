// LoggerSimPeer_test.cpp: loggersim checked against a peer: GPSBabel's own MTK download
// ("-i mtk" on the simulator's terminal) gives the same track points that its dump
// reader ("-i mtk-bin") finds in the simulator's memory image.
#include <gtest/gtest.h>

#include <regex>

#include "LoggerSimHarness.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

// The <trk> part of a GPX file: the header holds the file's own creation time.
std::string TrackPart(const std::string& gpx)
{
    const std::size_t at = gpx.find("<trk>");
    return at == std::string::npos ? std::string() : gpx.substr(at);
}

int CountPoints(const std::string& gpx)
{
    const std::regex pt("<trkpt ");
    return static_cast<int>(std::distance(std::sregex_iterator(gpx.begin(), gpx.end(), pt),
                                          std::sregex_iterator()));
}

} // namespace

TEST(LoggerSimPeer, GpsbabelDownloadsTheSamePointsItReadsFromTheImage)
{
    {
        const std::string image = FixturePath("logger/mtk_logger.bin").string();
        TempDir dir;
        LoggerSim sim({"--memory", image, "--speedup", "8"});
        ASSERT_TRUE(sim.Started());
        const std::string got = (dir / "device.gpx").string();
        const std::string want = (dir / "image.gpx").string();
        // GPSBabel keeps its copy of the memory in the temporary folder.
        const std::vector<std::string> env = {"TMPDIR=" + dir.Path().string()};
        ASSERT_EQ(RunProgram({"gpsbabel", "-t", "-i", "mtk", "-f", sim.PtyPath(), "-o", "gpx",
                              "-F", got},
                             env, 120),
                  0);
        ASSERT_EQ(RunProgram({"gpsbabel", "-t", "-i", "mtk-bin", "-f", image, "-o", "gpx", "-F",
                              want},
                             env, 60),
                  0);
        const std::string a = TrackPart(ReadFileBytes(got));
        const std::string b = TrackPart(ReadFileBytes(want));
        EXPECT_GT(CountPoints(b), 100);
        EXPECT_EQ(CountPoints(a), CountPoints(b));
        EXPECT_TRUE(a == b) << "track points differ";
    }
}
