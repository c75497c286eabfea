#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024x24), so that window tests
# running side by side never share focus, pointer or the screen of a screenshot.
# Xvfb picks a free display number itself and writes it to a descriptor; the command
# starts only once a client has connected to that display (a loaded machine may write
# the number before the server answers). The server never resets: the probe's own
# connection would otherwise end in a reset that refuses the next client. A server that
# dies or never answers is started again, up to three times; the deadlines scale with
# ZV_TEST_TIME_FACTOR.
set -u
tmp=$(mktemp -d)
xpid=
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$tmp"' EXIT
factor=${ZV_TEST_TIME_FACTOR:-1}
# Deadline for one start in tenths of a second: 30 s times the factor.
tenths=$(awk -v f="$factor" 'BEGIN { f = f + 0; if (f < 1) f = 1; printf "%d", 300 * f }')

# Starts Xvfb and waits until it answers; prints the display number.
start_server() {
  : >"$tmp/display"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$tmp/display" 2>"$tmp/xvfb.log" &
  xpid=$!
  local i
  for ((i = 0; i < tenths; i++)); do
    kill -0 $xpid 2>/dev/null || return 1
    if [ -n "$(head -n1 "$tmp/display" 2>/dev/null | tr -dc 0-9)" ] && grep -q $'\n' "$tmp/display" &&
      xdpyinfo -display ":$(head -n1 "$tmp/display")" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

for attempt in 1 2 3; do
  start_server && break
  echo "own_display: Xvfb did not answer (attempt $attempt)" >&2
  cat "$tmp/xvfb.log" >&2
  [ -n "$xpid" ] && { kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; }
  xpid=
done
[ -n "$xpid" ] || { echo "own_display: no display from Xvfb"; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")" ZV_OWN_DISPLAY=1
"$@"
rc=$?
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
xpid=
exit $rc
