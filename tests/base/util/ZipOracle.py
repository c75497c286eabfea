#!/usr/bin/env python3
"""ZipOracle.py: python's zipfile as a second reader and writer for the zip tests.

  ZipOracle.py read ARCHIVE
      testzip result, then one line per entry:
      name|flags|method|system|version|needed|attr|crc|size|csize|offset|date time|extra|bytes read
  ZipOracle.py count ARCHIVE
      the number of entries
  ZipOracle.py make ARCHIVE deflate|store NAME=TEXT ...
      writes the entries with their names exactly as given (no clean-up of the name)
"""
import sys
import zipfile


def read(path):
    with zipfile.ZipFile(path) as zf:
        print("testzip", zf.testzip())
        for i in zf.infolist():
            data = b"" if i.is_dir() else zf.read(i)
            fields = [i.filename, i.flag_bits, i.compress_type, i.create_system, i.create_version,
                      i.extract_version, "%08x" % i.external_attr, "%08x" % i.CRC, i.file_size,
                      i.compress_size, i.header_offset, "%04d-%02d-%02d %02d:%02d:%02d" % i.date_time,
                      i.extra.hex(), len(data)]
            print("|".join(str(f) for f in fields))


def make(path, method, entries):
    kind = zipfile.ZIP_DEFLATED if method == "deflate" else zipfile.ZIP_STORED
    with zipfile.ZipFile(path, "w", kind) as zf:
        for entry in entries:
            name, _, text = entry.partition("=")
            info = zipfile.ZipInfo("x", (2020, 1, 2, 3, 4, 6))
            info.filename = name  # as given: "../x", "/abs", "C:\\x" stay hostile
            info.orig_filename = name
            info.compress_type = kind
            zf.writestr(info, text.encode())


def count(path):
    with zipfile.ZipFile(path) as zf:
        print("entries", len(zf.infolist()))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    elif sys.argv[1] == "count":
        count(sys.argv[2])
    else:
        make(sys.argv[2], sys.argv[3], sys.argv[4:])
