#!/usr/bin/env bash
# End to end: the real zelvoran on a session bus of its own with the accessibility
# bus (at-spi) behind it, read as a screen reader reads it: every button shown (the
# tool bar's drawn buttons, the map's picture buttons) has a name, and each tip of the
# main tool bar is one of them.  Then the program ends on SIGTERM with status 0.
# Usage: a11y_toolbar.sh ZELVORAN EN_PO
set -u
exe=$1 po=$2
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${ZV_A11Y_BUS:-}" ]; then
  ZV_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
unset NO_AT_BRIDGE
export GTK_A11Y=atk
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
home=$(mktemp -d)
export ZELVORAN_HOME=$home TZ=UTC LANG=C.UTF-8
. "$(dirname "$0")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
. "$(dirname "$0")/../../../support/wait_for.sh"
pid=""
finish() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  rm -rf "$home"
}
trap finish EXIT
"$exe" >"$home/out.log" 2>&1 &
pid=$!
[ -n "$(zv_wait_window 90 "$pid" 'Vornix GPS Zelvoran RA Vurazuz O5')" ] ||
  { cat "$home/out.log"; echo "no main window (or zelvoran ended at start-up)"; exit 1; }
/usr/bin/python3 "$(dirname "$0")/a11y_tree.py" "$pid" "$po" "$(zv_seconds 90)" || { cat "$home/out.log"; exit 1; }
kill -TERM "$pid"
zv_wait "$zv_exit_deadline" zv_gone "$pid" || { cat "$home/out.log"; echo "zelvoran did not end on SIGTERM"; exit 1; }
wait "$pid"; rc=$?; pid=""
[ $rc -eq 0 ] || { cat "$home/out.log"; echo "exit status $rc"; exit 1; }
echo ok
