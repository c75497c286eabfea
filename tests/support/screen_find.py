#!/usr/bin/python3
# screen_find.py: finds what the end-to-end runs look for on a screenshot of the real
# zelvoran, by the pictures' own colours and shapes, never by fixed places on the screen.
# Usage: screen_find.py SHOT [--at X Y] WHAT...
#   SHOT: a picture ImageMagick reads, or the screen's raw bytes (NAME.rgb, 8 bits a
#         channel, as import -window root -depth 8 rgb:NAME.rgb writes them: quicker; the
#         screen's size is then that of $DISPLAY, else ZV_SCREEN_SIZE "WxH", else 1280x1024)
#   --at X Y: the main window's client area starts there (0 0 without a window manager);
#             the places searched are taken from there
#   icon insert_map | icon icon_manager: prints the centre of that map tool-bar button
#   tab STRIP N: prints the centre of the Nth tab (from 1, left to right) of a tab strip
#             (STRIP 1: the main window's left tabs, 2: its right tabs), found by the
#             tabs' own borders: they lie where the labels' widths put them
#   track: prints the northernmost point of the drawn track (the fixture's blue)
#   colour R G B [R G B ...]: prints how many pixels of the left pane are within 24 of
#             each colour
import os
import re
import subprocess
import sys

args = sys.argv[1:]
png = args.pop(0)
ox = oy = 0
if args[0] == "--at":
    ox, oy = int(args[1]), int(args[2])
    args = args[3:]


def screen_size():
    """The screen's width and height in pixels."""
    if not png.endswith(".rgb"):
        out = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True).stdout.split()
        if len(out) == 2:
            return int(out[0]), int(out[1])
    size = os.environ.get("ZV_SCREEN_SIZE", "")
    if os.environ.get("DISPLAY"):
        info = subprocess.run(["xdpyinfo"], capture_output=True, text=True, timeout=30).stdout
        found = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", info)
        if found:
            return int(found.group(1)), int(found.group(2))
    if re.fullmatch(r"\d+x\d+", size):
        return tuple(int(v) for v in size.split("x"))
    return 1280, 1024


W, H = screen_size()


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



def tab_borders(raw, w):
    """The vertical borders of the tabs in a picture: runs of one colour, 12 to 80 rows
    long, neither black nor white, with the tab's top edge (the same colour) beginning
    just above the run on one side. Each as (x, top, bottom, opens): opens is True for a
    tab's left border (its top edge goes right), False for the right border of a strip's
    last tab."""
    rows = len(raw) // (3 * w)
    px = lambda x, y: raw[(y * w + x) * 3:(y * w + x) * 3 + 3]
    edge = lambda x0, y, c: 0 <= x0 and x0 + 10 <= w and all(px(x, y) == c for x in range(x0, x0 + 10))
    found = []
    for x in range(1, w - 1):
        y = 0
        while y < rows:
            c, top = px(x, y), y
            while y < rows and px(x, y) == c:
                y += 1
            if not 12 <= y - top <= 80 or not 150 < sum(c) < 690 or top < 3:
                continue
            for above in range(top - 3, top):
                if edge(x + 2, above, c):
                    found.append((x, top, y - 1, True))
                    break
                if edge(x - 11, above, c):
                    found.append((x, top, y - 1, False))
                    break
    return found


def tab_centres(raw, w):
    """The tab strips in a picture, left to right, each a list of its tabs' centres. A
    strip's borders end on one row (the chosen tab's within 3); a strip below another
    one's tabs (a list's column heads in the pane under them) is no strip. A last tab
    whose right end the strip's scroll buttons hide is taken 20 pixels into it."""
    rows = {}
    for line in sorted(tab_borders(raw, w)):
        key = next((k for k in rows if abs(k - line[2]) <= 3), line[2])
        rows.setdefault(key, []).append(line)
    strips = []
    for lines in rows.values():
        current = []
        for line in lines:
            if current and (line[0] - current[-1][0] > 400 or not current[-1][3]):
                strips.append(current)
                current = []
            current.append(line)
        strips.append(current)
    strips = sorted((s for s in strips if len(s) >= 2), key=lambda s: (s[0][1], s[0][0]))
    kept = []
    for s in strips:
        if not any(k[0][0] - 20 <= s[0][0] <= k[-1][0] + 400 for k in kept):
            kept.append(s)
    kept.sort(key=lambda s: s[0][0])
    centres = []
    for s in kept:
        tabs = [((a[0] + b[0]) // 2, (a[1] + a[2]) // 2) for a, b in zip(s, s[1:]) if a[3]]
        if s[-1][3]:
            tabs.append((s[-1][0] + 20, (s[-1][1] + s[-1][2]) // 2))
        centres.append(tabs)
    return centres


if args[0] == "tab":
    # The tab strips lie below the tool bars, in the top 400 rows of the client area.
    left, top, w, raw = area(ox, oy, W - ox, 400)
    strips = tab_centres(raw, w)
    strip, n = int(args[1]), int(args[2])
    if len(strips) < strip or len(strips[strip - 1]) < n:
        sys.exit("no tab %d in strip %d (tabs: %s)" % (n, strip, [len(s) for s in strips]))
    x, y = strips[strip - 1][n - 1]
    print(left + x, top + y)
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
