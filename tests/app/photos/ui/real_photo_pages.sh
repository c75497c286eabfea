#!/usr/bin/env bash
# End to end: the real zelvoran adds four generated photos from a played journal (two
# camera models, landscape and portrait, one with a position) and shows them on its
# "Photo List" page; the "Photo View" page shows the first photo; the menu opens
# "Shifting photo/media time...", where 90 minutes typed and OK journal shiftPhotoTime
# and exiftool reads the new times; zvtool plays that journal over the photos as they
# were made and gives the same times.  With ZV_SCREENSHOTS set the screen is saved at
# each page and at the dialog.  Needs an X display (own_display.sh gives one).
set -u
exe=$1; zvtool=$2
dir=$(mktemp -d)
pid=""
# (An empty pid kills nothing: kill 0 would kill every process of ctest's group.)
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
export TZ=UTC LANG=C.UTF-8
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
fail() { echo "FAIL: $*"; cat "$dir/out.log" 2>/dev/null | tail -20; exit 1; }
. "$(dirname "$0")/../../../support/wait_for.sh"
# shot NAME WID: a picture of the screen when ZV_SCREENSHOTS names a folder, once window
# WID has painted (more than one colour) and holds still; taken anyway after the deadline.
shot() {
  [ -n "${ZV_SCREENSHOTS:-}" ] || return 0
  zv_wait 20 zv_window_painted "$2" || echo "shot $1: window $2 still unpainted"
  import -window root "$ZV_SCREENSHOTS/$1.png"
}
journal() { python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + "".join(l + "\r\r\n" for l in sys.argv[1:]).encode("utf-16-le"))' "$@"; }
wait_window() { zv_wait_window 30 $pid "$1"; } # title
journal_has() { [ "$(zv_journal_count "$dir/home" "$1")" -gt 0 ]; }
time_is() { [ "$(time_of "$1")" = "$2" ]; }
time_of() { exiftool -s -s -s -DateTimeOriginal "$1"; }

photos=$dir/photos; mkdir -p "$photos" "$dir/pristine" "$dir/home"
mk() { # name time w h tags...
  local name=$1 when=$2 w=$3 h=$4; shift 4
  convert -size "${w}x${h}" gradient:red-blue -quality 90 "$photos/$name" || fail "convert"
  exiftool -q -overwrite_original "-DateTimeOriginal=$when" "$@" "$photos/$name" || fail "exiftool"
}
mk a.jpg "2009:06:01 10:00:00" 640 480 -Make=Acme -Model=Alpha
mk b.jpg "2009:06:01 11:00:00" 480 640 -Make=Bolt -Model=Beta
mk c.jpg "2009:06:01 12:00:00" 640 480 -Make=Acme -Model=Alpha -GPSLatitudeRef=N -GPSLatitude=48.5 -GPSLongitudeRef=E -GPSLongitude=2.25
mk d.jpg "2009:06:01 13:00:00" 640 480 -Make=Bolt -Model=Beta
cp "$photos"/*.jpg "$dir/pristine/"
list="\"$photos/a.jpg\" , \"$photos/b.jpg\" , \"$photos/c.jpg\" , \"$photos/d.jpg\""
journal "addPhotoFromFiles( { \"fileNameList\" :  [ $list ]  } );" > "$dir/add.cmd"

. "$(dirname "$0")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$dir/home"
ZELVORAN_HOME=$dir/home "$exe" "-play:$dir/add.cmd" > "$dir/out.log" 2>&1 &
pid=$!
main=$(wait_window 'Vornix GPS Zelvoran RA Vurazuz O5') || fail "main window did not appear"
zv_wait 60 journal_has '^addPhotoFromFiles\(' || fail "the photos were not added"
shot real_photo_list "$main"

# The "Photo View" tab: the third of the right tabs, where the screen shows it (the shot
# is only looked at; a font so large that the tab lies behind the strip's scroll buttons
# gets no shot).
zv_xdo windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
import -window root "$dir/tabs.png"
if read -r vx vy < <(/usr/bin/python3 "$(dirname "$0")/../../../support/screen_find.py" "$dir/tabs.png" tab 2 3); then
  xdotool mousemove "$vx" "$vy" click 1
  shot real_photo_view "$main"
fi

# Photo/Media > Shift Photo/Media Time...: 90 minutes, OK.
xdotool key --window "$main" alt+p
zv_wait_menu 10 $pid >/dev/null || fail "alt+p opened no menu"
xdotool key s
dlg=$(wait_window 'Shifting photo/media time...') || fail "shift dialog did not appear"
shot real_shift_dialog "$dlg"
zv_focus "$dlg" || fail "the shift dialog took no focus"
xdotool key Tab Tab Tab ctrl+a
xdotool type --delay 50 90
xdotool key Return
zv_wait 30 journal_has '^shiftPhotoTime\(' || fail "no shiftPhotoTime journalled"
zv_wait 30 time_is "$photos/d.jpg" "2009:06:01 14:30:00"
kill -TERM $pid
zv_wait "$zv_exit_deadline" zv_gone $pid || fail "zelvoran did not end on SIGTERM"
pid=""
cmds=$(iconv -f UTF-16 -t UTF-8 "$dir/home/ZelvoranV4_Workspace/cmdLog.cmd")
echo "$cmds" | grep -q '^shiftPhotoTime(.*"+:0:0:90:0"' || { echo "$cmds"; fail "no shiftPhotoTime line of 90 minutes"; }
[ "$(time_of "$photos/a.jpg")" = "2009:06:01 11:30:00" ] || fail "a.jpg: $(time_of "$photos/a.jpg")"
[ "$(time_of "$photos/d.jpg")" = "2009:06:01 14:30:00" ] || fail "d.jpg: $(time_of "$photos/d.jpg")"

# zvtool plays the journal over the photos as they were made: the same times.
mkdir -p "$dir/gui" "$dir/replay"
mv "$photos"/*.jpg "$dir/gui/"
cp "$dir/pristine"/*.jpg "$photos/"
ZELVORAN_HOME=$dir/replay "$zvtool" play "$dir/home/ZelvoranV4_Workspace/cmdLog.cmd" > "$dir/replay.log" 2>&1 \
  || { cat "$dir/replay.log"; fail "zvtool play"; }
for n in a b c d; do
  [ "$(time_of "$photos/$n.jpg")" = "$(time_of "$dir/gui/$n.jpg")" ] || fail "$n.jpg replayed differs"
done
echo ok
