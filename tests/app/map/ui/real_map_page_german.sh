#!/usr/bin/env bash
# End to end in the real zelvoran (WebKitGTK) with the display language German
# (DisplayLanguage 1031): the map page takes the German table, so its bar and a
# placemark's balloon are German (found in the accessibility tree). Screenshots go to
# SHOT_DIR when it is given. Needs an X display of its own.
# Usage: real_map_page_german.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
ZV_OPTIONS="DisplayLanguage=1031" RELOAD_TEXT="Neu laden"
. "$(dirname "$0")/map_page_a11y.sh"
ok=1
fail() { echo "FAIL: $1"; ok=0; }
shot real_map_page_german_opened
iconv -f UTF-16LE -t UTF-8 "$(page_files | head -1)" | grep -q 'web/js/gmap/stbl/German\.js' ||
  fail "the page does not load the German table"
for b in "Diashow" "Ortsmarke hinzufügen" "Vergrößern"; do
  a11y_wait "push button" "$b" 5 >/dev/null || fail "the page's button '$b' is not there"
done
a11y_tree | grep -qE '^push button\|(Reload|Slide show|Add placemark)\|' && fail "English buttons on the German page"
why=$(open_balloon Bearbeiten) || fail "$why"
shot real_map_page_german_balloon
stop_zelvoran || fail "zelvoran did not end cleanly ($(tail -5 "$home/out.log"))"
[ $ok -eq 1 ] && echo ok
[ $ok -eq 1 ]
