#!/usr/bin/env bash
# End to end: a headless replay after a crash leaves the unsaved work to the window
# program.  zelvoran opens trip.qjm and splits a track (replayed journal) and is killed
# (-9) once the split is in its working copy.  Then `zvtool play` runs on the same home
# (a journal that makes and opens another project): it says that trip's unsaved changes
# are left for zelvoran, and the working copy stays with its note, byte for byte.  The
# next start of zelvoran asks about them; Recover (the default button) brings the split
# back, and a replayed saveProject writes it into the workspace project.
# Usage: replay_after_crash.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
main=$(dirname "$0")/../../app/main
. "$main/fresh_home.sh"
. "$main/waits.sh"
. "$main/project_fixture.sh"
saved=$home/ZelvoranV4_Workspace/trip/qjuser.poi

# The split of the fixture's first track at its 21st point, as imported (n: its tracks).
split_journal "$home/split.cmd"

"$exe" "-play:$home/split.cmd" >"$home/out.log" 2>&1 &
pid=$!
wait_window $pid "^trip\\* - $app_title\$" 60 || fail "the split did not mark the project modified"
unsaved_copy || fail "no unsaved note in the working copy"
split_in_copy() { [ "$(tracks "$copy/qjuser.poi")" = $((n + 1)) ]; }
wait_for 30 split_in_copy || fail "the split never reached the working copy"
kill -KILL $pid
wait $pid 2>/dev/null
sum=$(md5sum <"$copy/qjuser.poi")

journal "newProject( { \"projectName\" : \"Other\" } );" "$home/other.cmd"
"$zvtool" play "$home/other.cmd" >"$home/out-zvtool.log" 2>&1 || fail "zvtool play failed"
[ -f "$copy/qjuser.unsaved" ] || fail "zvtool took the unsaved split: $(ls "$copy" 2>&1)"
[ "$(md5sum <"$copy/qjuser.poi")" = "$sum" ] || fail "zvtool changed the working copy"
grep -qx "zvtool: project 'trip' has unsaved changes from an earlier run; they are left for the next start of zelvoran" \
  "$home/out-zvtool.log" || fail "zvtool did not say it left trip's changes"
[ -d "$home/ZelvoranV4_Workspace/Other" ] || fail "zvtool did not replay its journal"
[ "$(tracks "$saved")" = "$n" ] || fail "the saved project changed before any save"

journal "saveProject();" "$home/save.cmd"
"$exe" "-play:$home/save.cmd" >"$home/out2.log" 2>&1 &
pid=$!
wait_window $pid "^$app_title\$" 60 || fail "no question about the unsaved changes"
[ -n "$shots" ] && import -window root "$shots/replay_after_crash_question.png"
zv_focus "$wid"; xdotool key --window "$wid" Return
wait_window $pid "^trip - $app_title\$" 60 || fail "the recovered project was not saved by the replay"
# The save is journalled before the title changes; its file is waited for all the same.
split_saved() { [ "$(tracks "$saved")" = $((n + 1)) ]; }
wait_for 30 split_saved || fail "the split is not in the saved project: $(tracks "$saved") tracks"
kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
for f in out-zvtool out2; do clean_output "$home/$f.log" || fail "a sanitizer report in $f.log"; done
echo ok
