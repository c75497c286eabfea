// FixtureDumps_test.cpp: the two real logger dumps against the peer converter's
// stored reading of them (GPX). Every point both keep agrees; the points only the
// peer keeps are explained by our acceptance rules, and the counts are fixed below.
#include <gtest/gtest.h>

#include <set>

#include "PeerReading.h"
#include "app/logger/BinLogParser_C.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/RawLogStore_C.h"
#include "tests/support/ZvTest.h"

using namespace logtest;

namespace {

struct FixtureCase_S {
    const char* dump;
    const char* gpx;
    int family;
    int ours;            // accepted points
    int raw;             // records with a good checksum
    int peerTrack;       // the peer's track points
    int peerOnlyNoFix;   // peer points we drop because they carry no fix
    int buttons;         // our points made by a button press
    int waypointMarks;   // our points behind a Holux waypoint marker
    int peerWaypoints;   // the peer's waypoints (presses and marks, fix or not)
};

// mtk_logger.bin: 817 records; 14 of them say "no fix" (valid bit 1), which the list
// rejects and the peer keeps; one of the 4 button presses is among them.
// mtk_logger_m241.bin: 1199 records, all fixes; 7 button presses, 6 of them also
// behind a "HOLUXGR241WAYPNT" marker.
constexpr FixtureCase_S kCases[] = {
    {"logger/mtk_logger.bin", "logger/mtk_logger.gpx", 0, 803, 817, 817, 14, 3, 0, 4},
    {"logger/mtk_logger_m241.bin", "logger/mtk_logger_m241.gpx", 1, 1199, 1199, 1199, 0, 7, 6, 7},
    // The M-241 dump read as "family not known": bit 31 of its first word decides.
    {"logger/mtk_logger_m241.bin", "logger/mtk_logger_m241.gpx", 0, 1199, 1199, 1199, 0, 7, 6, 7},
};

std::vector<uint8_t> i_Bytes(const char* rel)
{
    const std::string s = zvtest::ReadFileBytes(zvtest::FixturePath(rel));
    return {s.begin(), s.end()};
}

} // namespace

TEST(FixtureDumps, PointsBothKeepAgreeWithThePeer)
{
    for (const FixtureCase_S& c : kCases) {
        const std::string what = std::string(c.dump) + " family " + std::to_string(c.family);
        const std::vector<uint8_t> dump = i_Bytes(c.dump);
        LogDumpMemory_C source(dump);
        LogPointList_C list;  // the window the program uses
        BinLogParser_C parser(source, c.family);
        EXPECT_EQ(parser.Decode(list), c.ours) << what;
        const PeerReading_S peer = ParsePeerGpx(zvtest::ReadFileBytes(zvtest::FixturePath(c.gpx)));
        ASSERT_EQ(static_cast<int>(peer.m_track.size()), c.peerTrack) << what;
        ASSERT_EQ(static_cast<int>(peer.m_waypoints.size()), c.peerWaypoints) << what;

        const PeerMatch_S match = MatchWithPeer(list.ToVector(), peer.m_track, what);
        const std::vector<std::size_t>& peerOnly = match.m_peerOnly;
        EXPECT_EQ(match.m_oursAfterPeerEnd, 0u) << what;
        EXPECT_EQ(static_cast<int>(peerOnly.size()), c.peerOnlyNoFix) << what;
        for (std::size_t k : peerOnly)
            EXPECT_EQ(peer.m_track[k].m_fix, "none") << what << ": peer point " << k << " should be a fix";

        // Button presses and waypoint marks: ours are the peer's waypoints with a fix.
        std::set<int64_t> ourPresses, peerPresses;
        int buttons = 0, marks = 0;
        for (const LogPoint_S& p : list.ToVector()) {
            buttons += p.m_button;
            marks += p.m_waypointMark;
            if (p.m_button || p.m_waypointMark)
                ourPresses.insert(p.m_time);
        }
        for (const PeerPoint_S& w : peer.m_waypoints) {
            if (w.m_fix != "none")
                peerPresses.insert(w.m_time);
        }
        EXPECT_EQ(buttons, c.buttons) << what;
        EXPECT_EQ(marks, c.waypointMarks) << what;
        EXPECT_EQ(ourPresses, peerPresses) << what;

        RawLogStore_C raw;
        LogDumpMemory_C again(dump);
        EXPECT_EQ(raw.LoadFromSource(again), c.raw) << what;
    }
}

TEST(FixtureDumps, M241MarkersFlagOnlyTheRecordBehindThem)
{
    const std::vector<uint8_t> dump = i_Bytes("logger/mtk_logger_m241.bin");
    LogDumpMemory_C source(dump);
    LogPointList_C list;
    BinLogParser_C(source, 1).Decode(list);
    ASSERT_GT(list.GetCount(), 1);
    EXPECT_EQ(list.At(0).m_logMark, 1);  // "HOLUXGR241LOGGER" stands before the first record
    int logMarks = 0;
    for (const LogPoint_S& p : list.ToVector()) {
        logMarks += p.m_logMark;
        if (p.m_waypointMark) {
            EXPECT_EQ(p.m_button, 1) << p.m_time;  // the M-241 logs its key press both ways
        }
    }
    EXPECT_EQ(logMarks, 1);
}
