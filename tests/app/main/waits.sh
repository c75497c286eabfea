# waits.sh: sourced after fresh_home.sh by the runs that wait for the program's states.
# Every wait polls by the clock with a deadline (seconds, scaled by ZV_TEST_TIME_FACTOR:
# zv_wait of wait_for.sh) and fails the test with what it waited for.
fail() { echo "FAIL: $*"; for f in "$home"/out*.log; do [ -f "$f" ] && { echo "--- $f"; tail -40 "$f"; }; done; exit 1; }
# wait_window PID NAME-REGEX SECONDS: sets wid to a shown window of PID with that name;
# false, wid empty, when none came or PID ended first.
wait_window() { wid=$(zv_wait_window "$3" "$1" "$2"); }
# wait_exit PID SECONDS: true once PID ended; its status in rc.
wait_exit() { zv_wait "$2" zv_gone "$1" || return 1; wait "$1"; rc=$?; }
# wait_for SECONDS COMMAND...: true once COMMAND succeeds.
wait_for() { zv_wait "$@"; }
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
