# waits.sh: sourced after fresh_home.sh by the runs that wait for the program's states.
# Every wait polls with a deadline (seconds, scaled by ZV_WAIT_SCALE: by default the
# suite's time factor rounded up, as a loaded machine needs) and fails the test with what
# it waited for.
ZV_WAIT_SCALE=${ZV_WAIT_SCALE:-$(awk -v f="${ZV_TEST_TIME_FACTOR:-1}" \
  'BEGIN { f += 0; s = int(f); if (s < f) s++; if (s < 1) s = 1; print s }')}
fail() { echo "FAIL: $*"; for f in "$home"/out*.log; do [ -f "$f" ] && { echo "--- $f"; tail -40 "$f"; }; done; exit 1; }
deadline() { echo $(( $1 * ${ZV_WAIT_SCALE:-1} * 10 )); }
# wait_window PID NAME-REGEX SECONDS: sets wid to a shown window of PID with that name.
wait_window() {
  wid=""
  for _ in $(seq 1 "$(deadline "$3")"); do
    wid=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# wait_named NAME-REGEX SECONDS: sets wid to a shown window of any program with that name
# (a second start's window, whichever program shows it).
wait_named() {
  wid=""
  for _ in $(seq 1 "$(deadline "$2")"); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}
shown_count() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# wait_exit PID SECONDS: true once PID ended; its status in rc.
wait_exit() {
  for _ in $(seq 1 "$(deadline "$2")"); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; rc=$?; return 0; }
    sleep 0.1
  done
  return 1
}
# wait_for SECONDS COMMAND...: true once COMMAND succeeds.
wait_for() {
  local zv_steps; zv_steps=$(deadline "$1"); shift
  for _ in $(seq 1 "$zv_steps"); do "$@" && return 0; sleep 0.1; done
  return 1
}
trace() { iconv -f UTF-16 -t UTF-8 "$home/state/debug.log" 2>/dev/null | tr -d '\r'; }
journal_text() { iconv -f UTF-16 -t UTF-8 "$home/ZelvoranV4_Workspace/cmdLog.cmd" 2>/dev/null | tr -d '\r'; }
# journal LINE... FILE: a journal (UTF-16LE with its mark) holding the lines.
journal() {
  local file=${!#} lines=("${@:1:$#-1}")
  printf '%s\r\r\n' "${lines[@]}" | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$file"
}
# No sanitizer or allocator report in the program's output.
clean_output() { ! grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|free\(\)|double free|Aborted' "$1"; }
app_title="Vornix GPS Zelvoran RA Vurazuz O5"
