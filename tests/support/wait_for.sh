# wait_for.sh: sourced by the end-to-end scripts. A script waits for the state its next
# step needs (a window, a line in the program's trace or journal, a file, the program's
# exit), polling every 0.1 s, never for a fixed time; each deadline is multiplied by
# ZV_TEST_TIME_FACTOR (as the window tests' deadlines are) and only bounds how long a
# failing run takes.

# zv_tenths SECONDS: the deadline in tenths of a second, scaled.
zv_tenths() {
  awk -v s="$1" -v f="${ZV_TEST_TIME_FACTOR:-1}" 'BEGIN { f = f + 0; if (f < 1) f = 1; printf "%d", s * 10 * f }'
}

# zv_seconds SECONDS: the deadline in seconds, scaled.
zv_seconds() { awk -v t="$(zv_tenths "$1")" 'BEGIN { printf "%.1f", t / 10 }'; }

# zv_xdo ARG ...: xdotool ARG ... ended after 10 s (scaled). Its --sync waits have no
# deadline of their own: a window that closes as xdotool waits for it to take the focus
# (a notice answered by the program itself) would keep it waiting for ever.
zv_xdo() { timeout -k 2 "$(zv_seconds 10)" xdotool "$@"; }
# zv_focus WID [ARG ...]: gives WID the focus, waits until it has it, then runs the
# xdotool commands ARG ... (such as: key Return).
zv_focus() {
  local wid=$1
  shift
  zv_xdo windowfocus --sync "$wid" "$@"
}

