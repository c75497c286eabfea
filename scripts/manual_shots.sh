#!/usr/bin/env bash
# Takes the user manual's screenshots (res/manual/images/) from the real program under
# Xvfb: a log read from tools/loggersim holding a real logger image, then the main
# window, the Raw Data Manager and its column chooser, and the options dialog.
# Usage: scripts/manual_shots.sh BUILD_DIR DUMP [OUT_DIR]   (default OUT_DIR: res/manual/images)
set -u
build=$(readlink -f "$1") dump=$(readlink -f "$2")
out=$(readlink -f "${3:-$(dirname "$0")/../res/manual/images}")
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
exe=$build/zelvoran zvtool=$build/tools/zvtool sim=$build/tools/loggersim
export TZ=UTC LANG=C.UTF-8
home=$(mktemp -d)
export ZELVORAN_HOME=$home
. "$(dirname "$0")/../tests/support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
pid="" simpid=""
finish() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  [ -n "$simpid" ] && kill -TERM "$simpid" 2>/dev/null
  rm -rf "$home"
}
trap finish EXIT
fail() { echo "$*"; cat "$home/out.log" 2>/dev/null; exit 1; }

# The id of a shown window titled exactly $1, waiting up to 60 s; the logger's connect
# notice is answered on the way.
window() {
  local deadline=$((SECONDS + 60)) win
  while [ $SECONDS -lt $deadline ]; do
    win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$win" ] && { echo "$win"; return 0; }
    local notice; notice=$(xdotool search --onlyvisible --name '^Connecting to GPS module' 2>/dev/null | head -1)
    [ -n "$notice" ] && xdotool windowfocus --sync "$notice" key Return 2>/dev/null
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
shot() { sleep 1; import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }

"$sim" --memory "$dump" --speedup 8 --nmea-ms 200 --pty-link "$home/pty" >"$home/sim.log" 2>&1 &
simpid=$!
for _ in $(seq 1 50); do [ -e "$home/pty" ] && break; sleep 0.1; done
export ZELVORAN_PORTS=5=$(readlink -f "$home/pty")
"$zvtool" options set GPSAutoScan 0 >/dev/null && "$zvtool" options set GPSComPort 5 >/dev/null &&
  "$zvtool" options set DisplayLanguage 1033 >/dev/null || fail "zvtool options set failed"
printf 'gpsReadLog();\r\r\n' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$home/j.cmd"
"$exe" "-play:$home/j.cmd" >"$home/out.log" 2>&1 &
pid=$!
sel=$(window "Select Track") || fail "no Select Track window"
xdotool windowfocus --sync "$sel" key Return
main=$(window ".* - Vornix GPS Zelvoran RA Vurazuz O5") || fail "no main window"
xdotool windowsize --sync "$main" 1200 800
shot "$main" main-window
convert "$out/main-window.png" -gravity East -crop 430x520+0+90 +repage "$out/track-list.png"

menu() { xdotool windowfocus --sync "$main"; sleep 0.3; xdotool key F10; sleep 0.5; xdotool key "$@"; }
menu Down d # "Raw &Data Manager..."
raw=$(window "Raw Data Manager") || fail "no Raw Data Manager"
shot "$raw" raw-data-manager
# "Save..." sits left of "Close" in the bottom right corner.
eval "$(xdotool getwindowgeometry --shell "$raw")"
xdotool mousemove --window "$raw" $((WIDTH - 143)) $((HEIGHT - 26)) click 1
chooser=$(window "Select fileds to ouput...") || fail "no column chooser"
shot "$chooser" raw-data-columns
xdotool windowfocus --sync "$chooser" key Escape
sleep 0.5
xdotool windowfocus --sync "$raw" key Escape
menu Right Right Right Down Return # Tools > Options...
opts=$(window "Options") || fail "no Options window"
shot "$opts" options
xdotool windowfocus --sync "$opts" key Escape
kill -TERM "$pid"
wait "$pid"
pid=""
