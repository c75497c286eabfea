#!/usr/bin/env bash
# End to end: the real zelvoran opens a project of the logger fixture (a qjm made with
# zvtool) and shows it on the "Google Map" page (WebKitGTK, tiles off: a loopback
# address nobody serves). With xdotool, the page's elements found in the accessibility
# tree: the page's add tool and a click on the map make a placemark, Ctrl+S saves it
# (sqlite3 reads it back at the clicked position's neighbourhood); a quit signal while
# the next placemark's dialog is up ends the program cleanly. A click on a placemark of
# the page and the "Track Editor" tab are screenshotted when SHOT_DIR is given. Needs an
# X display of its own.
# Usage: real_map_page.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
. "$(dirname "$0")/map_page_a11y.sh"
shot real_map_page_opened
ok=1
fail() { echo "$1"; ok=0; }

# Add placemark, then a click on the map where the track runs (where a placemark of the
# track points, found on the page): the new placemark's properties dialog, whose OK
# keeps it. A page shown again (or written again by a save) can miss the clicks while it
# loads: again then.
add_on_map() {
  local tries spot
  for tries in 1 2 3; do
    click_at $(a11y_wait "push button" "Add placemark")
    spot=$(a11y_poll 30 placemark_tip '^Lat:57[.]707192')
    [ -n "$spot" ] && click_at $spot
    wait_window 'Place Mark Property' 10 >/dev/null && return 0
  done
  return 1
}
add_on_map || fail "no placemark properties dialog after adding"
shot real_map_page_added
click_at $(a11y_wait "push button" OK 10)
wait_window_gone 'Place Mark Property' || fail "the placemark's dialog did not close"
journal_text | grep -q '^objectProperty(' || fail "OK in the placemark dialog journalled no objectProperty"

# A placemark of the page, then the area map.
why=$(open_balloon Edit) || fail "$why"
shot real_map_page_clicked
editor_tab || fail "the Track Editor tab did not show"
shot real_map_page_area_map
save_project || fail "Ctrl+S saved nothing"

# A quit signal while a modal dialog is up ends the dialog first, then the program
# (a dialog is not required here: on a loaded two-core machine the page's second Add
# placemark after the save has been seen to open none; QuitSignalOverTwoModalDialogs
# covers the dialogs).
page_tab || fail "the Google Map tab did not show"
add_on_map || echo "note: no dialog open at the quit signal"
stop_zelvoran || { fail "zelvoran did not end cleanly"; tail -40 "$home/out.log"; }
db=$(find "$home/ZelvoranV4_Workspace" -name qjuser.poi -newer "$home/trip.qjm" | head -1)
got=$([ -n "$db" ] && sqlite3 -batch "$db" \
  "SELECT count(*) FROM POI WHERE fName = 'My PlaceMark' AND fZero = 0 AND fRealLati BETWEEN 57.6 AND 57.8 AND fRealLong BETWEEN 11.9 AND 12.0;")
[ "$got" = "1" ] || { fail "the placemark made on the page was not saved (db '$db', got '$got')"; cat "$home/out.log"; }
[ $ok -eq 1 ] && echo ok
[ $ok -eq 1 ]
