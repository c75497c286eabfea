// qorvLineLevels.cpp: the waypoint detail levels: a Douglas-Peucker pass in planar
// degrees over a track's points, graded by the 18 zoom tolerances. Project database layer
// (track model); run for every track when a project opens and after splits, merges and
// the drift filter. Pairs wait on an explicit stack, so no track shape can exhaust the
// call stack; a box tree over the points lets a pair's farthest-point search skip runs
// that cannot beat the best point found so far (the result equals the exhaustive scan's).
#include "projdb/track/TrackLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kBlock = 32;        // points per leaf of the box tree
constexpr std::size_t kLinearMax = 256;   // pairs this short are scanned point by point
// The box bound may undercut a computed distance by rounding; with coordinates below
// kSafeMagnitude the error stays far below this margin.
constexpr double kMargin = 1e-9;
constexpr double kSafeMagnitude = 1e4;

struct Chord {
  double lonA, latA, lonB, latB, sq;
};

struct Box {
  double minLon, minLat, maxLon, maxLat;
};

class i_Farthest {
public:
  i_Farthest(const double* lon, const double* lat, std::size_t n, bool exhaustive);
  // The farthest point strictly between a and b (the earliest of equal ones), or kNone.
  std::size_t Find(std::size_t a, std::size_t b, double& outDist) const;

private:
  double i_Dist(std::size_t i, const Chord& c) const
  {
    return DistancePointToChord(m_lon[i], m_lat[i], c.lonA, c.latA, c.lonB, c.latB, c.sq);
  }
  void i_Scan(std::size_t from, std::size_t to, const Chord& c, std::size_t& bestI, double& bestD) const;
  double i_Bound(const Box& b, const Chord& c) const;
  // Blocks [firstBlock, endBlock) lie wholly inside the pair's interior.
  void i_SearchBlocks(std::size_t firstBlock, std::size_t endBlock, const Chord& c, std::size_t& bestI,
                      double& bestD) const;
  void i_Build();

  const double* m_lon;
  const double* m_lat;
  std::size_t m_n;
  bool m_useTree = false;
  std::size_t m_leaves = 0;
  std::vector<Box> m_nodes;  // node 1 is the root, leaves from m_leaves
};

i_Farthest::i_Farthest(const double* lon, const double* lat, std::size_t n, bool exhaustive)
    : m_lon(lon), m_lat(lat), m_n(n)
{
  if (exhaustive || n <= kLinearMax)
    return;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(std::fabs(lon[i]) <= kSafeMagnitude) || !(std::fabs(lat[i]) <= kSafeMagnitude))
      return;  // NaN, infinities or huge values: scan point by point
  }
  m_useTree = true;
  i_Build();
}

void i_Farthest::i_Build()
{
  const std::size_t blocks = (m_n + kBlock - 1) / kBlock;
  m_leaves = 1;
  while (m_leaves < blocks)
    m_leaves *= 2;
  const double inf = std::numeric_limits<double>::infinity();
  m_nodes.assign(2 * m_leaves, Box{inf, inf, -inf, -inf});
  for (std::size_t i = 0; i < m_n; ++i) {
    Box& b = m_nodes[m_leaves + i / kBlock];
    b.minLon = std::min(b.minLon, m_lon[i]);
    b.maxLon = std::max(b.maxLon, m_lon[i]);
    b.minLat = std::min(b.minLat, m_lat[i]);
    b.maxLat = std::max(b.maxLat, m_lat[i]);
  }
  for (std::size_t k = m_leaves - 1; k >= 1; --k) {
    const Box& l = m_nodes[2 * k];
    const Box& r = m_nodes[2 * k + 1];
    m_nodes[k] = Box{std::min(l.minLon, r.minLon), std::min(l.minLat, r.minLat), std::max(l.maxLon, r.maxLon),
                     std::max(l.maxLat, r.maxLat)};
  }
}

void i_Farthest::i_Scan(std::size_t from, std::size_t to, const Chord& c, std::size_t& bestI, double& bestD) const
{
  for (std::size_t i = from; i <= to; ++i) {
    const double d = i_Dist(i, c);
    if (d > bestD || (d == bestD && i < bestI)) {
      bestD = d;
      bestI = i;
    }
  }
}

double i_Farthest::i_Bound(const Box& b, const Chord& c) const
{
  // The distance to a segment is convex, so over a box it peaks at a corner.
  auto at = [&](double lon, double lat) {
    return DistancePointToChord(lon, lat, c.lonA, c.latA, c.lonB, c.latB, c.sq);
  };
  const double bound = std::max(std::max(at(b.minLon, b.minLat), at(b.minLon, b.maxLat)),
                                std::max(at(b.maxLon, b.minLat), at(b.maxLon, b.maxLat)));
  // A degenerate chord can make the arithmetic NaN: such a box is never pruned.
  return std::isnan(bound) ? std::numeric_limits<double>::infinity() : bound;
}

