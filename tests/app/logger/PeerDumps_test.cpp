// PeerDumps_test.cpp: synthetic dumps read by the real gpsbabel (-i mtk-bin for the
// standard layout, -i m241-bin for the compact ones) and by our decoder: both read the
// same values. The dumps hold every layout feature at once: format changes by special
// records, the "keep" header, satellite blocks of 0 to 12 satellites, button presses,
// Holux markers, records without a fix, erased tails and a sector cut short.
#include <gtest/gtest.h>

#include <set>

#include "LogDumpGen.h"
#include "LoggerTestUtil.h"
#include "PeerReading.h"
#include "tests/support/ZvTest.h"

using namespace logtest;

namespace {

constexpr uint32_t kStdBasic = 0x0002003F;
constexpr uint32_t kStdSats = 0x0007FE3F;
constexpr uint32_t kStdRich = 0x000E107F;
constexpr uint32_t kCompactBasic = 0x8002003F;
constexpr uint32_t kCompactSats = 0x8007FE3F;
constexpr uint32_t kCompactM241 = 0x80021EBF;

// Record i with its satellites (0..12 in turn), every 11th a button press and every
// 37th without a fix (east of Greenwich, which the peer keeps).
GenRecord_S i_Record(int i)
{
    GenRecord_S r = MakeRecord(i);
    AddSatellites(r, i % 13);
    if (i % 11 == 5)
        r.m_reason = 8 | 1;
    if (i % 37 == 20)
        r.m_valid = 1;
    return r;
}

// Appends records until the sector holds `count` of them or is full (leaving room so
// the peer sees the erased bytes that end a sector).
void i_Fill(LogDumpGen& gen, int& i, int count)
{
    for (int k = 0; k < count && gen.Record(i_Record(i), 16); ++k)
        ++i;
}

struct PeerCase_S {
    const char* name;
    const char* peerFormat;
    int family;
    std::vector<uint8_t> dump;
    std::vector<GenPoint_S> points;  // every record up to where both readers stop
};

PeerCase_S i_Standard()
{
    LogDumpGen gen(0, kStdBasic);
    int i = 0;
    i_Fill(gen, i, 400);
    gen.Special(2, kStdSats);           // mid-sector format change
    i_Fill(gen, i, 100000);
    gen.NextSector(kStdSats);
    i_Fill(gen, i, 300);
    gen.Special(7, 0x0106);             // "power on": skipped by both
    gen.Special(2, kStdRich);
    i_Fill(gen, i, 100000);
    gen.NextSector(kStdRich);
    i_Fill(gen, i, 200);                // the last sector ends in a long erased tail
    return {"standard", "mtk-bin", 0, gen.Dump(), gen.Points()};
}

PeerCase_S i_Compact()
{
    LogDumpGen gen(1, kCompactBasic);
    int i = 0;
    gen.Marker('L');
    i_Fill(gen, i, 300);
    gen.Marker('W');
    i_Fill(gen, i, 1);
    i_Fill(gen, i, 200);
    gen.Special(2, kCompactSats);
    i_Fill(gen, i, 100000);
    gen.NextSector(LogDumpGen::kKeepWord);  // the Holux "keep the current format"
    i_Fill(gen, i, 250);
    gen.Marker('W');
    gen.Special(2, kCompactM241);
    i_Fill(gen, i, 100000);
    gen.NextSector(LogDumpGen::kKeepWord);
    i_Fill(gen, i, 150);
    return {"compact", "m241-bin", 1, gen.Dump(), gen.Points()};
}

PeerCase_S i_Gr245()
{
    // The peer switches to this model's layout when it meets the model's marker.
    LogDumpGen gen(2, kCompactBasic);
    int i = 0;
    gen.Marker('L', "GR245");
    i_Fill(gen, i, 500);
    gen.Marker('W', "GR245");
    i_Fill(gen, i, 500);
    return {"GPSport 245", "m241-bin", 2, gen.Dump(), gen.Points()};
}

PeerCase_S i_CutShort()
{
    // The last sector stops in the middle of a record: both readers keep what lies
    // wholly before the cut (the peer stops a little earlier, see below).
    LogDumpGen gen(0, kStdSats);
    int i = 0;
    i_Fill(gen, i, 100000);
    gen.NextSector();
    i_Fill(gen, i, 400);
    const std::size_t cut = gen.RecordEnds()[static_cast<std::size_t>(i - 50)] + 17;
    std::vector<GenPoint_S> kept;
    for (std::size_t k = 0; k < gen.RecordEnds().size() && gen.RecordEnds()[k] <= cut; ++k)
        kept.push_back(gen.Points()[k]);
    return {"cut short", "mtk-bin", 0, gen.Dump(cut), kept};
}

} // namespace

TEST(PeerDumps, GeneratedDumpsReadTheSameValuesAsThePeer)
{
    const PeerCase_S cases[] = {i_Standard(), i_Compact(), i_Gr245(), i_CutShort()};
    zvtest::TempDir dir;
    for (const PeerCase_S& c : cases) {
        const std::filesystem::path file = dir / (std::string(c.name) + ".bin");
        zvtest::WriteFileBytes(file, std::string(c.dump.begin(), c.dump.end()));
        PeerReading_S peer;
        std::string err;
        ASSERT_TRUE(RunPeer(c.peerFormat, file, peer, err)) << c.name << ": " << err;
        ASSERT_FALSE(peer.m_track.empty()) << c.name;

        const std::vector<LogPoint_S> ours = DecodePoints(c.dump, c.family);
        ExpectSamePoints(ours, Fixes(c.points), c.name);
        const PeerMatch_S match = MatchWithPeer(ours, peer.m_track, c.name);
        const std::vector<std::size_t>& peerOnly = match.m_peerOnly;

        // The peer keeps records without a fix; we do not. Nothing else differs, except
        // that on a cut dump the peer does not read the last records that a record of
        // the largest size (32 satellites) could still cover.
        std::set<int64_t> noFix;
        for (const GenPoint_S& p : c.points) {
            if (!p.m_fix)
                noFix.insert(p.m_time);
        }
        std::size_t peerNoFix = 0;
        for (std::size_t k : peerOnly) {
            EXPECT_TRUE(noFix.count(peer.m_track[k].m_time)) << c.name << ": peer point " << k;
            peerNoFix += noFix.count(peer.m_track[k].m_time);
        }
        const std::size_t unread = c.points.size() - peer.m_track.size();
        if (std::string(c.name) == "cut short") {
            EXPECT_GT(unread, 0u);
            EXPECT_LT(unread, 8u);
            EXPECT_LE(match.m_oursAfterPeerEnd, unread);
        } else {
            EXPECT_EQ(unread, 0u) << c.name;
            EXPECT_EQ(match.m_oursAfterPeerEnd, 0u) << c.name;
            EXPECT_EQ(peerNoFix, noFix.size()) << c.name;
        }

        // The peer's waypoints are our button presses and waypoint marks (with a fix).
        std::set<int64_t> ourMarks, peerMarks;
        for (const LogPoint_S& p : ours) {
            if ((p.m_button || p.m_waypointMark) && p.m_time <= peer.m_track.back().m_time)
                ourMarks.insert(p.m_time);
        }
        for (const PeerPoint_S& w : peer.m_waypoints) {
            if (!noFix.count(w.m_time))
                peerMarks.insert(w.m_time);
        }
        EXPECT_EQ(ourMarks, peerMarks) << c.name;
        EXPECT_FALSE(ourMarks.empty()) << c.name;
    }
}
