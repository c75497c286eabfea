#!/usr/bin/env bash
# End to end: the real zelvoran in a fresh home (ImportWizardOnStartup never stored)
# opens the import wizard over its new project at start-up; Escape cancels it, the main
# window stays and closes with status 0.  With the option stored off, no wizard shows.
# ZV_SCREENSHOTS set: the wizard's window is kept there.  Needs an X display.
set -u
exe=$1
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/../../../support/startup_wizard_off.sh"
export TZ=UTC LANG=C.UTF-8
fail() { echo "FAIL: $*"; cat "$home/out.log" 2>/dev/null; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }
# The window of the process with that title, waited for (empty when it never came).
window_of() {
  for _ in $(seq 1 150); do
    local w; w=$(xdotool search --all --pid "$pid" --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return; }
    kill -0 "$pid" 2>/dev/null || return
    sleep 0.2
  done
}
close_and_check() {
  kill -TERM "$pid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "did not exit after close"
  wait "$pid" || fail "exit status $?"
}

home=$(mktemp -d); trap 'rm -rf "$home"' EXIT
ZELVORAN_HOME=$home "$exe" >"$home/out.log" 2>&1 &
pid=$!
wizard=$(window_of 'Welcome to Import Wizard')
[ -n "$wizard" ] || fail "no import wizard at start-up"
sleep 1
if [ -n "${ZV_SCREENSHOTS:-}" ]; then
  mkdir -p "$ZV_SCREENSHOTS" && import -window "$wizard" "$ZV_SCREENSHOTS/startup_import_wizard.png"
fi
xdotool windowfocus --sync "$wizard" 2>/dev/null; xdotool key Escape
for _ in $(seq 1 50); do
  [ -z "$(xdotool search --all --pid "$pid" --onlyvisible --name 'Welcome to Import Wizard' 2>/dev/null)" ] && break
  sleep 0.2
done
[ -z "$(xdotool search --all --pid "$pid" --onlyvisible --name 'Welcome to Import Wizard' 2>/dev/null)" ] ||
  fail "Escape left the wizard open"
[ -n "$(window_of 'Vornix GPS Zelvoran RA Vurazuz O5')" ] || fail "no main window after the wizard"
close_and_check

home2=$(mktemp -d); trap 'rm -rf "$home" "$home2"' EXIT
zv_startup_wizard_off "$home2"
home=$home2
ZELVORAN_HOME=$home2 "$exe" >"$home2/out.log" 2>&1 &
pid=$!
[ -n "$(window_of 'Vornix GPS Zelvoran RA Vurazuz O5')" ] || fail "no main window"
sleep 1
[ -z "$(xdotool search --all --pid "$pid" --name 'Welcome to Import Wizard' 2>/dev/null)" ] ||
  fail "the wizard showed with the option off"
close_and_check
echo ok
