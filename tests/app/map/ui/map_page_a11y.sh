# map_page_a11y.sh: sourced by the real map page runs that find the page's elements in
# the accessibility tree (AT-SPI; WebKitGTK exposes the page's buttons, links and
# placemarks with their places on the screen). Re-runs the calling script on a D-Bus
# session of its own (the accessibility bus is started on it), makes a fresh home with
# the logger fixture's project packed as trip.qjm (tiles off: a loopback address nobody
# serves), starts zelvoran on it and waits for the page's Reload button (RELOAD_TEXT,
# default "Reload"). Options for the home can be set first with ZV_OPTIONS ("NAME=VALUE"
# words). Every wait has a deadline; nothing sleeps a fixed time.
# Needs: exe zvtool dump shots set. Defines home, pid, pages, a11y_*, wait_*, shot,
# free_spot, placemark_box, open_balloon, placemark_tip, page_files, page_value, journalled, page_tab,
# editor_tab, answer_chooser, save_project, start_zelvoran, stop_zelvoran. Deadlines scale with ZV_TEST_TIME_FACTOR.
if [ -z "${ZV_A11Y_SESSION:-}" ]; then
  ZV_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
export TZ=UTC LANG=C.UTF-8 WEBKIT_DISABLE_COMPOSITING_MODE=1
unset NO_AT_BRIDGE
home=$(mktemp -d)
pid=""
# (An empty pid kills nothing: kill 0 would kill every process of ctest's group.) A tile
# server the calling script started (tiles_pid, tiles_dir) ends with it.
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; [ -n "${tiles_pid:-}" ] && kill "$tiles_pid" 2>/dev/null
  rm -rf "$home" ${tiles_dir:+"$tiles_dir"}' EXIT
