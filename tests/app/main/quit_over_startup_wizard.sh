#!/usr/bin/env bash
# End to end: a quit signal while the import wizard that the start-up opens in a new home
# is up.  The wizard is a dialog of the start-up itself: the signal ends it, the start-up
# runs to its end, and the program then closes through its close path: exit status 0,
# no sanitizer report, exitProg journalled, the layout saved, the crash marker gone.
set -u
exe=$1
. "$(dirname "$0")/fresh_home.sh"
. "$(dirname "$0")/waits.sh"
# The wizard on, as in any new home.
rm -f "$home/config/user.reg"

"$exe" >"$home/out.log" 2>&1 &
pid=$!
zv_wait 60 zv_trace_has "$home" '^>>run the import wizard' || fail "the start-up did not open the import wizard"
# Shown: the main window and the wizard over it.
wait_window $pid 'Welcome to Import Wizard' 30 || fail "the wizard is not shown"
wait_window $pid " - $app_title\$" 30 || fail "the main window is not shown under the wizard"
zv_started "$home" && fail "the start-up ended before the wizard was answered"

kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit after the quit signal"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
clean_output "$home/out.log" || fail "a sanitizer or allocator report"
zv_started "$home" || fail "the start-up did not run to its end"
trace | grep -q '^>>CExtControlBar::ProfileBarStateSave' || fail "the layout was not saved"
journal_text | grep -q '^exitProg(' || fail "exitProg not journalled"
[ ! -e "$home/state/preRunningFile.tmp" ] || fail "crash marker left behind"
echo ok
