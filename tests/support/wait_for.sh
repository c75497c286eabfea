# wait_for.sh: sourced by the end-to-end scripts. A script waits for the state its next
# step needs (a window, a line in the program's trace or journal, a file, the program's
# exit), polling every 0.1 s (zv_poll) by the clock, never for a fixed time; each deadline
# is multiplied by ZV_TEST_TIME_FACTOR (as the window tests' deadlines are) and only
# bounds how long a failing run takes.

# zv_tenths SECONDS: the deadline in tenths of a second, scaled.
zv_tenths() {
  awk -v s="$1" -v f="${ZV_TEST_TIME_FACTOR:-1}" 'BEGIN { f = f + 0; if (f < 1) f = 1; printf "%d", s * 10 * f }'
}

# zv_seconds SECONDS: the deadline in seconds, scaled.
zv_seconds() { awk -v t="$(zv_tenths "$1")" 'BEGIN { printf "%.1f", t / 10 }'; }

# zv_clock: sets zv_now to the time since the machine started, in milliseconds (a clock
# nobody sets, read without starting a process).
zv_clock() {
  local up s f
  read -r up _ </proc/uptime
  s=${up%.*} f=${up#*.}000
  zv_now=$((10#$s * 1000 + 10#${f:0:3}))
}

# zv_wait SECONDS COMMAND [ARG ...]: runs COMMAND every zv_poll seconds (0.1 unless the
# caller sets it) until it succeeds; false once the deadline has passed by the clock (one
# try may take long: a screenshot on a loaded machine), or at once when a helper refused
# what it was given or an X tool did not answer (zv_report), even inside a subshell.
zv_wait() {
  # Names of its own: the command may read a global of the same name.
  local i_zv_end i_zv_reports i_zv_outer=${zv_refused:-}
  zv_clock
  i_zv_end=$((zv_now + $(zv_tenths "$1") * 100))
  shift
  zv_refused=""
  i_zv_reported
  i_zv_reports=$i_zv_n
  until "$@"; do
    i_zv_reported
    [ -z "$zv_refused" ] && [ "$i_zv_n" = "$i_zv_reports" ] || return 1
    zv_clock
    [ "$zv_now" -lt "$i_zv_end" ] || { zv_refused=$i_zv_outer; return 1; }
    sleep "${zv_poll:-0.1}"
  done
  zv_refused=$i_zv_outer
}

# zv_report MESSAGE: says what went wrong in a helper on standard error and in the file
# ZV_REPORT names, when it names one (own_display.sh sets it and shows the file at the
# test's end): a caller that silenced standard error, or a subshell, cannot lose it.
zv_report() {
  echo "$1" >&2
  [ -z "${ZV_REPORT:-}" ] || echo "$1" >>"$ZV_REPORT"
  return 0
}
# i_zv_reported: sets i_zv_n to the number of lines in ZV_REPORT.
i_zv_reported() {
  local lines=()
  [ -n "${ZV_REPORT:-}" ] && [ -s "$ZV_REPORT" ] && mapfile -t lines <"$ZV_REPORT"
  i_zv_n=${#lines[@]}
}
# zv_refuse MESSAGE: a helper was given what it cannot use (an empty window id: the wait
# that should have found the window found none); reports it with the calls that led
# there, and ends the zv_wait it runs in at once.
zv_refuse() {
  zv_report "refused: $1 ($(i_zv_where))"
  zv_refused=1
  return 1
}
# The calls that led here, innermost first: "function at file:line < ...".
i_zv_where() {
  local i out=""
  for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
    case ${FUNCNAME[i]} in i_zv_* | i_spot | zv_refuse | zv_report | zv_need_window | import | xwininfo | xprop | xdotool | xdpyinfo) continue ;; esac
    out+="${out:+ < }${FUNCNAME[i]} at ${BASH_SOURCE[i + 1]##*/}:${BASH_LINENO[i]}"
  done
  echo "${out:-at ${BASH_SOURCE[-1]##*/}:${BASH_LINENO[-2]}}"
}
# zv_need_window WID: WID is a window id (decimal or 0x hex, not 0); else refused.
zv_need_window() {
  [[ ${1:-} =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] && (($1 != 0)) && return 0
  zv_refuse "no window: the window id is '${1:-}'"
}
# i_zv_need_pid PID: PID is a process id; else refused.
i_zv_need_pid() { [[ ${1:-} =~ ^[1-9][0-9]*$ ]] || zv_refuse "no process: the process id is '${1:-}'"; }
# i_zv_box X Y W H: a part of the screen (W and H above 0); else refused (ImageMagick
# takes a crop with no place as the whole screen, or cuts the screen into tiles).
i_zv_box() {
  [[ "${1:-} ${2:-}" =~ ^-?[0-9]+\ -?[0-9]+$ && ${3:-} =~ ^[1-9][0-9]*$ && ${4:-} =~ ^[1-9][0-9]*$ ]] ||
    zv_refuse "no part of the screen: '${1:-}' '${2:-}' '${3:-}' '${4:-}'"
}

# The X tools the scripts use stand behind these functions: each call is ended after 30 s
# (scaled) and reported, as a server that stopped answering or a tool that waits for the
# user would otherwise hold the test until ctest's limit. A window argument that is
# empty or 0 is refused at once (import, xwininfo and xprop given no window wait for a
# click on the screen; xdotool acts on no window), and so is a call of import, xwininfo
# or xprop that names no window, and any empty argument of xdotool but a name's pattern.
# (An unquoted empty id leaves no argument at all: quote window ids.)
zv_x_seconds=$(zv_seconds 30)
import() { i_zv_x import "$@"; }
xwininfo() { i_zv_x xwininfo "$@"; }
xprop() { i_zv_x xprop "$@"; }
xdotool() { i_zv_x xdotool "$@"; }
xdpyinfo() { i_zv_x xdpyinfo "$@"; }
i_zv_x() {
  local rc
  i_zv_x_args "$@" || return 1
  timeout -k 2 "$zv_x_seconds" "$@"
  rc=$?
  [ $rc = 124 ] || [ $rc = 137 ] && zv_report "$1 did not answer within $zv_x_seconds s ($(i_zv_where))"
  return $rc
}
# i_zv_x_args TOOL ARG...: the arguments name a window where the tool needs one.
i_zv_x_args() {
  local tool=$1 arg prev="" named="" window=""
  shift
  [ "$tool" = xdpyinfo ] && return 0
  for arg in "$@"; do
    case $tool:$prev in
      import:-window) [ "$arg" = root ] || zv_need_window "$arg" || return 1 ;;
      xwininfo:-id | xprop:-id) zv_need_window "$arg" || return 1 ;;
      xdotool:--window) [[ $arg == %* ]] || zv_need_window "$arg" || return 1 ;;
      xdotool:--name | xdotool:--class | xdotool:--classname) ;;
      xdotool:*) [ -n "$arg" ] || { zv_refuse "xdotool $*: an empty argument"; return 1; } ;;
    esac
    # The window of xdotool's window... and getwindow... commands: their first word that
    # is no option, when given (a chained command may leave it out), is never 0.
    if [ -n "$window" ] && [[ $arg != -* ]]; then
      window=""
      [[ $arg =~ ^(0x0*|0+)$ ]] && { zv_refuse "xdotool $*: window 0"; return 1; }
    fi
    case $tool:$arg in xdotool:window* | xdotool:getwindowgeometry | xdotool:getwindowname | xdotool:getwindowpid) window=1 ;; esac
    case $arg in -window | -id | -root | -name) named=1 ;; esac
    prev=$arg
  done
  [ "$tool" = xdotool ] || [ -n "$named" ] || { zv_refuse "$tool $*: no window named (it would wait for a click)"; return 1; }
}

