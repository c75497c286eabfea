#!/usr/bin/env bash
# End to end: real camera photos without GPS (a Canon with its maker note, a Kodak whose
# thumbnail is an uncompressed strip) and a phone photo held sideways (the Canon with
# Orientation 6 and a Samsung trailer after its image), their clocks set to three points
# of the fixture dump's track (zvtool imports it), added from their folder by a replayed
# journal (the phone photo is turned upright then); then Photo/Media > Write GPS Info
# into Photos through the menu of the real zelvoran.  Each photo gets its track point's
# position and GPSVersionID 2 2 0 0; "exiftool -a -G1 -n" differs only in GPS tags and
# layout offsets (and the turn's tags); the camera photos' scan data is byte-equal; the
# phone's trailer is kept byte for byte.  The staging folder a killed write left in the
# folder goes with the add; a user's look-alike stays.  With ZV_SCREENSHOTS set the
# screen is saved after the write.  Needs an X display.
# Usage: real_geotag.sh ZELVORAN ZVTOOL FIXTURES
set -u
exe=$1; zvtool=$2; fixtures=$3
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
dir=$(mktemp -d)
pid=""
# (An empty pid kills nothing: kill 0 would kill every process of ctest's group.)
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
export TZ=UTC LANG=C.UTF-8 ZELVORAN_HOME=$dir/home
mkdir -p "$ZELVORAN_HOME" "$dir/photos"
. "$(dirname "$0")/e2e_helpers.sh"
kept() { exiftool -a -G1 -n -s "$1" | grep -v -E '^\[(System|GPS|Composite)\]|^\[IFD1\] +(ThumbnailOffset|StripOffsets) ' |
         grep -v -E "${2:-^$}"; }
turn='^\[IFD0\] +Orientation |^\[ExifIFD\] +ExifImage(Width|Height) |^\[File\] +Image(Width|Height) '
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
for i in (120, 300, 200):
    lat, lon, t = pts[i]
    utc = datetime.datetime.strptime(t[:19], "%Y-%m-%dT%H:%M:%S")
    out += [lat, lon, (utc + datetime.timedelta(hours=8)).strftime("%Y:%m:%d_%H:%M:%S")]
print(" ".join(out))
EOF
)
[ ${#points[@]} -eq 9 ] || fail "no track points"
i=0
for name in canon-ixus400-nogps.jpg kodak-dc210.jpg; do
  p=$dir/photos/$name
  cp "$fixtures/photos/$name" "$p"; chmod u+w "$p"
  exiftool -q -overwrite_original "-DateTimeOriginal=${points[$((i * 3 + 2))]//_/ }" "$p" || fail "exiftool"
  kept "$p" >"$dir/$name.before"; scan "$p" >"$dir/$name.scan"
  i=$((i + 1))
done
# The phone photo: what follows its image is the trailer.
cp "$fixtures/photos/canon-ixus400-nogps.jpg" "$dir/camera.jpg"; chmod u+w "$dir/camera.jpg"
exiftool -q -overwrite_original -Orientation#=6 "-DateTimeOriginal=${points[8]//_/ }" "$dir/camera.jpg" || fail "exiftool"
python3 "$(dirname "$0")/../../../platform/data/phone_jpeg.py" samsung "$dir/camera.jpg" "$dir/photos/phone.jpg" ||
  fail "phone photo"
tail -c +$(($(stat -c %s "$dir/camera.jpg") + 1)) "$dir/photos/phone.jpg" >"$dir/trailer"
[ "$(exiftool -s3 -TimeStamp "$dir/photos/phone.jpg")" != "" ] || fail "exiftool reads no Samsung trailer"
kept "$dir/photos/phone.jpg" "$turn" >"$dir/phone.jpg.before"
# A killed write's staging folder (the photo's copy in it) and a user's look-alike.
mkdir "$dir/photos/.zvphoto-K1lled"
cp "$dir/photos/canon-ixus400-nogps.jpg" "$dir/photos/.zvphoto-K1lled/"
echo mine >"$dir/photos/.zvphoto-mine"

journal "openProject( { \"projectFileName\" : \"$dir/Trip.qjm\" } );" \
        "addPhotoFromFolder( { \"folderName\" : \"$dir/photos\" } );" >"$dir/add.cmd"
"$exe" "-play:$dir/add.cmd" >"$dir/out.log" 2>&1 &
pid=$!
main=$(wait_window 'Vornix GPS Zelvoran RA Vurazuz O5') || fail "main window did not appear"
# The start journal is replayed before start-up ends: the photos are in once it has.
zv_wait 60 zv_started "$ZELVORAN_HOME" || fail "the start-up did not finish"
[ "$(zv_journal_count "$ZELVORAN_HOME" '^addPhotoFromFolder\(')" -gt 0 ] || fail "no addPhotoFromFolder line"
geotagged() { [ "$(zv_journal_count "$ZELVORAN_HOME" '^photoGeoTag\(')" -gt 0 ]; }
zv_xdo windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
# Photo/Media > Write GPS Info into Photos
xdotool key --window "$main" alt+p
zv_wait_menu 30 $pid >/dev/null || fail "the Photo/Media menu did not open"
xdotool key w
zv_wait 60 geotagged || { shot real_geotag_failed; fail "no photoGeoTag line"; }
shot real_geotag
# The write runs inside the command; the quit signal is handled once the command is done.
kill -TERM $pid
zv_wait 120 zv_gone $pid || fail "zelvoran did not end after the write"
pid=""

i=0
for name in canon-ixus400-nogps.jpg kodak-dc210.jpg phone.jpg; do
  p=$dir/photos/$name
  lat=$(exiftool -n -s -s -s -GPSLatitude "$p"); lon=$(exiftool -n -s -s -s -GPSLongitude "$p")
  python3 -c "import sys; sys.exit(0 if abs(float('$lat' or 'nan') - ${points[$((i * 3))]}) < 1e-6 and abs(float('$lon' or 'nan') - ${points[$((i * 3 + 1))]}) < 1e-6 else 1)" ||
    fail "$name: position $lat $lon, track point ${points[$((i * 3))]} ${points[$((i * 3 + 1))]}"
  [ "$(exiftool -n -s -s -s -GPSVersionID "$p")" = "2 2 0 0" ] || fail "$name: GPSVersionID"
  if [ $name = phone.jpg ]; then
    kept "$p" "$turn" | diff "$dir/$name.before" - || fail "$name: tags other than GPS and the turn's changed"
    [ "$(exiftool -n -s3 -Orientation -ImageSize "$p" | tr '\n' ' ')" = "1 192 256 " ] || fail "$name: not turned"
    tail -c $(stat -c %s "$dir/trailer") "$p" | cmp -s "$dir/trailer" - || fail "$name: the trailer changed"
  else
    kept "$p" | diff "$dir/$name.before" - || fail "$name: tags other than GPS changed"
    scan "$p" | cmp -s "$dir/$name.scan" - || fail "$name: scan data changed"
  fi
  i=$((i + 1))
done
[ ! -e "$dir/photos/.zvphoto-K1lled" ] || fail "the killed write's staging folder is still there"
[ "$(cat "$dir/photos/.zvphoto-mine")" = mine ] || fail "the user's look-alike was touched"
[ "$(ls -A "$dir/photos" | tr '\n' ' ')" = ".zvphoto-mine canon-ixus400-nogps.jpg kodak-dc210.jpg phone.jpg " ] ||
  fail "the photo folder holds $(ls -A "$dir/photos")"
echo "PASS"
