#!/usr/bin/env bash
# End to end: the real zelvoran, five JPEGs added by a replayed journal, the photo
# service stand-in on loopback (the program's own key and secret, addresses set with
# zvtool) and a stand-in browser that reads the code off the authorisation page.
# Flickr: the menu opens the sign-in dialog, "Authorize..." -> "Continue" (the typed
# code) -> "Complete"; the wizard uploads five copies of 1280 pixels; saved, the project
# holds a "flickrID" and "flickrSrc" per photo and the options list the account, its
# token only in the secret file.  locr: an empty field shows 411, a wrong
# password "INVALID ACCOUNT" with the dialog staying; then the wizard uploads five and
# says "Complete".  No token, token secret, password or signature in the options,
# debug.log or the journal; the originals unchanged; no upload folder left.  Screenshots
# go to SHOT_DIR when given.  Needs an X display (xdotool).
# ZV_UPLOAD_SERVICES names the services run ("flickr", "locr"; both when unset): ctest
# runs each in a test of its own.
# Usage: play_uploads.sh ZELVORAN ZVTOOL STANDIN [SHOT_DIR]
set -u
exe=$1 zvtool=$2 standin=$3 shots=${4:-}
services=${ZV_UPLOAD_SERVICES:-flickr locr}
runs() { case " $services " in *" $1 "*) return 0 ;; esac; return 1; }
# What a run that timed out had reached.
stage() { echo "-- $(date +%T) $*"; }
if [ -z "${ZV_OWN_DISPLAY:-}" ]; then
  ZV_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
# A keyboard with ä and ö on AltGr: xdotool types a key the keymap lacks by rebinding a
# spare key for a moment, and a busy program can read that key after the rebinding was
# undone (a password typed wrong).
timeout -k 2 30 setxkbmap -layout us -variant altgr-intl || echo "note: setxkbmap failed"
home=$(mktemp -d)
zpid="" spid=""
# (An empty pid kills nothing: kill 0 would kill every process of ctest's group.)
trap 'for p in $zpid $spid; do kill "$p" 2>/dev/null; done; [ -n "${ZV_KEEP:-}" ] || rm -rf "$home"' EXIT
export ZELVORAN_HOME=$home/zv TZ=UTC LANG=C.UTF-8 TMPDIR=$home/tmp PATH=$home/bin:$PATH
mkdir -p "$ZELVORAN_HOME" "$TMPDIR" "$home/bin" "$home/photos" "$home/received"
. "$(dirname "$0")/../../../support/startup_wizard_off.sh"; zv_startup_wizard_off "$ZELVORAN_HOME"
fail=0
# ZV_STOP_AT_FAIL=1 stops at the first failure and keeps the folder (ZV_KEEP=1 keeps it always).
bad() { echo "FAIL: $*"; fail=1; [ -n "${ZV_STOP_AT_FAIL:-}" ] && { echo "kept: $home"; ZV_KEEP=1; exit 1; }; }
# A picture when SHOT_DIR is given, once the screen holds still (the windows painted).
shot() {
  [ -n "$shots" ] || return 0
  zv_wait 10 zv_screen_settled 0 0 4096 4096
  import -window root "$shots/e2e_upload_$1.png"
  return 0
}
. "$(dirname "$0")/../../../support/wait_for.sh"

# A browser that records each address and reads the code off the authorisation page.
cat >"$home/bin/xdg-open" <<'EOF'
#!/usr/bin/env bash
echo "$1" >>"$ZELVORAN_HOME/opened.txt"
case "$1" in
  *oauth/authorize*) curl -s "$1" | sed -n 's/.*id="verifier">\([^<]*\)<.*/\1/p' >"$ZELVORAN_HOME/verifier.txt" ;;
esac
EOF
chmod +x "$home/bin/xdg-open"

for i in 1 2 3 4 5; do
  convert -size 1600x1200 gradient:red-blue -quality 90 "$home/photos/P$i.jpg"
  exiftool -q -overwrite_original "-DateTimeOriginal=2008:05:01 06:3$i:00" "$home/photos/P$i.jpg"
done
before=$(cd "$home/photos" && sha256sum P*.jpg)

