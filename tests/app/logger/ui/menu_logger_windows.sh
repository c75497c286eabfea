#!/usr/bin/env bash
# End to end: the real zelvoran, its GPS port 5 on tools/loggersim (ZELVORAN_PORTS),
# opens the logger windows from its File menu driven by keys (xdotool): "Config GPS..."
# shows "Configure GPS module" and "Download AGPS..." shows "AGPS Data"; Escape closes
# each.  Then the program ends on SIGTERM with status 0.  Needs an X display.
# Usage: menu_logger_windows.sh ZELVORAN ZVTOOL LOGGERSIM DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 sim=$3 dump=$4 shots=${5:-${ZV_SCREENSHOTS:-}}
# Its own display: keys go to the focused window, which no other test may take.
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export TZ=UTC LANG=C.UTF-8

home=$(mktemp -d)
export ZELVORAN_HOME=$home
. "$(dirname "$0")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
pid="" simpid=""
finish() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  [ -n "$simpid" ] && kill -TERM "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
  rm -rf "$home"
}
trap finish EXIT

fail() {
  echo "$*"
  echo "--- zelvoran output"; cat "$home/out.log" 2>/dev/null
  echo "--- windows"; xwininfo -root -tree 2>/dev/null | grep -v '(has no name)' | head -60
  exit 1
}

# True while a named top-level window is mapped (xwininfo's tree lists it by name).
shown() {
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\":" &&
    [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" ]
}

# Waits up to 60 s for a window to show; answers the connect notice on the way.
wait_shown() {
  local title=$1 deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    shown "$title" && return 0
    local notice; notice=$(xdotool search --onlyvisible --name '^Connecting to GPS module' 2>/dev/null | head -1)
    [ -n "$notice" ] && xdotool windowfocus --sync "$notice" key Return 2>/dev/null
    kill -0 "$pid" 2>/dev/null || fail "zelvoran ended while waiting for \"$title\""
    sleep 0.2
  done
  return 1
}

wait_gone() {
  local title=$1 deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    shown "$title" || return 0
    sleep 0.2
  done
  return 1
}

"$sim" --memory "$dump" --speedup 8 --nmea-ms 200 --pty-link "$home/pty" >"$home/sim.log" 2>&1 &
simpid=$!
for _ in $(seq 1 50); do [ -e "$home/pty" ] && break; sleep 0.1; done
[ -e "$home/pty" ] || { cat "$home/sim.log"; fail "loggersim made no pty"; }
export ZELVORAN_PORTS=5=$(readlink -f "$home/pty")
"$zvtool" options set GPSAutoScan 0 >/dev/null && "$zvtool" options set GPSComPort 5 >/dev/null ||
  fail "zvtool options set failed"

"$exe" >"$home/out.log" 2>&1 &
pid=$!
main=""
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  main=$(xdotool search --onlyvisible --pid "$pid" --name 'Vornix GPS Zelvoran RA Vurazuz O5' 2>/dev/null | head -1)
  [ -n "$main" ] && break
  kill -0 "$pid" 2>/dev/null || fail "zelvoran ended at start-up"
  sleep 0.2
done
[ -n "$main" ] || fail "main window did not appear"

# Opens the File menu from the keyboard (F10 opens the menu bar's first menu) and
# presses the keys given inside it.
menu() {
  xdotool windowfocus --sync "$main"
  sleep 0.3
  xdotool key F10
  sleep 0.5
  xdotool key "$@"
}

# One logger window: the menu keys, the window's title, the screenshot's name.
check_window() {
  local title=$1 shot=$2; shift 2
  menu "$@"
  wait_shown "$title" || fail "\"$title\" did not show within 60 s"
  local win; win=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
  sleep 0.5
  [ -n "$shots" ] && import -window root "$shots/$shot.png"
  xdotool windowfocus --sync "$win"
  sleep 0.2
  xdotool key Escape
  wait_gone "$title" || fail "\"$title\" still shown after Escape"
}

# Down selects the menu's first enabled item (its mnemonics answer only then);
# "Config &GPS..." carries the only G mnemonic of the File menu.
check_window "Configure GPS module" menu_config_gps Down g
# "Download AGPS..." has no mnemonic.  Keys skip disabled items and separators: in a
# fresh project the import wizard and the HTML export are enabled and the export wizard
# (no track to export) is not, so Import Wizard, Export Html, Read Device Log, Clear
# Device Log, Config GPS and then Download AGPS follow.
check_window "AGPS Data" menu_download_agps Down Down Down Down Down Down Return

kill -TERM "$pid"
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "zelvoran did not exit on SIGTERM"
wait "$pid"; rc=$?
pid=""
[ $rc -eq 0 ] || fail "exit status $rc"
echo ok
