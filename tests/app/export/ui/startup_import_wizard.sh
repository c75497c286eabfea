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
. "$(dirname "$0")/../../../support/wait_for.sh"
export TZ=UTC LANG=C.UTF-8
fail() { echo "FAIL: $*"; cat "$home/out.log" 2>/dev/null; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null; exit 1; }
# The window of the process with that title, waited for (empty when it never came).
window_of() { zv_wait_window 30 "$pid" "$1"; }
close_and_check() {
  kill -TERM "$pid"
  zv_wait "$zv_exit_deadline" zv_gone "$pid"
  kill -0 "$pid" 2>/dev/null && fail "did not exit after close"
  wait "$pid"
  local rc=$?
  pid=""
  [ $rc = 0 ] || fail "exit status $rc"
}

home=$(mktemp -d); trap 'rm -rf "$home"' EXIT
ZELVORAN_HOME=$home "$exe" >"$home/out.log" 2>&1 &
pid=$!
wizard=$(window_of 'Welcome to Import Wizard')
[ -n "$wizard" ] || fail "no import wizard at start-up"
if [ -n "${ZV_SCREENSHOTS:-}" ]; then
  zv_wait 20 zv_window_painted "$wizard" || echo "note: the wizard still unpainted"
  mkdir -p "$ZV_SCREENSHOTS" && import -window "$wizard" "$ZV_SCREENSHOTS/startup_import_wizard.png"
fi
zv_focus "$wizard"; xdotool key Escape
zv_wait 10 zv_not_shown "$wizard" || fail "Escape left the wizard open"
[ -n "$(window_of 'Vornix GPS Zelvoran RA Vurazuz O5')" ] || fail "no main window after the wizard"
close_and_check

home2=$(mktemp -d); trap 'rm -rf "$home" "$home2"' EXIT
zv_startup_wizard_off "$home2"
home=$home2
ZELVORAN_HOME=$home2 "$exe" >"$home2/out.log" 2>&1 &
pid=$!
[ -n "$(window_of 'Vornix GPS Zelvoran RA Vurazuz O5')" ] || fail "no main window"
zv_wait 30 zv_started "$home2" || fail "the start-up did not finish"
# The start-up, which is over, says in its trace when it runs the wizard.
! zv_trace_has "$home2" '^>>run the import wizard' || fail "the start-up ran the wizard with the option off"
close_and_check
echo ok
