#!/usr/bin/env bash
# End to end on the real zelvoran under Xvfb, on the logger fixture's project: in the
# "Track Editor" page the mouse (xdotool) drags a placemark, deletes it and splits the
# track at one of its points; Ctrl+S saves (into the project file it came from).  The
# journal must hold moveObject, removeObject and splitTrack, and zvtool play of that
# journal on the original file must save the same database (sqlite3 .dump).  Then the track list plays the track: the area map's
# hover point moves between two screenshots.  Pixels of the map's objects come from the
# project's coordinates, scaled to the track's box as the screenshot shows it.
# Usage: area_map_edits.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
# The tabs, the track list and its Play button are found in the accessibility tree, on
# a D-Bus session of the run's own.
if [ -z "${ZV_A11Y_SESSION:-}" ]; then
  ZV_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
unset NO_AT_BRIDGE
export TZ=UTC LANG=C.UTF-8
dir=$(mktemp -d)
home=$dir
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; [ -f "$dir/out.log" ] && tail -20 "$dir/out.log"; exit 1; }
journal() { python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + "".join(l + "\r\r\n" for l in sys.argv[1:]).encode("utf-16-le"))' "$@"; }
shot() { import -window root "$dir/$1.png" && { [ -z "$shots" ] || cp "$dir/$1.png" "$shots/area_map_e2e_$1.png"; }; }
. "$(dirname "$0")/../../../support/wait_for.sh"
. "$(dirname "$0")/a11y_helpers.sh"
# How many lines of the journal so far start with command $1.
journalled() { zv_journal_count "$dir/gui" "^$1\\("; }
more_journalled() { [ "$(journalled "$1")" -gt "$2" ]; }
# A picture $1 in which where.py finds what its other arguments ask for (printed).
seen() { local png=$1; shift; shot "$png" && /usr/bin/python3 "$dir/where.py" "$dir/$png.png" "$dir/wp.txt" "$@" >"$dir/seen.txt" 2>/dev/null; }

# The project file: the fixture's track and its three stop placemarks.
mkdir -p "$dir/mk" "$dir/gui" "$dir/tool"
ZELVORAN_HOME=$dir/mk "$zvtool" import --project Walks "$dump" >/dev/null || fail "import"
journal "exportProject( { \"exportFileName\" : \"$dir/Walks.qjm\" , \"projectName\" : \"Walks\" } );" > "$dir/mk.cmd"
ZELVORAN_HOME=$dir/mk "$zvtool" play "$dir/mk.cmd" >/dev/null 2>&1 || fail "project file"
db=$dir/mk/ZelvoranV4_Workspace/Walks/qjuser.poi
sqlite3 -separator ' ' "$db" "SELECT fLongitude, fLatitude FROM WP ORDER BY fID" > "$dir/wp.txt" || fail "points"
sqlite3 -separator ' ' "$db" "SELECT fID, fRealLong, fRealLati FROM POI ORDER BY fID" > "$dir/poi.txt" || fail "placemarks"

cp "$dir/Walks.qjm" "$dir/Walks.orig"
journal "openProject( { \"projectFileName\" : \"$dir/Walks.qjm\" } );" > "$dir/open.cmd"
. "$(dirname "$0")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$dir/gui"
ZELVORAN_HOME=$dir/gui "$exe" "-play:$dir/open.cmd" > "$dir/out.log" 2>&1 &
pid=$!
win=$(zv_wait_window 30 $pid 'Zelvoran')
[ -n "$win" ] || fail "no main window"
zv_wait 60 zv_started "$dir/gui" || fail "the start-up did not finish"
zv_wait 60 more_journalled openProject 0 || fail "the project did not open"

# Where things are in a screenshot.  "pin LON LAT": the placemark pin nearest to the
# pixel that the coordinate scaling gives ("near X Y": to that pixel), as the view places it
# (its icon is centred one pixel left of the point, the pin's ball 5 pixels above it); the
# scaling maps the track's box in degrees (Mercator latitudes) onto its box in the
# picture.  "top": the track's northernmost drawn corner (the pen is 4 pixels wide).
cat > "$dir/where.py" <<'EOF'
import math, os, subprocess, sys
png, wp, what = sys.argv[1], sys.argv[2], sys.argv[3:]
raw = subprocess.run(["convert", png, "rgb:-"], capture_output=True, check=True).stdout
W, H = map(int, subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, check=True).stdout.split())
# The left pane's box on the screen (PANE="x y w h"), the part of it the screen shows.
PX, PY, PW, PH = map(int, os.environ["PANE"].split())
PW, PH = min(PW, W - PX), min(PH, H - PY)
def rgb(x, y):
    i = (y * W + x) * 3
    return raw[i], raw[i + 1], raw[i + 2]
track, grey = [], []
for y in range(PY, PY + PH):
    for x in range(PX, PX + PW):
        r, g, b = rgb(x, y)
        if b > 200 and b > r + 80 and b > g + 120:
            track.append((x, y))
        elif 40 <= r <= 120 and abs(r - g) < 12 and abs(g - b) < 16:
            grey.append((x, y))
