#!/usr/bin/env bash
# End to end: the real zelvoran opens a project of the logger fixture (a qjm made with
# zvtool) and shows it on the "Google Map" page (WebKitGTK, tiles off: a loopback
# address nobody serves). With xdotool: the page's add tool and a click on the map make
# a placemark, Ctrl+S saves it (sqlite3 reads it back at the clicked position's
# neighbourhood); a click on a placemark of the page and the "Track Editor" tab are
# screenshotted when SHOT_DIR is given. Needs an X display of its own.
# Usage: real_map_page.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/map_page_session.sh"
shot real_map_page_opened
ok=1
# The layout is fixed on this display: the page's tool bar starts at y=113, its map
# below; the track runs through (300, 600).
xdotool mousemove 250 113 click 1; sleep 1
xdotool mousemove 300 640 click 1; sleep 4
shot real_map_page_added
# The new placemark's properties dialog is up: OK keeps it and journals its properties.
dlg=$(xdotool search --onlyvisible --pid $pid --name 'Place Mark Property' 2>/dev/null | head -1)
[ -n "$dlg" ] || { echo "no placemark properties dialog after adding"; ok=0; }
[ -n "$dlg" ] && { xdotool windowfocus --sync "$dlg" 2>/dev/null; xdotool key Return; sleep 2; }
xdotool mousemove 551 238 click 1; sleep 3
shot real_map_page_clicked
xdotool mousemove 160 84 click 1; sleep 3
shot real_map_page_area_map
win=$(xdotool search --onlyvisible --pid $pid --name 'Zelvoran' 2>/dev/null | head -1)
[ -n "$win" ] && xdotool windowfocus --sync "$win" 2>/dev/null
exports=$(zv_journal_count "$home" '^exportProject\(')
xdotool key ctrl+s
zv_wait 30 journalled exportProject "$exports" || { echo "Ctrl+S saved nothing"; ok=0; }
# A quit signal while a modal dialog is up ends the dialog first, then the program.
xdotool mousemove 160 84 click 1; sleep 1
xdotool mousemove 40 84 click 1; sleep 3
xdotool mousemove 250 113 click 1; sleep 1
xdotool mousemove 320 660 click 1; sleep 4
xdotool search --onlyvisible --pid $pid --name 'Place Mark Property' >/dev/null 2>&1 || echo "note: no dialog open at the quit signal"
kill -TERM $pid
zv_wait 10 zv_gone $pid
kill -0 $pid 2>/dev/null && { kill -9 $pid; echo "zelvoran did not exit"; ok=0; }
wait $pid; rc=$?
[ $rc -eq 0 ] || { echo "zelvoran exited with $rc"; tail -40 "$home/out.log"; ok=0; }
grep -q '^objectProperty(' <(iconv -f UTF-16 -t UTF-8 "$home/ZelvoranV4_Workspace/cmdLog.cmd" 2>/dev/null) ||
  { echo "OK in the placemark dialog journalled no objectProperty"; ok=0; }
db=$(find "$home/ZelvoranV4_Workspace" -name qjuser.poi -newer "$home/trip.qjm" | head -1)
got=$([ -n "$db" ] && sqlite3 -batch "$db" \
  "SELECT count(*) FROM POI WHERE fName = 'My PlaceMark' AND fZero = 0 AND fRealLati BETWEEN 57.6 AND 57.8 AND fRealLong BETWEEN 11.9 AND 12.0;")
[ "$got" = "1" ] || { echo "the placemark made on the page was not saved (db '$db', got '$got')"; cat "$home/out.log"; ok=0; }
[ $ok -eq 1 ] && echo ok
[ $ok -eq 1 ]
