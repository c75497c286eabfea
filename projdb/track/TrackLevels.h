// TrackLevels.h: the Douglas-Peucker pass behind the waypoint detail levels, on plain
// coordinate arrays. Project database layer (track model); qorvLine_C::ComputeWayPointLevels
// runs it, tests compare the fast search with the exhaustive one.
// The pass keeps its pairs on an explicit stack (no recursion, whatever the track's shape),
// and finds each pair's farthest point with a box tree that prunes whole runs of points.
#pragma once

#include <cstddef>
#include <vector>

// The smallest chord distance (degrees) at which a point is kept.
inline constexpr double kLevelMinDistance = 0.00004;

// For the points 0 .. n-1 (lon, lat in degrees): dist[i] becomes the chord distance at
// which point i was kept, 0 for points never kept (and for the two ends). Pairs are split
// at their farthest interior point, the earliest of equal ones, while that distance
// exceeds kLevelMinDistance. exhaustive: scan every point of every pair (the reference).
void ComputeChordDistances(const double* lon, const double* lat, std::size_t n, std::vector<double>& dist,
                           bool exhaustive = false);

// The level of a point kept at distance e: the number of zoom tolerances greater than e
// (counted from the coarsest, stopping at the first that is not); -1 for e <= 0.
int LevelForDistance(double e);
