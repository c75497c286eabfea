#!/usr/bin/env python3
"""phone_jpeg.py: makes a phone-style JPEG from a camera JPEG by adding what phones keep
after the image's end marker.

usage: phone_jpeg.py KIND MAIN OUT [SECOND]
  samsung  MAIN followed by a Samsung trailer (a time-stamp block and its SEFH/SEFT index,
           as exiftool reads it: TimeStamp 2015:04:25 22:13:20)
  image    MAIN followed by the JPEG SECOND (a second image, no index)
  mpf-be   MAIN with an MPF index (APP2, big-endian) after its JFIF and EXIF segments
  mpf-le   naming itself and SECOND, which follows it (little-endian for mpf-le)
"""
import struct
import sys


def samsung_trailer():
    name, value = b"Image_UTC_Data", b"1430000000000"
    block = struct.pack("<HHI", 0, 0x0A01, len(name)) + name + value
    index = b"SEFH" + struct.pack("<II", 106, 1) + struct.pack("<HHII", 0, 0x0A01, len(block), len(block))
    return block + index + struct.pack("<I", len(index)) + b"SEFT"


def mpf_payload(order, main_size, second_size, second_offset):
    e = ">" if order == b"MM" else "<"
    entries_at = 8 + 2 + 3 * 12 + 4
    p = b"MPF\0" + order + struct.pack(e + "HI", 42, 8) + struct.pack(e + "H", 3)
    p += struct.pack(e + "HHI", 0xB000, 7, 4) + b"0100"
    p += struct.pack(e + "HHII", 0xB001, 4, 1, 2)
    p += struct.pack(e + "HHII", 0xB002, 7, 32, entries_at)
    p += struct.pack(e + "I", 0)
    p += struct.pack(e + "IIIHH", 0x20030000, main_size, 0, 0, 0)  # the primary image
    p += struct.pack(e + "IIIHH", 0x00020002, second_size, second_offset, 0, 0)  # a disparity image
    return p


def with_mpf(main, second, order):
    # After the JFIF and EXIF segments the file starts with, as phones write it (the MPF
    # format puts its index after the EXIF data).
    at = 2
    while main[at:at + 2] in (b"\xff\xe0", b"\xff\xe1"):
        at += 2 + struct.unpack(">H", main[at + 2:at + 4])[0]
    size = len(main) + 4 + len(mpf_payload(order, 0, 0, 0))
    base = at + 4 + 4  # marker and length, "MPF\0"
    payload = mpf_payload(order, size, len(second), size - base)
    segment = b"\xff\xe2" + struct.pack(">H", len(payload) + 2) + payload
    return main[:at] + segment + main[at:] + second


def main():
    kind, main_path, out = sys.argv[1:4]
    main_bytes = open(main_path, "rb").read()
    second = open(sys.argv[4], "rb").read() if len(sys.argv) > 4 else b""
    if kind == "samsung":
        data = main_bytes + samsung_trailer()
    elif kind == "image":
        data = main_bytes + second
    elif kind in ("mpf-be", "mpf-le"):
        data = with_mpf(main_bytes, second, b"MM" if kind == "mpf-be" else b"II")
    else:
        sys.exit("unknown kind " + kind)
    open(out, "wb").write(data)


if __name__ == "__main__":
    main()
