#!/usr/bin/env bash
# Every end that leaves the program a moment keeps the last change: a cell painted in
# the window 0.1 s before a signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
# SIGALRM), before the X server is killed or before the client is killed by the server
# (xdotool windowkill) is in the recovery journal, and the run ends with 128 + the
# signal's number, or 1 without its display.
#
#   journal_on_end_test.sh QOR XHELPER QOR_JOURNAL_SPRITE CAT.BAS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/xvfb/xvfb_session.sh
. "$here/xvfb_session.sh"
qor=$1 xhelper=$2 pixel=$3 cat=$4
need_tools Xvfb xdotool
work=$(mktemp -d "${TMPDIR:-/tmp}/qor_journal_end.XXXXXX")
trap 'end_session; rm -rf "$work"' EXIT
failed=0

# One end: how to give it and the status it leaves.
one() {
  local end=$1 status=$2 journal held
  export XDG_STATE_HOME=$work/$end
  start_display || return 1
  start_qor "$qor" "$xhelper" "$cat" || { echo "FAIL $end: the program did not start"; return 1; }
  sleep 0.3
  # The cell under the cursor in the colour after the first, painted.
  xdotool key --window "$WINDOW" --delay 30 plus space
  sleep 0.1
  case $end in
    xvfb) kill -KILL "$XVFB_PID" ;;
    windowkill) xdotool windowkill "$WINDOW" ;;
    *) kill -"$end" "$QOR_PID" ;;
  esac
  wait_qor 10
  journal=$(ls "$XDG_STATE_HOME"/qor/recovery/*.journal 2>/dev/null | head -1)
  held=$([ -n "$journal" ] && "$pixel" "$journal" 0 0)
  if [ "$QOR_STATUS" = "$status" ] && [ "$held" = 1 ]; then
    echo "ok $end: status $QOR_STATUS, the journal holds the change"
  else
    echo "FAIL $end: status ${QOR_STATUS:-none} (not $status), the journal's first pixel '${held:-no journal}' (not 1)"
    cat "$QOR_DIR.out"
    failed=1
  fi
  end_session
  rm -rf "$QOR_DIR"
  XVFB_PID= QOR_PID=
}

one TERM 143
one HUP 129
one INT 130
one QUIT 131
one USR1 138
one USR2 140
one ALRM 142
one xvfb 1
one windowkill 1
exit "$failed"
