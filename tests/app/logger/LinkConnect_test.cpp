// LinkConnect_test.cpp: connecting to a logger on a real pseudo-terminal (loggersim):
// the link waits to hear the device, identifies it, and gives 1 or 14 as it should.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LinkTestSupport.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

// Path of the logger memory image that the simulator serves in these tests.
std::string Image()
{
    return FixturePath("logger/mtk_logger.bin").string();
}

} // namespace

// A good connect gives 0 and leaves the port open. The trace must show the device's greeting
// before the identify query, and the status must then carry the image's identity, firmware and
// memory figures.
TEST(LinkConnect, ListensFirstThenIdentifiesAndReadsStatus)
{
    LoggerSim sim(SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    ConnectedLink c(sim);
    ASSERT_EQ(c.connectResult, 0);
    EXPECT_TRUE(c.link.IsOpen());

    // The identify query leaves only after the device was heard.
    const int heard = c.trace.Find("IN->$GP");
    const int asked = c.trace.Find("OUT->$PJXV000,JXV*");
    ASSERT_GE(heard, 0);
    ASSERT_GE(asked, 0);
    EXPECT_LT(heard, asked);

    LoggerStatus_S st;
    LogProgress_S progress;
    ASSERT_EQ(c.link.QueryStatus(st, progress), 0);
    EXPECT_EQ(st.m_identity, "VNX-GL100");
    EXPECT_EQ(st.m_firmware, "M-core_1.94");
    EXPECT_EQ(st.m_loggerVersion, "MTK Logger: V1.350000");
    EXPECT_EQ(st.m_comPort, kSimPort);
    EXPECT_GT(st.m_recordCount, 0);
    EXPECT_GT(st.m_usedBytes, 0);
    EXPECT_NE(st.m_logFormat, LoggerStatus_S::kUnknownFormat);
}

// ZELVORAN_PORTS maps port 5 to /dev/null, which cannot take serial settings, and leaves port 9
// unmapped. Both must make Connect give 1 with the link closed. Progress must report code 105 with
// the port number twice and end at the range end of 10.
TEST(LinkConnect, PortsThatAreMissingOrRefuseSettingsGiveOne)
{
    setenv("ZELVORAN_PORTS", "5=/dev/null", 1);
    for (int port : {5, 9}) {
        LoggerLink_C link;
        link.Init(5, port, 115200);
        std::vector<int> reports;
        LogProgress_S progress;
        progress.Init(
            [](int32_t pos, void* user, int32_t code, int32_t arg, int32_t) {
                static_cast<std::vector<int>*>(user)->push_back(code * 1000 + arg);
                return true;
            },
            &reports, 0, 10);
        EXPECT_EQ(link.Connect(progress), 1) << port;
        EXPECT_FALSE(link.IsOpen());
        EXPECT_EQ(reports, (std::vector<int> {105000 + port, 105000 + port}));
        EXPECT_EQ(progress.m_current, 10);
    }
}

// With the simulator answering as a foreign device, Connect gives 14. Opening the same port again
// at once succeeds only if the failed link released it.
TEST(LinkConnect, FailedConnectLeavesThePortFreeForTheNextTry)
{
    LoggerSim sim(SimArgs(Image(), {"--fault", "foreign"}));
    ASSERT_TRUE(sim.Started());
    ConnectedLink first(sim);
    EXPECT_EQ(first.connectResult, 14);
    EXPECT_FALSE(first.link.IsOpen());
    // Opened again (exclusively) at once.
    CSerialPort port;
    EXPECT_EQ(port.Open(kSimPort, 115200), CSerialPort::kOpened);
}
