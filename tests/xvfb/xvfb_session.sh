# shellcheck shell=bash
# Shared by the window tests and the measuring scripts (sourced, not run): a private
# Xvfb display, the qor program started in a fresh folder, and their clean-up.
#
# After start_display: DISPLAY is set and XVFB_PID is the server.
# After start_qor QOR XHELPER: QOR_PID is the program, QOR_DIR its working folder (left for
# the caller to remove), WINDOW its window, focused; wait_qor sets QOR_STATUS once it
# has ended. stop_qor stops the program, so that another can start on the display;
# end_session stops the program and the server (for an EXIT trap).

XVFB_PID=
QOR_PID=
QOR_STATUS=
QOR_DIR=
WINDOW=
# What the program is started through (setpriv, say), when not directly.
QOR_LAUNCHER=()
# Options the program is started with, before the file it opens.
QOR_OPTIONS=()

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# Starts Xvfb on the first free display from :90 up, with a screen of
# $QOR_XVFB_SCREEN (1280x1024x24 unless set). The server itself tells when it
# is ready (it writes its number to -displayfd): several tests may start servers at
# once, and a display that answers may be another test's.
start_display() {
  local n _ ready
  ready=$(mktemp "${TMPDIR:-/tmp}/qor_xvfb.XXXXXX")
  for n in $(seq 90 160); do
    [ -e "/tmp/.X$n-lock" ] && continue
    : >"$ready"
    Xvfb ":$n" -screen 0 "${QOR_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -displayfd 3 3>"$ready" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 500); do
      if [ -s "$ready" ]; then
        rm -f "$ready"
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break  # the number was taken meanwhile
      sleep 0.01
    done
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  done
  rm -f "$ready"
  echo "no free display for Xvfb" >&2
  return 1
}

# Starts the program ($1) in a fresh folder as its working folder; with a file ($2), a
# copy of it in that folder is opened, as "qor FILE".
launch_qor() {
  QOR_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qor_window.XXXXXX")
  QOR_STATUS=
  local arguments=()
  if [ -n "${2:-}" ]; then
    cp "$2" "$QOR_DIR/" || return 1
    arguments=("$(basename "$2")")
  fi
  # The time of the exec, in seconds since the epoch, goes to $QOR_DIR.exec.
  (cd "$QOR_DIR" && unset WAYLAND_DISPLAY && echo "$EPOCHREALTIME" >"$QOR_DIR.exec" &&
    exec "${QOR_LAUNCHER[@]}" "$1" "${QOR_OPTIONS[@]}" "${arguments[@]}" >"$QOR_DIR.out" 2>&1) &
  QOR_PID=$!
}

# Starts the program ($1), opening the file $3 if one is given, waits with qor_xhelper
# ($2) for its window to show the first frame, and gives it the focus.
start_qor() {
  local shown
  launch_qor "$1" "${3:-}"
  shown=$("$2" first-frame QOR 10000)
  WINDOW=${shown#* }
  if [ -z "$shown" ]; then
    echo "the window did not appear; the program said:" >&2
    cat "$QOR_DIR.out" >&2
    return 1
  fi
  focus_window
}

focus_window() {
  xdotool windowfocus --sync "$WINDOW"
}

# Answers the start-up dialog for a sprite of $1 x $2 with the default names, then
# presses the key that opens the editor.
open_editor() {
  local answer
  for answer in "$1" "$2" "" "" ""; do
    [ -n "$answer" ] && xdotool type --window "$WINDOW" --delay 40 "$answer"
    xdotool key --window "$WINDOW" Return
    sleep 0.05
  done
  xdotool key --window "$WINDOW" space
  sleep 0.2
}

qor_running() {
  [ -n "$QOR_PID" ] && [ -z "$QOR_STATUS" ] && kill -0 "$QOR_PID" 2>/dev/null
}

# Waits up to $1 seconds for the program to end; then QOR_STATUS is its exit status
# (empty while it runs).
wait_qor() {
  local _
  for _ in $(seq 1 $(($1 * 20))); do
    qor_running || break
    sleep 0.05
  done
  if [ -n "$QOR_PID" ] && [ -z "$QOR_STATUS" ] && ! kill -0 "$QOR_PID" 2>/dev/null; then
    wait "$QOR_PID"
    QOR_STATUS=$?
  fi
}

# The CPU time the program has used, in clock ticks (user + system).
qor_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$QOR_PID/stat"
}

stop_qor() {
  if qor_running; then
    # A program that does not end on SIGTERM is not let hang the test.
    kill "$QOR_PID" 2>/dev/null
    wait_qor 2
    qor_running && kill -KILL "$QOR_PID" 2>/dev/null
    wait "$QOR_PID" 2>/dev/null
  fi
  [ -n "$QOR_DIR" ] && rm -f "$QOR_DIR.out" "$QOR_DIR.exec"
}

end_session() {
  stop_qor
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  return 0
}
