#!/usr/bin/env bash
# Smoke test: zelvoran runs the shared start-up, opens its main window (title ending
# in "Vornix GPS Zelvoran RA Vurazuz O5"), and exits with status 0 when asked to close,
# journalling exitProg and letting go of its crash marker.  Needs an X display.
set -u
exe=$1
. "$(dirname "$0")/fresh_home.sh"
"$exe" >"$home/out.log" 2>&1 &
pid=$!
# The main window, and the start-up run to its end.
if ! zv_wait 30 zv_has_window $pid 'Vornix GPS Zelvoran RA Vurazuz O5' || ! zv_wait 30 zv_started "$home"; then
  echo "main window did not appear"; cat "$home/out.log"; kill -9 $pid 2>/dev/null; exit 1
fi
kill -TERM $pid
zv_wait "$zv_exit_deadline" zv_gone $pid
if kill -0 $pid 2>/dev/null; then echo "did not exit after close"; kill -9 $pid; exit 1; fi
wait $pid; rc=$?
cat "$home/out.log"
[ $rc -eq 0 ] || { echo "exit status $rc"; exit 1; }
journal=$home/ZelvoranV4_Workspace/cmdLog.cmd
[ -f "$journal" ] || { echo "no journal at $journal"; exit 1; }
iconv -f UTF-16 -t UTF-8 "$journal" | grep -q '^exitProg(' || { echo "exitProg not journalled"; exit 1; }
[ ! -e "$home/state/preRunningFile.tmp" ] || { echo "crash marker left behind"; exit 1; }
echo "ok"
