#!/usr/bin/env python3
"""Writes a project database of schema version 9, 10 or 11, as older releases left them,
for the upgrade tests.

usage: make_old_db.py PATH VERSION [--utf16] [--mark N] [--map-global]

Version 9 has the 12 types TypeD ... Map; version 10 adds the property tables and the
order and level columns; version 11 adds the control-point names, the placemarks' real
coordinates, the waypoints' pixel positions and the maps' corners. WP and Line of these
versions have layouts of their own that version 12 replaced.
--mark N writes N as the version mark instead of VERSION; --map-global gives a version 10
file a Map column fMapGlobal that version 10 did not have.
"""
import sqlite3
import sys

V9_TABLES = [
    ("TypeD", 1, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fIcon VARCHAR(256), fParentID INT, fValID INT"),
    ("TagD", 2, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fObjType INT"),
    ("FileD", 2, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fObjType INT"),
    ("ValD", 3, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fParentID INT, fObjType INT, fNextID INT, "
                "fPrevID INT"),
    ("NTag", 4, "fID INT PRIMARY KEY, fZero INT, fStartType INT, fStartID INT, fEndType INT, fEndID INT"),
    ("FTag", 4, "fID INT PRIMARY KEY, fZero INT, fStartType INT, fStartID INT, fEndType INT, fEndID INT"),
    ("Val", 5, "fID INT PRIMARY KEY, fZero INT, fStartType INT, fStartID INT, fEndType INT, fEndID INT, "
               "fValue TEXT"),
    ("CP", 6, "fID INT PRIMARY KEY, fZero INT, fParentID INT, fPosX INT, fPosY INT, fLongitude DOUBLE, "
              "fLatitude DOUBLE"),
    ("POI", 7, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(128), fTypeID INT, fMapID INT, fLongitude DOUBLE, "
               "fLatitude DOUBLE"),
    # The old waypoint and line layouts: a time column and a colour that version 12 dropped.
    ("WP", 8, "fID INT PRIMARY KEY, fZero INT, fParentID INT, fNextID INT, fMapID INT, fLongitude DOUBLE, "
              "fLatitude DOUBLE, fAltitude DOUBLE, fTime INT"),
    ("Line", 9, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fTypeID INT, fParentID INT, f1stWPID INT, "
                "fLstWPID INT, fMapID INT, fColor INT"),
    ("Map", 16, "fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fFile VARCHAR(256), fParentID INT, "
                "fBeCal INT"),
]

V9_ROWS = {
    "TypeD": [(1, 0, "Place Mark", "Place Mark", 0, 1), (2, 0, "Route", "DefaultRouteIcon", 0, 0),
              (3, 1, None, None, 0, 0)],
    "TagD": [(1, 0, "1", 0)],
    "FileD": [(1, 0, "photo.jpg", 5)],
    "ValD": [(1, 0, "Rating", 1, 2, 0, 0)],
    "NTag": [(1, 0, 9, 1, 2, 1)],
    "FTag": [],
    "Val": [(1, 0, 9, 1, 4, 1, "5 stars")],
    "CP": [(1, 0, 1, 10, 20, 8.5, 47.25)],
    "POI": [(1, 0, "Cabin", 1, 1, 123.0, -45.0), (2, 0, "O'Brien's 50% hut", 1, 1, 12.9, -12.9),
            (3, 0, "Москва", 1, 1, 0.0, 0.0)],
    "WP": [(1, 0, 1, 2, 1, 8.001, 47.001, 400.0, 111), (2, 0, 1, 3, 1, 8.002, 47.002, 401.0, 112),
           (3, 1, 0, 0, 0, 0.0, 0.0, 0.0, 0), (4, 0, 1, 0, 1, 8.004, 47.004, 403.0, 114)],
    "Line": [(1, 0, "Morning run", 2, 0, 1, 4, 1, 255)],
    "Map": [(1, 0, "GLOBAL", "", 0, 1)],
}


def free_count(rows):
    return sum(1 for r in rows if r[1] != 0)


def make_v9(con, mark):
    con.execute("CREATE TABLE QJ_QORVLib (fUserType INT, fDBType INT, fObjNo INT, fObjFreeNo INT, "
                "fTypeName VARCHAR(128))")
    con.execute("INSERT INTO QJ_QORVLib VALUES (0, ?, 0, 0, NULL)", (mark,))
    for type_id, (name, kind, cols) in enumerate(V9_TABLES, start=1):
        rows = V9_ROWS[name]
        con.execute(f"CREATE TABLE {name} ({cols})")
        for r in rows:
            con.execute(f"INSERT INTO {name} VALUES ({', '.join('?' * len(r))})", r)
        con.execute("INSERT INTO QJ_QORVLib VALUES (?, ?, ?, ?, ?)", (type_id, kind, len(rows), free_count(rows), name))


def to_v10(con, map_global):
    for type_id, name in ((13, "PropInt"), (14, "PropDouble"), (15, "PropText")):
        value = {"PropInt": "INT", "PropDouble": "DOUBLE", "PropText": "TEXT"}[name]
        con.execute(f"CREATE TABLE {name} (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fObjType INT, "
                    f"fObjID INT, fUserFlag INT, fValue {value})")
        con.execute("INSERT INTO QJ_QORVLib VALUES (?, ?, ?, 0, ?)",
                    (type_id, {"PropInt": 17, "PropDouble": 18, "PropText": 19}[name], 1 if name == "PropInt" else 0,
                     name))
    con.execute("INSERT INTO PropInt VALUES (1, 0, 't1', 11, 1, 0, 12345)")
    con.execute("ALTER TABLE TypeD ADD fOrder INT DEFAULT 0")
    con.execute("UPDATE TypeD SET fOrder = fID WHERE fZero = 0")
    for col in ("fOrder", "fMapLevel", "fMapGSize", "fMapWidth", "fMapHeight"):
        con.execute(f"ALTER TABLE Map ADD {col} INT DEFAULT 0")
    con.execute("UPDATE Map SET fMapLevel = 3, fMapGSize = 256, fMapWidth = 1024, fMapHeight = 768")
    if map_global:
        con.execute("ALTER TABLE Map ADD fMapGlobal INT DEFAULT 0")


def to_v11(con):
    con.execute("ALTER TABLE CP ADD fName TEXT")
    con.execute("UPDATE CP SET fName = 'corner'")
    for col in ("fRealLong", "fRealLati"):
        con.execute(f"ALTER TABLE POI ADD {col} DOUBLE DEFAULT 0")
    con.execute("UPDATE POI SET fRealLong = 8.5, fRealLati = 47.25 WHERE fID = 1")
    for col in ("fPosX", "fPosY"):
        con.execute(f"ALTER TABLE WP ADD {col} INT DEFAULT 0")
    con.execute("UPDATE WP SET fPosX = fID * 10, fPosY = -fID WHERE fZero = 0")
    con.execute("ALTER TABLE Map ADD fMapGlobal INT DEFAULT 0")
    for col in ("fMapLBLong", "fMapLBLati", "fMapLULong", "fMapLULati", "fMapRULong", "fMapRULati", "fMapRBLong",
                "fMapRBLati"):
        con.execute(f"ALTER TABLE Map ADD {col} DOUBLE DEFAULT 0")
    con.execute("UPDATE Map SET fMapGlobal = 1, fMapRULong = 180.0, fMapRULati = 90.0")


def main(argv):
    path, version = argv[1], int(argv[2])
    mark = int(argv[argv.index("--mark") + 1]) if "--mark" in argv else version
    con = sqlite3.connect(path)
    if "--utf16" in argv:
        con.execute("PRAGMA encoding = 'UTF-16le'")
    make_v9(con, mark)
    if version >= 10:
        to_v10(con, "--map-global" in argv)
    if version >= 11:
        to_v11(con)
    con.commit()
    con.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
