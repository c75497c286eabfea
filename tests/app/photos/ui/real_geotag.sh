#!/usr/bin/env bash
# End to end: real camera photos without GPS (a Canon with its maker note, a Kodak whose
# thumbnail is an uncompressed strip), their clocks set to two points of the fixture
# dump's track (zvtool imports it), added from their folder by a replayed journal; then
# Photo/Media > Write GPS Info into Photos through the menu of the real zelvoran.  Each
# photo gets its track point's position and GPSVersionID 2 2 0 0; "exiftool -a -G1 -n"
# differs only in GPS tags and layout offsets; the scan data is byte-equal.  With
# ZV_SCREENSHOTS set the screen is saved after the write.  Needs an X display.
# Usage: real_geotag.sh ZELVORAN ZVTOOL FIXTURES
set -u
exe=$1; zvtool=$2; fixtures=$3
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
dir=$(mktemp -d)
pid=0
trap 'kill -9 $pid 2>/dev/null; rm -rf "$dir"' EXIT
export TZ=UTC LANG=C.UTF-8 ZELVORAN_HOME=$dir/home
mkdir -p "$ZELVORAN_HOME" "$dir/photos"
. "$(dirname "$0")/e2e_helpers.sh"
kept() { exiftool -a -G1 -n -s "$1" | grep -v -E '^\[(System|GPS|Composite)\]|^\[IFD1\] +(ThumbnailOffset|StripOffsets) '; }
scan() { jpegtran -copy none "$1" | sha256sum; }

. "$(dirname "$0")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$ZELVORAN_HOME"
"$zvtool" options set PresetPhotoTimeZone "China Standard Time" >/dev/null || fail "options"
"$zvtool" import "$fixtures/logger/mtk_logger.bin" --project Trip --gpx "$dir/track.gpx" >/dev/null 2>&1 || fail "import"
journal "exportProject( { \"exportFileName\" : \"$dir/Trip.qjm\" , \"projectName\" : \"Trip\" } );" >"$dir/export.cmd"
"$zvtool" play "$dir/export.cmd" >/dev/null 2>&1 || fail "export"

# Two track points (UTC) and the camera clock (UTC+8) that shows each.
read -r -a points < <(python3 - "$dir/track.gpx" <<'EOF'
import re, sys, datetime
pts = re.findall(r'<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)">.*?<time>([^<]+)</time>', open(sys.argv[1]).read(), re.S)
out = []
for i in (120, 300):
    lat, lon, t = pts[i]
    utc = datetime.datetime.strptime(t[:19], "%Y-%m-%dT%H:%M:%S")
    out += [lat, lon, (utc + datetime.timedelta(hours=8)).strftime("%Y:%m:%d_%H:%M:%S")]
print(" ".join(out))
EOF
)
[ ${#points[@]} -eq 6 ] || fail "no track points"
i=0
for name in canon-ixus400-nogps.jpg kodak-dc210.jpg; do
  p=$dir/photos/$name
  cp "$fixtures/photos/$name" "$p"; chmod u+w "$p"
  exiftool -q -overwrite_original "-DateTimeOriginal=${points[$((i * 3 + 2))]//_/ }" "$p" || fail "exiftool"
  kept "$p" >"$dir/$name.before"; scan "$p" >"$dir/$name.scan"
  i=$((i + 1))
done

journal "openProject( { \"projectFileName\" : \"$dir/Trip.qjm\" } );" \
        "addPhotoFromFolder( { \"folderName\" : \"$dir/photos\" } );" >"$dir/add.cmd"
"$exe" "-play:$dir/add.cmd" >"$dir/out.log" 2>&1 &
pid=$!
main=$(wait_window 'Vornix GPS Zelvoran RA Vurazuz O5') || fail "main window did not appear"
# The start journal is replayed before start-up ends: the photos are in once it has.
zv_wait 60 zv_started "$ZELVORAN_HOME" || fail "the start-up did not finish"
[ "$(zv_journal_count "$ZELVORAN_HOME" '^addPhotoFromFolder\(')" -gt 0 ] || fail "no addPhotoFromFolder line"
visible_count() { xdotool search --all --onlyvisible --pid $pid --name '' 2>/dev/null | wc -l; }
more_visible_than() { [ "$(visible_count)" -gt "$1" ]; }
geotagged() { [ "$(zv_journal_count "$ZELVORAN_HOME" '^photoGeoTag\(')" -gt 0 ]; }
zv_xdo windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
# Photo/Media > Write GPS Info into Photos
before=$(visible_count)
xdotool key --window "$main" alt+p
zv_wait 30 more_visible_than "$before" || fail "the Photo/Media menu did not open"
xdotool key w
zv_wait 60 geotagged || { shot real_geotag_failed; fail "no photoGeoTag line"; }
shot real_geotag
# The write runs inside the command; the quit signal is handled once the command is done.
kill -TERM $pid
zv_wait 120 zv_gone $pid || fail "zelvoran did not end after the write"

i=0
for name in canon-ixus400-nogps.jpg kodak-dc210.jpg; do
  p=$dir/photos/$name
  lat=$(exiftool -n -s -s -s -GPSLatitude "$p"); lon=$(exiftool -n -s -s -s -GPSLongitude "$p")
  python3 -c "import sys; sys.exit(0 if abs(float('$lat' or 'nan') - ${points[$((i * 3))]}) < 1e-6 and abs(float('$lon' or 'nan') - ${points[$((i * 3 + 1))]}) < 1e-6 else 1)" ||
    fail "$name: position $lat $lon, track point ${points[$((i * 3))]} ${points[$((i * 3 + 1))]}"
  [ "$(exiftool -n -s -s -s -GPSVersionID "$p")" = "2 2 0 0" ] || fail "$name: GPSVersionID"
  kept "$p" | diff "$dir/$name.before" - || fail "$name: tags other than GPS changed"
  scan "$p" | cmp -s "$dir/$name.scan" - || fail "$name: scan data changed"
  i=$((i + 1))
done
echo "PASS"
