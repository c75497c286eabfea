#!/usr/bin/env bash
# End to end on the real zelvoran under Xvfb, on the logger fixture's project: with a
# track point selected in the "Track Editor", Track > Split Track (keyboard, Alt+T S)
# splits the track (journal splitTrack); the map tool bar's Icon Manager button opens the
# icon manager; its Insert Map button takes a generated PNG through the file dialog into
# the project (a raster-map row, its image grid in the saved project file) and the
# Track Editor becomes the new map's view, drawing the picture.
# Buttons and tabs are found on the screen by their pictures' own colours and borders.
# Usage: map_commands.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export TZ=UTC LANG=C.UTF-8
dir=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; [ -f "$dir/out.log" ] && tail -20 "$dir/out.log"; exit 1; }
journal() { python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + "".join(l + "\r\r\n" for l in sys.argv[1:]).encode("utf-16-le"))' "$@"; }
shot() { import -window root "$dir/$1.png"; [ -n "$shots" ] && cp "$dir/$1.png" "$shots/map_commands_$1.png"; return 0; }
# until_ok SECONDS CMD...: runs CMD until it succeeds (zv_wait: by the clock, as a run
# may take a screenshot and read it); false after the deadline (scaled by
# ZV_TEST_TIME_FACTOR); fails the test once zelvoran ended.
until_ok() {
  local secs=$1
  shift
  zv_wait "$secs" i_ok_or_ended "$@" || return 1
  kill -0 $pid 2>/dev/null || fail "zelvoran ended"
}
i_ok_or_ended() { "$@" >/dev/null 2>&1 || ! kill -0 $pid 2>/dev/null; }

# Screen finder (screen_find.py): tool-bar buttons, the drawn track, colours. Run by its
# own first line (the system's python3): a python3 found on PATH may be a version
# manager's shim, which costs seconds a call on a loaded machine, inside the waits.
find_in() { "$(dirname "$0")/../../support/screen_find.py" "$dir/$1.png" "${@:2}"; }
. "$(dirname "$0")/../../support/wait_for.sh"

# The project file: the fixture's track and its stop placemarks.
mkdir -p "$dir/mk" "$dir/gui"
ZELVORAN_HOME=$dir/mk "$zvtool" import --project Walks "$dump" >/dev/null || fail "import"
journal "exportProject( { \"exportFileName\" : \"$dir/Walks.qjm\" , \"projectName\" : \"Walks\" } );" > "$dir/mk.cmd"
ZELVORAN_HOME=$dir/mk "$zvtool" play "$dir/mk.cmd" >/dev/null 2>&1 || fail "project file"
# The map picture: magenta with a dark cross, large enough for two levels of tiles.
convert -size 640x480 xc:'#f000f0' -stroke '#202020' -strokewidth 9 -draw "line 0,0 639,479" \
  -draw "line 639,0 0,479" "$dir/town_map.png" || fail "map picture"

journal "openProject( { \"projectFileName\" : \"$dir/Walks.qjm\" } );" > "$dir/open.cmd"
. "$(dirname "$0")/../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$dir/gui"
ZELVORAN_HOME=$dir/gui "$exe" "-play:$dir/open.cmd" > "$dir/out.log" 2>&1 &
pid=$!
win=""
main_window() { win=$(xdotool search --onlyvisible --name 'Walks - ' 2>/dev/null | head -1); [ -n "$win" ]; }
until_ok 60 main_window || fail "no main window with the project"
frame_ready() { shot frame && find_in frame icon insert_map; }
until_ok 30 frame_ready || fail "no Insert Map button on the screen"
shot frame

