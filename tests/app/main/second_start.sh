#!/usr/bin/env bash
# End to end: one program per home.  With zelvoran running on a project, a second start
# naming another project file hands it over and ends at once (status 0, no window of its
# own): the running program opens it.  A third start without a file says the program
# runs (its message box) and ends.  The first run's journal holds its own commands only,
# in order, with one exit; its trace has one start; no stray project appears.
# Usage: second_start.sh ZELVORAN ZVTOOL DUMP
set -u
exe=$1 zvtool=$2 dump=$3
. "$(dirname "$0")/fresh_home.sh"
. "$(dirname "$0")/waits.sh"
. "$(dirname "$0")/project_fixture.sh"
cp "$home/trip.qjm" "$home/other.qjm"

"$exe" "$home/trip.qjm" >"$home/out.log" 2>&1 &
pid=$!
wait_window $pid "^trip - $app_title\$" 60 || fail "the first program did not open trip.qjm"
before=$(journal_text)

"$exe" "$home/other.qjm" >"$home/out2.log" 2>&1 &
second=$!
wait_exit $second 30 || { kill -9 $second; fail "the second start did not end"; }
[ "$rc" -eq 0 ] || fail "the second start ended with $rc"
wait_window $pid "^other - $app_title\$" 60 || fail "the running program did not open the handed file"

"$exe" >"$home/out3.log" 2>&1 &
third=$!
wait_window $third "^$app_title\$" 30 || { kill -9 $third; fail "the third start did not say the program runs"; }
# The names of the third start's windows, read again until they hold its message box (a
# search that a closing window cut short answers nothing): no main window among them.
third_names() { names=$(xdotool search --all --pid $third --name '' getwindowname %@ 2>/dev/null); grep -qx "$app_title" <<<"$names"; }
wait_for 10 third_names || fail "the third start's windows could not be read"
! grep -q " - $app_title\$" <<<"$names" || fail "the third start made a main window"
zv_focus "$wid"; xdotool key --window "$wid" Return
wait_exit $third 30 || { kill -9 $third; fail "the third start did not end after its message"; }
[ "$rc" -eq 0 ] || fail "the third start ended with $rc"

kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
for f in out out2 out3; do clean_output "$home/$f.log" || fail "a sanitizer report in $f.log"; done
expected="$before
openProject( { \"projectFileName\" : \"$home/other.qjm\" } );
exitProg();"
[ "$(journal_text)" = "$expected" ] || { journal_text; fail "the first run's journal is not its own"; }
[ "$(trace | grep -c '^>> Start debug dumping')" = 1 ] || fail "the trace was restarted"
[ "$(ls "$home/ZelvoranV4_Workspace" | grep -v -e '^cmdLog.cmd$' -e '^dump.log$' | sort | tr '\n' ' ')" = "New Project Trip other trip " ] ||
  fail "workspace projects: $(ls "$home/ZelvoranV4_Workspace")"
[ ! -e "$home/state/preRunningFile.tmp" ] || fail "crash marker left behind"
echo ok
