#!/usr/bin/env bash
# End to end under a window manager (openbox: own_display.sh --window-manager): the
# question about the unsaved work of a killed run.  zelvoran opens trip.qjm and the work
# goes unsaved: RECOVER inserts a picture as a raster map (the Insert Map button and its
# file dialog), DISCARD splits a track (a replayed journal).  Once the work is in the
# working copy, kill -9.  The next start shows its main window and the question above
# it as its modal child, the manager's active window with the keyboard's focus (the
# root's stacking order, WM_TRANSIENT_FOR, _NET_ACTIVE_WINDOW, the focus).  RECOVER (Return: the default button) brings the work
# back: the Track Editor draws the inserted picture as it did when it was inserted (as
# an open draws a saved one), and Ctrl+S writes the picture's tiles into the project
# file.
# DISCARD (Tab, space) opens trip as it was last saved: its title, its tracks without
# the split, the Track Editor drawing them, the openProject journalled.
# Usage: recovery_under_wm.sh ZELVORAN ZVTOOL DUMP RECOVER|DISCARD [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 mode=$4 shots=${5:-}
. "$(dirname "$0")/fresh_home.sh"
. "$(dirname "$0")/waits.sh"
. "$(dirname "$0")/project_fixture.sh"
[ "${ZV_WINDOW_MANAGER:-}" = openbox ] || fail "no window manager: run under own_display.sh --window-manager"
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$home"' EXIT

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
# shot NAME: the screen's bytes in NAME.rgb (a PNG of it in SHOT_DIR when given).
shot() {
  import -window root -depth 8 "rgb:$home/$1.rgb" 2>/dev/null || return 1
  [ -z "$shots" ] || convert -size "${screen_w}x$screen_h" -depth 8 "rgb:$home/$1.rgb" "$shots/recovery_${mode}_$1.png"
}
# client_origin WID: cx and cy, where the window's client area starts on the screen.
client_origin() {
  read -r cx cy < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    END {print x, y}')
}
# find_in SHOT WHAT...: screen_find.py on a screenshot, from the main window's place (the
# manager may still move a window just shown).
find_in() { client_origin "$main" && /usr/bin/python3 "$(dirname "$0")/../../support/screen_find.py" "$home/$1.rgb" --at "$cx" "$cy" "${@:2}"; }
# until_ok SECONDS CMD...: runs CMD until it succeeds (zv_wait: by the clock, as a run
# may take a screenshot and read it); false after the scaled deadline or once the program
# ended.
until_ok() {
  local secs=$1
  shift
  zv_wait "$secs" i_ok_or_ended "$@" && kill -0 $pid 2>/dev/null
}
i_ok_or_ended() { "$@" 2>/dev/null || ! kill -0 $pid 2>/dev/null; }
# The main window, once the start-up is over; sets main.
main_window() {
  wait_window $pid "^$1 - $app_title\$" 60 || fail "no main window titled $1"
  main=$wid
  zv_wait 60 zv_started "$home" || fail "the start-up did not end"
}
# A click on the Track Editor tab (the second of the left tabs, found on the screen);
# true once the pane draws what the check ($@) looks for in a screenshot.
editor_shows() {
  local tx ty
  shot tabs && read -r tx ty < <(find_in tabs tab 1 2) && [ -n "$ty" ] || return 1
  xdotool mousemove "$tx" "$ty" click 1
  shot editor && "$@"
}
# The picture: its magenta ground and its dark cross (their pixels in magenta and dark).
picture_drawn() { read -r magenta dark < <(find_in editor colour 240 0 240 32 32 32) && [ "${magenta:-0}" -gt 20000 ] && [ "${dark:-0}" -gt 3000 ]; }
tracks_drawn() { find_in editor track >/dev/null; }

# The run whose work goes unsaved.
if [ "$mode" = RECOVER ]; then
  convert -size 640x480 xc:'#f000f0' -stroke '#202020' -strokewidth 9 -draw "line 0,0 639,479" \
    -draw "line 639,0 0,479" "$home/town_map.png" || fail "map picture"
  "$exe" "$home/trip.qjm" >"$home/out.log" 2>&1 &
  pid=$!
  main_window trip
  button_shown() { shot frame && read -r bx by < <(find_in frame icon insert_map) && [ -n "$by" ]; }
  until_ok 30 button_shown || fail "no Insert Map button on the screen"
  xdotool mousemove "$bx" "$by" click 1
  dlg=$(zv_wait_dialog 30 $pid) || fail "no file dialog"
  why=$(zv_file_dialog_type "$dlg" "$home/town_map.png") || fail "$why"
  xdotool key Return
  wait_window $pid "^trip\\* - $app_title\$" 60 || fail "the inserted map did not mark the project modified"
  until_ok 30 editor_shows picture_drawn || fail "the Track Editor does not draw the inserted picture"
  inserted=$magenta
  unsaved_copy || fail "no unsaved note in the working copy"
  work_kept() { [ "$(sqlite3 -batch "$copy/qjuser.poi" "SELECT count(*) FROM Map WHERE fFile = 'town_map'" 2>/dev/null)" = 1 ]; }
