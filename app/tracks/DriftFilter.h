// DriftFilter.h: the drift filter of one track: four filters (jumps, excursions, stops,
// slow runs) that mark points a logger recorded while standing still or with a poor fix,
// and stop detection, which keeps one point per stop and, for stops longer than 20
// minutes, adds a placemark named after the stop's duration. Headless tracks layer; the
// track grid's drift cell and the import wizard call it. Detection changes nothing;
// correction deletes the marked points and recomputes the track's detail levels.
#pragma once

#include <cstdint>

class qorvLine_C;
class zqPtrList_C;

// Detection (correct false): one pass, the sum of the four filters' counts (a point found
// by two filters counts twice). Correction: passes of all four filters, a second one only
// when the first counted a point; then the detail levels are recomputed. Every stop
// placemark made is appended to stops (may be null). The count summed over the passes.
int32_t RunDriftFilter(qorvLine_C* line, zqPtrList_C* stops, bool correct);
// The counts of the four filters of one pass.
struct DriftCounts_S {
  int32_t m_jumps = 0;
  int32_t m_excursions = 0;
  int32_t m_stops = 0;
  int32_t m_slowRuns = 0;
};

// One pass of the four filters; the protected stop points are forgotten first. Each
// filter's count goes to counts when given.
int32_t RunDriftFilterOnce(qorvLine_C* line, zqPtrList_C* stops, bool correct, DriftCounts_S* counts = nullptr);

// The single filters; each returns the number of points it marked as drift and, when
// correcting, deletes them (stop points of this pass excepted).
int32_t DriftFilterJumps(qorvLine_C* line, bool correct);
int32_t DriftFilterExcursions(qorvLine_C* line, bool correct);
int32_t DetectStops(qorvLine_C* line, zqPtrList_C* stops, bool correct);
// Correction only: in detection mode it returns 0.
int32_t DriftFilterSlowRuns(qorvLine_C* line, bool correct);

// The name of a stop placemark for a stay of that many whole seconds:
// "Stop for %dhr%dmins", or "Stop for %dmins" under an hour.
void FormatStopName(int64_t seconds, char16_t* out, int outSize);
