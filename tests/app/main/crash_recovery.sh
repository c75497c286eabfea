#!/usr/bin/env bash
# End to end: unsaved work survives the run's end.  zelvoran opens trip.qjm and splits a
# track (replayed journal); once the split is in the working copy, the run ends: kill -9
# (a crash), SIGTERM (a session that ends: the close asks nothing and exits cleanly), or
# SIGTERM while "Save changes to trip?" is up (QUESTION: a second start handed over
# another project file; the signal ends the question unanswered, which saves nothing and
# throws nothing away, and the other file is not opened).
# The run also adds a photo with a position: its placemark takes the pool's camera icon
# into the working copy.
# The next start asks whether to recover the unsaved changes; Recover (the default
# button) opens them as the project, still modified, and a replayed saveProject writes
# the split and the camera icon into the workspace project.  A killed run's journal is
# kept beside the new one.
# Usage: crash_recovery.sh ZELVORAN ZVTOOL DUMP [KILL|TERM|QUESTION]
set -u
exe=$1 zvtool=$2 dump=$3 ending=${4:-KILL}
. "$(dirname "$0")/fresh_home.sh"
. "$(dirname "$0")/waits.sh"
. "$(dirname "$0")/project_fixture.sh"
saved=$home/ZelvoranV4_Workspace/trip/qjuser.poi

convert -size 64x48 xc:'#808080' "$home/photo.jpg" &&
  exiftool -q -overwrite_original "-DateTimeOriginal=2008:01:27 14:20:00" -GPSLatitudeRef=N -GPSLatitude=57.7 \
    -GPSLongitudeRef=E -GPSLongitude=11.97 "$home/photo.jpg" || fail "the photo"
split_journal "$home/split.cmd" "addPhotoFromFiles( { \"fileNameList\" :  [ \"$home/photo.jpg\" ]  } );"
icons=$home/ZelvoranV4_Workspace/trip/icon

"$exe" "-play:$home/split.cmd" >"$home/out.log" 2>&1 &
pid=$!
wait_window $pid "^trip\\* - $app_title\$" 60 || fail "the split did not mark the project modified"
unsaved_copy || fail "no unsaved note in the working copy"
split_in_copy() { [ "$(tracks "$copy/qjuser.poi")" = $((n + 1)) ]; }
wait_for 30 split_in_copy || fail "the split never reached the working copy"
photo_in_copy() { [ -f "$copy/icon/camera.png" ] && [ "$(placemarks "$copy/qjuser.poi")" -gt "$(placemarks "$saved")" ]; }
wait_for 30 photo_in_copy || fail "the photo's placemark and its icon never reached the working copy"
if [ "$ending" = QUESTION ]; then
  cp "$home/trip.qjm" "$home/other.qjm"
  "$exe" "$home/other.qjm" >"$home/out3.log" 2>&1 &
  second=$!
  wait_exit $second 30 || { kill -9 $second; fail "the second start did not end"; }
  [ "$rc" -eq 0 ] || fail "the second start ended with $rc"
  wait_window $pid "^$app_title\$" 60 || fail "no question about saving the split"
  question=$wid
  zv_shown "$question" || fail "the question went before the signal"
  [ -n "${ZV_SHOTS:-}" ] && import -window root "$ZV_SHOTS/crash_recovery_question.png"
fi
kill -${ending/QUESTION/TERM} $pid
if [ "$ending" != KILL ]; then
  wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit after SIGTERM"; }
  [ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
  clean_output "$home/out.log" || fail "a sanitizer report"
else
  wait $pid 2>/dev/null
fi
[ "$(tracks "$saved")" = "$n" ] || fail "the saved project changed before any save"
[ ! -e "$icons/camera.png" ] || fail "the camera icon reached the saved project before any save"
[ -f "$copy/qjuser.unsaved" ] || fail "the working copy with the unsaved split is gone"
[ "$(tracks "$copy/qjuser.poi")" = $((n + 1)) ] || fail "the working copy lost the split"
if [ "$ending" = QUESTION ]; then
  [ ! -e "$home/ZelvoranV4_Workspace/other" ] || fail "the handed-over file was opened"
  ! journal_text | grep -q 'other\.qjm' || fail "the handed-over file's open was journalled"
fi

journal "saveProject();" "$home/save.cmd"
"$exe" "-play:$home/save.cmd" >"$home/out2.log" 2>&1 &
pid=$!
wait_window $pid "^$app_title\$" 60 || fail "no question about the unsaved changes"
zv_focus "$wid"; xdotool key --window "$wid" Return
wait_window $pid "^trip - $app_title\$" 60 || fail "the recovered project was not saved by the replay"
# The save is journalled before the title changes; its file is waited for all the same.
split_saved() { [ "$(tracks "$saved")" = $((n + 1)) ]; }
wait_for 30 split_saved || fail "the split is not in the saved project: $(tracks "$saved") tracks"
wait_for 30 cmp -s "$icons/camera.png" "$copy/icon/camera.png" || fail "the recovered camera icon is not in the saved project: $(ls "$icons")"
kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit"; }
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