export ZELVORAN_HOME=$home
. "$(dirname "${BASH_SOURCE[0]}")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
. "$(dirname "${BASH_SOURCE[0]}")/../../../support/wait_for.sh"
. "$(dirname "${BASH_SOURCE[0]}")/a11y_helpers.sh"
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png"; return 0; }
journal() { printf '%s\r\r\n' "$1" | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$2"; }
journal_text() { iconv -f UTF-16 -t UTF-8 "$home/ZelvoranV4_Workspace/cmdLog.cmd" 2>/dev/null | tr -d '\r'; }

# A free spot of the page's map: inside the browser's box (past its tool bar and status
# bar), at least 40 pixels from every placemark, button and link the page shows; prints
# "x y", nothing when there is none.
free_spot() {
  a11y_tree | awk -F'|' '
    $3 == 1 && $1 == "document web" && !page { page = $4 }
    $3 == 1 && ($1 == "image" || $1 == "push button" || $1 == "link") { boxes[n++] = $4 }
    END {
      if (!page) exit
      split(page, b, ",")
      for (y = b[2] + 80; y < b[2] + b[4] - 60; y += 20)
        for (x = b[1] + 80; x < b[1] + b[3] - 60; x += 20) {
          free = 1
          for (i = 0; i < n && free; i++) {
            split(boxes[i], o, ",")
            if (x > o[1] - 40 && x < o[1] + o[3] + 40 && y > o[2] - 40 && y < o[2] + o[4] + 40) free = 0
          }
          if (free) { print x, y; exit }
        }
    }'
}
# The box of a showing placemark named by the regular expression $1 ("x,y,w,h"); taken
# once a page is shown with a11y_poll, as its markers come after its bar.
placemark_box() { a11y_tree | awk -F'|' -v n="$1" '$1 == "image" && $2 ~ n && $3 == 1 { print $4; exit }'; }
# open_balloon LINK: a click on the page's placemark at the track's north end (waited
# for in the tree); true once its balloon shows its link LINK; else says what failed.
open_balloon() {
  local pm x y w h
  pm=$(a11y_poll 30 placemark_box '^Lat:57[.]707192') || { echo "no placemark on the page"; return 1; }
  IFS=, read -r x y w h <<<"$pm"
  click_at $((x + w / 2)) $((y + h / 2)) && a11y_wait link "$1" 20 >/dev/null ||
    { echo "a click on the placemark opened no balloon with its $1 link"; return 1; }
}
# The bottom centre of a showing placemark named by the regular expression $1 ("x y"):
# where its marker points, on the map.
placemark_tip() {
  a11y_tree | awk -F'|' -v n="$1" '$1 == "image" && $2 ~ n && $3 == 1 { split($4, b, ","); print b[1] + int(b[3] / 2), b[2] + b[4] - 1; exit }'
}
# A showing window (frame or dialog) of zelvoran whose title matches the
# regular expression $1, within $2 seconds (default 30); prints "x,y,w,h".
i_window_box() {
  a11y_tree | awk -F'|' -v t="$1" '($1 == "frame" || $1 == "dialog") && $3 == 1 && $2 ~ t { print $4; exit }'
}
wait_window() { a11y_poll "${2:-30}" i_window_box "$1"; }
wait_window_gone() { a11y_until "${2:-30}" i_no_window_box "$1"; }
i_no_window_box() { [ -z "$(i_window_box "$1")" ]; }
# The map pages of the open project newer than file $1 (all when no file is given).
page_files() {
  find "$home/data/ActiveProject/trip" -name 'GoogleMapTempFile*.htm' ${1:+-newer "$1"} 2>/dev/null
}
# Waits up to $2 seconds (default 40) for a page newer than file $1; prints its path.
wait_page_after() { a11y_poll "${2:-40}" i_first_page_after "$1"; }
i_first_page_after() { page_files "$1" | head -1; }
# A start option's value in a page file: page_value FILE zoomLevel
page_value() { iconv -f UTF-16LE -t UTF-8 "$1" | grep -o "'$2':[^,]*" | head -1 | cut -d: -f2; }
# More lines than $2 in the workspace journal start with command $1.
journalled() { [ "$(zv_journal_count "$home" "^$1\\(")" -gt "$2" ]; }
# Answers the file chooser being opened: MODE "open" types TEXT into its location field
# (Ctrl+L), "save" into its name field, replacing what the field holds, then Return;
# again while the check (the rest of the arguments) does not hold: a key sent while the
# chooser is still being built can be lost, and the field's completion can take a Return.
# A chooser that has closed took its answer: the check is then only given more time (the
# keys would go to the main window).
# Usage: answer_chooser MODE TEXT CHECK [ARG ...]
answer_chooser() {
  local mode=$1 text=$2 tries win
  shift 2
  a11y_wait "file chooser" "File Chooser Widget" >/dev/null || return 1
  for tries in 1 2 3; do
    if [ $tries -gt 1 ]; then
      i_find "file chooser" "File Chooser Widget" >/dev/null
      [ $? = 1 ] && { a11y_until 30 "$@"; return; }  # (not a walk that did not end)
    fi
    win=$(zv_wait_dialog 10 $pid) || { echo "answer_chooser: the file chooser is no dialog of the program"; return 1; }
    zv_focus "$win" || continue
    [ "$mode" = open ] && xdotool key ctrl+l
    xdotool key ctrl+a
    xdotool type --delay 20 "$text"
    xdotool key Return
    a11y_until 10 "$@" && return 0
  done
  return 1
}
# Ctrl+S in the main window: true once the save (exportProject) is journalled.
save_project() {
  local win exports
  win=$(zv_wait_window 10 $pid ' - Vornix GPS Zelvoran RA Vurazuz O5$') || { echo "save_project: no main window"; return 1; }
  zv_focus "$win" || return 1
  exports=$(zv_journal_count "$home" '^exportProject\(')
  xdotool key ctrl+s
  zv_wait 30 journalled exportProject "$exports"
}
# A mark in time: files written from now on are newer than it.
new_mark() { zv_mark "$home/$1"; }
stop_zelvoran() {
  kill -TERM $pid
  zv_wait "$zv_exit_deadline" zv_gone $pid || { kill -9 $pid; wait $pid 2>/dev/null; pid=""; echo "zelvoran did not exit"; return 1; }
  wait $pid
  local rc=$?
  pid=""
  return $rc
}

"$zvtool" import "$dump" --project Trip >"$home/import.log" 2>&1 || { cat "$home/import.log"; exit 1; }
"$zvtool" options set MapTileURL 'http://127.0.0.1:9/{z}/{x}/{y}.png' >/dev/null || exit 1
for o in ${ZV_OPTIONS:-}; do "$zvtool" options set "${o%%=*}" "${o#*=}" >/dev/null || exit 1; done
journal "exportProject( { \"exportFileName\" : \"$home/trip.qjm\", \"projectName\" : \"Trip\" } );" "$home/e.cmd"
"$zvtool" play "$home/e.cmd" >"$home/e.log" 2>&1 && [ -s "$home/trip.qjm" ] || { cat "$home/e.log"; exit 1; }
journal "openProject( { \"projectFileName\" : \"$home/trip.qjm\" } );" "$home/j.cmd"

# Starts zelvoran on the project (again after stop_zelvoran) and waits for its page.
start_zelvoran() {
  "$exe" "-play:$home/j.cmd" >>"$home/out.log" 2>&1 &
  pid=$!
  reload_xy=$(a11y_wait "push button" "${RELOAD_TEXT:-Reload}" 90) ||
    { echo "the map page's ${RELOAD_TEXT:-Reload} button never showed"; a11y_tree | head -80; tail -30 "$home/out.log"; exit 1; }
}
start_zelvoran
