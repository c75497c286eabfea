#!/usr/bin/env bash
# End to end: one journal (open a project file with tracks, toolOptions, export a track
# as GPX, Save Project As, exit) replayed by the real zelvoran with -play: under Xvfb
# and by zvtool play in two fresh homes gives the same project database (sqlite3
# .dump), the same GPX bytes and the same option values.
set -u
zelvoran=$1; zvtool=$2; dump=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export TZ=UTC LANG=C.UTF-8
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../../support/wait_for.sh"

# UTF-16LE journal with mark, lines ending CR CR LF.
journal() { python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + "".join(l + "\r\r\n" for l in sys.argv[1:]).encode("utf-16-le"))' "$@"; }

# A project file with the logger's tracks.
mk=$dir/mk; mkdir -p "$mk"
ZELVORAN_HOME=$mk "$zvtool" import --project Walks "$dump" >/dev/null || fail "import"
journal "exportProject( { \"exportFileName\" : \"$dir/Walks.qjm\" , \"projectName\" : \"Walks\" } );" > "$dir/mk.cmd"
ZELVORAN_HOME=$mk "$zvtool" play "$dir/mk.cmd" >/dev/null 2>&1 || fail "making the project file"
[ -f "$dir/Walks.qjm" ] || fail "no project file"

play_journal() { # out-dir
  journal \
    "openProject( { \"projectFileName\" : \"$dir/Walks.qjm\" } );" \
    "toolOptions( { \"chinaGoogleMap\" : \"false\" , \"displayLanguage\" : 1031 , \"flickrAccount\" : \"\" , \"groupPhotoDistance\" : 80 , \"latlng\" : \"deg\" , \"maxPhotoDiffTime\" : 45 , \"photoTimeZone\" : \"Tokyo Standard Time\" , \"preloadDestFile\" : \"false\" , \"separateTrackInterval\" : 20 , \"unit\" : \"imperial\" } );" \
    "exportTrack( { \"exportFileName\" : \"$1/track.gpx\" , \"exportTrackIdList\" : [ 1 ] , \"ext\" : \"gpx\" } );" \
    "saveProjectAs( { \"projectName\" : \"Walks Copy\" } );" \
    "exitProg();"
}

gui=$dir/gui; tool=$dir/tool; mkdir -p "$gui/home" "$tool/home"
. "$(dirname "$0")/../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$gui/home"
play_journal "$gui" > "$gui/play.cmd"
play_journal "$tool" > "$tool/play.cmd"

ZELVORAN_HOME=$gui/home timeout "$(zv_seconds 90)" "$zelvoran" "-play:$gui/play.cmd" > "$gui/out.log" 2>&1
rc=$?; [ $rc -eq 0 ] || { cat "$gui/out.log"; fail "zelvoran -play exit $rc"; }
ZELVORAN_HOME=$tool/home "$zvtool" play "$tool/play.cmd" > "$tool/out.log" 2>&1 || { cat "$tool/out.log"; fail "zvtool play"; }

for side in gui tool; do
  db=$dir/$side/home/ZelvoranV4_Workspace/Walks\ Copy/qjuser.poi
  [ -f "$db" ] || fail "$side: no saved project database"
  sqlite3 "$db" .dump > "$dir/$side.sql" || fail "$side: sqlite3 cannot read the database"
  [ -s "$dir/$side/track.gpx" ] || fail "$side: no GPX"
  for name in DistanceUnit LatLongUnit SeparateTrackMinute PresetPhotoTimeZone MaxDiffPhotoTime GroupPhotoDistance DisplayLanguage; do
    echo "$name=$(ZELVORAN_HOME=$dir/$side/home "$zvtool" options get $name)"
  done > "$dir/$side.options"
done
grep -q "CREATE TABLE" "$dir/gui.sql" || fail "empty dump"
# The area map view records the image size (1000 x 1000) and the flag of the global map
# it shows, as it does whenever it zooms to a map's extent; zvtool shows no map.  Those
# three values are masked on both sides; every other value must be equal.
sed -i -E "s/^(INSERT INTO Map VALUES\(1,0,'GLOBAL',NULL,0),[0-9]+,0,0,0,[0-9]+,[0-9]+,/\1,S,0,0,0,W,H,/" "$dir/gui.sql" "$dir/tool.sql"
cmp -s "$dir/gui.sql" "$dir/tool.sql" || { diff "$dir/gui.sql" "$dir/tool.sql" | head; fail "database dumps differ"; }
cmp -s "$dir/gui/track.gpx" "$dir/tool/track.gpx" || fail "GPX files differ"
cmp -s "$dir/gui.options" "$dir/tool.options" || { diff "$dir/gui.options" "$dir/tool.options"; fail "options differ"; }
grep -q "^DistanceUnit=1$" "$dir/gui.options" || { cat "$dir/gui.options"; fail "toolOptions not applied"; }
grep -q "^PresetPhotoTimeZone=Tokyo Standard Time$" "$dir/gui.options" || { cat "$dir/gui.options"; fail "zone not applied"; }
iconv -f UTF-16 -t UTF-8 "$gui/home/ZelvoranV4_Workspace/cmdLog.cmd" | grep -q '^toolOptions(' || fail "toolOptions not journalled again"
echo ok