# zv_xdo ARG ...: xdotool ARG ... ended after 10 s (scaled). Its --sync waits have no
# deadline of their own: a window that closes as xdotool waits for it to take the focus
# (a notice answered by the program itself) would keep it waiting for ever.
zv_xdo() { i_zv_x_args xdotool "$@" && timeout -k 2 "$(zv_seconds 10)" xdotool "$@"; }
# zv_focus WID [ARG ...]: gives WID the focus, waits until it has it, then runs the
# xdotool commands ARG ... (such as: key Return).
# A window that takes no focus within 10 s (scaled) is said on standard error.
zv_focus() {
  local wid=$1
  shift
  zv_need_window "$wid" || return 1
  zv_xdo windowfocus --sync "$wid" "$@" 2>/dev/null && return 0
  echo "window $wid took no focus ($(i_zv_where))" >&2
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
# there is never missed; zv_not_shown WID: it has gone (hidden or destroyed). Both are
# false for no window at all.
zv_shown() { zv_need_window "$1" && xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
zv_not_shown() { zv_need_window "$1" && ! zv_shown "$1"; }

# zv_wait_window SECONDS PID NAME: waits for a visible window of PID named NAME and prints
# its id; false, printing nothing, when none came or the program ended first.
zv_wait_window() {
  local i_zv_w=""
  [ -n "${3:-}" ] || { zv_refuse "zv_wait_window: no name to look for"; return 1; }
  zv_wait "$1" i_zv_window_or_end "$2" "$3" && [ -n "$i_zv_w" ] && echo "$i_zv_w"
}
i_zv_window_or_end() {
  i_zv_need_pid "$1" || return 1
  i_zv_w=$(zv_window "$1" "$2" --onlyvisible)
  [ -n "$i_zv_w" ] || ! kill -0 "$1" 2>/dev/null
}

# zv_windows_of_type PID TYPE: the shown top-level windows of PID whose window type
# (_NET_WM_WINDOW_TYPE_TYPE) matches TYPE (a regular expression: DIALOG, POPUP_MENU...),
# one id a line, in the display's stacking order (the newest on top: last). Windows are
# told by what they are, not by a count of the windows shown: a tip that goes as a menu
# opens leaves the count as it was.
zv_windows_of_type() {
  local w
  for w in $(xdotool search --maxdepth 2 --all --onlyvisible --pid "$1" --name '' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -qE "_NET_WM_WINDOW_TYPE_($2)(,|\$)" && echo "$w"
  done
}
# zv_menus PID: the menus PID shows (a menu of the menu bar, a submenu, a context menu).
zv_menus() { zv_windows_of_type "$1" 'DROPDOWN_MENU|POPUP_MENU'; }
# zv_dialogs PID: the dialogs PID shows (message boxes, file choosers, its own dialogs).
zv_dialogs() { zv_windows_of_type "$1" DIALOG; }
# zv_menu_shown PID [N]: PID shows at least N menus (default 1).
zv_menu_shown() { i_zv_need_pid "$1" || return 1; i_zv_ids=$(zv_menus "$1"); [ "$(grep -c . <<<"$i_zv_ids")" -ge "${2:-1}" ]; }
# zv_dialog_shown PID: PID shows a dialog.
zv_dialog_shown() { i_zv_need_pid "$1" || return 1; i_zv_ids=$(zv_dialogs "$1"); [ -n "$i_zv_ids" ]; }
# zv_wait_menu SECONDS PID [N]: waits until PID shows at least N menus (default 1) and
# prints the newest one's id; zv_wait_dialog SECONDS PID: waits until PID shows a dialog
# and prints the newest one's id. False, printing nothing, when none came in time. The
# window's closing is then waited for by its id (zv_not_shown): a search that a closing
# window cut short answers nothing.
zv_wait_menu() { local i_zv_ids=""; zv_wait "$1" zv_menu_shown "$2" "${3:-1}" && tail -1 <<<"$i_zv_ids"; }
zv_wait_dialog() { local i_zv_ids=""; zv_wait "$1" zv_dialog_shown "$2" && tail -1 <<<"$i_zv_ids"; }

# zv_exit_deadline: the seconds (scaled as every deadline) a test gives zelvoran to end
# after a close or a quit signal. The close waits while a page script call waits for its
# answer (the toolkit gives each one up to 10 s), and on a loaded machine the map view's
# start makes several in a row; the sanitizers' leak check then runs at the exit.
zv_exit_deadline=60

# zv_gone PID: true once the process ended.
zv_gone() { i_zv_need_pid "${1:-}" || return 1; ! kill -0 "$1" 2>/dev/null; }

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
  i_zv_box "$@" || return 1
  i_zv_hash < <(import -window root -crop "${3}x${4}+$1+$2" -depth 8 rgb:- 2>/dev/null)
}
# i_zv_hash: the hash of standard input, nothing for no bytes (a picture not taken).
i_zv_hash() {
  local sum
  sum=$(md5sum | cut -d' ' -f1)
  [ "$sum" != d41d8cd98f00b204e9800998ecf8427e ] && echo "$sum"
}
# zv_screen_differs HASH X Y W H: that part of the screen no longer has picture HASH
# (refused when HASH is empty: the picture before was never taken).
zv_screen_differs() {
  local h
  [ -n "$1" ] || { zv_refuse "zv_screen_differs: no picture to compare with"; return 1; }
  i_zv_box "$2" "$3" "$4" "$5" || return 1
  h=$(zv_screen_hash "$2" "$3" "$4" "$5")
  [ -n "$h" ] && [ "$h" != "$1" ]
}
# zv_screen_settled X Y W H: that part of the screen holds the same picture for 0.3 s.
zv_screen_settled() {
  local h
  i_zv_box "$@" || return 1
  h=$(zv_screen_hash "$@")
  sleep 0.3
  [ -n "$h" ] && [ "$h" = "$(zv_screen_hash "$@")" ]
}
# zv_pixel_is X Y RRGGBB: the screen's pixel at X Y has that colour.
zv_pixel_is() {
  i_zv_box "$1" "$2" 1 1 || return 1
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -qi "#$3\b"
}
# zv_window_picture WID: a hash of what window WID shows (nothing, false, when it cannot
# be taken).
zv_window_picture() {
  zv_need_window "$1" || return 1
  i_zv_hash < <(import -window "$1" -depth 8 rgb:- 2>/dev/null)
}
# zv_window_painted WID: window WID shows more than one colour (a window not painted yet
# is one flat colour) and its picture holds for 0.3 s.
zv_window_painted() {
  local before
  zv_need_window "$1" || return 1
  [ "$(import -window "$1" -depth 8 -format '%k' info:- 2>/dev/null)" -gt 1 ] 2>/dev/null || return 1
  before=$(zv_window_picture "$1") || return 1
  sleep 0.3
  [ "$(zv_window_picture "$1")" = "$before" ]
}
i_zv_picture_changed() { local now; zv_need_window "$1" && now=$(zv_window_picture "$1") && [ "$now" != "$2" ]; }
# zv_file_dialog_type WID PATH: types PATH into GTK's file dialog WID, which has the
# focus then: Ctrl+L shows its location field, which takes the path; each step waits
# until the dialog shows the change (false, with what did not come, when it does not).
# The caller presses Return.
zv_file_dialog_type() {
  local before
  zv_need_window "$1" 2>&1 || return 1
  zv_focus "$1" 2>/dev/null || { echo "the file dialog $1 took no focus"; return 1; }
  before=$(zv_window_picture "$1") || { echo "the file dialog $1 gave no picture"; return 1; }
  xdotool key ctrl+l
  zv_wait 20 i_zv_picture_changed "$1" "$before" || { echo "Ctrl+L showed no location field"; return 1; }
  before=$(zv_window_picture "$1") || { echo "the file dialog $1 gave no picture"; return 1; }
  xdotool type --delay 20 "$2"
  zv_wait 20 i_zv_picture_changed "$1" "$before" || { echo "the file dialog did not take the path"; return 1; }
}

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
zv_laid_out_at() { zv_need_window "$1" && xprop -id "$1" _NET_WM_OPAQUE_REGION 2>/dev/null | grep -q "= 0, 0, $2, $3\$"; }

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
  zv_need_window "$1" || return 1
  [ "$(zv_active_window)" = "$(($1))" ] || return 1
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$(zv_frame_of "$focus")" = "$(zv_frame_of "$1")" ]
}
# zv_frame_of WID: the child of the root that holds WID (its frame; WID itself when no
# manager framed it), decimal.
zv_frame_of() {
  local w parent root
  zv_need_window "$1" || return 1
  w=$(($1))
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
