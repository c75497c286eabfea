#!/usr/bin/env python3
# drift_oracle.py: an independent reading of the drift filter and its stop detection,
# used by DriftFilter_test.cpp as an oracle. It reads one track's points from a project
# file with sqlite3, grades them with the detail levels of tests/projdb/track_oracle.py,
# and runs the filters as written: jumps, excursions, stops, slow runs, one pass in
# detection mode or up to two passes in correction mode.
# Usage: drift_oracle.py PROJECT.poi LINE_ID detect|correct
# Prints "pass P counts J E S R" per pass, then "point ID" per surviving point and
# "stop NAME|LON|LAT|TIME" per stop placemark (correction only).
import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "projdb"))
from track_oracle import distance_km, levels  # noqa: E402

SECOND = 10000000
NEAR = 0.09999999999999999
LONG_SPAN = 1.7999999999999998


class Point:
    def __init__(self, pid, lon, lat, alt, time, speed, has_vp):
        self.id, self.lon, self.lat, self.alt = pid, lon, lat, alt
        self.time, self.speed, self.has_vp = time, speed, has_vp
        self.level = 0


def read_points(path, line_id):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    line = db.execute("SELECT f1stWPID, fLstWPID FROM Line WHERE fID=? AND fZero=0", (line_id,)).fetchone()
    pts, cur = [], line[0]
    while cur:
        wp = db.execute("SELECT fNextID, fGPSLogID, fLongitude, fLatitude, fAltitude FROM WP WHERE fID=?",
                        (cur,)).fetchone()
        log = db.execute("SELECT fGPSTime1, fGPSTime2, fGPSSpeed FROM GPSLog WHERE fID=? AND fZero=0",
                         (wp[1],)).fetchone() if wp[1] else None
        time = ((log[1] & 0xFFFFFFFF) << 32 | (log[0] & 0xFFFFFFFF)) if log else None
        vp = db.execute("SELECT count(*) FROM VP WHERE fWPID=? AND fParentID=? AND fZero=0",
                        (cur, line_id)).fetchone()[0]
        pts.append(Point(cur, wp[2], wp[3], wp[4], time, log[2] if log else None, vp > 0))
        if cur == line[1]:
            break
        cur = wp[0]
    lv = levels([(p.lon, p.lat) for p in pts]) if len(pts) > 2 else None
    for p, level in zip(pts, lv or [0] * len(pts)):
        p.level = level
    return pts


class Table:
    """One filter's view of the track: distance, speed and time per point."""

    def __init__(self, pts):
        self.pts = pts
        n = len(pts)
        self.cum, self.speed, self.el = [0.0] * n, [0.0] * n, [0] * n
        self.mark = [0] * n
        ref = next((p.time for p in pts if p.time is not None), None)
        for i, p in enumerate(pts):
            if i > 0:
                self.cum[i] = self.cum[i - 1] + self.d(i - 1, i)
                self.speed[i], self.el[i] = self.speed[i - 1], self.el[i - 1]
            if p.time is not None:
                self.speed[i], self.el[i] = p.speed, p.time - ref

    def d(self, a, b):
        pa, pb = self.pts[a], self.pts[b]
        return distance_km(pa.lon, pa.lat, pb.lon, pb.lat)


def within(diff, limit):
    return 0 <= diff < limit


def trunc_div(a, b):
    q = abs(a) // b
    return q if a >= 0 else -q


def jumps(t):
    n = len(t.pts)
    for k in range(1, n):
        diff = t.el[k] - t.el[k - 1]
        if diff < 0:
            continue
        dt = trunc_div(diff, SECOND) / 3600.0
        d = t.cum[k] - t.cum[k - 1]
        v = t.speed[k] if t.speed[k] > 0 else 2.0
        ratio = d / dt if dt > 0 else (float("inf") if d > 0 else 0.0)
        if (d > 0.3 and ratio > 10 * v) or (d > 0.6 and ratio > 8 * v):
            t.mark[k] = 1
    r = 0
    for k in range(1, n):
        if t.mark[k] == 1:
            if within(t.el[k] - t.el[r], 120 * SECOND):
                for i in range(r, k):
                    t.mark[i] = 2
            r = k
    return [i for i in range(n) if t.mark[i] in (1, 2)]


def excursions(t):
    n = len(t.pts)
    for k in range(n - 1):
        if t.cum[k + 1] - t.cum[k] > 0.3:
            t.mark[k + 1] = 1
    r = 1
    for k in range(1, n - 1):
        if t.mark[k] == 1:
            if t.d(k, r - 1) < 0.15 and within(t.el[k] - t.el[r - 1], 600 * SECOND):
                for i in range(r, k):
                    t.mark[i] = 2
            r = k
    return [i for i in range(n) if t.mark[i] == 2]


