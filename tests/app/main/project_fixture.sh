# project_fixture.sh: sourced after fresh_home.sh with zvtool and dump set: the logger
# fixture's tracks as the workspace project "Trip" packed as $home/trip.qjm.
"$zvtool" import "$dump" --project Trip >"$home/import.log" 2>&1 || { cat "$home/import.log"; exit 1; }
journal "exportProject( { \"exportFileName\" : \"$home/trip.qjm\", \"projectName\" : \"Trip\" } );" "$home/e.cmd"
"$zvtool" play "$home/e.cmd" >"$home/e.log" 2>&1 && [ -s "$home/trip.qjm" ] || { cat "$home/e.log"; exit 1; }
rm -f "$home/ZelvoranV4_Workspace/cmdLog.cmd" "$home/ZelvoranV4_Workspace/dump.log"
# tracks DB: the live tracks of a project database.
tracks() { sqlite3 -batch "$1" "SELECT count(*) FROM Line WHERE fZero = 0 AND fIsGroup = 0;" 2>/dev/null; }
# placemarks DB: the live placemarks of a project database.
placemarks() { sqlite3 -batch "$1" "SELECT count(*) FROM POI WHERE fZero = 0;" 2>/dev/null; }
# split_journal FILE [LINE...]: a journal that opens trip.qjm and splits its first track
# at its 21st point, then holds the LINEs; sets n to the project's number of tracks
# before the split.
split_journal() {
  local probe=$home/ZelvoranV4_Workspace/Probe/qjuser.poi wp
  "$zvtool" import "$dump" --project Probe >/dev/null 2>&1
  wp=$(sqlite3 -batch "$probe" "SELECT fID FROM WP WHERE fZero = 0 AND fParentID =
    (SELECT min(fID) FROM Line WHERE fZero = 0 AND fIsGroup = 0) ORDER BY fID LIMIT 1 OFFSET 20;")
  n=$(tracks "$probe")
  rm -rf "$home/ZelvoranV4_Workspace/Probe"
  [ -n "$wp" ] && [ -n "$n" ] || { echo "no track point to split at"; exit 1; }
  journal "openProject( { \"projectFileName\" : \"$home/trip.qjm\" } );" "splitTrack( { \"wayPointId\" : $wp } );" \
    "${@:2}" "$1"
}
# unsaved_copy: sets copy to the working copy whose note says it holds unsaved work; false
# when no copy has one.
unsaved_copy() {
  copy=$(find "$home/data/ActiveProject" -name qjuser.unsaved 2>/dev/null | head -1)
  copy=${copy%/qjuser.unsaved}
  [ -n "$copy" ] && [ -d "$copy" ]
}