# zv_wait SECONDS COMMAND [ARG ...]: runs COMMAND until it succeeds; false when the
# deadline passed first.
zv_wait() {
  # Names of its own: the command may read a global n or i.
  local i_zv_n i_zv_i
  i_zv_n=$(zv_tenths "$1")
  shift
  for ((i_zv_i = 0; i_zv_i <= i_zv_n; i_zv_i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# zv_window PID NAME [--onlyvisible]: the first window of PID whose name matches NAME
# (a regular expression), empty when none. A window that goes while xdotool walks the
# tree ends its search with an X error (BadWindow) and no answer, so a window found once
# is looked up again by a wait (zv_wait_window), never by a single search.
zv_window() {
  xdotool search --all --pid "$1" ${3:-} --name "$2" 2>/dev/null | head -1
}
zv_has_window() { [ -n "$(zv_window "$@")" ]; }
zv_has_visible_window() { [ -n "$(zv_window "$1" "$2" --onlyvisible)" ]; }

# zv_shown WID: the window WID is shown. Asked of the window itself, so a window that is
# there is never missed; zv_not_shown WID: it has gone (hidden or destroyed).
zv_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
zv_not_shown() { ! zv_shown "$1"; }

# zv_wait_window SECONDS PID NAME: waits for a visible window of PID named NAME and prints
# its id (empty when none came, or the program ended first).
zv_wait_window() {
  local n i w
  n=$(zv_tenths "$1")
  for ((i = 0; i <= n; i++)); do
    w=$(zv_window "$2" "$3" --onlyvisible)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# zv_gone PID: true once the process ended.
zv_gone() { ! kill -0 "$1" 2>/dev/null; }

# zv_trace_has HOME PATTERN: the program's debug trace in HOME holds a line matching
# PATTERN (grep -E).
zv_trace_has() {
  iconv -f UTF-16 -t UTF-8 "$1/state/debug.log" 2>/dev/null | tr -d '\r' | grep -qE "$2"
}

# zv_started HOME: the program's start-up ran to its end (its trace says so).
zv_started() { zv_trace_has "$1" '^>>return CRovinaApp::InitInstance'; }

# zv_journal_count HOME PATTERN: how many lines of the workspace journal match PATTERN.
zv_journal_count() {
  iconv -f UTF-16 -t UTF-8 "$1/ZelvoranV4_Workspace/cmdLog.cmd" 2>/dev/null | tr -d '\r' | grep -cE "$2"
}

# zv_screen_hash X Y W H: a hash of that part of the screen (empty when it cannot be read).
zv_screen_hash() {
  import -window root -crop "${3}x${4}+$1+$2" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
# zv_screen_differs HASH X Y W H: that part of the screen no longer has picture HASH.
zv_screen_differs() {
  local h
  h=$(zv_screen_hash "$2" "$3" "$4" "$5")
  [ -n "$h" ] && [ "$h" != "$1" ]
}
# zv_screen_settled X Y W H: that part of the screen holds the same picture for 0.3 s.
zv_screen_settled() {
  local h
  h=$(zv_screen_hash "$@")
  sleep 0.3
  [ -n "$h" ] && [ "$h" = "$(zv_screen_hash "$@")" ]
}
# zv_pixel_is X Y RRGGBB: the screen's pixel at X Y has that colour.
zv_pixel_is() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -qi "#$3\b"
}
# zv_window_picture WID: a hash of what window WID shows.
zv_window_picture() { import -window "$1" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# zv_window_painted WID: window WID shows more than one colour (a window not painted yet
# is one flat colour) and its picture holds for 0.3 s.
zv_window_painted() {
  local before
  [ "$(import -window "$1" -depth 8 -format '%k' info:- 2>/dev/null)" -gt 1 ] 2>/dev/null || return 1
  before=$(zv_window_picture "$1")
  sleep 0.3
  [ "$(zv_window_picture "$1")" = "$before" ]
}
i_zv_picture_changed() { [ "$(zv_window_picture "$1")" != "$2" ]; }
# zv_file_dialog_type WID PATH: types PATH into GTK's file dialog WID, which has the
# focus then: Ctrl+L shows its location field, which takes the path; each step waits
# until the dialog shows the change (false, with what did not come, when it does not).
# The caller presses Return.
zv_file_dialog_type() {
  local before
  zv_focus "$1" 2>/dev/null
  before=$(zv_window_picture "$1")
  xdotool key ctrl+l
  zv_wait 20 i_zv_picture_changed "$1" "$before" || { echo "Ctrl+L showed no location field"; return 1; }
  before=$(zv_window_picture "$1")
  xdotool type --delay 20 "$2"
  zv_wait 20 i_zv_picture_changed "$1" "$before" || { echo "the file dialog did not take the path"; return 1; }
}

# zv_shown_windows: how many top-level windows the display shows (menus and tips too);
# on a display of its own they are all the program's.
zv_shown_windows() {
  local w n=0
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' && n=$((n + 1))
  done
  echo $n
}
zv_shown_windows_above() { [ "$(zv_shown_windows)" -gt "$1" ]; }
zv_shown_windows_at_most() { [ "$(zv_shown_windows)" -le "$1" ]; }

# zv_mark FILE: a mark in time; every file written after zv_mark returns is newer than
# FILE (find -newer), even where file times are coarse: it waits until a file touched
# now is newer than the mark.
zv_mark() {
  touch "$1"
  zv_wait 5 i_zv_clock_past "$1"
  rm -f "$1.later"
}
i_zv_clock_past() { touch "$1.later"; [ -n "$(find "$1.later" -newer "$1")" ]; }

# zv_laid_out_at WID W H: GTK has laid the window out at W x H (its opaque region follows
# every allocation). The server knows a new size well before the program has taken it.
zv_laid_out_at() { xprop -id "$1" _NET_WM_OPAQUE_REGION 2>/dev/null | grep -q "= 0, 0, $2, $3\$"; }

# Under a window manager (own_display.sh --window-manager), which puts each top-level
# window into a frame of its own:
# zv_active_window: the window the manager has made active (decimal), empty when none.
zv_active_window() {
  local w
  w=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '/window id/ {print $NF}')
  [ -n "$w" ] && [ "$((w))" != 0 ] && echo $((w))
}
# zv_has_focus WID: WID is the active window and the keyboard's focus is in it.
zv_has_focus() {
  local focus
  [ "$(zv_active_window)" = "$(($1))" ] || return 1
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$(zv_frame_of "$focus")" = "$(zv_frame_of "$1")" ]
}
# zv_frame_of WID: the child of the root that holds WID (its frame; WID itself when no
# manager framed it), decimal.
zv_frame_of() {
  local w=$(($1)) parent root
  root=$(xwininfo -root 2>/dev/null | awk '/Window id:/ {print $4; exit}')
  while [ -n "$root" ]; do
    parent=$(xwininfo -tree -id "$w" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [ -n "$parent" ] || return 1
    [ "$((parent))" = "$((root))" ] && { echo "$w"; return 0; }
    w=$((parent))
  done
  return 1
}
# zv_stacking: the shown children of the root that lie on the screen, topmost first
# (decimal; xwininfo lists them top down; the manager's own window lies off the screen).
zv_stacking() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
      /Width:/ {w = $2} /Height:/ {h = $2} /IsViewable/ {v = 1} END {exit !(v && x + w > 0 && y + h > 0)}' &&
      echo $((w))
  done
}
# zv_on_top WID: WID's frame is the topmost shown window of the display.
zv_on_top() {
  local frame
  frame=$(zv_frame_of "$1") || return 1
  [ "$(zv_stacking | head -1)" = "$frame" ]
}
# zv_above A B: window A is stacked above window B.
zv_above() {
  local fa fb w
  fa=$(zv_frame_of "$1") && fb=$(zv_frame_of "$2") || return 1
  for w in $(zv_stacking); do
    [ "$w" = "$fa" ] && return 0
    [ "$w" = "$fb" ] && return 1
  done
  return 1
}
