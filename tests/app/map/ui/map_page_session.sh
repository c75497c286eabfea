# map_page_session.sh: sourced by the real map page runs.  Makes a fresh home with the
# logger fixture's project packed as trip.qjm (tiles off: a loopback address nobody
# serves), starts zelvoran on it and waits for the map page to be written and drawn.
# Needs: exe zvtool dump shots set; defines home, pid, page, shot, journal,
# journal_text, wait_page_after.
export TZ=UTC LANG=C.UTF-8 WEBKIT_DISABLE_COMPOSITING_MODE=1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export ZELVORAN_HOME=$home
. "$(dirname "${BASH_SOURCE[0]}")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$home"
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png"; }
. "$(dirname "${BASH_SOURCE[0]}")/../../../support/wait_for.sh"
# More lines than $2 in the workspace journal start with command $1.
journalled() { [ "$(zv_journal_count "$home" "^$1\\(")" -gt "$2" ]; }
journal() {
  printf '%s\r\r\n' "$1" | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$2"
}
# The program's journal so far, UTF-8 without CR.
journal_text() { iconv -f UTF-16 -t UTF-8 "$home/ZelvoranV4_Workspace/cmdLog.cmd" 2>/dev/null | tr -d '\r'; }
# The first map page file written after the file $1 (waits up to 40 s); empty if none.
page_after() { p=$(find "$home" -name 'GoogleMapTempFile*.htm' -newer "$1" | head -1); [ -n "$p" ] || ! kill -0 $pid 2>/dev/null; }
wait_page_after() {
  local p=""
  zv_wait 40 page_after "$1"
  echo "$p"
}
"$zvtool" import "$dump" --project Trip >"$home/import.log" 2>&1 || { cat "$home/import.log"; exit 1; }
"$zvtool" options set MapTileURL 'http://127.0.0.1:9/{z}/{x}/{y}.png' >/dev/null || exit 1
journal "exportProject( { \"exportFileName\" : \"$home/trip.qjm\", \"projectName\" : \"Trip\" } );" "$home/e.cmd"
"$zvtool" play "$home/e.cmd" >"$home/e.log" 2>&1 && [ -s "$home/trip.qjm" ] || { cat "$home/e.log"; exit 1; }
journal "openProject( { \"projectFileName\" : \"$home/trip.qjm\" } );" "$home/j.cmd"

"$exe" "-play:$home/j.cmd" >"$home/out.log" 2>&1 &
pid=$!
# The page is written when the project opens; give WebKit time to draw it.
page=$(wait_page_after "$home/trip.qjm")
[ -n "$page" ] || { echo "no map page written"; cat "$home/out.log"; kill -9 $pid 2>/dev/null; exit 1; }
sleep 8
