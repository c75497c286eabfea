#!/usr/bin/env bash
# End to end: a SIGTERM that reaches the real zelvoran while it is still starting (its
# trace has begun building the main window, the start-up has not returned) ends it
# through its close path once the start-up is over: exit status 0, the start-up
# finished, exitProg journalled, the layout saved and the crash marker removed.
set -u
exe=$1
. "$(dirname "$0")/fresh_home.sh"
fail() { echo "FAIL: $*"; [ -f "$home/out.log" ] && tail -20 "$home/out.log"; exit 1; }
trace() { iconv -f UTF-16 -t UTF-8 "$home/state/debug.log" 2>/dev/null | tr -d '\r'; }

"$exe" >"$home/out.log" 2>&1 &
pid=$!
# The signal goes as soon as the trace shows the main window being made (looked at
# every 0.02 s by the clock, for up to 30 s scaled).
sent=""
zv_clock
end=$((zv_now + $(zv_tenths 30) * 100))
while [ "$zv_now" -lt "$end" ]; do
  if trace | grep -q '^>>ProcessShellCommand'; then
    kill -TERM $pid && sent=$(trace)
    break
  fi
  kill -0 $pid 2>/dev/null || break
  sleep 0.02
  zv_clock
done
[ -n "$sent" ] || fail "the start-up trace never reached the main window"
echo "$sent" | grep -q '^>>return CRovinaApp::InitInstance' && fail "the signal came after the start-up (too late to test)"
zv_wait "$zv_exit_deadline" zv_gone $pid
kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "no exit after the signal"; }
wait $pid; rc=$?
[ $rc -eq 0 ] || fail "exit status $rc (killed without its close path?)"
trace | grep -q '^>>return CRovinaApp::InitInstance' || fail "the start-up did not finish"
trace | grep -q '^>>CExtControlBar::ProfileBarStateSave' || fail "the layout was not saved"
iconv -f UTF-16 -t UTF-8 "$home/ZelvoranV4_Workspace/cmdLog.cmd" 2>/dev/null | grep -q '^exitProg(' ||
  fail "exitProg not journalled"
[ ! -e "$home/state/preRunningFile.tmp" ] || fail "crash marker left behind"
echo ok
