#!/usr/bin/env bash
# End to end in the real zelvoran (WebKitGTK) with the logger fixture's project on its
# map page; the page's elements are found in the accessibility tree:
# - the project's open writes one page file;
# - a click where a placemark points (on the track) opens its balloon (its Edit link
#   shows); with the mouse left there no track point tip comes over the Edit link, and
#   Edit opens the placemark properties dialog;
# - a right click on a free spot of the map opens the page's own menu (no browser menu),
#   whose "Add destination here" opens the destination dialog;
# - "Add placemark" and a click on a placemark where the track runs make the new
#   placemark at the clicked spot; after its dialog the page's bar still shows and its
#   Reload works;
# - a photo added after the user zoomed in rewrites the page once, keeping that zoom.
# Screenshots go to SHOT_DIR when it is given. Needs an X display of its own.
# Usage: real_map_page_balloon.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
. "$(dirname "$0")/map_page_a11y.sh"
ok=1
fail() { echo "FAIL: $1"; ok=0; }
shot real_map_page_balloon_opened

n=$(page_files | wc -l)
[ "$n" = 1 ] || fail "opening the project wrote $n page files, not one"

# A window of the program other than its main window (the browser's own tool tips aside)
# shown over the screen point $1 $2.
main_win=$(zv_wait_window 10 $pid ' - Vornix GPS Zelvoran RA Vurazuz O5$') || { echo "FAIL: no main window"; exit 1; }
window_over() {
  local wid wx wy ww wh
  for wid in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    [ $((wid)) = $((main_win)) ] && continue
    xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable || continue
    xprop -id "$wid" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
    read -r wx wy ww wh < <(xwininfo -id "$wid" 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF}
      /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x + 0, y + 0, w + 0, h + 0}')
    [ "$1" -ge "$wx" ] && [ "$1" -lt $((wx + ww)) ] && [ "$2" -ge "$wy" ] && [ "$2" -lt $((wy + wh)) ] && return 0
  done
  return 1
}

# A placemark's balloon and its Edit link. The click is where the marker points, on the
# track, and the mouse stays there past the track point tip's delay: no tip comes over
# the balloon, and its Edit link takes the next click.
pm=$(a11y_poll 30 placemark_box '^Lat:57[.]707192') || fail "no placemark on the page"
[ -n "$pm" ] && IFS=, read -r x y w h <<<"$pm" && click_at $((x + w / 2)) $((y + h - 3))
if [ -n "$pm" ] && edit=$(a11y_wait link Edit 20); then
  zv_wait 2 window_over $edit && fail "a tip came over the open balloon's Edit link"
  shot real_map_page_balloon_balloon
  click_at $(a11y_wait link Edit 10)
  wait_window 'Place Mark Property' >/dev/null || fail "Edit in the balloon opened no placemark properties dialog"
  shot real_map_page_balloon_edit_dialog
  click_at $(a11y_wait "push button" Cancel 10)
  wait_window_gone 'Place Mark Property' || fail "the placemark properties dialog did not close"
else
  fail "a click on the placemark opened no balloon"
  shot real_map_page_balloon_no_balloon
fi

# The page's own menu on a right click, never the browser's.
spot=$(a11y_poll 30 free_spot) || fail "no free spot on the page's map"
[ -n "$spot" ] && click_at $spot 3
if [ -n "$spot" ] && add=$(a11y_wait link "Add destination here" 15); then
  shot real_map_page_balloon_menu
  a11y_tree | grep -E '^(menu item|popup menu)\|' | grep -q '|1|' && fail "the browser's own menu opened on the page"
  click_at $add
  wait_window 'Destination Properties' >/dev/null || fail "the page's menu opened no destination dialog"
  click_at $(a11y_wait "push button" Cancel 10)
  wait_window_gone 'Destination Properties' || fail "the destination dialog did not close"
else
  fail "a right click on the map opened no page menu"
fi