python3 -u "$standin" --key 6c3f0a9e2b7d41f58e0a93c2d7b14e6f --secret 9d2e4b7a1c8f3065 \
  --keep-files "$home/received" >"$home/standin.out" 2>&1 &
spid=$!
zv_wait 10 grep -q '^PORT' "$home/standin.out" || { cat "$home/standin.out"; echo "FAIL: the photo service stand-in did not start"; exit 1; }
base=http://127.0.0.1:$(sed -n 's/^PORT //p' "$home/standin.out")
"$zvtool" options set FlickrRestAddress "$base/services/rest/" >/dev/null
"$zvtool" options set FlickrUploadAddress "$base/services/upload/" >/dev/null
"$zvtool" options set FlickrSiteAddress "$base" >/dev/null
"$zvtool" options set LocrSiteAddress "$base" >/dev/null
uploads() { curl -s "$base/_get?what=uploads"; }

printf 'addPhotoFromFolder( { "folderName" : "%s" } );\r\r\n' "$home/photos" | iconv -f UTF-8 -t UTF-16LE |
  { printf '\xff\xfe'; cat; } >"$home/j.cmd"
# The save chooser opens in the current folder: an empty one, so that no completion of
# the typed name takes its keys.
mkdir -p "$home/saved"
cd "$home/saved"
# A run of zelvoran that adds the photos; the project saved and the program closed after.
start() {
  "$exe" "-play:$home/j.cmd" >>"$home/out.log" 2>&1 &
  zpid=$!
  win "$main" 300 >/dev/null || bad "no main window"
  zv_wait 60 journalled addPhotoFromFolder 0 || bad "the journal added no photos"
}
# More lines than $2 in the workspace journal start with command $1.
journalled() { [ "$(zv_journal_count "$ZELVORAN_HOME" "^$1\\(")" -gt "$2" ]; }
# The program's message boxes carry its name as their title.
box="Vornix GPS Zelvoran RA Vurazuz O5"
# Presses key $1 in the message box that opens, then waits for it to go (the box asked
# by its id: a search cut short by a closing window answers nothing).
answer_box() {
  local w
  w=$(win "$box" 300) || { bad "no message box"; return 1; }
  shot "$2"
  zv_focus "$w" key "$1"
  zv_wait 30 zv_not_shown "$w" || bad "the message box stayed"
}
# What a failed save left: the windows shown, the saved folder, the program's output and
# (with ZV_FAIL_SHOTS) a picture of the screen.
save_state() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "shown: $w '$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
  echo "saved folder: $(ls -A "$home/saved" | tr '\n' ' ')"
  tail -n 20 "$home/out.log"
  [ -n "${ZV_FAIL_SHOTS:-}" ] && import -window root "$ZV_FAIL_SHOTS/upload_save_$$.png"
  return 0
}
saved() { test -s "$home/saved/trip$1.qjm"; }
saved_or_gone() { saved "$1" || zv_not_shown "$2"; }
stop() {
  # A new project is saved under a name: GTK's file chooser, opened in the current
  # folder ($home/saved), takes the typed name.
  # A key sent as the window behind a closing box takes the focus can be lost: Ctrl+S
  # again while no chooser came.
  local chooser="" tries
  for tries in 1 2 3; do
    keys "$main" ctrl+s
    chooser=$(win "Save Project As" 100) && break
  done
  [ -n "$chooser" ] || bad "Ctrl+S opened no file chooser"
  # The name typed, then Return. A key sent while the chooser is still being built can
  # be lost, and the name field can take a Return for its completion of the name: while
  # the chooser stays and nothing is saved, Return again, then the name typed again
  # over what the field holds.
  local returns=0
  for tries in 1 2 3; do
    zv_shown "$chooser" || break
    zv_focus "$chooser" key ctrl+a
    xdotool type --delay 20 "trip$1.qjm"
    for _ in 1 2; do
      zv_shown "$chooser" || break 2
      zv_focus "$chooser" key Return
      returns=$((returns + 1))
      zv_wait 3 saved_or_gone "$1" "$chooser" && break 2
    done
  done
  [ $returns -gt 1 ] && echo "note: the chooser took $returns presses of Return"
  zv_wait 60 saved "$1" || { bad "trip$1.qjm was not saved"; save_state; }
  kill -TERM $zpid 2>/dev/null
  zv_wait "$zv_exit_deadline" zv_gone $zpid
  kill -0 $zpid 2>/dev/null && { shot not_closed; bad "zelvoran did not exit"; kill -9 $zpid; }
  wait $zpid 2>/dev/null
  zpid=""
}

