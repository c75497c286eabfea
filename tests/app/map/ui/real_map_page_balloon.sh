#!/usr/bin/env bash
# End to end in the real zelvoran (WebKitGTK) with the logger fixture's project on its
# map page; the page's elements are found in the accessibility tree:
# - the project's open writes one page file;
# - a click on a placemark opens its balloon (its Edit link shows), and Edit opens the
#   placemark properties dialog;
# - a right click on the map opens the page's own menu (no browser menu), whose "Add
#   destination here" opens the destination dialog;
# - after "Add placemark" and its dialog the page's bar still shows and its Reload works;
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

# A placemark's balloon and its Edit link.
pm=$(a11y_tree | awk -F'|' '$1 == "image" && $2 ~ /^Lat:57\.707192/ && $3 == 1 { print $4; exit }')
[ -n "$pm" ] || fail "no placemark on the page"
IFS=, read -r x y w h <<<"${pm:-0,0,0,0}"
click_at $((x + w / 2)) $((y + h / 2))
if edit=$(a11y_wait link Edit 20); then
  shot real_map_page_balloon_balloon
  click_at $edit
  wait_window 'Place Mark Property' >/dev/null || fail "Edit in the balloon opened no placemark properties dialog"
  shot real_map_page_balloon_edit_dialog
  click_at $(a11y_wait "push button" Cancel 10)
  wait_window_gone 'Place Mark Property' || fail "the placemark properties dialog did not close"
else
  fail "a click on the placemark opened no balloon"
  shot real_map_page_balloon_no_balloon
fi

# The page's own menu on a right click, never the browser's.
IFS=, read -r zx zy zw zh <<<"$(a11y_box "push button" "Zoom out")"
click_at $((zx + 200)) $((zy + 450)) 3
if add=$(a11y_wait link "Add destination here" 15); then
  shot real_map_page_balloon_menu
  a11y_tree | grep -E '^(menu item|popup menu)\|' | grep -q '|1|' && fail "the browser's own menu opened on the page"
  click_at $add
  wait_window 'Destination Properties' >/dev/null || fail "the page's menu opened no destination dialog"
  click_at $(a11y_wait "push button" Cancel 10)
  wait_window_gone 'Destination Properties' || fail "the destination dialog did not close"
else
  fail "a right click on the map opened no page menu"
fi

# "Add placemark", its dialog, then the page's bar is still there and Reload works.
reload_box=$(a11y_box "push button" Reload)
click_at $(a11y_wait "push button" "Add placemark")
click_at $((zx + 260)) $((zy + 420))
if wait_window 'Place Mark Property' >/dev/null; then
  click_at $(a11y_wait "push button" OK 10)
  wait_window_gone 'Place Mark Property' || fail "the new placemark's dialog did not close"
else
  fail "Add placemark and a click on the map opened no dialog"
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
xdotool mousemove $(a11y_wait menu "Add Media Files...")
click_at $(a11y_wait "menu item" "From Files...")
a11y_wait "file chooser" "File Chooser Widget" >/dev/null || fail "no file dialog for the photos"
xdotool type --delay 20 "$home/pics/p1.jpg"
xdotool key Return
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
