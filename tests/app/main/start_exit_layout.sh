#!/usr/bin/env bash
# End to end: the real zelvoran under Xvfb shows its main window (title, size never
# below 200x200), traces its start-up steps in order, journals exitProg and removes
# its crash marker on a normal exit, comes back with the saved window size, and after
# a kill -9 starts with the default layout again.
set -u
exe=$1
. "$(dirname "$0")/fresh_home.sh"
fail() { echo "FAIL: $*"; [ -f "$home/out.log" ] && cat "$home/out.log"; exit 1; }
title="New Project - Vornix GPS Zelvoran RA Vurazuz O5"

start() { # waits for the main window and the end of the start-up; sets pid and wid
  rm -f "$home/state/debug.log" # the trace of this start only
  "$exe" > "$home/out.log" 2>&1 &
  pid=$!
  wid=""
  wid=$(zv_wait_window 30 $pid "^$title\$")
  [ -n "$wid" ] || fail "main window did not appear"
  zv_wait 30 zv_started "$home" || fail "the start-up did not finish"
}
size() { xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
stop() { # a normal close
  kill -TERM $pid
  zv_wait "$zv_exit_deadline" zv_gone $pid
  kill -0 $pid 2>/dev/null && { kill -9 $pid; fail "no exit after close"; }
  wait $pid || fail "exit status $?"
}

start
default=$(size)
at_least_200() { local s; s=$(size); [ "${s%x*}" -ge 200 ] && [ "${s#*x}" -ge 200 ]; }
xdotool windowsize "$wid" 150 150 2>/dev/null
zv_wait 10 at_least_200 || fail "window shrank to $(size)"
zv_xdo windowsize --sync "$wid" 900 650 2>/dev/null
zv_wait 30 zv_laid_out_at "$wid" 900 650 || fail "the program did not take the size 900x650: $(size)"
stop
[ ! -e "$home/state/preRunningFile.tmp" ] || fail "crash marker left behind"
iconv -f UTF-16 -t UTF-8 "$home/ZelvoranV4_Workspace/cmdLog.cmd" | grep -q '^exitProg(' || fail "exitProg not journalled"
steps=$(iconv -f UTF-16 -t UTF-8 "$home/state/debug.log" | grep -E '^>>(After ProcessRegressCmdArgs|InitPrjMgr|RegisterCmdTable|ProcessShellCommand|Get preset language|CMainFrame::i_CreateLeftWndTabs|CMainFrame::i_CreateMenuAndToolBar|CMainFrame::i_CreateRightWndTabsBar|CExtControlBar::ProfileBarStateLoad|CMainFrame::ActivateFrame|CMainFrame::Reset|m_iconPoolListHdl|CMainFrame::DragAcceptFiles|create a new project|return CRovinaApp::InitInstance|CExtControlBar::ProfileBarStateSave|SaveViewOptionToReg)' | tr -d '\r' | cut -c3- | tr '\n' '|')
expected="After ProcessRegressCmdArgs|InitPrjMgr|RegisterCmdTable|ProcessShellCommand|Get preset language setting from registry|CMainFrame::i_CreateLeftWndTabs|CMainFrame::i_CreateMenuAndToolBar|CMainFrame::i_CreateRightWndTabsBar|CExtControlBar::ProfileBarStateLoad|CMainFrame::ActivateFrame|CMainFrame::Reset|m_iconPoolListHdl.UpdateListFromIconMgr|CMainFrame::DragAcceptFiles|create a new project|return CRovinaApp::InitInstance|CExtControlBar::ProfileBarStateSave|SaveViewOptionToReg|"
[ "$steps" = "$expected" ] || fail "steps out of order: $steps"

start
[ "$(size)" = "900x650" ] || fail "saved size not restored: $(size)"
kill -9 $pid; wait $pid 2>/dev/null
[ -e "$home/state/preRunningFile.tmp" ] || fail "no marker after kill -9"

start
[ "$(size)" = "$default" ] || fail "after a crash the layout is not the default: $(size) vs $default"
stop
echo ok
