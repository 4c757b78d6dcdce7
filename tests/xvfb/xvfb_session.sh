# Shared by the window tests and the measuring scripts (sourced, not run): a private
# Xvfb display, the qor program started in a fresh folder, and their clean-up.
#
# After start_display: DISPLAY is set and XVFB_PID is the server.
# After start_qor QOR: QOR_PID is the program, QOR_DIR its working folder, WINDOW its
# window (focused), and the program's exit status is read with wait_qor.

XVFB_PID=
QOR_PID=
QOR_DIR=
WINDOW=

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# Starts Xvfb on the first free display from :90 up.
start_display() {
  local n tries
  for n in $(seq 90 160); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for tries in $(seq 1 200); do
      if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi  # the number was taken meanwhile
      if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.02
    done
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  done
  echo "no free display for Xvfb" >&2
  return 1
}

# Starts the program in a fresh folder, waits for its window and gives it the focus.
start_qor() {
  QOR_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qor_window.XXXXXX")
  (cd "$QOR_DIR" && exec env -u WAYLAND_DISPLAY "$1" >"$QOR_DIR.out" 2>&1) &
  QOR_PID=$!
  WINDOW=$(timeout 10 xdotool search --sync --name '^QOR$' | head -n 1)
  if [ -z "$WINDOW" ]; then
    echo "the window did not appear; the program said:" >&2
    cat "$QOR_DIR.out" >&2
    return 1
  fi
  focus_window
}

focus_window() {
  xdotool windowfocus --sync "$WINDOW"
}

qor_running() {
  [ -n "$QOR_PID" ] && kill -0 "$QOR_PID" 2>/dev/null
}

# Waits up to $1 seconds for the program to end; sets QOR_STATUS (empty if it did not).
wait_qor() {
  local i
  QOR_STATUS=
  for i in $(seq 1 $(($1 * 20))); do
    qor_running || break
    sleep 0.05
  done
  if ! qor_running; then
    wait "$QOR_PID"
    QOR_STATUS=$?
  fi
}

# The CPU time the program has used, in clock ticks (user + system).
qor_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$QOR_PID/stat"
}

end_session() {
  if qor_running; then
    kill "$QOR_PID" 2>/dev/null
    wait "$QOR_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -n "$QOR_DIR" ] && rm -f "$QOR_DIR.out"
  return 0
}