void i_Farthest::i_SearchBlocks(std::size_t firstBlock, std::size_t endBlock, const Chord& c, std::size_t& bestI,
                                double& bestD) const
{
  // The tree nodes covering the blocks, the most promising first.
  std::vector<std::pair<double, std::size_t>> heap;
  for (std::size_t l = firstBlock + m_leaves, r = endBlock + m_leaves; l < r; l >>= 1, r >>= 1) {
    if (l & 1) {
      heap.emplace_back(i_Bound(m_nodes[l], c), l);
      ++l;
    }
    if (r & 1) {
      --r;
      heap.emplace_back(i_Bound(m_nodes[r], c), r);
    }
  }
  std::make_heap(heap.begin(), heap.end());
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end());
    const auto [bound, node] = heap.back();
    heap.pop_back();
    // Every remaining node is bounded below the best distance found: none can win.
    if (bound + kMargin < bestD)
      break;
    if (node >= m_leaves) {
      const std::size_t from = (node - m_leaves) * kBlock;
      i_Scan(from, from + kBlock - 1, c, bestI, bestD);
      continue;
    }
    for (std::size_t child = 2 * node; child <= 2 * node + 1; ++child) {
      heap.emplace_back(i_Bound(m_nodes[child], c), child);
      std::push_heap(heap.begin(), heap.end());
    }
  }
}

std::size_t i_Farthest::Find(std::size_t a, std::size_t b, double& outDist) const
{
  outDist = -1.0;
  if (b <= a + 1)
    return kNone;
  const double dLat = m_lat[a] - m_lat[b];
  const double dLon = m_lon[a] - m_lon[b];
  const Chord c{m_lon[a], m_lat[a], m_lon[b], m_lat[b], dLat * dLat + dLon * dLon};
  const std::size_t lo = a + 1;
  const std::size_t hi = b - 1;
  std::size_t bestI = kNone;
  double bestD = -1.0;
  const std::size_t firstFull = (lo + kBlock - 1) / kBlock;
  const std::size_t endFull = (hi + 1) / kBlock;
  if (!m_useTree || hi - lo + 1 <= kLinearMax || firstFull >= endFull) {
    i_Scan(lo, hi, c, bestI, bestD);
    outDist = bestD;
    return bestI;
  }
  if (lo < firstFull * kBlock)
    i_Scan(lo, firstFull * kBlock - 1, c, bestI, bestD);
  if (endFull * kBlock <= hi)
    i_Scan(endFull * kBlock, hi, c, bestI, bestD);
  i_SearchBlocks(firstFull, endFull, c, bestI, bestD);
  outDist = bestD;
  return bestI;
}

} // namespace

void ComputeChordDistances(const double* lon, const double* lat, std::size_t n, std::vector<double>& dist,
                           bool exhaustive)
{
  dist.assign(n, 0.0);
  if (n < 3)
    return;
  const i_Farthest farthest(lon, lat, n, exhaustive);
  std::vector<std::pair<std::size_t, std::size_t>> stack;
  stack.emplace_back(0, n - 1);
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    double d = 0.0;
    const std::size_t f = farthest.Find(a, b, d);
    if (f != kNone && d > kLevelMinDistance) {
      dist[f] = d;
      stack.emplace_back(a, f);
      stack.emplace_back(f, b);
    }
  }
}

int LevelForDistance(double e)
{
  if (!(e > 0.0))
    return -1;
  const double* tol = GetZoomLevelTolerances(nullptr);
  int level = 0;
  while (level < kZoomLevelCount && tol[level] > e)
    ++level;
  return level;
}

int qorvLine_C::ComputeWayPointLevels()
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  qorvWayPoint_C* first = GetFirstWayPoint();
  qorvWayPoint_C* last = GetLastWayPoint();
  if (!db || !ObjGetPrjDB(this) || !first || !last)
    return 0;
  if (first != last && trackwalk::Next(db, first) == last)
    return 0;  // two points keep their levels
  std::vector<qorvWayPoint_C*> pts;
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  for (qorvWayPoint_C* p = first; p && pts.size() <= limit; p = trackwalk::Next(db, p)) {
    pts.push_back(p);
    if (p == last)
      break;
  }
  // A chain that ends early still runs up to its last point, as the pair walk would.
  if (pts.back() != last)
    pts.push_back(last);
  const std::size_t n = pts.size();
  std::vector<double> lon(n), lat(n), dist;
  for (std::size_t i = 0; i < n; ++i) {
    lon[i] = pts[i]->GetLon();
    lat[i] = pts[i]->GetLat();
  }
  ComputeChordDistances(lon.data(), lat.data(), n, dist);
  // Segment heads (joints among them) are always kept; segments run in chain order.
  const LineSegment_S* seg = GetFirstSegment();
  for (std::size_t i = 0; i < n; ++i) {
    bool head = i == 0 || i == n - 1;
    while (seg && seg->m_first == pts[i]) {
      head = true;
      seg = seg->m_next;
    }
    pts[i]->SetLevel(head ? 0 : LevelForDistance(dist[i]));
  }
  return static_cast<int>(n);
}
