// LoggerTestUtil.h: shared helpers of the logger tests: plausible records, decoding a
// dump into points with a clock-independent window, and point comparison. Test-only;
// used with LogDumpGen by the decoder and peer tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LogDumpGen.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogRecord_S.h"

namespace logtest {

// 2009-03-09 09:05:07 UTC, the first time of the synthetic logs.
inline constexpr uint32_t kBaseTime = 1236589507;

// Record i of a synthetic log: five seconds apart, moving north-east, climbing, with
// a time-triggered reason; every value distinct from its neighbours.
GenRecord_S MakeRecord(int i);
// Adds satellites 1..n (odd ones used) with distinct elevation, azimuth and SNR.
void AddSatellites(GenRecord_S& r, int n);

// A raw record with every field set: 2009-03-09 09:05:07 UTC, SPS, 33.5 S 151.25 E, two
// satellites (id 5 used), reasons time and button, 250 ms, 1234.567 m.
RawLogRecord_S RawSample();

// Decodes a dump in memory with a window from 1990 to 2106, so results do not depend
// on today's date.
std::vector<LogPoint_S> DecodePoints(const std::vector<uint8_t>& dump, int family);
// The fixes among the generator's points (what the list keeps).
std::vector<GenPoint_S> Fixes(const std::vector<GenPoint_S>& points);
// Compares decoded points with expected ones field by field (exact), reporting the
// first differences with `what`.
void ExpectSamePoints(const std::vector<LogPoint_S>& got, const std::vector<GenPoint_S>& want,
                      const std::string& what);

} // namespace logtest
