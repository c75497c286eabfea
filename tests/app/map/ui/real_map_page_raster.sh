#!/usr/bin/env bash
# End to end in the real zelvoran (WebKitGTK), tiles from a loopback tile server: a
# picture without geo-reference put into the logger fixture's project with Map > Insert
# Map and saved with Ctrl+S. Opened again, the area map shows the picture, and:
# - the map page opens on the project's track over the tiles (the tiles asked for lie
#   under the track; the placemarks show on the page), and stays there after a visit to
#   the area map (never sent to the picture's "centre" near 0 N 0 E);
# - File > Export Html writes a page that Chromium opens with the track in view and no
#   file of the page missing (tests/web/exported_page.js), and no developers' note.
# Screenshots go to SHOT_DIR when it is given. Needs an X display of its own.
# Usage: real_map_page_raster.sh ZELVORAN ZVTOOL DUMP WEB_CHECKS [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 web=$4 shots=${5:-}
if [ -n "${ZV_A11Y_SESSION:-}" ]; then
  # (In the D-Bus session map_page_a11y.sh runs this script in.)
  . "$(dirname "$0")/../../../support/wait_for.sh"
  tiles_dir=$(mktemp -d)
  /usr/bin/python3 "$web/tile_server.py" "$tiles_dir/tiles.log" >"$tiles_dir/port" &
  tiles_pid=$!
  # (Ended with the script, which map_page_a11y.sh's own trap does too: a server left
  # behind would hold the test's output open.)
  trap 'kill "$tiles_pid" 2>/dev/null; rm -rf "$tiles_dir"' EXIT
  zv_wait 20 test -s "$tiles_dir/port" || { echo "the tile server did not start"; exit 1; }
  export ZV_OPTIONS="MapTileURL=http://127.0.0.1:$(head -1 "$tiles_dir/port")/{z}/{x}/{y}.png"
fi
. "$(dirname "$0")/map_page_a11y.sh"
ok=1
fail() { echo "FAIL: $1"; ok=0; }
shot real_map_page_raster_opened

# The project's placemarks on the page (role image, named by their position) and the
# browser's box: every placemark shows inside it.
i_browser_box() { a11y_tree | awk -F'|' '$1 == "document web" && $3 == 1 { print $4; exit }'; }
placemarks_in_view() {
  local b n=0 x y w h bx by bw bh
  b=$(i_browser_box)
  [ -n "$b" ] || return 1
  IFS=, read -r bx by bw bh <<<"$b"
  while IFS=, read -r x y w h; do
    [ $((x + w / 2)) -gt "$bx" ] && [ $((x + w / 2)) -lt $((bx + bw)) ] &&
      [ $((y + h)) -gt "$by" ] && [ $((y + h)) -lt $((by + bh)) ] || return 1
    n=$((n + 1))
  done < <(a11y_tree | awk -F'|' '$1 == "image" && $2 ~ /^Lat:[0-9]/ && $3 == 1 { print $4 }')
  [ $n -gt 0 ]
}
a11y_until 30 placemarks_in_view || fail "the project's placemarks do not show on its page before the picture"

# Map > Insert Map with a PNG, then Ctrl+S.
convert -size 480x360 gradient:white-darkseagreen -fill navy -draw 'rectangle 40,40 200,120' "$home/plan.png"
click_at $(a11y_wait menu Map)
click_at $(a11y_wait "menu item" "Insert Map")
db="$home/data/ActiveProject/trip/qjuser.poi"
maps() { sqlite3 -batch "$db" "SELECT count(*) FROM Map WHERE fZero = 0 AND fMapGlobal = 0;" 2>/dev/null; }
maps_are() { [ "$(maps)" = "$1" ]; }
answer_chooser open "$home/plan.png" maps_are 1 || fail "Insert Map put no map into the project ($(maps))"
editor_tab || fail "the Track Editor tab did not show"
shot real_map_page_raster_inserted
save_project || fail "Ctrl+S saved nothing"
stop_zelvoran || fail "zelvoran did not end cleanly ($(tail -5 "$home/out.log"))"

# Opened again: the page shows the track over the tiles; the area map the picture. (The
# program runs in an empty folder, where the save chooser of the export opens: no
# completion of a typed name takes its keys.)
: >"$tiles_dir/tiles.log"
mkdir -p "$home/out"
cd "$home/out" || exit 1
start_zelvoran
maps_are 1 || fail "the reopened project has no inserted map ($(maps))"
a11y_until 30 placemarks_in_view ||
  { fail "the reopened project's placemarks do not show on its page"; shot real_map_page_raster_reopened_failed; }
