#!/usr/bin/env bash
# The helpers of wait_for.sh keep their word on a display of their own: a window id that
# is empty or 0, a call that names no window and a part of the screen with no place are
# refused at once (import and xwininfo would otherwise wait for a click for ever) and say
# which calls led there; a refusal ends the wait it runs in after that one try, even from
# inside a subshell; zv_wait stops at its deadline by the clock, however long one try
# takes.  Each case runs under a bound of its own, so that a helper that waits after all
# fails here with its name instead of holding the suite.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wait_for.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZV_REPORT=$work/report ZV_TRIES=$work/tries
bound=$(zv_seconds 20)
status=0
fail() { echo "FAIL: $*"; status=1; }

# ends CASE COMMAND...: COMMAND, in a shell of its own that sourced wait_for.sh (with
# set -u, as the scripts run), ends false within the bound; what it reported is then in $said, its tries in $tries.
ends() {
  local name=$1 rc
  shift
  : >"$ZV_REPORT"
  : >"$ZV_TRIES"
  timeout -k 2 "$bound" bash -uc '. "$1"; shift; "$@"' check "$here/wait_for.sh" "$@" >/dev/null 2>&1
  rc=$?
  said=$(cat "$ZV_REPORT")
  tries=$(wc -l <"$ZV_TRIES")
  case $rc in
    0) fail "$name: succeeded" ;;
    124 | 137) fail "$name: still waiting after $bound s" ;;
  esac
}

# Refused, each saying what it was given.
while IFS='|' read -r name expect cmd; do
  eval "ends \"\$name\" $cmd"
  grep -qF "$expect" <<<"$said" || fail "$name: reported '$said', not '$expect'"
done <<'EOF'
an empty window's picture|no window: the window id is ''|zv_window_picture ''
window 0's picture|no window: the window id is '0'|zv_window_picture 0
import naming no window|no window named|import /dev/null
xwininfo of window 0|no window: the window id is '0'|xwininfo -id 0
keys to no window|no window: the window id is ''|zv_focus '' key Return
a file dialog that is no window|no window: the window id is ''|zv_file_dialog_type '' /dev/null
a part of the screen with no place|no part of the screen|zv_screen_hash '' '' 41 41
menus of no process|no process: the process id is ''|zv_wait_menu 60 ''
a window with no name|no name to look for|zv_wait_window 60 1 ''
EOF

# A refusal inside a subshell of the waited command ends a 60 s wait after its one try,
# and names the calls that led there.
picture_of_nothing() { echo try >>"$ZV_TRIES"; [ -n "$(zv_window_picture '')" ]; }
export -f picture_of_nothing
ends "a refusal in a subshell" zv_wait 60 picture_of_nothing
[ "$tries" = 1 ] || fail "a refusal in a subshell: $tries tries"
grep -q "zv_window_picture at" <<<"$said" || fail "a refusal in a subshell: reported '$said', not the calls that led there"

# By the clock: tries of 2 s against a deadline of 1 s end after the first; a count of
# ten tries a second would make eleven.
slow_no() { echo try >>"$ZV_TRIES"; sleep 2; false; }
export -f slow_no
ZV_TEST_TIME_FACTOR=1 ends "a deadline by the clock" zv_wait 1 slow_no
[ "$tries" = 1 ] || fail "a deadline by the clock: $tries tries"

# A window that is there: its picture is taken, and a wait for it holds.
root=$(xwininfo -root | awk '/Window id:/ {print $4; exit}')
[ -n "$(zv_window_picture "$root")" ] || fail "the root window's picture was not taken"
zv_wait 10 zv_shown "$root" || fail "the root window is not shown"
[ $status = 0 ] && echo ok
exit $status
