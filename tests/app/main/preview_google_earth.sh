#!/usr/bin/env bash
# End to end: the real zelvoran reads the log of tools/loggersim (Return keeps every
# track), then replays viewInGoogleEarth: the desktop's opener (a stand-in xdg-open
# first on PATH) gets the preview's "track.kml" as one argument, and that file is
# well-formed KML holding the track.  Needs an X display of its own.
# Usage: preview_google_earth.sh ZELVORAN ZVTOOL LOGGERSIM DUMP
set -u
exe=$1 zvtool=$2 sim=$3 dump=$4
export TZ=UTC LANG=C.UTF-8
home=$(mktemp -d)
trap 'kill $simpid 2>/dev/null; rm -rf "$home"' EXIT
export ZELVORAN_HOME=$home
. "$(dirname "$0")/../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
. "$(dirname "$0")/../../support/wait_for.sh"
fail() { echo "FAIL: $*"; cat "$home/out.log" 2>/dev/null; exit 1; }

mkdir "$home/bin"
printf '#!/bin/sh\nfor a in "$@"; do echo "$a"; done >> "%s/opened"\n' "$home" >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"
export PATH=$home/bin:$PATH

"$sim" --memory "$dump" --speedup 8 --nmea-ms 200 --pty-link "$home/pty" >"$home/sim.log" 2>&1 &
simpid=$!
zv_wait 10 test -e "$home/pty" || { cat "$home/sim.log"; fail "loggersim made no pty"; }
export ZELVORAN_PORTS=5=$(readlink -f "$home/pty")
"$zvtool" options set GPSAutoScan 0 >/dev/null && "$zvtool" options set GPSComPort 5 >/dev/null || fail "options"
printf 'gpsReadLog();\r\r\nviewInGoogleEarth();\r\r\nexitProg();\r\r\n' | iconv -f UTF-8 -t UTF-16LE |
  { printf '\xff\xfe'; cat; } >"$home/j.cmd"
"$exe" "-play:$home/j.cmd" >"$home/out.log" 2>&1 &
pid=$!
# The log read's notice (answered when it shows), then the track list.
select_track_or_notice() {
  win=$(xdotool search --onlyvisible --name '^Select Track$' 2>/dev/null | head -1)
  [ -n "$win" ] && return 0
  notice=$(xdotool search --onlyvisible --name '^Connecting to GPS module' 2>/dev/null | head -1)
  [ -n "$notice" ] && zv_focus "$notice" key Return 2>/dev/null
  ! kill -0 $pid 2>/dev/null
}
win=""
zv_wait 60 select_track_or_notice
[ -n "$win" ] || fail "no Select Track window"
zv_focus "$win" || fail "the Select Track window took no focus"
xdotool key Return
zv_wait "$zv_exit_deadline" zv_gone $pid
kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "zelvoran did not exit"; }
wait $pid || fail "exit status $?"

[ -s "$home/opened" ] || fail "the opener got nothing"
[ "$(wc -l <"$home/opened")" -eq 1 ] || fail "the opener got more than one argument: $(cat "$home/opened")"
kml=$(cat "$home/opened")
case $kml in */track.kml) ;; *) fail "the opener got '$kml', not a track.kml" ;; esac
xmllint --noout "$kml" || fail "track.kml is not well-formed"
grep -q '<LineString>' "$kml" || fail "track.kml holds no track"
rm -rf "$(dirname "$kml")"
echo ok
