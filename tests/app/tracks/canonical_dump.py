#!/usr/bin/env python3
# canonical_dump.py: the content of a project database without its ids: every live
# track with its name, type, group, map, style, properties, attribute values, points in
# chain order (coordinate, pixel position, map, GPS record) and line links in chain
# order; every live placemark with the same; the attribute definitions; and the number
# of live rows per table. Objects are named by place and name, so two projects that hold
# the same things under other ids give the same text.
# Usage: canonical_dump.py PROJECT.poi  (prints the dump to standard output)
import sqlite3
import sys

TYPE_LINE, TYPE_POI, TYPE_WP = 11, 9, 10


def live(db, table, where="", args=()):
    sql = "SELECT * FROM %s WHERE fZero=0 %s ORDER BY fID" % (table, where)
    cur = db.execute(sql, args)
    cols = [d[0] for d in cur.description]
    return [dict(zip(cols, row)) for row in cur.fetchall()]


def one(db, table, oid):
    rows = live(db, table, "AND fID=?", (oid,)) if oid else []
    return rows[0] if rows else None


def name_of(db, table, oid):
    row = one(db, table, oid)
    return row["fName"] if row else None


def chain(db, table, first, last, next_col, limit):
    out, seen, cur = [], set(), first
    while cur and cur not in seen and len(out) <= limit:
        row = one(db, table, cur)
        if row is None:
            out.append(("broken", cur))
            break
        seen.add(cur)
        out.append(row)
        if cur == last:
            break
        cur = row[next_col]
    return out


def style_of(db, otype, oid):
    tags = live(db, "VSTag", "AND fStartType=? AND fStartID=?", (otype, oid))
    out = []
    for t in tags:
        s = one(db, "VStyle", t["fEndID"])
        if s:
            out.append(tuple(v for k, v in s.items() if k not in ("fID", "fZero")))
    return out


def props_of(db, otype, oid):
    out = []
    for table in ("PropInt", "PropDouble", "PropText"):
        for p in live(db, table, "AND fObjType=? AND fObjID=?", (otype, oid)):
            out.append((table, p["fName"], p["fUserFlag"], p["fValue"]))
    return sorted(out, key=repr)


def values_of(db, otype, oid):
    out = []
    for v in live(db, "Val", "AND fStartType=? AND fStartID=?", (otype, oid)):
        out.append((name_of(db, "ValD", v["fEndID"]), v["fValue"]))
    return sorted(out, key=repr)


def files_of(db, otype, oid):
    return sorted(name_of(db, "FileD", f["fEndID"]) or "" for f in
                  live(db, "FTag", "AND fStartType=? AND fStartID=?", (otype, oid)))


def poi_key(p):
    return (p["fName"], p["fRealLong"], p["fRealLati"])


def point_text(db, wp):
    log = one(db, "GPSLog", wp["fGPSLogID"])
    rec = (log["fGPSTime1"], log["fGPSTime2"], log["fGPSSpeed"]) if log else None
    return repr((wp["fLongitude"], wp["fLatitude"], wp["fAltitude"], wp["fPosX"], wp["fPosY"],
                 name_of(db, "Map", wp["fMapID"]), wp["fOrder"], rec))


def line_key(db, line):
    first = one(db, "WP", line["f1stWPID"])
    return (line["fName"] or "", first["fLongitude"] if first else 0.0, first["fLatitude"] if first else 0.0)


def dump_line(db, line, out):
    limit = db.execute("SELECT count(*) FROM WP").fetchone()[0]
    pts = chain(db, "WP", line["f1stWPID"], line["fLstWPID"], "fNextID", limit)
    index = {p["fID"]: i for i, p in enumerate(pts) if isinstance(p, dict)}
    parent = one(db, "Line", line["fParentID"])
    out.append("line %r type=%r group=%r map=%r isGroup=%d points=%d" % (
        line["fName"], name_of(db, "TypeD", line["fTypeID"]), parent and line_key(db, parent),
        name_of(db, "Map", line["fMapID"]), line["fIsGroup"], len(pts)))
    out.append("  style %r" % (style_of(db, TYPE_LINE, line["fID"]),))
    out.append("  props %r" % (props_of(db, TYPE_LINE, line["fID"]),))
    out.append("  values %r" % (values_of(db, TYPE_LINE, line["fID"]),))
    for i, p in enumerate(pts):
        out.append("  pt %d %s" % (i, point_text(db, p) if isinstance(p, dict) else repr(p)))
        if isinstance(p, dict) and p["fParentID"] != line["fID"]:
            out.append("  pt %d names another line" % i)
    for vp in chain(db, "VP", line["fStartID"], line["fEndID"], "fVPID", limit):
        if not isinstance(vp, dict):
            out.append("  link %r" % (vp,))
            continue
        poi = one(db, "POI", vp["fPOIID"])
        out.append("  link %r type=%r poi=%r point=%r" % (vp["fName"], name_of(db, "TypeD", vp["fTypeID"]),
                                                       poi and poi_key(poi), index.get(vp["fWPID"])))


def dump_poi(db, poi, out):
    out.append("poi %r type=%r map=%r mappos=%r alt=%r" % (
        poi_key(poi), name_of(db, "TypeD", poi["fTypeID"]), name_of(db, "Map", poi["fMapID"]),
        (poi["fLongitude"], poi["fLatitude"]), poi["fAltitude"]))
    out.append("  style %r" % (style_of(db, TYPE_POI, poi["fID"]),))
    out.append("  props %r" % (props_of(db, TYPE_POI, poi["fID"]),))
    out.append("  values %r" % (values_of(db, TYPE_POI, poi["fID"]),))
    out.append("  files %r" % (files_of(db, TYPE_POI, poi["fID"]),))
    links = live(db, "VP", "AND fPOIID=?", (poi["fID"],))
    out.append("  on lines %r" % sorted(repr(line_key(db, one(db, "Line", v["fParentID"])))
                                       if one(db, "Line", v["fParentID"]) else "none" for v in links))


def main(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    out = []
    lines = sorted(live(db, "Line"), key=lambda l: repr(line_key(db, l)))
    for line in lines:
        dump_line(db, line, out)
    for poi in sorted(live(db, "POI"), key=lambda p: repr(poi_key(p))):
        dump_poi(db, poi, out)
    for d in sorted(live(db, "ValD"), key=lambda d: (d["fName"] or "", d["fObjType"])):
        out.append("valdef %r owner=%r kind=%d flag=%d" % (d["fName"], name_of(db, "TypeD", d["fParentID"]),
                                                       d["fObjType"], d["fUserFlag"]))
    tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")]
    for t in tables:
        if t == "QJ_QORVLib":
            continue
        out.append("rows %s %d" % (t, db.execute("SELECT count(*) FROM %s WHERE fZero=0" % t).fetchone()[0]))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
