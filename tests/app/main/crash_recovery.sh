#!/usr/bin/env bash
# End to end: unsaved work survives a kill.  zelvoran opens trip.qjm and splits a track
# (replayed journal); once the split is in the working copy, kill -9.  The next start
# asks whether to recover the unsaved changes; Recover (the default button) opens them
# as the project, still modified, and a replayed saveProject writes the split into the
# workspace project.  The killed run's journal is kept beside the new one.
# Usage: crash_recovery.sh ZELVORAN ZVTOOL DUMP
set -u
exe=$1 zvtool=$2 dump=$3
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
kill -9 $pid; wait $pid 2>/dev/null
[ "$(tracks "$saved")" = "$n" ] || fail "the saved project changed before any save"

journal "saveProject();" "$home/save.cmd"
"$exe" "-play:$home/save.cmd" >"$home/out2.log" 2>&1 &
pid=$!
wait_named "^$app_title\$" 60 || fail "no question about the unsaved changes"
xdotool windowfocus --sync "$wid" 2>/dev/null; xdotool key --window "$wid" Return
wait_window $pid "^trip - $app_title\$" 60 || fail "the recovered project was not saved by the replay"
[ "$(tracks "$saved")" = $((n + 1)) ] || fail "the split is not in the saved project: $(tracks "$saved") tracks"
kill -TERM $pid
wait_exit $pid 30 || { kill -9 $pid; fail "no exit"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
clean_output "$home/out2.log" || fail "a sanitizer report"
kept=$(ls "$home/ZelvoranV4_Workspace"/cmdLog-*.cmd 2>/dev/null | head -1)
[ -n "$kept" ] || fail "the killed run's journal was not kept"
iconv -f UTF-16 -t UTF-8 "$kept" | grep -q '^splitTrack(' || fail "the kept journal lacks the split"
journal_text | grep -q '^saveProject(' || fail "the new journal lacks this run's save"
! journal_text | grep -q '^splitTrack(' || fail "the new journal holds the old run's commands"
echo ok