else
  split_journal "$home/split.cmd"
  "$exe" "-play:$home/split.cmd" >"$home/out.log" 2>&1 &
  pid=$!
  wait_window $pid "^trip\\* - $app_title\$" 60 || fail "the split did not mark the project modified"
  unsaved_copy || fail "no unsaved note in the working copy"
  work_kept() { [ "$(tracks "$copy/qjuser.poi")" = $((n + 1)) ]; }
fi
until_ok 30 work_kept || { shot unsaved; fail "the work never reached the working copy $copy"; }
kill -9 $pid
wait $pid 2>/dev/null

# The next start: the question, above the main window, active, with the focus.
"$exe" >"$home/out2.log" 2>&1 &
pid=$!
wait_window $pid " - $app_title\$" 60 || fail "no main window at the next start"
main=$wid
wait_window $pid "^$app_title\$" 60 || fail "no question about the unsaved work"
question=$wid
# The manager keeps a dialog above the window it is the modal child of.
owner=$(xprop -id "$question" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ {print $NF}')
[ -n "$owner" ] && [ "$((owner))" = "$((main))" ] ||
  fail "the question is not the main window's child (its WM_TRANSIENT_FOR: ${owner:-none}, main $main)"
xprop -id "$question" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MODAL || fail "the question is not modal"
question_in_front() { zv_shown "$main" && zv_above "$question" "$main" && zv_on_top "$question" && zv_has_focus "$question"; }
until_ok 20 question_in_front || {
  shot question
  fail "the question is not in front (stacking, top first: $(zv_stacking | tr '\n' ' '); question $(zv_frame_of "$question"), main $(zv_frame_of "$main"); active $(zv_active_window))"
}
shot question
if [ "$mode" = RECOVER ]; then
  xdotool key Return
else
  xdotool key Tab space
fi

if [ "$mode" = RECOVER ]; then
  main_window 'trip\*'
  until_ok 30 editor_shows picture_drawn || fail "the Track Editor does not draw the inserted picture" \
    "(magenta: $magenta, cross: $dark)"
  [ "$magenta" = "$inserted" ] || fail "the recovered picture ($magenta magenta pixels) differs from the inserted one ($inserted)"
  # A copy with trip.qjm's own time: only a write after it makes trip.qjm newer (a copy
  # dated a minute back was older than a trip.qjm made less than a minute ago).
  cp -p "$home/trip.qjm" "$home/before.qjm"
  zv_focus "$main" key ctrl+s
  wait_window $pid "^trip - $app_title\$" 60 || fail "Ctrl+S did not save the recovered project"
  written() { [ "$home/trip.qjm" -nt "$home/before.qjm" ]; }
  until_ok 30 written || fail "Ctrl+S did not write trip.qjm"
  unzip -l "$home/trip.qjm" | grep -q 'imagegrid/town_map/Gfull$' || fail "the picture's tiles are not in the saved file"
else
  main_window trip
  [ -z "$(find "$home/data/ActiveProject" -name qjuser.unsaved)" ] || fail "the discarded work is still kept"
  now=$(dirname "$(find "$home/data/ActiveProject" -name qjuser.poi | head -1)")
  [ "$(tracks "$now/qjuser.poi")" = "$n" ] || fail "the open project is not trip as saved: $(tracks "$now/qjuser.poi") tracks"
  until_ok 30 editor_shows tracks_drawn || fail "the Track Editor does not draw the tracks"
  journal_text | grep -q "^openProject( { \"projectFileName\" : \"$home/trip.qjm\" } );" ||
    fail "the saved project's open was not journalled"
fi
kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || fail "no exit after SIGTERM"
pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc"
for f in "$home"/out*.log; do clean_output "$f" || fail "a sanitizer report in $f"; done
echo ok
