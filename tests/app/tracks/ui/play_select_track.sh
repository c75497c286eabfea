#!/usr/bin/env bash
# End to end: the real zelvoran replays "gpsReadLog(); saveProject(); exitProg();"
# against tools/loggersim on a pseudo-terminal (ZELVORAN_PORTS=5=/dev/pts/N).  The
# "Select Track" window must appear (xwininfo); Escape (xdotool) leaves no new track in
# the saved project, Return keeps every track.  Needs an X display.
# Usage: play_select_track.sh ZELVORAN ZVTOOL LOGGERSIM DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 sim=$3 dump=$4 shots=${5:-}
# Its own display: keys go to the focused window, which no other test may take.
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export TZ=UTC LANG=C.UTF-8
. "$(dirname "$0")/../../../support/startup_wizard_off.sh"
. "$(dirname "$0")/../../../support/wait_for.sh"

# The track list (sets win), answering the connect notice before the read when it shows.
select_track_or_notice() {
  win=$(xdotool search --onlyvisible --name '^Select Track$' 2>/dev/null | head -1)
  [ -n "$win" ] && return 0
  local notice; notice=$(xdotool search --onlyvisible --name '^Connecting to GPS module' 2>/dev/null | head -1)
  [ -n "$notice" ] && zv_focus "$notice" key Return 2>/dev/null
  ! kill -0 $pid 2>/dev/null
}

# One run: the key pressed in the window, the line count expected afterwards.
run() {
  local key=$1 want=$2
  local home; home=$(mktemp -d)
  export ZELVORAN_HOME=$home
  zv_startup_wizard_off "$home"
  "$sim" --memory "$dump" --speedup 8 --nmea-ms 200 --pty-link "$home/pty" >"$home/sim.log" 2>&1 &
  local simpid=$!
  zv_wait 10 test -e "$home/pty" ||
    { echo "$key: loggersim made no pty"; cat "$home/sim.log"; kill -9 $simpid; wait $simpid 2>/dev/null; rm -rf "$home"; return 1; }
  export ZELVORAN_PORTS=5=$(readlink -f "$home/pty")
  "$zvtool" options set GPSAutoScan 0 >/dev/null && "$zvtool" options set GPSComPort 5 >/dev/null || return 1
  printf 'gpsReadLog();\r\r\nsaveProject();\r\r\nexitProg();\r\r\n' | iconv -f UTF-8 -t UTF-16LE |
    { printf '\xff\xfe'; cat; } >"$home/j.cmd"
  "$exe" "-play:$home/j.cmd" >"$home/out.log" 2>&1 &
  local pid=$! win=""
  zv_wait 60 select_track_or_notice
  local ok=1
  if [ -z "$win" ] || ! xwininfo -id "$win" | grep -q 'Map State: IsViewable'; then
    echo "$key: no Select Track window"; cat "$home/out.log"; ok=0
  else
    [ -n "$shots" ] && { zv_wait 20 zv_window_painted "$win"; import -window root "$shots/play_select_track_$key.png"; }
    zv_focus "$win" || echo "$key: the Select Track window took no focus"
    xdotool key "$key"
  fi
  zv_wait "$zv_exit_deadline" zv_gone $pid
  if kill -0 $pid 2>/dev/null; then echo "$key: zelvoran did not exit"; kill -9 $pid; ok=0; fi
  wait $pid; local rc=$?
  kill -TERM $simpid 2>/dev/null
  zv_wait 10 zv_gone $simpid || kill -9 $simpid
  wait $simpid 2>/dev/null
  [ $rc -eq 0 ] || { echo "$key: exit status $rc"; cat "$home/out.log"; ok=0; }
  local db; db=$(find "$home" -path '*ActiveProject*' -prune -o -name qjuser.poi -path '*/New Project/*' -print | head -1)
  local got; got=$( [ -n "$db" ] && sqlite3 -batch "$db" 'SELECT COUNT(*) FROM Line WHERE fZero=0;')
  [ "$got" = "$want" ] || { echo "$key: $got lines saved, want $want (db '$db')"; ok=0; }
  rm -rf "$home"
  [ $ok -eq 1 ]
}

status=0
run Escape 0 || status=1
run Return 1 || status=1
[ $status -eq 0 ] && echo ok
exit $status
