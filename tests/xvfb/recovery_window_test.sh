#!/usr/bin/env bash
# The recovery in the real window: a run on cat.bas paints a cell and is killed; the
# next qor cat.bas shows the recovery screen, where R recovers (s then saves the
# journal's sprite), D then y discards, and another key goes on to the editor keeping
# the journal (both with the file as it was). When cat.bas was saved again after the kill, qor --recover cat.bas's
# first s fails telling so in the title, and the second s replaces it.
#
#   recovery_window_test.sh QOR XHELPER QOR_JOURNAL_SPRITE CAT.BAS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/xvfb/xvfb_session.sh
. "$here/xvfb_session.sh"
qor=$1 xhelper=$2 journal_sprite=$3 cat=$4
need_tools Xvfb xdotool
work=$(mktemp -d "${TMPDIR:-/tmp}/qor_recovery_window.XXXXXX")
trap 'end_session; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

# Starts qor with the arguments in folder $1 and waits for its window.
start_in() {
  local folder=$1 shown
  shift
  QOR_STATUS=
  (cd "$folder" && unset WAYLAND_DISPLAY && exec "$qor" "$@" >>"$work/qor.out" 2>&1) &
  QOR_PID=$!
  shown=$("$xhelper" first-frame QOR 10000)
  WINDOW=${shown#* }
  [ -n "$shown" ] && focus_window && sleep 0.3
}

press() { xdotool key --window "$WINDOW" --delay 60 "$@"; sleep 0.3; }

# A run on a fresh cat.bas in folder $1 paints its first cell and is killed once its
# journal is there; prints the journal's sprite as a save writes it.
crash_in() {
  mkdir -p "$1"
  cp "$cat" "$1/cat.bas"
  start_in "$1" cat.bas || return 1
  press plus space
  # The journal comes half a second after the change; later on a loaded machine.
  local _
  for _ in $(seq 1 100); do
    compgen -G "$XDG_STATE_HOME/qor/recovery/*.journal" >/dev/null && break
    sleep 0.1
  done
  kill -KILL "$QOR_PID"
  wait "$QOR_PID" 2>/dev/null
  "$journal_sprite" "$XDG_STATE_HOME"/qor/recovery/*.journal
}

journals() { find "$XDG_STATE_HOME/qor/recovery" -name '*.journal' | wc -l; }

start_display || exit 1
for key in r d other; do
  export XDG_STATE_HOME=$work/state-$key
  folder=$work/$key
  expected=$(crash_in "$folder") || { fail "$key: no journal after the kill"; continue; }
  start_in "$folder" cat.bas || { fail "$key: the window did not come back"; continue; }
  case $key in
    r) press r; press s ;;
    d) press d y ;;
    other) press x ;;
  esac
  # The editor, on the journal's sprite saved or on the file as it was.
  title=$(xdotool getwindowname "$WINDOW")
  [ "$title" = "QOR - cat.bas" ] || fail "$key: the title is '$title', not the editor's on cat.bas"
  stop_qor
  case $key in
    r) [ "$(cat "$folder/cat.bas")" = "$expected" ] && [ "$(journals)" = 0 ] ||
         fail "r: cat.bas is not the journal's sprite, or a journal is left" ;;
    d) cmp -s "$folder/cat.bas" "$cat" && [ "$(journals)" = 0 ] || fail "d y: the file changed or the journal is left" ;;
    other) cmp -s "$folder/cat.bas" "$cat" && [ "$(journals)" = 1 ] || fail "another key: the file changed or the journal went" ;;
  esac
  [ "$failed" = 0 ] && echo "ok $key"
done

export XDG_STATE_HOME=$work/state-newer
folder=$work/newer
expected=$(crash_in "$folder") || fail "newer: no journal after the kill"
printf 'SCREEN 13\r\nline (x,y)-( 0 +x, 0 +y), 9 ,bf\r\n' >"$folder/cat.bas"
cp "$folder/cat.bas" "$work/newer.bas"
start_in "$folder" --recover cat.bas || fail "newer: the window did not come back"
press s
title=$(xdotool getwindowname "$WINDOW")
case $title in
  "QOR - cat.bas * - not saved: cat.bas was saved after these changes ("*"); s again replaces it") ;;
  *) fail "newer: the first s gave the title '$title'" ;;
esac
cmp -s "$folder/cat.bas" "$work/newer.bas" || fail "newer: the first s replaced the newer file"
press s
stop_qor
[ "$(cat "$folder/cat.bas")" = "$expected" ] || fail "newer: the second s did not save the journal's sprite"
[ "$failed" = 0 ] && echo "ok newer file"
[ "$failed" = 0 ] || cat "$work/qor.out"
exit "$failed"