# The shown window named exactly $1 (waits up to $2 tenths of a second, scaled).
win_now() { w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1); [ -n "$w" ]; }
win() {
  local w=""
  zv_wait "$(( ${2:-100} / 10 ))" win_now "$1" && { echo "$w"; return 0; }
  return 1
}
# Keys to the window named $1.
keys() {
  local w; w=$(win "$1") || { bad "no window '$1' for keys $2"; return 1; }
  zv_focus "$w"
  shift; xdotool key --delay 150 "$@"
}
typed() {
  local w; w=$(win "$1") || { bad "no window '$1' to type in"; return 1; }
  zv_focus "$w"
  xdotool type --delay 30 "$2"
}
# Alt+N in the wizard named $1, then the next page drawn: the wizard's picture changes
# and holds still (a key sent while a page is being built can be lost: Alt+N again while
# the wizard looks as it did).
wizard_box() { local g; g=$(xdotool getwindowgeometry --shell "$1") && eval "$g" && echo "$X $Y $WIDTH $HEIGHT"; }
next_page() {
  local w box before tries
  w=$(win "$1") || { bad "no wizard '$1'"; return 1; }
  zv_focus "$w"
  box=$(wizard_box "$w") || { bad "no place for the wizard '$1'"; return 1; }
  zv_wait 10 zv_screen_settled $box
  before=$(zv_screen_hash $box)
  for tries in 1 2 3; do
    keys "$1" alt+n
    zv_wait 5 zv_screen_differs "$before" $box && { zv_wait 10 zv_screen_settled $box; return 0; }
  done
  bad "the wizard '$1' did not turn its page"
}

# Alt+$1 in the main window, then key $2 once its menu is up and drawn.
menu_item() {
  local w m; w=$(win "$main") || { bad "no main window for the menu"; return 1; }
  zv_focus "$w"
  xdotool key "alt+$1"
  m=$(zv_wait_menu 10 $zpid) || { bad "alt+$1 opened no menu"; return 1; }
  zv_wait 10 zv_window_painted "$m"
  xdotool key "$2"
}
# The window WID (found by win) goes within $2 tenths of a second (scaled); asked by its
# id, as a search cut short by a closing window answers nothing.
gone() { [ -n "$1" ] && zv_wait "$(( ${2:-100} / 10 ))" zv_not_shown "$1"; }
holds() { eval "$1"; }
wait_for() { zv_wait "$(( $2 / 10 ))" holds "$1"; }

main='.* - Vornix GPS Zelvoran RA Vurazuz O5'
start

if runs flickr; then
# ---- Flickr: sign-in ----
stage "Flickr sign-in"
menu_item p u
auth=$(win "Flickr Authorization" 100) || bad "no Flickr sign-in dialog"
shot flickr_1_authorize
keys "Flickr Authorization" Return
wait_for '[ -s "$ZELVORAN_HOME/verifier.txt" ]' 100 || bad "the authorisation page was not opened"
shot flickr_2_continue
typed "Flickr Authorization" "$(cat "$ZELVORAN_HOME/verifier.txt")"
keys "Flickr Authorization" Return
wait_for '[ "$(wc -l <"$ZELVORAN_HOME/opened.txt")" -ge 2 ]' 100 || bad "the map page was not opened"
shot flickr_3_complete
keys "Flickr Authorization" Return
gone "$auth" || bad "the sign-in dialog stayed"

