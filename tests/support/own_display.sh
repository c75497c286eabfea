#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024x24, or ZV_SCREEN_SIZE "WxH"
# to try another screen), so that window tests running side by side never share focus,
# pointer or the screen of a screenshot.
# Xvfb picks a free display number itself and writes it to a descriptor; the command
# starts only once a client has connected to that display (a loaded machine may write
# the number before the server answers). The server never resets: the probe's own
# connection would otherwise end in a reset that refuses the next client. A server that
# dies or never answers is started again, up to three times; the deadlines scale with
# ZV_TEST_TIME_FACTOR. The command gets a data folder of its own (XDG_DATA_HOME). A test
# still running near ctest's limit gets its processes' stacks written out; the server is
# killed when it has not ended 10 s after the test. What the helpers of wait_for.sh
# reported (a window id they refused, an X tool that did not answer: ZV_REPORT) is shown
# at the end, whatever the test did with its standard error.
# Usage: own_display.sh [--window-manager] COMMAND [ARG ...]
# --window-manager: openbox manages the display before the command starts, so dialogs
# are stacked, placed and given the focus as on a desktop (ZV_WINDOW_MANAGER=openbox is
# exported; wait_for.sh has the checks of stacking and focus).
set -u
tmp=$(mktemp -d)
xpid=
wpid=
obpid=
wm=
if [ "${1:-}" = --window-manager ]; then
  wm=openbox
  shift
fi
# The script's own end (a subshell it started runs no part of it).
on_exit() {
  [ "$BASHPID" = $$ ] || return 0
  stop_watch
  [ -n "$obpid" ] && kill -KILL $obpid 2>/dev/null
  [ -n "$xpid" ] && kill -KILL $xpid 2>/dev/null
  rm -rf "$tmp"
}
stop_watch() {
  [ -n "$wpid" ] || return 0
  pkill -P $wpid 2>/dev/null
  kill $wpid 2>/dev/null
  wpid=
}
trap on_exit EXIT
export ZV_REPORT=$tmp/report
# The waits below (zv_wait: by the clock, deadlines times ZV_TEST_TIME_FACTOR); each start
# has 30 s.
. "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

# Starts Xvfb and waits until it answers; prints the display number.
start_server() {
  : >"$tmp/display"
  Xvfb -displayfd 5 -screen 0 "${ZV_SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset 5>"$tmp/display" 2>"$tmp/xvfb.log" &
  xpid=$!
  zv_wait 30 i_server_answers_or_ended && kill -0 $xpid 2>/dev/null
}
i_server_answers_or_ended() {
  kill -0 $xpid 2>/dev/null || return 0
  [ -n "$(head -n1 "$tmp/display" 2>/dev/null | tr -dc 0-9)" ] && grep -q $'\n' "$tmp/display" &&
    xdpyinfo -display ":$(head -n1 "$tmp/display")" >/dev/null 2>&1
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
# GTK's list of recent files and the web view's stored data are kept per user, in
# XDG_DATA_HOME: each test has its own, so that tests side by side never share them and
# nothing builds up across runs.
export XDG_DATA_HOME=$tmp/data
mkdir -p "$XDG_DATA_HOME"

# True once a window manager has taken the display: the root names its check window,
# and that window is there; i_wm_ready_or_ended: that, or openbox ended.
wm_ready() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}
i_wm_ready_or_ended() { ! kill -0 $obpid 2>/dev/null || wm_ready; }
# Starts openbox (its stock configuration; its settings and cache kept in the test's
# folder) and waits until it manages the display.
start_wm() {
  mkdir -p "$tmp/wm"
  XDG_CONFIG_HOME=$tmp/wm XDG_CACHE_HOME=$tmp/wm openbox --sm-disable >"$tmp/wm/openbox.log" 2>&1 &
  obpid=$!
  zv_wait 30 i_wm_ready_or_ended && kill -0 $obpid 2>/dev/null && return 0
  echo "own_display: openbox did not take the display" >&2
  cat "$tmp/wm/openbox.log" >&2
  return 1
}
if [ -n "$wm" ]; then
  start_wm || exit 1
  export ZV_WINDOW_MANAGER=$wm
fi

# The processes below PID but the watch's own, one pid a line.
descendants() {
  local p
  for p in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    [ "$p" = "$watcher" ] && continue
    echo "$p"
    descendants "$p"
  done
}
# Writes every process of the test with its threads' stacks.
write_stacks() {
  local p pids
  pids=$(descendants $$)
  echo "own_display: still running after $1 s; the processes and their stacks:" >&2
  ps -o pid,ppid,stat,etimes,wchan:28,args -p "$(echo $pids | tr ' ' ,)" >&2
  command -v gdb >/dev/null || return 0
  for p in $pids; do
    kill -0 "$p" 2>/dev/null || continue
    echo "---- stacks of $p: $(ps -o args= -p "$p" | cut -c1-160)" >&2
    timeout -k 2 20 gdb -p "$p" -batch -nx -ex 'thread apply all bt 30' </dev/null 2>&1 |
      grep -E '^(Thread|#)' >&2
    # A gdb ended by its time limit leaves the process it had attached to stopped: a test
    # that was only slow would then hang for good.
    kill -CONT "$p" 2>/dev/null
  done
}
# A test still running shortly before ctest's limit (300 s for a window test program,
# 600 s for a script: ZV_STACKS_AT, set by the suite for those) has most likely hung:
# what it waits on is written out while it still runs, for a hang too rare to catch by
# hand. Each process stands still while gdb reads it. The watch's sleep writes to
# nothing, so that it never holds the test's output open.
watch() {
  local at
  watcher=$BASHPID
  for at in ${ZV_STACKS_AT:-260 560}; do
    sleep $((at > SECONDS ? at - SECONDS : 1)) </dev/null >/dev/null 2>&1 || exit 0 # stopped
    write_stacks "$at"
  done
}
watch &
wpid=$!
disown $wpid # its end is not reported

"$@"
rc=$?
stop_watch
[ -s "$ZV_REPORT" ] && { echo "own_display: the test's helpers reported:"; cat "$ZV_REPORT"; } >&2
# openbox ends on TERM, or with the server at the latest (killed at the script's end).
[ -n "$obpid" ] && kill $obpid 2>/dev/null
# Xvfb ends on TERM; one that has not ended within 10 s (scaled) is killed, so that the
# end of the server never holds up the test's result.
kill $xpid 2>/dev/null
if ! zv_wait 10 zv_gone $xpid; then
  echo "own_display: Xvfb did not end on TERM; killed" >&2
  kill -KILL $xpid 2>/dev/null
fi
wait $xpid 2>/dev/null
xpid=
exit $rc
