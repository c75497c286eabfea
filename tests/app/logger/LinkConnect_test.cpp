// LinkConnect_test.cpp: connecting to a logger on a real pseudo-terminal (loggersim):
// the link waits to hear the device, identifies it, and gives 1 or 14 as it should.
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;

namespace {

std::string Image()
{
    return FixturePath("logger/mtk_logger.bin").string();
}

} // namespace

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
