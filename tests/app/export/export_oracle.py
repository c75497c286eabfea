#!/usr/bin/env python3
# export_oracle.py: reads a GPX file (as gpsbabel writes it) with Python's own XML parser
# and prints one line per record for the export tests to compare:
#   K <name>                               a track (rte or trk) and its name
#   W <lat> <lon> <ele> <time> <name>      a waypoint
#   T <lat> <lon> <ele> <time>             a track or route point
# <ele> and <time> are "-" when absent; times are whole UTC seconds since 1970;
# names are the hex of their UTF-8 bytes ("-" for none), so any text survives.
import sys
import xml.etree.ElementTree as ET
from datetime import datetime, timezone


def local(tag):
    return tag.rsplit('}', 1)[-1]


def child(el, name):
    for c in el:
        if local(c.tag) == name:
            return c
    return None


def text_hex(el):
    if el is None or el.text is None:
        return '-'
    return el.text.encode('utf-8').hex() or '-'


def when(el):
    t = child(el, 'time')
    if t is None or not t.text:
        return '-'
    s = t.text.strip().replace('Z', '+00:00')
    return str(int(datetime.fromisoformat(s).astimezone(timezone.utc).timestamp() // 1))


def ele(el):
    e = child(el, 'ele')
    return e.text.strip() if e is not None and e.text else '-'


def point(kind, el, with_name):
    fields = [kind, el.get('lat'), el.get('lon'), ele(el), when(el)]
    if with_name:
        fields.append(text_hex(child(el, 'name')))
    print(' '.join(fields))


def main(path):
    root = ET.parse(path).getroot()
    for el in root.iter():
        name = local(el.tag)
        if name == 'wpt':
            point('W', el, True)
        elif name in ('trk', 'rte'):
            print('K ' + text_hex(child(el, 'name')))
        elif name in ('trkpt', 'rtept'):
            point('T', el, False)


if __name__ == '__main__':
    main(sys.argv[1])
