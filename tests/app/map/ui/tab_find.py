#!/usr/bin/python3
# tab_find.py: where a tab of a tab strip is on a screenshot, found from the tabs' own
# borders (the tabs take their labels' width, which changes with the fonts). A border is
# a column that is darker than the tabs' fills through the strip's middle rows (a
# label's strokes are shorter); two neighbouring borders close a tab.
# Usage: tab_find.py SHOT X Y W H N   (the strip's box on the screen, N counted from 1)
#        prints the centre "x y" of tab N, exit 1 when the strip has fewer tabs
import subprocess
import sys

shot = sys.argv[1]
x0, y0, w, h, n = map(int, sys.argv[2:7])
raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x0, y0), "+repage", "-depth", "8", "rgb:-"],
                     capture_output=True, check=True).stdout
if len(raw) < w * h * 3:
    sys.exit(1)


def dark(x, y):
    i = (y * w + x) * 3
    return raw[i] * 3 + raw[i + 1] * 6 + raw[i + 2] < 1900


rows = range(int(h * 0.3), int(h * 0.9))
columns = [x for x in range(w) if sum(1 for y in rows if dark(x, y)) >= 0.9 * len(rows)]
# Runs of border columns a few pixels apart are one border (two tabs side by side).
borders = []
for x in columns:
    if borders and x - borders[-1][1] <= 4:
        borders[-1][1] = x
    else:
        borders.append([x, x])
if len(borders) < n + 1:
    sys.exit(1)
left, right = borders[n - 1][1], borders[n][0]
print(x0 + (left + right) // 2, y0 + h // 2)
