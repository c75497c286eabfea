#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024x24), so that window tests
# running side by side never share focus, pointer or the screen of a screenshot.
# Xvfb picks a free display number itself and writes it to a descriptor once ready.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 1 200); do
  [ -s "$tmp/display" ] && break
  kill -0 $xpid 2>/dev/null || { echo "own_display: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "own_display: no display from Xvfb"; kill $xpid; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")" ZV_OWN_DISPLAY=1
"$@"
rc=$?
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit $rc