if len(track) < 200:
    sys.exit("no track in the picture")
if what[0] == "top":
    y = min(p[1] for p in track)
    xs = [p[0] for p in track if p[1] == y]
    print(sum(xs) // len(xs), y + 2)
    sys.exit(0)
if what[0] == "near":
    gx, gy = int(what[1]), int(what[2])
else:
    pts = [tuple(map(float, l.split())) for l in open(wp) if l.strip()]
    merc = lambda lat: math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))
    lon0, lon1 = min(p[0] for p in pts), max(p[0] for p in pts)
    m0, m1 = merc(min(p[1] for p in pts)), merc(max(p[1] for p in pts))
    xs, ys = [p[0] for p in track], [p[1] for p in track]
    x0, x1, y0, y1 = min(xs) + 2, max(xs) - 2, min(ys) + 2, max(ys) - 2
    lon, lat = float(what[1]), float(what[2])
    gx = x0 + (lon - lon0) * (x1 - x0) / (lon1 - lon0)
    gy = y0 + (m1 - merc(lat)) * (y1 - y0) / (m1 - m0)
# The ball: the grey pixels within 25 pixels of the guess, their centre.
near = [p for p in grey if abs(p[0] - gx) < 25 and abs(p[1] - gy) < 25]
if len(near) < 10:
    sys.exit("no pin near %d,%d" % (gx, gy))
cx = sum(p[0] for p in near) / len(near)
cy = sum(p[1] for p in near) / len(near)
print(round(cx) - 1, round(cy) + 5)
EOF
# The area map drawn with the placemark: where it is.
read -r plon plat < <(awk '$1 == 2 { print $2, $3 }' "$dir/poi.txt")
# The "Track Editor" tab (again while the pane does not change for 5 s, scaled: a click
# before the frame takes input is lost), then the placemark drawn there.
zv_wait 60 editor_tab 5 || fail "the Track Editor tab did not show"
# The left pane, where where.py looks: "x y w h".
read -r sx sy sw sh ph < <(i_tab_strip) || fail "no tab strip"
export PANE="$sx $((sy + sh)) $sw $ph"
zv_wait 60 seen before pin "$plon" "$plat" || fail "no placemark seen"
read -r px py <"$dir/seen.txt"

# Drag the placemark 40 pixels right and 30 down. Events reach the program in the order
# they are sent (a hover, the press, the drag's motions, the release); the move is done
# once it is journalled.
moved=$(journalled moveObject)
# The press takes the object under the pointer that the last motion found: hover first,
# and press once the view has drawn the hovered placemark's frame.
around=$(zv_screen_hash $((px - 20)) $((py - 20)) 41 41)
xdotool mousemove $((px + 1)) "$py" mousemove "$px" "$py"
zv_wait 20 zv_screen_differs "$around" $((px - 20)) $((py - 20)) 41 41 || fail "the placemark showed no hover"
xdotool mousedown 1
for s in 1 2 3 4; do xdotool mousemove $((px + 10 * s)) $((py + 8 * s - 2)); done
xdotool mousemove $((px + 40)) $((py + 30)) mouseup 1
zv_wait 30 more_journalled moveObject "$moved" || fail "the drag journalled no moveObject"

# Select it where it lies now and delete it (Yes to the question, when one is asked).
# The move is journalled before the view draws the placemark where it was dropped, and
# a picture taken in between shows it where a drag motion last drew it: wait for it to
# be drawn at the drop, 40 right and 30 down (a pixel of rounding either way).
dropped() {
  local x y
  seen dragged near $((px + 40)) $((py + 30)) && read -r x y <"$dir/seen.txt" &&
    [ $((x - px - 40)) -ge -1 ] && [ $((x - px - 40)) -le 1 ] && [ $((y - py - 30)) -ge -1 ] && [ $((y - py - 30)) -le 1 ]
}
zv_wait 30 dropped || fail "no placemark where it was dropped ($(cat "$dir/seen.txt"), pressed at $px $py)"
read -r qx qy <"$dir/seen.txt"
removed=$(journalled removeObject)
xdotool mousemove $((qx + 1)) "$qy" mousemove "$qx" "$qy" click 1 key Delete
# Delete asks first (a dialog of the program), or removes at once.
asked_or_removed() { zv_dialog_shown $pid || more_journalled removeObject "$removed"; }
zv_wait 30 asked_or_removed || fail "Delete did nothing"
if ! more_journalled removeObject "$removed"; then
  ask=$(zv_wait_dialog 10 $pid) && { zv_focus "$ask"; xdotool key Return; }
  zv_wait 30 more_journalled removeObject "$removed" || fail "the delete journalled no removeObject"
fi

# Click the track's northernmost point, then Split Track from the context menu; save.
zv_wait 30 seen deleted top || fail "no track after delete"
read -r tx ty <"$dir/seen.txt"
xdotool mousemove $((tx + 1)) "$ty" mousemove "$tx" "$ty" click 1 click 3
zv_wait_menu 30 $pid >/dev/null || fail "no menu on the track"
shot menu
split=$(journalled splitTrack)
xdotool key s
zv_wait 30 more_journalled splitTrack "$split" || fail "s journalled no splitTrack"
shot split
saved=$(journalled exportProject)
xdotool key ctrl+s
zv_wait 60 more_journalled exportProject "$saved" || fail "Ctrl+S journalled no exportProject"

