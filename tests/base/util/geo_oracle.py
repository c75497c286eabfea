#!/usr/bin/env python3
# geo_oracle.py: an independent reading of the program's great-circle distance and
# initial bearing, used by GeoPoint_test.cpp as an oracle. Reads lines
# "lon1 lat1 lon2 lat2" (degrees) from stdin and prints "distance_km bearing_deg"
# per line with full precision.
import math
import sys

PI = 3.141592653589793


def rad(x):
    return x * PI / 180


def deg(x):
    return x * 180 / PI


def distance_km(lon1, lat1, lon2, lat2):
    if lon1 == lon2 and lat1 == lat2:
        return 0.0
    c = (math.cos(rad(lon1) - rad(lon2)) * (math.cos(rad(lat2)) * math.cos(rad(lat1)))
         + math.sin(rad(lat2)) * math.sin(rad(lat1)))
    c = min(1.0, max(-1.0, c))
    return deg(math.acos(c)) * 60 * 1.1515 * 1.609344


def bearing_deg(lon1, lat1, lon2, lat2):
    if lon1 == lon2 and lat1 == lat2:
        return 0.0
    p1, p2, d = rad(lat1), rad(lat2), rad(lon2 - lon1)
    theta = math.atan2(math.sin(d) * math.cos(p2),
                       math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(d))
    if theta == 0.0:
        return 0.0
    return math.fmod(deg(theta) + 360, 360)


for line in sys.stdin:
    parts = line.split()
    if len(parts) != 4:
        continue
    a = [float(p) for p in parts]
    print(repr(distance_km(*a)), repr(bearing_deg(*a)))
