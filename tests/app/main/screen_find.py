#!/usr/bin/python3
# screen_find.py: finds what the end-to-end runs look for on a screenshot of the real
# zelvoran (1280x1024), by the pictures' own colours, never by fixed places on the screen.
# Usage: screen_find.py SHOT [--at X Y] WHAT...
#   SHOT: a picture ImageMagick reads, or the screen's raw bytes (NAME.rgb, 8 bits a
#         channel, as import -window root -depth 8 rgb:NAME.rgb writes them: quicker)
#   --at X Y: the main window's client area starts there (0 0 without a window manager);
#             the places searched are taken from there
#   icon insert_map | icon icon_manager: prints the centre of that map tool-bar button
#   track: prints the northernmost point of the drawn track (the fixture's blue)
#   colour R G B [R G B ...]: prints how many pixels of the left pane are within 24 of
#             each colour
import subprocess
import sys

args = sys.argv[1:]
png = args.pop(0)
ox = oy = 0
if args[0] == "--at":
    ox, oy = int(args[1]), int(args[2])
    args = args[3:]
W, H = 1280, 1024


def area(x, y, w, h):
    """The pixels of a part of the screen (cut to the screen): its left, top, width and bytes."""
    x, y = max(x, 0), max(y, 0)
    w, h = min(w, W - x), min(h, H - y)
    if png.endswith(".rgb"):
        with open(png, "rb") as f:
            screen = f.read()
        raw = b"".join(screen[((y + r) * W + x) * 3:((y + r) * W + x + w) * 3] for r in range(h))
    else:
        raw = subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8",
                              "rgb:-"], capture_output=True, check=True).stdout
    return x, y, w, raw


def at(raw, w, x, y):
    i = (y * w + x) * 3
    return tuple(raw[i:i + 3])


def first_where(raw, w, colour, test):
    """The first pixel (top down) of that colour for which test(x, y) holds, else None."""
    i = raw.find(bytes(colour))
    while i >= 0:
        if i % 3 == 0 and test(i // 3 % w, i // 3 // w):
            return i // 3 % w, i // 3 // w
        i = raw.find(bytes(colour), i + 1)
    return None


if args[0] == "icon":
    # Insert Map: the map sheet's colour (2 x 2); Icon Manager: its grid of red, green,
    # blue and yellow squares 7 pixels apart, which no other picture has (the tool bars
    # lie in the window's top 140 rows).
    left, top, w, raw = area(ox, oy, W, 140)
    rows = len(raw) // (3 * w)
    inside = lambda x, y, d: x + d < w and y + d < rows
    if args[1] == "insert_map":
        sheet = (232, 224, 176)
        found = first_where(raw, w, sheet, lambda x, y: inside(x, y, 1) and all(
            at(raw, w, x + i, y + j) == sheet for i in range(2) for j in range(2)))
        offset = (1, 3)
    else:
        red, green, blue, yellow = (208, 49, 45), (63, 163, 77), (47, 111, 191), (240, 196, 25)
        found = first_where(raw, w, red, lambda x, y: inside(x, y, 7) and at(raw, w, x + 7, y) == green and
                            at(raw, w, x, y + 7) == blue and at(raw, w, x + 7, y + 7) == yellow)
        offset = (7, 7)
    if not found:
        sys.exit("no %s button" % args[1])
    print(left + found[0] + offset[0], top + found[1] + offset[1])
    sys.exit(0)

# The left pane: below the tool bars, left of the right tabs.
left, top, w, raw = area(ox, oy + 100, 875, 730)
if args[0] == "track":
    first = None
    count = 0
    for i in range(0, len(raw), 3):
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        if b > 200 and b > r + 80 and b > g + 120:
            count += 1
            first = i if first is None else first
    if count < 200:
        sys.exit("no track in the picture")
    # The northernmost row's points, their middle.
    y = first // 3 // w
    xs = [x for x in range(w) for i in [(y * w + x) * 3]
          if raw[i + 2] > 200 and raw[i + 2] > raw[i] + 80 and raw[i + 2] > raw[i + 1] + 120]
    print(left + sum(xs) // len(xs), top + y + 2)
    sys.exit(0)
if args[0] == "colour":
    # Per channel a table marks the bytes within 24 of the wanted value; a pixel counts
    # when all three marks are set (the marks ANDed as one number each, then counted).
    counts = []
    for k in range(1, len(args) - 2, 3):
        want = [int(v) for v in args[k:k + 3]]
        marks = []
        for c in range(3):
            table = bytes(1 if abs(v - want[c]) <= 24 else 0 for v in range(256))
            marks.append(int.from_bytes(raw[c::3].translate(table), "big"))
        counts.append(str((marks[0] & marks[1] & marks[2]).bit_count()))
    print(" ".join(counts))