# "Add placemark" and a click where a placemark points, on the track: the new placemark
# lands on that spot. Then the page's bar is still there and Reload works.
reload_box=$(a11y_box "push button" Reload)
click_at $(a11y_wait "push button" "Add placemark")
spot=$(a11y_poll 30 placemark_tip '^Lat:57[.]707192') || fail "the placemark left the page"
[ -n "$spot" ] && click_at $spot
if [ -n "$spot" ] && wait_window 'Place Mark Property' >/dev/null; then
  click_at $(a11y_wait "push button" OK 10)
  wait_window_gone 'Place Mark Property' || fail "the new placemark's dialog did not close"
  read -r sx sy <<<"$spot"
  near_spot() {
    local t
    t=$(placemark_tip '^My PlaceMark$')
    [ -n "$t" ] && read -r tx ty <<<"$t" && [ $(((tx - sx) * (tx - sx) + (ty - sy) * (ty - sy))) -le 9 ]
  }
  a11y_until 20 near_spot || fail "the new placemark is not where the click was ($spot; it points at $(placemark_tip '^My PlaceMark$'))"
else
  fail "Add placemark and a click on a placemark on the track opened no dialog"
fi
shot real_map_page_balloon_after_add
[ -n "$reload_box" ] && [ "$(a11y_box "push button" Reload)" = "$reload_box" ] ||
  fail "the page's Reload button moved or went after Add placemark ($reload_box, now $(a11y_box "push button" Reload))"
journal_text | grep -q '^objectProperty(' || fail "OK on the new placemark journalled no objectProperty"
new_mark m1
click_at $(a11y_wait "push button" Reload)
p1=$(wait_page_after "$home/m1") || fail "Reload after Add placemark wrote no page"

# Zoom in twice; the page's state (sent by Reload) holds the zoom the user chose.
a11y_wait "push button" Reload >/dev/null
zin=$(a11y_wait "push button" "Zoom in")
z_start=$(page_value "${p1:-/dev/null}" zoomLevel)
click_at $zin
click_at $zin
new_mark m2
click_at $(a11y_wait "push button" Reload)
p2=$(wait_page_after "$home/m2") || fail "Reload after zooming wrote no page"
z_user=$(page_value "${p2:-/dev/null}" zoomLevel)
[[ "$z_start" =~ ^[0-9]+$ && "$z_user" =~ ^[0-9]+$ ]] && [ "$z_user" -gt "$z_start" ] ||
  fail "Zoom in did not change the page's zoom ($z_start, then $z_user)"
a11y_wait "push button" Reload >/dev/null

# A photo within the track's time, added from the menu: one new page, the same zoom.
mkdir -p "$home/pics"
convert -size 64x48 gradient:red-blue "$home/pics/p1.jpg" &&
  exiftool -q -overwrite_original "-DateTimeOriginal=2008:01:27 14:30:00" "$home/pics/p1.jpg" || fail "no photo made"
new_mark m3
click_at $(a11y_wait menu Photo/Media)
move_to $(a11y_wait menu "Add Media Files...")
click_at $(a11y_wait "menu item" "From Files...")
page_after_m3() { [ -n "$(page_files "$home/m3")" ]; }
answer_chooser open "$home/pics/p1.jpg" page_after_m3 || fail "the photo's file dialog did not take it"
p3=$(wait_page_after "$home/m3") || fail "adding a photo wrote no page"
a11y_wait "push button" Reload >/dev/null
shot real_map_page_balloon_after_photo
n=$(page_files "$home/m3" | wc -l)
[ "$n" = 1 ] || fail "adding a photo wrote $n pages, not one"
z_after=$(page_value "${p3:-/dev/null}" zoomLevel)
[ "$z_after" = "$z_user" ] || fail "the page after adding a photo has zoom $z_after, not the user's $z_user"
[ "$(page_value "${p3:-/dev/null}" callByReload)" = true ] || fail "the page after adding a photo did not keep the page's state"

stop_zelvoran || fail "zelvoran did not end cleanly ($(tail -5 "$home/out.log"))"
[ $ok -eq 1 ] && echo ok
[ $ok -eq 1 ]
