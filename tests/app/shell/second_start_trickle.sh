#!/usr/bin/env bash
# End to end: the second-start channel never holds up the window.  With zelvoran running
# on trip.qjm, a client trickles a byte every half second into the channel and three
# more connect and say nothing, each connecting again whenever the program drops it,
# until the checks are done.  Meanwhile the window answers the keyboard (Alt+F opens the
# File menu within seconds), and a second start naming other.qjm hands it over within a
# few seconds of its end: the program takes the file (its journal says so) and the
# window's title names it.  The stalled connections are dropped at their deadline (the
# test waits for the first drop, which comes a second after a connection is taken,
# however quickly the rest went) and open nothing; the journal holds the one hand-over.
# Usage: second_start_trickle.sh ZELVORAN ZVTOOL DUMP [SHOT_DIR]
set -u
exe=$1 zvtool=$2 dump=$3 shots=${4:-}
main=$(dirname "$0")/../main
. "$main/fresh_home.sh"
. "$main/waits.sh"
. "$main/project_fixture.sh"
cp "$home/trip.qjm" "$home/other.qjm"
shot() { [ -n "$shots" ] && import -window root "$shots/second_start_trickle_$1.png"; return 0; }
now_ms() { date +%s%3N; }

# The stalled senders: prints "drop" each time the program drops one, and how often it
# did when it ends (TERM, or the end of its time).
cat >"$home/trickle.py" <<'PY'
import select, signal, socket, sys, time
path, seconds = sys.argv[1], float(sys.argv[2])
stop = False
def on_term(*_):
    global stop
    stop = True
signal.signal(signal.SIGTERM, on_term)
def connect():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    s.setblocking(False)
    return s
def dropped(s):
    # The program's end closed: readable, with nothing to read.
    if not select.select([s], [], [], 0)[0]:
        return False
    try:
        return s.recv(1) == b""
    except (ConnectionResetError, BlockingIOError):
        return True
trickle, silent = connect(), [connect() for _ in range(3)]
print("connected", flush=True)
drops, next_byte, end = 0, 0.0, time.time() + seconds
while not stop and time.time() < end:
    if time.time() >= next_byte:
        next_byte = time.time() + 0.5
        try:
            trickle.send(b"/")
        except (BrokenPipeError, ConnectionResetError):
            drops += 1
            print("drop", flush=True)
            trickle.close()
            trickle = connect()
    for i, s in enumerate(silent):
        if dropped(s):
            drops += 1
            print("drop", flush=True)
            s.close()
            silent[i] = connect()
    time.sleep(0.05)
print("drops", drops, flush=True)
PY

# hand_over NAME: a second start naming NAME.qjm; it ends at once, and within a few
# seconds (scaled) of its end the running program takes the file (its openProject is in
# the journal); then the window's title names it.  Says how long each step took.
hand_over() {
  local t0 t1 t2 second
  t0=$(now_ms)
  "$exe" "$home/$1.qjm" >"$home/out-$1.log" 2>&1 &
  second=$!
  wait_exit $second 30 || { kill -9 $second; fail "the second start with $1.qjm did not end"; }
  [ "$rc" -eq 0 ] || fail "the second start with $1.qjm ended with $rc"
  t1=$(now_ms)
  zv_wait 5 journal_names "$1.qjm" || fail "the hand-over of $1.qjm was not taken within a few seconds"
  t2=$(now_ms)
  wait_window $pid "^$1 - $app_title\$" 60 || fail "the window did not open $1.qjm"
  echo "hand-over of $1.qjm: the second start ended after $((t1 - t0)) ms, the program took the file" \
    "$((t2 - t1)) ms later and showed it after $(($(now_ms) - t2)) ms more"
}
journal_names() { journal_text | grep -qF "\"projectFileName\" : \"$home/$1\""; }

"$exe" "$home/trip.qjm" >"$home/out.log" 2>&1 &
pid=$!
wait_window $pid "^trip - $app_title\$" 60 || fail "the first program did not open trip.qjm"
win=$wid
before=$(journal_text)

/usr/bin/python3 "$home/trickle.py" "$home/state/instance.sock" 500 >"$home/trickle.log" 2>&1 &
tpid=$!
trap '[ -n "$tpid" ] && kill $tpid 2>/dev/null; rm -rf "$home"' EXIT
zv_wait 10 grep -q '^connected' "$home/trickle.log" || fail "the trickling client did not connect"

# The window answers while the trickle runs: the File menu opens (a menu window of the
# program shows) and closes again. The keys go once the start-up is over; Alt+F again
# only when no menu came for 5 s (scaled): a key sent before the window takes input is
# lost.
zv_wait 60 zv_started "$home" || fail "the start-up did not end"
t0=$(now_ms)
menu=""
for _ in 1 2 3; do
  zv_focus "$win"
  xdotool key --window "$win" alt+f
  menu=$(zv_wait_menu 5 $pid) && break
done
[ -n "$menu" ] || fail "the File menu did not open during the trickle"
echo "the File menu opened after $(($(now_ms) - t0)) ms"
shot menu
xdotool key Escape
zv_wait 10 zv_not_shown "$menu" || fail "the File menu did not close"

# A real second start hands its file over within a few seconds, beside the stalled ones.
hand_over other
shot handed
kill -0 $tpid 2>/dev/null || fail "the trickle ended before the checks were done"
# The program drops a stalled connection a second after it takes it: the first drop is
# waited for, as the checks above can be done sooner.
zv_wait 10 grep -q '^drop$' "$home/trickle.log" || fail "no stalled connection was dropped within 10 s"

kill -TERM $tpid
zv_wait 10 grep -q '^drops ' "$home/trickle.log" || { kill -9 $tpid; fail "the trickling client did not end"; }
wait $tpid 2>/dev/null
tpid=""
drops=$(awk '/^drops / {print $2}' "$home/trickle.log")
echo "stalled connections dropped by the program: $drops"
[ "${drops:-0}" -ge 1 ] || fail "no stalled connection was ever dropped"
# The main window's title, asked of the window itself.
[ "$(xdotool getwindowname "$win" 2>/dev/null)" = "other - $app_title" ] || fail "a trickled request changed the project"

kill -TERM $pid
wait_exit $pid "$zv_exit_deadline" || { kill -9 $pid; fail "no exit"; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
for f in out out-other; do clean_output "$home/$f.log" || fail "a sanitizer report in $f.log"; done
expected="$before
openProject( { \"projectFileName\" : \"$home/other.qjm\" } );
exitProg();"
[ "$(journal_text)" = "$expected" ] || { journal_text; fail "the journal holds more than the one hand-over"; }
echo ok
