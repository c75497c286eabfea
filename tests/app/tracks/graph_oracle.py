#!/usr/bin/env python3
# graph_oracle.py: an independent reading of the speed/altitude graph's rules, used by
# Graph_test.cpp as an oracle. It reads one track's points and placemark links from a
# project file with sqlite3 and prints the samples, statistics, value axes, thinned pixel
# records, visible points, x ticks and panel texts, then the view after each operation.
# Usage: graph_oracle.py PROJECT LINE_ID WIDTH HEIGHT STATS BYTIME UNITS KIND0 KIND1 [OP...]
# OP: in | out | scroll:CODE:THUMB | drag:X1:X2
import math
import os
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "projdb"))
from track_oracle import distance_km, distances  # noqa: E402

SEC = 10000000
MI, NM, FT = 0.621504, 0.5399568, 3.2808399
SPEED_STEPS = [100, 200, 300, 400, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 5000, 10000, 20000,
               25000, 50000, 100000, 200000]
ALT_STEPS = [10, 20, 25, 30, 40, 50, 100, 200, 250, 300, 350, 500, 600, 700, 800, 900, 1000, 1500, 2000,
             2500, 5000, 10000, 20000, 50000]
DIST_TICKS = [100, 500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 10000, 20000, 30000, 40000, 50000, 100000,
              200000, 500000, 1000000, 2000000, 5000000, 10000000, 20000000, 25000000, 50000000, 100000000]
TIME_TICKS = [60, 120, 300, 600, 1200, 1800, 3600, 7200, 21600, 43200]


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def trunc(x):
    return int(x) if not math.isnan(x) else 0


def conv_dist(km, units):
    return km * (MI if units == 1 else NM if units == 2 else 1)


def conv_speed(v, units):
    return v if units == 0 else v * (MI if units == 1 else NM)


def conv_alt(m, units):
    return m if units == 0 else m * FT


def signed64(v):
    v &= (1 << 64) - 1
    return v - (1 << 64) if v >= 1 << 63 else v


def read(path, line_id):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    first, last = db.execute("SELECT f1stWPID, fLstWPID FROM Line WHERE fID=? AND fZero=0", (line_id,)).fetchone()
    pts, cur = [], first
    while cur:
        nxt, log_id, lon, lat, alt = db.execute(
            "SELECT fNextID, fGPSLogID, fLongitude, fLatitude, fAltitude FROM WP WHERE fID=?", (cur,)).fetchone()
        log = db.execute("SELECT fGPSTime1, fGPSTime2, fGPSSpeed FROM GPSLog WHERE fID=? AND fZero=0",
                         (log_id,)).fetchone() if log_id else None
        t = ((log[1] & 0xFFFFFFFF) << 32 | (log[0] & 0xFFFFFFFF)) if log else None
        pts.append(dict(id=cur, lon=lon, lat=lat, alt=alt, t=t, speed=log[2] if log else None))
        if cur == last:
            break
        cur = nxt
    props = dict(db.execute("SELECT fName, fValue FROM PropInt WHERE fObjType=11 AND fObjID=? AND fZero=0",
                            (line_id,)).fetchall())
    start = None
    if "t1" in props and "t2" in props:
        start = (props["t2"] & 0xFFFFFFFF) << 32 | (props["t1"] & 0xFFFFFFFF)
        if pts and pts[0]["t"] is not None:
            start = pts[0]["t"]
    end = pts[-1]["t"] if pts else None
    to_point, total = distances([(p["lon"], p["lat"]) for p in pts])
    index = {p["id"]: i for i, p in enumerate(pts)}
    marks = []
    for poi, wp in db.execute("SELECT fPOIID, fWPID FROM VP WHERE fParentID=? AND fZero=0 ORDER BY fID",
                              (line_id,)):
        if poi and wp in index:
            marks.append(index[wp])
    marks.sort()
    return pts, start, end, total, to_point, marks


