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
. "$(dirname "$0")/../../../support/wait_for.sh"
pid="" simpid=""
finish() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  [ -n "$simpid" ] && kill -TERM "$simpid" 2>/dev/null && { zv_wait 10 zv_gone "$simpid" || kill -9 "$simpid"; }
  rm -rf "$home"
}
trap finish EXIT

fail() {
  echo "$*"
  echo "--- zelvoran output"; cat "$home/out.log" 2>/dev/null
  echo "--- windows"; xwininfo -root -tree 2>/dev/null | grep -v '(has no name)' | head -60
  exit 1
}

# The window of the program titled $1 shows: its id in win (the connect notice on the
# way is answered).
shown_or_notice() {
  win=$(zv_window "$pid" "^$1\$" --onlyvisible)
  [ -n "$win" ] && return 0
  local notice; notice=$(xdotool search --onlyvisible --name '^Connecting to GPS module' 2>/dev/null | head -1)
  [ -n "$notice" ] && zv_focus "$notice" key Return 2>/dev/null
  kill -0 "$pid" 2>/dev/null || fail "zelvoran ended while waiting for \"$1\""
  return 1
}

"$sim" --memory "$dump" --speedup 8 --nmea-ms 200 --pty-link "$home/pty" >"$home/sim.log" 2>&1 &
simpid=$!
zv_wait 10 test -e "$home/pty" || { cat "$home/sim.log"; fail "loggersim made no pty"; }
export ZELVORAN_PORTS=5=$(readlink -f "$home/pty")
"$zvtool" options set GPSAutoScan 0 >/dev/null && "$zvtool" options set GPSComPort 5 >/dev/null ||
  fail "zvtool options set failed"

"$exe" >"$home/out.log" 2>&1 &
pid=$!
main=$(zv_wait_window 60 "$pid" ' - Vornix GPS Zelvoran RA Vurazuz O5$')
[ -n "$main" ] || fail "main window did not appear"
zv_wait 60 zv_started "$home" || fail "the start-up did not finish"

# F10 opens the menu bar's first menu; the keys go to it once it is up and drawn (a key
# sent while it was still being built was lost on a loaded machine), spaced out.
menu() {
  local m
  zv_focus "$main"
  xdotool key F10
  m=$(zv_wait_menu 10 "$pid") || fail "F10 opened no menu"
  zv_wait 10 zv_window_painted "$m"
  xdotool key --delay 100 "$@"
}

check_window() {
  local title=$1 shot=$2; shift 2
  local win=""
  menu "$@"
  zv_wait 60 shown_or_notice "$title" || fail "\"$title\" did not show within 60 s"
  [ -n "$shots" ] && { zv_wait 20 zv_window_painted "$win"; import -window root "$shots/$shot.png"; }
  zv_focus "$win"
  xdotool key Escape
  zv_wait 60 zv_not_shown "$win" || fail "\"$title\" still shown after Escape"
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
zv_wait "$zv_exit_deadline" zv_gone "$pid"
kill -0 "$pid" 2>/dev/null && fail "zelvoran did not exit on SIGTERM"
wait "$pid"; rc=$?
pid=""
[ $rc -eq 0 ] || fail "exit status $rc"
echo ok
