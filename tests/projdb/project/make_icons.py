#!/usr/bin/env python3
# make_icons.py: draws the small shipped icon pool (data/icon/*.png, 16 x 16 RGBA) with
# zlib and struct only. Run from the repository root: python3 tests/projdb/project/make_icons.py
import struct
import sys
import zlib
from pathlib import Path


def png(path, pixels):
    h = len(pixels)
    w = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    Path(path).write_bytes(data)


CLEAR = (0, 0, 0, 0)


def draw(fn):
    return [[fn(x, y) for x in range(16)] for y in range(16)]


def flag(x, y):
    if x == 3 and 1 <= y <= 14:
        return (60, 60, 60, 255)
    if 4 <= x <= 12 and 2 <= y <= 7:
        return (220, 30, 30, 255)
    return CLEAR


def destination(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d <= 9:
        return (200, 20, 20, 255)
    if d <= 25:
        return (255, 255, 255, 255)
    if d <= 56:
        return (200, 20, 20, 255)
    return CLEAR


def camera(x, y):
    if 1 <= x <= 14 and 4 <= y <= 13:
        if (x - 7.5) ** 2 + (y - 8.5) ** 2 <= 9:
            return (120, 170, 230, 255)
        return (40, 40, 40, 255)
    if 5 <= x <= 9 and y == 3:
        return (40, 40, 40, 255)
    return CLEAR


def star(x, y):
    cx, cy = 7.5, 8.0
    if abs(x - cx) + abs(y - cy) * 0.6 <= 4 or (abs(y - 7) <= 1 and abs(x - cx) <= 7):
        return (250, 200, 20, 255)
    return CLEAR


def home(x, y):
    if y <= 7 and abs(x - 7.5) <= y - 0.5:
        return (170, 60, 40, 255)
    if 8 <= y <= 14 and 3 <= x <= 12:
        return (100, 70, 40, 255) if 6 <= x <= 9 and y >= 10 else (230, 210, 170, 255)
    return CLEAR


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "data/icon")
    out.mkdir(parents=True, exist_ok=True)
    for name, fn in (("flag", flag), ("destination", destination), ("camera", camera), ("star", star),
                     ("home", home)):
        png(out / (name + ".png"), draw(fn))


if __name__ == "__main__":
    main()