def stay_end(t, pos):
    n = len(t.pts)
    fast = 0
    for h in range(pos, n):
        fast = fast + 1 if t.speed[h] > 4.0 else 0
        if t.d(h, pos) <= 0.3:
            continue
        back = False
        for h2 in range(h + 1, n):
            diff = t.el[h2] - t.el[h]
            if diff < 0 or diff > 60 * SECOND:
                break
            if t.d(h2, pos) < 0.3:
                back = True
                break
        if not back:
            return h - fast
    return n - fast


def approach(t, start, stop, step):
    best, at, examined = t.d(start, stop), start, 0
    i = start + step
    while i != stop:
        examined += 1
        d = t.d(i, stop)
        if d < best:
            best, at = d, i
        if best < NEAR or examined == 61:
            break
        t.mark[i] = 0
        i += step
    return at


def stops(t, correct, placemarks, protected):
    n = len(t.pts)
    for i in range(0, n - 10):
        if t.speed[i] < 2.0 and all(t.speed[j] <= 2.0 for j in range(i, i + 5)):
            t.mark[i] = 1
    pos = 0
    while pos < n:
        if t.mark[pos] == 0:
            pos += 1
            continue
        end = stay_end(t, pos)
        last = end - 1
        if last <= pos + 1:
            pos += 1
            continue
        span = range(pos + 1, last)
        slow = sum(1 for i in range(pos, last) if t.speed[i] <= 1.6)
        moving = (last - pos) - slow
        mlon = sum(t.pts[m].lon for m in span) / len(span)
        mlat = sum(t.pts[m].lat for m in span) / len(span)
        near = far = fine = 0
        best, stop = 1000.0, pos + 1
        for m in span:
            d = distance_km(mlon, mlat, t.pts[m].lon, t.pts[m].lat)
            if d < NEAR:
                near += 1
            else:
                far += 1
            if d < best:
                best, stop = d, m
            if t.pts[m].level > 15:
                fine += 1
        length = t.cum[last] - t.cum[pos]
        if length >= 0.3 and end - pos >= 16 and (fine > 8 or length > LONG_SPAN or slow > moving or near > 10 * far):
            for i in span:
                t.mark[i] = 2
            t.mark[stop] = 0
            arrival = approach(t, pos + 1, stop, 1) if stop > pos + 1 else pos + 1
            departure = approach(t, end - 2, stop, -1) if end - 2 > stop else end - 2
            seconds = trunc_div(t.el[departure] - t.el[arrival], SECOND)
            if t.el[departure] - t.el[arrival] > 1200 * SECOND:
                minutes = seconds // 60
                name = ("Stop for %dhr%dmins" % (minutes // 60, minutes % 60)) if minutes // 60 > 0 \
                    else "Stop for %dmins" % (minutes % 60)
                p = t.pts[stop]
                if correct and not p.has_vp:
                    placemarks.append((name, p.lon, p.lat, p.time))
                    p.has_vp = True
                    protected.add(p.id)
        pos = last + 1
    return [i for i in range(n) if t.mark[i] == 2]


def slow_runs(t):
    n = len(t.pts)
    i = 0
    while i < n:
        if t.speed[i] >= 2.0:
            i += 1
            continue
        j = i + 1
        while j < n and t.speed[j] <= 2.0:
            j += 1
        if j - i >= 5:
            for k in range(i, j - 1):
                t.mark[k] = 2
        i = j + 1
    return [i for i in range(n) if t.mark[i] == 2]


def run_pass(pts, correct, placemarks):
    protected, counts = set(), []
    for f in ("jumps", "excursions", "stops", "slow"):
        if f == "slow" and not correct:
            counts.append(0)
            continue
        t = Table(pts)
        if f == "jumps":
            found = jumps(t)
        elif f == "excursions":
            found = excursions(t)
        elif f == "stops":
            found = stops(t, correct, placemarks, protected)
        else:
            found = slow_runs(t)
        counts.append(len(found))
        if correct:
            pts = remove(pts, set(pts[i].id for i in found) - protected)
    return pts, counts


def remove(pts, doomed):
    """Deletes in track order; the links on a deleted point move to the point before it
    (to the point after it when it has none)."""
    kept, carry = [], False
    for p in pts:
        if p.id in doomed:
            if p.has_vp or carry:
                if kept:
                    kept[-1].has_vp = True
                else:
                    carry = True
            continue
        if carry:
            p.has_vp, carry = True, False
        kept.append(p)
    return kept


def main():
    path, line_id, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    pts = read_points(path, line_id)
    correct = mode == "correct"
    placemarks, out = [], []
    for p in range(2 if correct else 1):
        pts, counts = run_pass(pts, correct, placemarks)
        out.append("pass %d counts %s" % (p, " ".join(str(c) for c in counts)))
        if sum(counts) == 0:
            break
    out += ["point %d" % p.id for p in pts]
    out += ["stop %s|%.17g|%.17g|%d" % (n, lon, lat, tm if tm is not None else -1) for n, lon, lat, tm in placemarks]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
