#!/usr/bin/env bash
# End to end: unsaved work survives the run's end.  zelvoran opens trip.qjm and splits a
# track (replayed journal); once the split is in the working copy, the run ends: kill -9
# (a crash), or SIGTERM (a session that ends: the close asks nothing and exits cleanly).
# The next start asks whether to recover the unsaved changes; Recover (the default
# button) opens them as the project, still modified, and a replayed saveProject writes
# the split into the workspace project.  A killed run's journal is kept beside the new
# one.
# Usage: crash_recovery.sh ZELVORAN ZVTOOL DUMP [KILL|TERM]
set -u
exe=$1 zvtool=$2 dump=$3 ending=${4:-KILL}
. "$(dirname "$0")/fresh_home.sh"
. "$(dirname "$0")/waits.sh"
. "$(dirname "$0")/project_fixture.sh"
saved=$home/ZelvoranV4_Workspace/trip/qjuser.poi

"$zvtool" import "$dump" --project Probe >/dev/null 2>&1
probe=$home/ZelvoranV4_Workspace/Probe/qjuser.poi
wp=$(sqlite3 -batch "$probe" "SELECT fID FROM WP WHERE fZero = 0 AND fParentID =
  (SELECT min(fID) FROM Line WHERE fZero = 0 AND fIsGroup = 0) ORDER BY fID LIMIT 1 OFFSET 20;")
n=$(tracks "$probe")
[ -n "$wp" ] && [ -n "$n" ] || fail "no track point to split at"
rm -rf "$home/ZelvoranV4_Workspace/Probe"
journal "openProject( { \"projectFileName\" : \"$home/trip.qjm\" } );" \
        "splitTrack( { \"wayPointId\" : $wp } );" "$home/split.cmd"

"$exe" "-play:$home/split.cmd" >"$home/out.log" 2>&1 &
pid=$!
wait_window $pid "^trip\\* - $app_title\$" 60 || fail "the split did not mark the project modified"
copy=$(dirname "$(find "$home/data/ActiveProject" -name qjuser.unsaved | head -1)")
[ -d "$copy" ] || fail "no unsaved note in the working copy"
split_in_copy() { [ "$(tracks "$copy/qjuser.poi")" = $((n + 1)) ]; }
wait_for 30 split_in_copy || fail "the split never reached the working copy"
kill -$ending $pid
if [ "$ending" = TERM ]; then
  wait_exit $pid 30 || { kill -9 $pid; fail "no exit after SIGTERM"; }
  [ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
  clean_output "$home/out.log" || fail "a sanitizer report"
else
  wait $pid 2>/dev/null
fi
[ "$(tracks "$saved")" = "$n" ] || fail "the saved project changed before any save"
[ -f "$copy/qjuser.unsaved" ] || fail "the working copy with the unsaved split is gone"

journal "saveProject();" "$home/save.cmd"
"$exe" "-play:$home/save.cmd" >"$home/out2.log" 2>&1 &
pid=$!
wait_named "^$app_title\$" 60 || fail "no question about the unsaved changes"
zv_focus "$wid" 2>/dev/null; xdotool key --window "$wid" Return
wait_window $pid "^trip - $app_title\$" 60 || fail "the recovered project was not saved by the replay"
[ "$(tracks "$saved")" = $((n + 1)) ] || fail "the split is not in the saved project: $(tracks "$saved") tracks"
kill -TERM $pid
wait_exit $pid 30 || { kill -9 $pid; fail "no exit"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
clean_output "$home/out2.log" || fail "a sanitizer report"
journal_text | grep -q '^saveProject(' || fail "the new journal lacks this run's save"
! journal_text | grep -q '^splitTrack(' || fail "the new journal holds the old run's commands"
if [ "$ending" = KILL ]; then
  kept=$(ls "$home/ZelvoranV4_Workspace"/cmdLog-*.cmd 2>/dev/null | head -1)
  [ -n "$kept" ] || fail "the killed run's journal was not kept"
  iconv -f UTF-16 -t UTF-8 "$kept" | grep -q '^splitTrack(' || fail "the kept journal lacks the split"
fi
echo ok
