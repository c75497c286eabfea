# a11y_helpers.sh: sourced by the real program's window runs that find what they click
# in zelvoran's accessibility tree (AT-SPI) and on the screen, never at fixed places:
# fonts and window sizes differ from machine to machine. Needs wait_for.sh sourced, an
# accessibility bus (the run's own D-Bus session), $pid (zelvoran) and $home (a folder
# for the screenshots it takes). Defines a11y_tree, a11y_poll, a11y_wait, a11y_wait_gone,
# a11y_box, click_at, page_tab, editor_tab; deadlines scale with ZV_TEST_TIME_FACTOR and
# go by the clock (zv_wait), as one walk of the tree can take a second or more; walks
# are 0.3 s apart, as each one is many calls that the program's window thread answers.
a11y_py="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/a11y_tree.py"  # (a run may change folder)
find_py=${a11y_py%/*}/../../../support/screen_find.py

# The accessibility tree of zelvoran: "role|name|showing|x,y,w,h" a line (nothing when
# the walk does not end within 60 s, scaled: a program that stopped answering).
a11y_tree() { timeout -k 2 "$(zv_seconds 60)" /usr/bin/python3 "$a11y_py" zelvoran 2>/dev/null; }
# Runs COMMAND until it prints something (printed then), for up to $1 seconds (scaled);
# false at the deadline or once zelvoran has ended.
a11y_poll() {
  local secs=$1 i_out="" zv_poll=0.3
  shift
  zv_wait "$secs" i_printed_or_ended "$@" && [ -n "$i_out" ] && echo "$i_out"
}
i_printed_or_ended() {
  i_out=$("$@") && [ -n "$i_out" ] && return 0
  i_out=""
  ! kill -0 $pid 2>/dev/null
}
i_find() { timeout -k 2 "$(zv_seconds 60)" /usr/bin/python3 "$a11y_py" zelvoran --find "$1" "$2" 2>/dev/null; }
# Waits up to $3 seconds (default 30) for a showing node of role $1 named $2; prints
# its centre "x y".
a11y_wait() { a11y_poll "${3:-30}" i_find "$1" "$2"; }
# a11y_until SECONDS COMMAND...: zv_wait for a COMMAND that walks the tree.
a11y_until() { local zv_poll=0.3; zv_wait "$@"; }
# Waits until no showing node of role $1 named $2 is left (deadline $3, default 30 s).
a11y_wait_gone() { a11y_until "${3:-30}" i_none_found "$1" "$2"; }
i_none_found() {
  i_find "$1" "$2" >/dev/null
  [ $? = 1 ] # (not a walk that did not end)
}
# The node's box "x,y,w,h" (first showing match) or nothing.
a11y_box() { a11y_tree | awk -F'|' -v r="$1" -v n="$2" '$1 == r && $2 == n && $3 == 1 { print $4; exit }'; }
# click_at X Y [BUTTON]: a click there; move_to X Y: the pointer there. A spot that is
# not two numbers (a search that found nothing) is refused, saying where it came from.
click_at() { i_spot "$@" && xdotool mousemove "$1" "$2" click "${3:-1}"; }
move_to() { i_spot "$@" && xdotool mousemove "$1" "$2"; }
i_spot() {
  [[ "${1:-}" =~ ^-?[0-9]+$ && "${2:-}" =~ ^-?[0-9]+$ ]] || { zv_refuse "no spot to point at ('${1:-}' '${2:-}')"; return 1; }
}
# The left pane's tab strip and the pane below it, "x y w h pane_height": the strip is
# the panel right above the map page's document (its nodes stay "showing" to AT-SPI
# while the other tab is shown), as wide as the pane.
i_tab_strip() {
  a11y_tree | awk -F'|' '
    $3 == 1 && $1 == "document web" && !doc { doc = $4 }
    $3 == 1 && $1 == "panel" { panels[n++] = $4 }
    END {
      if (!doc) exit 1
      split(doc, d, ",")
      for (i = 0; i < n; i++) {
        split(panels[i], p, ",")
        gap = d[2] - (p[2] + p[4])
        if (p[4] > 0 && p[4] < 80 && gap >= 0 && gap <= 8 && p[1] <= d[1] && p[1] + p[3] >= d[1] + d[3]) {
          print p[1], p[2], p[3], p[4], d[2] + d[4] - p[2] - p[4]; exit
        }
      }
      exit 1
    }'
}
# A click on tab $1 of the left pane (1: Google Map, 2: Track Editor), found on the
# screen by screen_find.py from the strip's place (the search starts a strip's height
# above it, as the finder needs the rows over the tabs' top edge); true once the pane
# below it is drawn anew, within $2 seconds (default 30; scaled, by the clock: each look
# is a screenshot). A caller that clicks again while the pane does not change (a click
# before the frame takes input is lost) gives a short one.
i_tab() {
  local sx sy sw sh ph xy before
  # (A strip or pane not laid out yet is none: its picture would be refused, ending the
  # wait this runs in.)
  read -r sx sy sw sh ph < <(i_tab_strip) && [ "${sw:-0}" -gt 0 ] && [ "${ph:-0}" -gt 0 ] || return 1
  import -window root -depth 8 "$home/tabs.png" || return 1
  xy=$(/usr/bin/python3 "$find_py" "$home/tabs.png" --at "$sx" $((sy > sh ? sy - sh : 0)) tab 1 "$1") && [ -n "$xy" ] || return 1
  before=$(zv_screen_hash "$sx" $((sy + sh)) "$sw" "$ph") || return 1
  click_at $xy || return 1
  zv_wait "${2:-30}" zv_screen_differs "$before" "$sx" $((sy + sh)) "$sw" "$ph"
}
page_tab() { i_tab 1 "$@"; }
editor_tab() { i_tab 2 "$@"; }
