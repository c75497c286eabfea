#!/usr/bin/env python3
# track_oracle.py: an independent reading of the track model's measures and detail levels,
# used by TrackLevels_test.cpp as an oracle. Usage: track_oracle.py IN OUT
# IN holds one point per line, "lon lat" (degrees, full precision), in track order.
# OUT gets one line per point, "level distance_to_point_km", then "total total_km".
# Written from the rules alone: segments of at most 512 points sharing their joints,
# lengths summed point to point, a Douglas-Peucker pass in planar degrees (earliest of
# equal distances, kept above 0.00004) graded by the 18 zoom tolerances, segment heads
# and the two ends at level 0.
import math
import sys

PI = 3.141592653589793
MAX_POINTS = 512
MIN_DIST = 0.00004
TOLERANCES = [0.00004 * float(1 << (17 - i)) for i in range(18)]


def rad(x):
    return x * PI / 180


def deg(x):
    return x * 180 / PI


def distance_km(lon1, lat1, lon2, lat2):
    if not (-180.0 <= lon1 <= 180.0 and -90.0 <= lat1 <= 90.0):
        return 0.0
    if not (-180.0 <= lon2 <= 180.0 and -90.0 <= lat2 <= 90.0):
        return 0.0
    if lon1 == lon2 and lat1 == lat2:
        return 0.0
    c = (math.cos(rad(lon1) - rad(lon2)) * (math.cos(rad(lat2)) * math.cos(rad(lat1)))
         + math.sin(rad(lat2)) * math.sin(rad(lat1)))
    c = min(1.0, max(-1.0, c))
    return deg(math.acos(c)) * 60 * 1.1515 * 1.609344


def planar(lon, lat, to_lon, to_lat):
    d_lat = lat - to_lat
    d_lon = lon - to_lon
    return math.sqrt(d_lat * d_lat + d_lon * d_lon)


def chord_distance(p, a, b, sq):
    (lon, lat), (lon_a, lat_a), (lon_b, lat_b) = p, a, b
    if lon_a == lon_b and lat_a == lat_b:
        return planar(lon, lat, lon_a, lat_a)
    t = ((lon_b - lon_a) * (lon - lon_a) + (lat_b - lat_a) * (lat - lat_a)) / sq
    if t <= 0.0:
        return planar(lon, lat, lon_a, lat_a)
    if t >= 1.0:
        return planar(lon, lat, lon_b, lat_b)
    return planar(lon, lat, lon_a + t * (lon_b - lon_a), lat_a + t * (lat_b - lat_a))


def segment_heads(n):
    """Indices of the first point of every segment as a track of n points is built."""
    heads = [0]
    count = 1
    for i in range(1, n):
        if count >= MAX_POINTS:
            heads.append(i - 1)  # the joint begins the next segment
            count = 1
        count += 1
    return heads


def levels(pts):
    n = len(pts)
    dist = [0.0] * n
    if n == 2:
        return None  # a two-point track keeps its levels
    stack = [(0, n - 1)]
    while stack:
        a, b = stack.pop()
        d_lat = pts[a][1] - pts[b][1]
        d_lon = pts[a][0] - pts[b][0]
        sq = d_lat * d_lat + d_lon * d_lon
        best, best_d = None, -1.0
        for i in range(a + 1, b):
            d = chord_distance(pts[i], pts[a], pts[b], sq)
            if d > best_d:
                best, best_d = i, d
        if best is not None and best_d > MIN_DIST:
            dist[best] = best_d
            stack.append((a, best))
            stack.append((best, b))
    heads = set(segment_heads(n))
    out = []
    for i in range(n):
        if i == 0 or i == n - 1 or i in heads:
            out.append(0)
        elif dist[i] > 0:
            level = 0
            while level < 18 and TOLERANCES[level] > dist[i]:
                level += 1
            out.append(level)
        else:
            out.append(-1)
    return out


def distances(pts):
    n = len(pts)
    heads = segment_heads(n) + [n - 1]

    def d(j):
        return distance_km(pts[j - 1][0], pts[j - 1][1], pts[j][0], pts[j][1])

    seg_len = []
    for s in range(len(heads) - 1):
        length = 0.0
        for j in range(heads[s] + 1, heads[s + 1] + 1):
            length += d(j)
        seg_len.append(length)
    total = 0.0
    for length in seg_len:
        total += length
    to_point = [0.0] * n
    for s in range(len(heads) - 1):
        # A joint belongs to the later segment, so each segment owns [head, next head).
        acc = 0.0
        for k in range(s):
            acc += seg_len[k]
        for i in range(heads[s] + 1, heads[s + 1]):
            acc += d(i)
            to_point[i] = acc
    if n > 1:
        to_point[n - 1] = total
    # A joint's distance: the lengths of all segments before it.
    for s in range(1, len(heads) - 1):
        acc = 0.0
        for k in range(s):
            acc += seg_len[k]
        to_point[heads[s]] = acc
    return to_point, total


def main():
    with open(sys.argv[1]) as f:
        pts = [tuple(float(v) for v in line.split()) for line in f if line.strip()]
    lv = levels(pts)
    to_point, total = distances(pts)
    with open(sys.argv[2], "w") as f:
        for i in range(len(pts)):
            f.write("%d %r\n" % (lv[i] if lv is not None else -99, to_point[i]))
        f.write("total %r\n" % total)


if __name__ == "__main__":
    main()
