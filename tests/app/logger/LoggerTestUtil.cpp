// LoggerTestUtil.cpp: shared helpers of the logger tests. Test-only. Records are
// made so that neighbours differ in every field, which makes a lost, doubled or
// shifted record show up in a field-by-field comparison.
#include "LoggerTestUtil.h"

#include <gtest/gtest.h>

#include "app/logger/BinLogParser_C.h"
#include "app/logger/LogDumpSource.h"

namespace logtest {

// Every field gets a fixed value, and the satellite slots and reason bits are set as well, so a
// field that a conversion drops or swaps shows up as a mismatch instead of matching a default.
RawLogRecord_S RawSample()
{
    RawLogRecord_S r;
    r.m_utc = 1236589507;  // 2009-03-09 09:05:07 UTC
    r.m_valid = 0x2;
    r.m_lat = -33.5;
    r.m_lon = 151.25;
    r.m_height = 25.125f;
    r.m_speed = 3.5f;
    r.m_heading = 270.5f;
    r.m_dsta = 7;
    r.m_dage = 1.5f;
    r.m_pdop = 123;
    r.m_hdop = 95;
    r.m_vdop = 70;
    r.SetSatCounts(0x070C);
    // Slot 0 carries the used flag OR'd into its id and has an SNR; slot 1 has a bare id and no
    // SNR set, so both a flagged and a plain satellite appear.
    r.SetSatId(0, 5 | RawSatellite_S::kUsed);
    r.SetSatElevation(0, 45);
    r.SetSatAzimuth(0, 120);
    r.SetSatSnr(0, 38);
    r.SetSatId(1, 12);
    r.SetSatElevation(1, 10);
    r.SetSatAzimuth(1, 300);
    r.m_reason = 0x9;
    r.m_millisecond = 250;
    r.m_distance = 1234.567;
    return r;
}

GenRecord_S MakeRecord(int i)
{
    GenRecord_S r;
    // Consecutive records are 5 s apart: i = 3 gives kBaseTime + 15. i is cast to unsigned before
    // the multiply, so a negative i would wrap; callers pass i >= 0.
    r.m_utc = kBaseTime + static_cast<uint32_t>(i) * 5;
    // Latitude and longitude grow by different steps (1.25e-4 and 2.5e-4 degree), so no two
    // records share a position.
    r.m_lat = 48.137154 + i * 1.25e-4;
    r.m_lon = 11.576124 + i * 2.5e-4;
    // The modulo keeps each value in range while neighbours still differ. Height repeats every 400
    // records (i = 400 gives 519.5 again), speed every 90, heading every 360. m_speedCms peaks at
    // 100 + 299 * 7 = 2193, within int16_t.
    r.m_height = 519.5f + static_cast<float>(i % 400) * 0.25f;
    r.m_speed = 3.5f + static_cast<float>(i % 90) * 0.5f;
    r.m_speedCms = static_cast<int16_t>(100 + (i % 300) * 7);
    r.m_heading = static_cast<float>(i % 360);
    r.m_pdop = static_cast<uint16_t>(120 + i % 50);
    r.m_hdop = static_cast<uint16_t>(90 + i % 40);
    r.m_vdop = static_cast<uint16_t>(70 + i % 30);
    // m_satUsed runs 4..9 and m_satView 9..12; AddSatellites later overwrites m_satView with its
    // own count.
    r.m_satUsed = static_cast<uint8_t>(4 + i % 6);
    r.m_satView = static_cast<uint8_t>(9 + i % 4);
    r.m_reason = 1;
    // Cycles 0..999, always a valid millisecond.
    r.m_millisecond = static_cast<uint16_t>(i % 1000);
    r.m_distance = i * 12.5;
    return r;
}

// Replaces any earlier list. Satellite k gets id 2k+1, is used when k is odd, has elevation 5k and
// azimuth 29k. For example k = 3 gives id 7, unused, 15, 87 and SNR 42. n = 0 leaves an empty list
// and a view count of 0.
void AddSatellites(GenRecord_S& r, int n)
{
    r.m_sats.clear();
    for (int k = 1; k <= n; ++k) {
        GenSat_S s;
        s.m_id = static_cast<uint8_t>(k * 2 + 1);
        s.m_used = k % 2 == 1;
        s.m_elevation = static_cast<int16_t>(5 * k);
        s.m_azimuth = static_cast<uint16_t>(29 * k);
        // SNR 42 is the '*' byte and 8 the button bit: neither may confuse the walk.
        s.m_snr = static_cast<uint16_t>(k % 3 == 0 ? 42 : (k % 3 == 1 ? 8 : 30 + k));
        r.m_sats.push_back(s);
    }
    // The view count is made to equal the list length, overriding MakeRecord's value.
    r.m_satView = static_cast<uint8_t>(n);
}

// The point list is built with a fixed window whose upper end is the largest 32-bit value, not one
// taken from the clock. family goes to the parser unchanged.
std::vector<LogPoint_S> DecodePoints(const std::vector<uint8_t>& dump, int family)
{
    LogDumpMemory_C source(dump);
    LogPointList_C list(631152000 /* 1990 */, 4294967295LL);
    BinLogParser_C parser(source, family);
    // Tests judge the decode only by the points it leaves in the list.
    parser.Decode(list);
    return list.ToVector();
}

// Keeps the order of the generator's points; an input without fixes gives an empty result.
std::vector<GenPoint_S> Fixes(const std::vector<GenPoint_S>& points)
{
    std::vector<GenPoint_S> out;
    for (const GenPoint_S& p : points) {
        if (p.m_fix)
            out.push_back(p);
    }
    return out;
}

void ExpectSamePoints(const std::vector<LogPoint_S>& got, const std::vector<GenPoint_S>& want,
                      const std::string& what)
{
    // ASSERT_EQ returns from this helper only. On a size mismatch no point is compared, because
    // indexes would no longer line up.
    ASSERT_EQ(got.size(), want.size()) << what;
    int reported = 0;
    // At most five mismatching points are reported, to keep the output short.
    for (std::size_t i = 0; i < got.size() && reported < 5; ++i) {
        const LogPoint_S& g = got[i];
        const GenPoint_S& w = want[i];
        // Floats and doubles are compared with exact ==. Marks are compared as booleans, with any
        // non-zero value on the decoded side counting as set. Every decoded point must also have
        // m_valid equal to 1.
        const bool same = g.m_time == w.m_time && g.m_lat == w.m_lat && g.m_lon == w.m_lon &&
                          g.m_height == w.m_height && g.m_speed == w.m_speed && g.m_button == w.m_button &&
                          (g.m_waypointMark != 0) == w.m_waypointMark && (g.m_logMark != 0) == w.m_logMark &&
                          g.m_valid == 1;
        if (!same) {
            ++reported;
            // Our mark values are cast to int so they print as numbers.
            ADD_FAILURE() << what << ": point " << i << " got t=" << g.m_time << " lat=" << g.m_lat
                          << " lon=" << g.m_lon << " h=" << g.m_height << " v=" << g.m_speed
                          << " b=" << g.m_button << " w=" << int(g.m_waypointMark) << " l=" << int(g.m_logMark)
                          << "; want t=" << w.m_time << " lat=" << w.m_lat << " lon=" << w.m_lon
                          << " h=" << w.m_height << " v=" << w.m_speed << " b=" << w.m_button
                          << " w=" << w.m_waypointMark << " l=" << w.m_logMark;
        }
    }
}

} // namespace logtest
