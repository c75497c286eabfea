#!/usr/bin/env python3
# calib_oracle.py: an independent reading of the raster-map calibration transform, used
# by CalibPointList_test.cpp as an oracle.  Reads blocks from stdin:
#   points N          followed by N lines "x y lon lat"
#   query X Y         converts pixel (X, Y) with the points of the last block
# and prints one line per query: "lon lat" with full precision, or "nofit".
import math
import sys

PI = 3.141592653589793


def add_point(points, p):
    for i, q in enumerate(points):
        if (q[2] == p[2] and q[3] == p[3]) or (q[0] == p[0] and q[1] == p[1]):
            points[i] = p
            return
    points.append(p)


def fit_two(p1, p2):
    cos_lat = math.cos((p1[3] + p2[3]) / 2.0 * PI / 180.0)
    dx, dy = float(p2[0] - p1[0]), float(p2[1] - p1[1])
    dlon, dlat = p2[2] - p1[2], p2[3] - p1[3]
    dlon_k = dlon * cos_lat
    if (dx == 0 and dy == 0) or (dlon == 0 and dlat == 0):
        return None
    s = math.sqrt((dlon_k * dlon_k + dlat * dlat) / (dx * dx + dy * dy))
    rot = math.atan2(dlat, dlon_k) - math.atan2(-dy, dx)
    if -PI / 60.0 < rot < PI / 60.0:
        rot = 0.0
    return (s * math.cos(rot) / cos_lat, s * math.sin(rot),
            s * math.cos(rot - PI / 2.0) / cos_lat, s * math.sin(rot - PI / 2.0))


def fit_triples(pts):
    sums = [0.0, 0.0, 0.0, 0.0]
    solved = 0
    n = len(pts)
    for i in range(n):
        for j in range(i + 1, n):
            for l in range(j + 1, n):
                a, b, c = pts[i], pts[j], pts[l]
                dx1, dy1 = float(b[0] - a[0]), float(b[1] - a[1])
                dx2, dy2 = float(c[0] - a[0]), float(c[1] - a[1])
                dlon1, dlon2 = b[2] - a[2], c[2] - a[2]
                dlat1, dlat2 = b[3] - a[3], c[3] - a[3]
                det = dx1 * dy2 - dx2 * dy1
                if det == 0:
                    continue
                sums[0] += (dlon1 * dy2 - dlon2 * dy1) / det  # lon per x
                sums[1] += (dlat1 * dy2 - dlat2 * dy1) / det  # lat per x
                sums[2] += (dx1 * dlon2 - dx2 * dlon1) / det  # lon per y
                sums[3] += (dx1 * dlat2 - dx2 * dlat1) / det  # lat per y
                solved += 1
    if solved == 0:
        return None
    return tuple(v / solved for v in sums)


def fit(pts):
    if len(pts) < 2:
        return None
    return fit_two(pts[0], pts[1]) if len(pts) == 2 else fit_triples(pts)


def nearest(pts, x, y):
    if len(pts) < 5:
        return 0, None
    dist = [float(x - p[0]) ** 2 + float(y - p[1]) ** 2 for p in pts]
    # the later point wins on equal distances
    anchor = max(range(len(pts)), key=lambda i: (-dist[i], i))
    others = [i for i in range(len(pts)) if i != anchor]
    second = max(others, key=lambda i: (-dist[i], i))
    return anchor, (second if dist[second] < 3.0 * dist[anchor] else None)


def estimate(p, c, x, y):
    dx, dy = float(x - p[0]), float(y - p[1])
    return p[2] + dx * c[0] + dy * c[2], p[3] + dx * c[1] + dy * c[3]


def convert(pts, c, x, y):
    a, b = nearest(pts, x, y)
    lon, lat = estimate(pts[a], c, x, y)
    if b is not None:
        blon, blat = estimate(pts[b], c, x, y)
        lon, lat = (lon + blon) / 2.0, (lat + blat) / 2.0
    return lon, lat


def main():
    lines = iter(sys.stdin.read().splitlines())
    pts, coeffs = [], None
    for line in lines:
        f = line.split()
        if not f:
            continue
        if f[0] == "points":
            pts = []
            for _ in range(int(f[1])):
                g = next(lines).split()
                add_point(pts, (int(g[0]), int(g[1]), float(g[2]), float(g[3])))
            coeffs = fit(pts)
        elif f[0] == "query":
            if coeffs is None:
                print("nofit")
            else:
                print("%r %r" % convert(pts, coeffs, int(f[1]), int(f[2])))


main()
