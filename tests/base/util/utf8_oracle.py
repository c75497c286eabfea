#!/usr/bin/env python3
# utf8_oracle.py: Python's UTF-8 decoder with replacement characters (the Unicode
# "maximal subpart" practice), used by WebStrConv_test.cpp as an oracle. Reads one hex
# byte string per line from stdin; prints per line the decoded text as UTF-16LE hex.
import sys

for line in sys.stdin:
    data = bytes.fromhex(line.strip())
    print(data.decode("utf-8", "replace").encode("utf-16-le").hex())
