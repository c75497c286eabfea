#!/usr/bin/env bash
# End to end: the real zelvoran with the logger fixture's project on its map page
# (WebKitGTK) and area map.  With xdotool:
# - a click on a placemark of the page selects it on the area map: Delete there removes
#   exactly that placemark (removeObject journalled; sqlite3 reads the saved project);
# - a zoom with the area map's "+" button moves the page: the page's own state, sent
#   by its Reload button, comes back one zoom level deeper in the rewritten page.
# Screenshots go to SHOT_DIR when it is given.  Needs an X display of its own.
# Usage: real_map_page_links.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
. "$(dirname "$0")/map_page_a11y.sh"
ok=1
fail() { echo "$1"; ok=0; }
# The page's zoom: Reload sends the page's state, and the page is written again with it.
page_zoom() {
  new_mark "mark$1"
  click_at $(a11y_wait "push button" Reload)
  local p
  p=$(wait_page_after "$home/mark$1") || { echo "-"; return; }
  zv_wait 30 page_has_zoom "$p"
  page_value "$p" zoomLevel
}
page_has_zoom() { iconv -f UTF-16LE -t UTF-8 "$1" 2>/dev/null | grep -q "'zoomLevel':[0-9]"; }
# The placemarks of a project database, one name a line.
placemarks() { [ -n "$1" ] && sqlite3 -batch "$1" "SELECT fName FROM POI WHERE fZero = 0 ORDER BY fName;"; }
before=$(placemarks "$home/ZelvoranV4_Workspace/Trip/qjuser.poi")
[ -n "$before" ] || fail "the fixture project has no placemarks"

# The page's placemark at the track's north end: its balloon opens, and the area map
# selects it.
why=$(open_balloon Edit) || fail "$why"
shot real_map_page_links_page_click
editor_tab || fail "the Track Editor tab did not show"
shot real_map_page_links_area_selected
# Delete asks first, or removes at once: Return answers the question (a dialog of the
# program) when one comes.
asked_or_removed() { zv_dialog_shown $pid || journalled removeObject 0; }
xdotool key Delete
zv_wait 30 asked_or_removed
if ! journalled removeObject 0 && ask=$(zv_wait_dialog 10 $pid); then
  zv_focus "$ask"; xdotool key Return
fi
zv_wait 30 journalled removeObject 0 || fail "Delete on the area map journalled no removeObject"

# Zoom: the page's level, one "+" on the area map, the page's level again.
page_tab || fail "the Google Map tab did not show"
z0=$(page_zoom 0)
editor_tab || fail "the Track Editor tab did not show"
read -r sx sy sw sh ph < <(i_tab_strip)
area=$(zv_screen_hash "$sx" $((sy + sh)) "$sw" "$ph")
click_at $(a11y_wait "push button" "Zoom In" 10)
zv_wait 30 zv_screen_differs "$area" "$sx" $((sy + sh)) "$sw" "$ph" || fail "the area map's + drew nothing new"
shot real_map_page_links_area_zoomed
page_tab || fail "the Google Map tab did not show"
z1=$(page_zoom 1)
shot real_map_page_links_page_zoomed
[[ "$z0" =~ ^[0-9]+$ && "$z1" =~ ^[0-9]+$ && $z1 -eq $((z0 + 1)) ]] ||
  fail "the page did not follow the area map's zoom (page level $z0, then $z1)"

save_project || fail "Ctrl+S saved nothing"
stop_zelvoran || { fail "zelvoran did not end cleanly"; tail -40 "$home/out.log"; }
after=$(placemarks "$(find "$home/ZelvoranV4_Workspace" -name qjuser.poi -newer "$home/trip.qjm" | head -1)")
gone=$(comm -23 <(echo "$before") <(echo "$after"))
[ "$(comm -13 <(echo "$before") <(echo "$after"))" = "" ] || fail "placemarks appeared: $after"
[ "$(echo "$gone" | grep -c .)" = "1" ] && [[ "$gone" == Lat:57.707* ]] ||
  fail "Delete removed '$gone', not the placemark clicked on the page (before: $before)"
[ $ok -eq 1 ] && echo ok
[ $ok -eq 1 ]