# The tiles under the track: those of a placemark's position, at the page's zoom (10 or more).
pm_lat=$(sqlite3 -batch "$db" "SELECT fRealLati FROM POI WHERE fZero = 0 AND fName LIKE 'Lat:%' LIMIT 1;")
pm_lon=$(sqlite3 -batch "$db" "SELECT fRealLong FROM POI WHERE fZero = 0 AND fName LIKE 'Lat:%' LIMIT 1;")
tile_under_track() {
  /usr/bin/python3 - "$tiles_dir/tiles.log" "$pm_lat" "$pm_lon" <<'PY'
import math, sys
lat, lon = math.radians(float(sys.argv[2])), float(sys.argv[3])
for line in open(sys.argv[1]):
    parts = line.strip().strip('/').replace('.png', '').split('/')
    if len(parts) != 3 or not all(p.isdigit() for p in parts):
        continue
    z, x, y = (int(p) for p in parts)
    n = 2 ** z
    tx = int((lon + 180.0) / 360.0 * n)
    ty = int((1.0 - math.log(math.tan(lat) + 1.0 / math.cos(lat)) / math.pi) / 2.0 * n)
    if z >= 10 and (x, y) == (tx, ty):
        sys.exit(0)
sys.exit(1)
PY
}
zv_wait 30 tile_under_track || fail "no tile under the track was asked for ($(head -5 "$tiles_dir/tiles.log" | tr '\n' ' '))"
shot real_map_page_raster_reopened
# The area map fits the picture on its own plane; back on the page, the page stays on the
# track (it is not sent to the picture's "centre").
editor_tab || fail "the Track Editor tab did not show"
shot real_map_page_raster_area_map
page_tab || fail "the Google Map tab did not show"
a11y_until 10 placemarks_in_view ||
  { fail "back from the area map, the page left the track"; shot real_map_page_raster_page_again_failed; }
shot real_map_page_raster_page_again

# File > Export Html: the preview, then Save... as a page with its files folder.
click_at $(a11y_wait menu File)
click_at $(a11y_wait "menu item" "Export Html...")
wait_window 'Export Html' >/dev/null || fail "no Export Html dialog"
# Its preview (the same page, written for the export) shows the placemarks too.
preview_marks() {
  a11y_tree | awk -F'|' '$1 == "frame" || $1 == "dialog" { inside = ($2 ~ /^Export Html/) }
                         inside && $1 == "image" && $2 ~ /^Lat:[0-9]/ && $3 == 1 { n++ } END { print n + 0 }'
}
preview_shows_marks() { [ "$(preview_marks)" -gt 0 ]; }
a11y_until 60 preview_shows_marks || fail "the Export Html preview shows no placemark"
shot real_map_page_raster_export_dialog
click_at $(a11y_wait "push button" "Save..." 30)
key_or_page() { [ -n "$(i_window_box 'Input map tile service key')" ] || test -s "$home/out/trip.htm"; }
answer_chooser save trip.htm key_or_page || fail "the save dialog for the page did not take its name"
if wait_window 'Input map tile service key' 10 >/dev/null; then
  shot real_map_page_raster_export_key
  click_at $(a11y_wait "push button" OK 10)
fi
zv_wait 60 test -s "$home/out/trip.htm" || fail "Export Html wrote no page"
wait_window_gone 'Export Html' || fail "the Export Html dialog did not close"
tracks=$(sqlite3 -batch "$db" "SELECT count(*) FROM Line WHERE fZero = 0 AND fIsGroup = 0;")
marks=$(sqlite3 -batch "$db" "SELECT count(*) FROM POI WHERE fZero = 0;")
printf '{"tracks": %s, "markers": %s}' "$tracks" "$marks" >"$home/out/expected.json"
node "$web/exported_page.js" "$home/out/trip.htm" "$home/out/expected.json" \
  "${shots:-$home/out}/real_map_page_raster_exported.png" >"$home/out/chromium.txt" 2>&1
code=$?
[ $code = 0 ] || [ $code = 77 ] || { fail "the exported page in Chromium"; cat "$home/out/chromium.txt"; }
[ $code = 77 ] && echo "note: $(head -1 "$home/out/chromium.txt")"
grep -q '"startLat" : 0 ' "$home/out/trip.htm" || fail "the exported page starts at the area map's picture"
notes=$(find "$home/out/trip.files" -iname 'README*')
[ -z "$notes" ] || fail "the exported page's folder holds developers' notes: $notes"

stop_zelvoran || fail "zelvoran did not end cleanly ($(tail -5 "$home/out.log"))"
[ $ok -eq 1 ] && echo ok
[ $ok -eq 1 ]