# ---- Flickr: the wizard ----
stage "Flickr wizard"
wiz='Upload Photos to Flickr...'
wizw=$(win "$wiz" 200) || bad "no Flickr wizard"
shot flickr_4_wizard_page1
next_page "$wiz"
next_page "$wiz"; shot flickr_5_wizard_page3
keys "$wiz" alt+f
wait_for '[ "$(uploads)" = 5 ]' 300 || bad "Flickr: $(uploads) uploads, want 5"
gone "$wizw" 300 || bad "the Flickr wizard stayed"
for f in "$home"/received/*; do
  [ "$(exiftool -s -s -s -ImageSize "$f")" = "1280x960" ] || bad "$f is not 1280x960"
done

fi

if runs locr; then
# ---- locr ----
stage "locr sign-in"
before_locr=$(uploads)
menu_item p l
loc='Please input Locr account name and password'
locw=$(win "$loc" 100) || bad "no locr sign-in dialog"
keys "$loc" Return # both fields empty
answer_box Return locr_1_empty
[ "$(uploads)" = "$before_locr" ] || bad "an empty field reached the service"
typed "$loc" "bob smith&co"
keys "$loc" Tab
typed "$loc" "wrong"
keys "$loc" Return
answer_box Return locr_2_invalid
zv_shown "$locw" || bad "the locr dialog closed after a wrong password"
keys "$loc" ctrl+a BackSpace
typed "$loc" "päss wörd"
keys "$loc" Return
gone "$locw" 100 || { shot locr_stayed; bad "the locr dialog stayed with the right password"; }
stage "locr wizard"
lwiz='Upload Photos to Locr...'
win "$lwiz" 200 >/dev/null || bad "no locr wizard"
next_page "$lwiz"
next_page "$lwiz"
keys "$lwiz" alt+f
wait_for '[ "$(uploads)" = $((before_locr + 5)) ]' 300 || bad "locr: $(( $(uploads) - before_locr )) uploads, want 5"
# "Complete": a message box under the program's name once the wizard has closed.
boxw=$(win "$box" 300) || bad "no Complete box"
shot locr_3_complete
[ -n "$boxw" ] && zv_focus "$boxw" key Return
gone "$boxw" 300 || bad "the Complete box stayed"
fi

# ---- Saved: the ids in the project ----
stage "save"
stop 1
secrets=$ZELVORAN_HOME/config/secrets
db=$(find "$home" -path '*ActiveProject*' -prune -o -path '*trip1*' -name qjuser.poi -print | head -1)
[ -n "$db" ] || bad "no saved project"
tokens=""
if runs flickr; then
  ids=$([ -n "$db" ] && sqlite3 -batch "$db" "SELECT COUNT(DISTINCT fValue) FROM PropText WHERE fName='flickrID';")
  srcs=$([ -n "$db" ] && sqlite3 -batch "$db" "SELECT COUNT(*) FROM PropText WHERE fName='flickrSrc' AND fValue LIKE 'http%';")
  [ "$ids" = 5 ] && [ "$srcs" = 5 ] || bad "saved project '$db': $ids flickrID, $srcs flickrSrc, want 5 each"
  names=$("$zvtool" options get FlickrAccountNameList 2>/dev/null)
  [ "$(printf '%s\n' "$names" | grep -c alice)" = 1 ] || bad "Flickr accounts listed: '$names'"
  tokens=$(cat "$secrets" | sed -n 's/.*\(a[st][0-9a-f]\{16\}\).*/\1/p' | sort -u)
  [ -n "$tokens" ] || bad "no Flickr token in the secret store ($secrets)"
fi
if runs locr; then
  grep -rq "bob smith" "$ZELVORAN_HOME" --include=user.reg || bad "the locr account is not in the options"
fi
for f in $(find "$ZELVORAN_HOME" -name user.reg -o -name debug.log -o -name cmdLog.cmd); do
  case "$f" in
    *.reg) text=$(cat "$f") ;;
    *) text=$(iconv -f UTF-16 -t UTF-8 "$f") ;;
  esac
  for t in $tokens "päss wörd" oauth_signature auth_token 9d2e4b7a1c8f3065; do
    case "$text" in *"$t"*) bad "$(basename "$f") holds '$t'" ;; esac
  done
done
[ "$(cd "$home/photos" && sha256sum P*.jpg)" = "$before" ] || bad "an original changed"
ls "$TMPDIR" | grep -q '^zvupload-' && bad "an upload folder was left: $(ls "$TMPDIR")"
[ $fail -eq 0 ] && echo ok
exit $fail
