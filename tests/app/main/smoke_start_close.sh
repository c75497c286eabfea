#!/usr/bin/env bash
# Smoke test: zelvoran runs the shared start-up, opens its main window (title ending
# in "Vornix GPS Zelvoran RA Vurazuz O5"), and exits with status 0 when asked to close,
# journalling exitProg and letting go of its crash marker.  Needs an X display.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export ZELVORAN_HOME=$home TZ=UTC LANG=C.UTF-8
. "$(dirname "$0")/../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a bash "$0" "$@"
fi
"$exe" >"$home/out.log" 2>&1 &
pid=$!
found=0
for _ in $(seq 1 100); do
  if [ -n "$(xdotool search --all --pid $pid --name 'Vornix GPS Zelvoran RA Vurazuz O5' 2>/dev/null)" ]; then found=1; sleep 0.5; break; fi
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if [ $found -ne 1 ]; then
  echo "main window did not appear"; cat "$home/out.log"; kill -9 $pid 2>/dev/null; exit 1
fi
kill -TERM $pid
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "did not exit after close"; kill -9 $pid; exit 1; fi
wait $pid; rc=$?
cat "$home/out.log"
[ $rc -eq 0 ] || { echo "exit status $rc"; exit 1; }
journal=$home/ZelvoranV4_Workspace/cmdLog.cmd
[ -f "$journal" ] || { echo "no journal at $journal"; exit 1; }
iconv -f UTF-16 -t UTF-8 "$journal" | grep -q '^exitProg(' || { echo "exitProg not journalled"; exit 1; }
[ ! -e "$home/state/preRunningFile.tmp" ] || { echo "crash marker left behind"; exit 1; }
echo "ok"
