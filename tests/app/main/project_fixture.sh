# project_fixture.sh: sourced after fresh_home.sh with zvtool and dump set: the logger
# fixture's tracks as the workspace project "Trip" packed as $home/trip.qjm.
"$zvtool" import "$dump" --project Trip >"$home/import.log" 2>&1 || { cat "$home/import.log"; exit 1; }
journal "exportProject( { \"exportFileName\" : \"$home/trip.qjm\", \"projectName\" : \"Trip\" } );" "$home/e.cmd"
"$zvtool" play "$home/e.cmd" >"$home/e.log" 2>&1 && [ -s "$home/trip.qjm" ] || { cat "$home/e.log"; exit 1; }
rm -f "$home/ZelvoranV4_Workspace/cmdLog.cmd" "$home/ZelvoranV4_Workspace/dump.log"
# tracks DB: the live tracks of a project database.
tracks() { sqlite3 -batch "$1" "SELECT count(*) FROM Line WHERE fZero = 0 AND fIsGroup = 0;" 2>/dev/null; }