log=$dir/gui/ZelvoranV4_Workspace/cmdLog.cmd
[ -f "$log" ] || fail "no journal"
iconv -f UTF-16 -t UTF-8 "$log" | tr -d '\r' > "$dir/journal.txt"
for cmd in moveObject removeObject splitTrack exportProject; do
  grep -q "^$cmd(" "$dir/journal.txt" || { cat "$dir/journal.txt"; fail "no $cmd in the journal"; }
done

# Playback on the split track list's first track: the area map follows it, so the map
# changes between two pictures taken while it plays.
cat > "$dir/changed.py" <<'EOF'
import os, subprocess, sys
a, b = (subprocess.run(["convert", p, "rgb:-"], capture_output=True, check=True).stdout for p in sys.argv[1:])
W, H = map(int, subprocess.run(["identify", "-format", "%w %h", sys.argv[1]], capture_output=True, check=True).stdout.split())
PX, PY, PW, PH = map(int, os.environ["PANE"].split())
PW, PH = min(PW, W - PX), min(PH, H - PY)
changed = sum(1 for y in range(PY, PY + PH) for x in range(PX, PX + PW)
              if a[(y * W + x) * 3:(y * W + x) * 3 + 3] != b[(y * W + x) * 3:(y * W + x) * 3 + 3])
print("map pixels changed:", changed)
sys.exit(0 if changed > 20 else 1)
EOF
# The first row of the track list (the first list right of the left pane): the top of
# the list's body, under its header (the body is the list's panel that starts lowest).
first_track() {
  a11y_tree | awk -F'|' -v right="$(awk '{ print $1 + $3 }' <<<"$PANE")" '
    $3 == 1 && $1 == "scroll pane" && !list { split($4, l, ","); if (l[1] >= right) list = $4 }
    list && $3 == 1 && $1 == "panel" {
      split($4, p, ",")
      if (p[1] == l[1] && p[3] == l[3] && p[2] > l[2] && p[2] < l[2] + l[4] && p[2] > top) top = p[2]
    }
    END { if (top) print l[1] + int(l[3] / 3), top + 4; else exit 1 }'
}
track_xy=$(a11y_poll 30 first_track) || fail "no track list"
play_xy=$(a11y_wait "push button" Play 10) || fail "no Play button"
# The first picture once the map holds still after the row's click (the selected track
# drawn), so that only the playback can change it.
click_at $track_xy
zv_wait 10 zv_screen_settled $PANE
shot play1
click_at $play_xy
# The playback (25 s at its default speed) moves the map again and again; the selected
# track's drawing, if it came late, once: two changes in a row.
map_moved() { shot "$2" && /usr/bin/python3 "$dir/changed.py" "$dir/$1.png" "$dir/$2.png" >/dev/null; }
zv_wait 30 map_moved play1 play2 || fail "the area map did not follow the playback"
zv_wait 30 map_moved play2 play3 || fail "the area map changed once, then stood still (a drawing, not the playback)"
click_at $play_xy

kill -TERM $pid
zv_wait "$zv_exit_deadline" zv_gone $pid || kill -9 $pid
wait $pid 2>/dev/null; pid=""

# The same journal through zvtool, in a fresh home, on the original project file: the
# same saved database.
mv "$dir/Walks.qjm" "$dir/gui.qjm"
cp "$dir/Walks.orig" "$dir/Walks.qjm"
cp "$log" "$dir/replay.cmd"
ZELVORAN_HOME=$dir/tool "$zvtool" play "$dir/replay.cmd" > "$dir/tool.log" 2>&1 || { cat "$dir/tool.log"; fail "zvtool play"; }
mv "$dir/Walks.qjm" "$dir/tool.qjm"
for side in gui tool; do
  mkdir -p "$dir/$side.x"
  unzip -q -o "$dir/$side.qjm" qjuser.poi -d "$dir/$side.x" || fail "$side: no saved project file"
  sqlite3 "$dir/$side.x/qjuser.poi" .dump > "$dir/$side.sql" || fail "$side: no saved database"
done
# The view records the global map's image size and flag when it zooms to its extent; zvtool
# shows no map (as in the replay test).
sed -i -E "s/^(INSERT INTO Map VALUES\(1,0,'GLOBAL',NULL,0),[0-9]+,0,0,0,[0-9]+,[0-9]+,/\1,S,0,0,0,W,H,/" "$dir/gui.sql" "$dir/tool.sql"
grep -q "INSERT INTO Line" "$dir/gui.sql" || fail "empty dump"
[ "$(grep -c '^INSERT INTO Line' "$dir/gui.sql")" -ge 2 ] || fail "the track was not split"
cmp -s "$dir/gui.sql" "$dir/tool.sql" || { diff "$dir/gui.sql" "$dir/tool.sql" | head; fail "database dumps differ"; }
echo ok