class Graph:
    def __init__(self, args):
        (path, line_id, w, h, stats, bytime, units, k0, k1) = args[:9]
        self.w, self.h, self.stats, self.bytime = int(w), int(h), int(stats), int(bytime)
        self.units, self.kinds = int(units), [int(k0), int(k1)]
        self.pts, self.start, self.end, self.total, self.to_point, self.mark_pts = read(path, int(line_id))
        top = 80 if self.stats else 0
        self.area = (0, top, self.w, self.h)
        self.plot = (45, top + 35, self.w - 45, self.h - 20)
        self.tick = 10000
        self.recs, self.vis = [[], []], [(0, []), (0, [])]

    def value(self, kind, p):
        if kind == 1:
            v = max(trunc(p["speed"] * 100), 0)
            return trunc(conv_speed(v, self.units)) if self.units else v
        if kind == 2:
            v = trunc(p["alt"])
            v = 0 if v < -500 else v
            return trunc(conv_alt(v, self.units)) if self.units else v
        return 0

    def rebuild(self):
        t0 = self.start or 0
        stopped, state, s0, s1, maxs, cum, prev = 0, 0, 0, 0, 0.0, 0.0, None
        self.samples = []
        for p in self.pts:
            if p["t"] is not None:
                s = p["speed"]
                if not (0 <= s <= 3000):
                    s = 0
                maxs = max(maxs, s)
                if s <= 1.0:
                    if state == 0:
                        state, s0 = 1, p["t"]
                    else:
                        state, s1 = 2, p["t"]
                else:
                    if state == 2:
                        stopped += max(s1 - s0, 0)
                    state = 0
                el = tdiv(signed64(p["t"] - t0), SEC)
                if self.samples and el - self.samples[-1]["el"] > 60 and state != 2:
                    stopped += (el - self.samples[-1]["el"]) * SEC
                if prev is not None:
                    cum += distance_km(prev["lon"], prev["lat"], p["lon"], p["lat"])
                self.samples.append(dict(el=el, dist=trunc(conv_dist(cum * 1000, self.units)), p=p,
                                         v=[self.value(k, p) for k in self.kinds]))
            prev = p
        if state == 2:
            stopped += max(s1 - s0, 0)
        span = max(signed64(self.end - self.start), 0) if self.start is not None and self.end is not None else 0
        self.span, self.stopped, self.maxs = span, stopped, maxs
        self.asc = self.desc = 0
        alt = next((c for c in (0, 1) if self.kinds[c] == 2), None)
        if alt is not None and self.samples:
            self.updown([s["v"][alt] for s in self.samples])
        self.axes = []
        mins = [min((s["v"][c] for s in self.samples), default=0) for c in (0, 1)]
        maxs_ = [max((s["v"][c] for s in self.samples), default=0) for c in (0, 1)]
        alts = [c for c in (0, 1) if self.kinds[c] == 2]
        if alts:
            lo, hi = min([30000] + [mins[c] for c in alts]), max([-30000] + [maxs_[c] for c in alts])
            for c in alts:
                mins[c], maxs_[c] = lo, hi
        for c in (0, 1):
            step, base = self.axis(self.kinds[c], mins[c], maxs_[c])
            scale = 100 if self.kinds[c] == 1 else 1
            self.axes.append(dict(min=mins[c], max=maxs_[c], step=step, base=base,
                                  labels=[str(tdiv(base + k * step, scale)) for k in range(6)]))
        self.marks = []
        for i in self.mark_pts:
            p = self.pts[i]
            if p["t"] is None:
                continue
            si = next((k for k, s in enumerate(self.samples) if s["p"] is p), -1)
            dist = self.samples[si]["dist"] if si >= 0 else trunc(conv_dist(self.to_point[i] * 1000, self.units))
            self.marks.append(dict(px=0, sx=0, sy=[0, 0], el=tdiv(signed64(p["t"] - t0), SEC), dist=dist, s=si,
                                   v=[self.samples[si]["v"][c] if si >= 0 else 0 for c in (0, 1)]))
        self.full = self.fullrange()
        self.vs, self.vl = 0, self.full

    def updown(self, v):
        state, L, C = 0, 0, 0
        for i in range(1, len(v)):
            if state == 0:
                d = v[i] - v[L]
                if abs(d) > 9:
                    state, C = (1 if d > 0 else 2), i
            elif state == 1:
                d = v[i] - v[C]
                if d > 0:
                    C = i
                elif abs(d) > 9:
                    self.asc += v[C] - v[L]
                    L, C, state = C, i, 2
            else:
                d = v[i] - v[C]
                if d < 0:
                    C = i
                elif abs(d) > 9:
                    self.desc += v[L] - v[C]
                    L, C, state = C, i, 1
        if state == 1:
            self.asc += v[C] - v[L]
        elif state == 2:
            self.desc += v[L] - v[C]

    @staticmethod
    def axis(kind, lo, hi):
        steps = SPEED_STEPS if kind == 1 else ALT_STEPS if kind == 2 else []
        step, base = 10, 0
        for cand in steps:
            step, base = cand, 0
            if lo < 0:
                while lo < base:
                    base -= cand
            else:
                while base + cand <= lo:
                    base += cand
            if hi <= base + 5 * cand:
                return step, base
        return step, -2 * step

    def fullrange(self):
        if self.bytime:
            if self.start is None or self.end is None:
                return 0
            return max(tdiv(signed64(self.end - self.start), SEC), 0)
        return trunc(conv_dist(self.total * 1000, self.units))

    def layout(self):
        pw, ph = self.plot[2] - self.plot[0], self.plot[3] - self.plot[1]
        if pw <= 0 or self.vl == 0:
            return
        self.recs = []
        for c in (0, 1):
            r = []
            for i, s in enumerate(self.samples):
                x = s["el"] if self.bytime else s["dist"]
                r.append((tdiv(pw * x, self.vl), trunc(ph * (s["v"][c] - self.axes[c]["base"])
                                                       / (5 * self.axes[c]["step"])), i))
            self.recs.append(thin(r))
        for m in self.marks:
            m["px"] = tdiv(pw * (m["el"] if self.bytime else m["dist"]), self.vl)
            m["sy"] = [self.plot[3] - trunc(ph * (m["v"][c] - self.axes[c]["base"]) / (5 * self.axes[c]["step"]))
                       for c in (0, 1)]
        t = tdiv(self.vl * 100, pw)
        self.tick = next((s for s in (TIME_TICKS if self.bytime else DIST_TICKS) if s > t), self.tick)
        self.view()

    def view(self):
        if self.vl <= 0:
            return
        pw = self.plot[2] - self.plot[0]
        sp, ep = tdiv(pw * self.vs, self.vl), tdiv(pw * (self.vs + self.vl), self.vl)
        self.vis = []
        for r in self.recs:
            if not r:
                self.vis.append((0, []))
                continue
            first = 0
            for i, rec in enumerate(r):
                if rec[0] == sp:
                    first = i
                    break
                if rec[0] > sp:
                    first = max(i - 1, 0)
                    break
            last = len(r) - 1
            for j, rec in enumerate(r):
                if rec[0] > ep:
                    last = j - 1 if j > 0 and r[j - 1][0] == ep else j
                    break
            pts = [(self.plot[0] + rec[0] - sp, min(max(self.plot[3] - rec[1], self.plot[1]), self.plot[3]))
                   for rec in r[first:last + 1]]
            self.vis.append((first, pts))
        for m in self.marks:
            m["sx"] = self.plot[0] + m["px"] - sp

    def ticks(self):
        out, v = [], self.tick
        while v < self.vs + self.vl and len(out) < 200:
            if v > self.vs:
                out.append(v)
            v += self.tick
        return out

    def label(self, v):
        if self.bytime:
            return "%02d:%02d:%02d" % (v // 3600, (v % 3600) // 60, v % 60)
        return "%.1f" % (v / 1000)

    def op(self, text):
        parts = text.split(":")
        if parts[0] == "in":
            self.vs += tdiv(self.vl, 4)
            self.vl = max(tdiv(self.vl, 2), 5)
            self.layout()
        elif parts[0] == "out":
            self.vs = max(self.vs - tdiv(self.vl, 2), 0)
            self.vl *= 2
            if self.vs + self.vl > self.full:
                self.vl = self.full - self.vs
            self.layout()
        elif parts[0] == "scroll":
            if self.full <= 0:
                return
            code, thumb = int(parts[1]), int(parts[2])
            p = self.pos()
            p = {0: p - 10, 1: p + 10, 2: p - 100, 3: p + 100, 4: thumb, 5: thumb, 6: 0, 7: 999}[code]
            page = tdiv(self.vl * 1000, self.full)
            p = max(p, 0)
            if p + page >= 1000:
                p = max(999 - page, 0)
            if tdiv(p * self.full, 1000) != self.vs:
                self.vs = tdiv(p * self.full, 1000)
                self.scroll_pos = p
                self.view()
            return
        elif parts[0] == "drag":
            x1, x2 = int(parts[1]), int(parts[2])
            y = self.plot[1] + 10
            if not (self.plot[0] <= x1 < self.plot[2] and self.plot[1] <= y < self.plot[3]) or abs(x1 - x2) <= 2:
                return  # a press outside the plot starts no drag
            pw = self.plot[2] - self.plot[0]
            a, b = max(min(x1, x2) - self.plot[0], 0), min(max(max(x1, x2) - self.plot[0], 0), pw)
            self.vs += tdiv(self.vl * a, pw)
            self.vl = max(tdiv(self.vl * (b - a), pw), 5)
            self.layout()
        self.scroll_pos = tdiv(self.vs * 1000, self.full) if self.full > 0 else self.pos()

    def pos(self):
        return getattr(self, "scroll_pos", 0)

    def panel(self):
        km = self.total
        u = self.units
        if u == 0:
            dist = ("%.1fkm" % km) if abs(km) >= 1 else "%dm" % trunc(km * 1000)
        elif u == 1:
            mi = km * MI
            dist = ("%.1fmi" % mi) if abs(mi) >= 1 else "%dft" % trunc(mi * 5280)
        else:
            dist = "%.1fNM" % (km * NM)
        sp_unit = ["km/h", "mph", "knot"][u]
        moving = max(self.span - self.stopped, 0)
        secs = moving // SEC
        avg = km * 3600 / secs if secs > 0 else 0.0
        rows = ["Time: " + hrmin(self.span), "Distance: " + dist, "Moving Time: " + hrmin(moving),
                "Stopped Time: " + hrmin(self.stopped),
                "Max Speed: %.2f%s" % (conv_speed(self.maxs, u), sp_unit),
                "Average Speed: %.2f%s" % (conv_speed(avg, u), sp_unit)]
        if self.asc > 0 or self.desc > 0:
            unit = "ft" if u else "m"
            rows += ["Total Ascent: %d(%s)" % (self.asc, unit), "Total Descent: %d(%s)" % (self.desc, unit)]
        return rows

    def dump_view(self, out):
        out.append("range %d %d %d %d pos %d" % (self.full, self.vs, self.vl, self.tick, self.pos()))
        for c in (0, 1):
            first, pts = self.vis[c]
            out.append("vis %d %d %s" % (c, first, " ".join("%d,%d" % p for p in pts)))
        for m in self.marks:
            out.append("markx %d" % m["sx"])
        out.append("ticks" + "".join(" %d:%s" % (v, self.label(v)) for v in self.ticks()))


def hrmin(span):
    h = span // 36000000000
    m = (span - h * 36000000000) // 600000000
    return "%dmin" % m if h == 0 else "%dhr %dmin" % (h, m)


def thin(r):
    if len(r) < 100:
        return r
    out, i = [], 0
    while i < len(r):
        j = i
        while j + 1 < len(r) and r[j + 1][0] == r[i][0]:
            j += 1
        grp = r[i:j + 1]
        first, last = grp[0], grp[-1]
        out.append(first)
        if j > i:
            lo = min(grp, key=lambda t: t[1])
            hi = max(grp, key=lambda t: t[1])
            if lo[1] < first[1] and lo[1] < last[1]:
                out.append(lo)
            if hi[1] > first[1] and hi[1] > last[1]:
                out.append(hi)
            if last[1] != out[-1][1]:
                out.append(last)
        i = j + 1
    if out[-1] != r[-1]:
        out.append(r[-1])
    return out


def main():
    g = Graph(sys.argv[1:])
    g.rebuild()
    g.layout()
    out = ["stats %d %d %d max %.6f asc %d desc %d" % (g.span, g.stopped, max(g.span - g.stopped, 0), g.maxs,
                                                        g.asc, g.desc)]
    for c in (0, 1):
        a = g.axes[c]
        out.append("curve %d min %d max %d step %d base %d labels %s" % (c, a["min"], a["max"], a["step"],
                                                                         a["base"], ",".join(a["labels"])))
    for i, s in enumerate(g.samples):
        out.append("sample %d %d %d %d %d" % (i, s["el"], s["dist"], s["v"][0], s["v"][1]))
    for m in g.marks:
        out.append("mark %d %d %d %d %d" % (m["s"], m["el"], m["dist"], m["sy"][0], m["sy"][1]))
    for c in (0, 1):
        out.append("recs %d %s" % (c, " ".join("%d,%d,%d" % r for r in g.recs[c])))
    out += ["panel " + t for t in g.panel()]
    g.dump_view(out)
    for op in sys.argv[10:]:
        g.op(op)
        out.append("op " + op)
        g.dump_view(out)
    print("\n".join(out))


main()