# The "Track Editor" tab (the second of the left tabs); a click on the track's
# northernmost point selects that point.
read -r ex ey < <(find_in frame tab 1 2) && [ -n "$ey" ] || fail "no Track Editor tab on the screen"
# The map page draws the track too: the editor is shown once the pane below the tabs
# changed after the click.
pane=$(zv_screen_hash 0 $((ey + 30)) 600 400)
xdotool mousemove "$ex" "$ey" click 1
zv_wait 30 zv_screen_differs "$pane" 0 $((ey + 30)) 600 400 || fail "the Track Editor tab did not show its pane"
track_shown() { shot editor && find_in editor track; }
until_ok 30 track_shown || fail "no track in the Track Editor"
read -r tx ty < <(find_in editor track) && [ -n "$ty" ] || fail "the track left the Track Editor"
# The click selects the point: the picture around it changes (the selection's mark). The
# picture before is taken once the pointer's hover has been drawn.
xdotool mousemove $((tx + 1)) "$ty" mousemove "$tx" "$ty"
zv_wait 5 zv_screen_settled $((tx - 20)) $((ty - 20)) 41 41
around=$(zv_screen_hash $((tx - 20)) $((ty - 20)) 41 41) || fail "no picture of the screen"
xdotool click 1
zv_wait 20 zv_screen_differs "$around" $((tx - 20)) $((ty - 20)) 41 41 || fail "the click on the track selected nothing"
# Track > Split Track from the menu bar's keys (a menu window of the program shows).
xdotool key alt+t
zv_wait_menu 20 $pid >/dev/null || fail "the Track menu did not open"
shot track_menu
xdotool key s
log=$dir/gui/ZelvoranV4_Workspace/cmdLog.cmd
journal_has() { iconv -f UTF-16 -t UTF-8 "$log" 2>/dev/null | grep -q "^$1("; }
until_ok 20 journal_has splitTrack || { xdotool key Escape; fail "Track > Split Track did not split"; }

# The Map menu, for a look.
xdotool key alt+m
menu=$(zv_wait_menu 20 $pid) || fail "the Map menu did not open"
shot map_menu
xdotool key Escape
zv_wait 20 zv_not_shown "$menu" || fail "the Map menu stayed"

# Icon Manager from its button.
read -r ix iy < <(find_in frame icon icon_manager) && [ -n "$iy" ] || fail "no Icon Manager button"
xdotool mousemove "$ix" "$iy" click 1
manager=$(zv_wait_window 20 $pid '^Icon Manager$') || fail "the Icon Manager did not open"
shot icon_manager
xdotool key Escape
until_ok 20 zv_not_shown "$manager" || fail "the Icon Manager stayed"

# Insert Map from its button: the file dialog takes the picture's path.
read -r mx my < <(find_in frame icon insert_map) && [ -n "$my" ] || fail "no Insert Map button"
xdotool mousemove "$mx" "$my" click 1
dlg=$(zv_wait_dialog 20 $pid) || fail "no file dialog"
why=$(zv_file_dialog_type "$dlg" "$dir/town_map.png") || fail "$why"
shot file_dialog
xdotool key Return
until_ok 30 zv_not_shown "$dlg" || fail "the file dialog stayed"

# The Track Editor is now the new map's view: the track, which lies on the global map,
# is no longer drawn there, and the picture itself is (not yet calibrated, it shows as it
# is, fitted to the view): its magenta ground and its dark cross.
map_view() { shot inserted && ! find_in inserted track; }
until_ok 30 map_view || fail "the Track Editor still shows the global map"
dark_before=$(find_in editor colour 32 32 32)
picture_shown() {
  shot inserted
  [ "$(find_in inserted colour 240 0 240)" -gt 20000 ] &&
    [ "$(find_in inserted colour 32 32 32)" -gt $((dark_before + 1000)) ]
}
until_ok 30 picture_shown || fail "the Track Editor does not draw the inserted picture" \
  "(magenta: $(find_in inserted colour 240 0 240), cross: $(find_in inserted colour 32 32 32))"

# Ctrl+S writes the project file it came from: a raster-map row and the map's image grid.
touch -d '-1 min' "$dir/Walks.qjm"
cp "$dir/Walks.qjm" "$dir/before.qjm"
xdotool key ctrl+s
saved() { [ "$dir/Walks.qjm" -nt "$dir/before.qjm" ] && unzip -l "$dir/Walks.qjm" >/dev/null; }
until_ok 30 saved || fail "Ctrl+S wrote no project file"
mkdir -p "$dir/x"
unzip -q -o "$dir/Walks.qjm" -d "$dir/x" || fail "unreadable project file"
rows=$(sqlite3 "$dir/x/qjuser.poi" "SELECT count(*) FROM Map WHERE fFile = 'town_map'")
[ "$rows" = 1 ] || { sqlite3 "$dir/x/qjuser.poi" "SELECT * FROM Map"; fail "no raster-map row"; }
grid=$(find "$dir/x" -path '*imagegrid/town_map*' -type d | head -1)
[ -n "$grid" ] && [ -s "$grid/index" ] && [ -s "$grid/Gfull" ] || { unzip -l "$dir/Walks.qjm"; fail "no image grid"; }

kill -TERM $pid
zv_wait "$zv_exit_deadline" zv_gone $pid || kill -9 $pid
wait $pid 2>/dev/null; pid=""
echo ok
