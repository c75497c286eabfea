# wait_for.sh: sourced by the end-to-end scripts. A script waits for the state its next
# step needs (a window, a line in the program's trace or journal, a file, the program's
# exit), polling every 0.1 s, never for a fixed time; each deadline is multiplied by
# ZV_TEST_TIME_FACTOR (as the window tests' deadlines are) and only bounds how long a
# failing run takes.

# zv_tenths SECONDS: the deadline in tenths of a second, scaled.
zv_tenths() {
  awk -v s="$1" -v f="${ZV_TEST_TIME_FACTOR:-1}" 'BEGIN { f = f + 0; if (f < 1) f = 1; printf "%d", s * 10 * f }'
}

# zv_wait SECONDS COMMAND [ARG ...]: runs COMMAND until it succeeds; false when the
# deadline passed first.
zv_wait() {
  local n i
  n=$(zv_tenths "$1")
  shift
  for ((i = 0; i <= n; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# zv_window PID NAME [--onlyvisible]: the first window of PID whose name matches NAME
# (a regular expression), empty when none.
zv_window() {
  xdotool search --all --pid "$1" ${3:-} --name "$2" 2>/dev/null | head -1
}
zv_has_window() { [ -n "$(zv_window "$@")" ]; }
zv_has_visible_window() { [ -n "$(zv_window "$1" "$2" --onlyvisible)" ]; }
zv_no_visible_window() { [ -z "$(zv_window "$1" "$2" --onlyvisible)" ]; }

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
