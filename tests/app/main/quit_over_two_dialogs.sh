#!/usr/bin/env bash
# End to end: a quit signal while a message box stands over another modal dialog (the
# folder picker's "isn't accessible" box over the picker) ends both modal loops, the
# inner one first, then the program through its close path: exit status 0, no sanitizer
# or allocator report, the layout saved, the crash marker gone, and the next start
# comes back with the saved window size.
set -u
exe=$1
. "$(dirname "$0")/fresh_home.sh"
. "$(dirname "$0")/waits.sh"
title="^New Project - $app_title\$"

"$exe" >"$home/out.log" 2>&1 &
pid=$!
wait_window $pid "$title" 60 || fail "main window did not appear"
main=$wid
zv_xdo windowsize --sync "$main" 900 650 2>/dev/null
zv_wait 30 zv_laid_out_at "$main" 900 650 || fail "the program did not take the size 900x650"
zv_focus "$main"
# Photo/Media > Add Media Files > From Folder...: each menu shows as a menu window.
xdotool key --window "$main" alt+p
zv_wait_menu 20 $pid >/dev/null || fail "the Photo/Media menu did not open"
xdotool key a
zv_wait_menu 20 $pid 2 >/dev/null || fail "the Add Media Files menu did not open"
xdotool key o
wait_window $pid "^Select Folder\$" 30 || fail "the folder picker did not open"
picker=$wid
zv_focus "$picker"
xdotool key ctrl+a; xdotool type "/no/such/folder"; xdotool key Return
wait_window $pid "^$app_title\$" 30 || fail "no message box over the folder picker"
zv_wait 10 zv_has_visible_window $pid "^Select Folder\$" || fail "the picker went before the signal"

kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit after the quit signal"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
clean_output "$home/out.log" || fail "a sanitizer or allocator report"
trace | grep -q '^>>CExtControlBar::ProfileBarStateSave' || fail "the layout was not saved"
[ ! -e "$home/state/preRunningFile.tmp" ] || fail "crash marker left behind"

"$exe" >"$home/out2.log" 2>&1 &
pid=$!
wait_window $pid "$title" 60 || fail "main window did not appear again"
size=$(xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit at the second close"; }
[ "$size" = "900x650" ] || fail "the saved layout was lost: $size"
echo ok
