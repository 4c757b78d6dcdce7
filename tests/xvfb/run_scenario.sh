#!/usr/bin/env bash
# Runs a scenario in the real window under Xvfb and checks what it leaves against the
# same scenario run on the headless backend.
#
#   run_scenario.sh --build DIR [checks] SCENARIO
#
# DIR is the build folder (qor there, the tools in DIR/tests/xvfb). --open FILE starts
# both runs on a copy of FILE, as "qor FILE". Checks:
#   --exit N          the program has ended with status N (no capture is compared then)
#   --file NAME       the file NAME in the program's folder equals the one the headless
#                     run saved
#   --or-file-of SCN  ... or equals the one the headless run of scenario SCN saved
#   --contains TEXT   the file NAME holds TEXT
#   --only-file       the program's folder holds nothing but the file NAME
#   --no-files        the program's folder holds nothing: nothing was saved
#   --no-gl           no OpenGL library is mapped into the program at the end
#   --title TEXT      the window's title at the end is TEXT
#   --memory-below M  the program's peak resident memory (VmHWM) at the end is below
#                     M MiB
#   --arrow-keys      both runs with --arrow-keys
#   --lang L          both runs with --lang L
#   --on-screen       the window lies wholly on the screen (the display's size is
#                     QOR_XVFB_SCREEN's)
#   --address-space-below M
#                     its peak address space (VmPeak) is below M MiB
# While the program runs at the end, its window's drawing area is captured and must
# show the headless run's last screen. Exit status: 0 passed, 1 failed, 77 skipped
# (Xvfb or xdotool missing).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/xvfb/xvfb_session.sh
. "$here/xvfb_session.sh"
set -f  # key words such as l*41 are no file patterns

build='' open='' on_screen='' expect_exit='' file='' or_scenario='' contains='' only_file='' no_files='' no_gl='' title='' memory_below='' space_below=''
while [ $# -gt 1 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --open) open=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --exit) expect_exit=$2; shift 2 ;;
    --file) file=$2; shift 2 ;;
    --or-file-of) or_scenario=$2; shift 2 ;;
    --contains) contains=$2; shift 2 ;;
    --only-file) only_file=1; shift ;;
    --no-files) no_files=1; shift ;;
    --no-gl) no_gl=1; shift ;;
    --arrow-keys) QOR_OPTIONS+=(--arrow-keys); shift ;;
    --lang) QOR_OPTIONS+=(--lang "$2"); shift 2 ;;
    --on-screen) on_screen=1; shift ;;
    --title) title=$2; shift 2 ;;
    --memory-below) memory_below=$2; shift 2 ;;
    --address-space-below) space_below=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
scenario=${1:?usage: run_scenario.sh --build DIR [checks] SCENARIO}
[ -n "$build" ] || { echo "--build is needed" >&2; exit 2; }
build=$(cd "$build" && pwd) || exit 2
need_tools Xvfb xdotool
command -v import >/dev/null || { echo "FAIL: ImageMagick's import is not installed (make deps)"; exit 1; }
scenario_tool=$build/tests/xvfb/qor_scenario
xhelper=$build/tests/xvfb/qor_xhelper

work=$(mktemp -d "${TMPDIR:-/tmp}/qor_scenario_run.XXXXXX")
# The program's recovery journals stay with the test.
export XDG_STATE_HOME=$work/state
failed=0
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  end_session
  if [ "$failed" = 0 ]; then rm -rf "$work" "$QOR_DIR"; else echo "kept for a look: $work $QOR_DIR"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failed=1; }

# Sets Num Lock by pressing its key, as a person would, so that the window hears of
# the change as it does of any key.
set_numlock() {
  local _
  for _ in 1 2; do
    [ "$("$xhelper" numlock)" = "$1" ] && return 0
    xdotool key --window "$WINDOW" Num_Lock
    sleep 0.05
  done
  [ "$("$xhelper" numlock)" = "$1" ] || { fail "Num Lock does not go $1"; return 1; }
}

# "l*3" is "l l l".
expand_keys() {
  local word name count
  for word in "$@"; do
    name=${word%\*[0-9]*}
    count=1
    [ "$name" != "$word" ] && count=${word##*\*}
    for ((; count > 0; count--)); do printf '%s\n' "$name"; done
  done
}

# Types text. xdotool types a character that the keyboard map lacks by binding it to
# a spare key for the moment, and a program that looks the key up only after the
# binding has moved on to the next character reads that one instead: such text goes
# slowly enough for a program behind by a few frames on a loaded machine.
type_text() {
  local delay=40
  printf '%s' "$1" | LC_ALL=C grep -q '[^ -~]' && delay=150
  # xdotool reads the text in the locale's encoding.
  LC_ALL=C.UTF-8 xdotool type --window "$WINDOW" --delay "$delay" -- "$1"
}

# The window's point that shows pixel (X, Y) of the editor's 320 x 200 picture, in
# the 4:3 letterbox of the window's present size: "WX WY".
window_point() {
  local width height
  eval "$(xdotool getwindowgeometry --shell "$WINDOW" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH height=$HEIGHT
  awk -v x="$1" -v y="$2" -v w="$width" -v h="$height" 'BEGIN {
    if (w * 3 > h * 4) { aw = int(h * 4 / 3); ah = h } else { aw = w; ah = int(w * 3 / 4) }
    ax = int((w - aw) / 2); ay = int((h - ah) / 2)
    print ax + int((x + 0.5) * aw / 320), ay + int((y + 0.5) * ah / 200) }'
}

# The CellGrid as a capture of the window shows it: "PITCHX PITCHY LINEX LINEY X0 Y0"
# (see grid_probe.cpp).
grid_shown() {
  timeout 10 import -window "$WINDOW" -depth 8 "ppm:$work/grid.ppm" </dev/null && "$build/tests/xvfb/qor_grid_probe" "$work/grid.ppm"
}

# The window's point in the middle of the inside of cell (I, J), as the window shows
# the grid now: "WX WY".
cell_point() {
  local pitch_x pitch_y line_x line_y x0 y0
  read -r pitch_x pitch_y line_x line_y x0 y0 < <(grid_shown) || return 1
  echo $((x0 + $1 * pitch_x + (pitch_x - line_x) / 2)) $((y0 + $2 * pitch_y + (pitch_y - line_y) / 2))
}

# The cells are at least $1 window pixels apart, across and down.
check_pitch() {
  local pitch_x pitch_y _
  read -r pitch_x pitch_y _ < <(grid_shown) || { fail "no grid shows"; return 1; }
  echo "the cells are $pitch_x window pixels apart across and $pitch_y down"
  [ "$pitch_x" -ge "$1" ] && [ "$pitch_y" -ge "$1" ] || fail "a cell pitch below $1 window pixels"
}

# Ctrl with $1 steps of the wheel (up when positive) over the middle of the window.
wheel_zoom() {
  local button=4 steps=$1
  [ "$steps" -lt 0 ] && button=5 steps=$((-steps))
  eval "$(xdotool getwindowgeometry --shell "$WINDOW" | grep -E '^(WIDTH|HEIGHT)=')"
  xdotool mousemove --window "$WINDOW" $((WIDTH / 2)) $((HEIGHT / 2)) keydown ctrl click --repeat "$steps" --delay 50 "$button" keyup ctrl
}

# Presses a mouse button at the first point, moves to the others in turn and lets go;
# with a modifier key (shift, ctrl) held from before the press to after the release.
mouse_stroke() {
  local button=$1 held=${MODIFIER:-}
  shift
  if [ -n "$held" ]; then
    xdotool keydown --window "$WINDOW" "$held" || return 1
    sleep 0.03
  fi
  # shellcheck disable=SC2046
  xdotool mousemove --window "$WINDOW" $(window_point "$1" "$2") mousedown "$button" || return 1
  shift 2
  while [ $# -ge 2 ]; do
    sleep 0.03
    # shellcheck disable=SC2046
    xdotool mousemove --window "$WINDOW" $(window_point "$1" "$2") || return 1
    shift 2
  done
  sleep 0.03
  xdotool mouseup "$button" || return 1
  if [ -n "$held" ]; then
    sleep 0.03
    xdotool keyup --window "$WINDOW" "$held"
  fi
}

# Types one action of the scenario into the window.
perform() {
  local verb=$1 text=$2
  # shellcheck disable=SC2086
  set -- $text
  case $verb in
    answer)
      [ -n "$text" ] && type_text "$text"
      xdotool key --window "$WINDOW" Return ;;
    type) type_text "$text" ;;
    key) mapfile -t names < <(expand_keys "$@"); xdotool key --window "$WINDOW" --delay 20 "${names[@]}" ;;
    idle) sleep "$(awk -v n="$1" 'BEGIN { print n / 60 }')" ;;
    wait) sleep "$(awk -v n="$1" 'BEGIN { print n / 1000 }')" ;;
    numlock) set_numlock "$1" ;;
    click | drag) mouse_stroke 1 "$@" ;;
    cellclick)
      # shellcheck disable=SC2046
      xdotool mousemove --window "$WINDOW" $(cell_point "$1" "$2") click 1 ;;
    pitch) check_pitch "$1" ;;
    zoom) wheel_zoom "$1" ;;
    rightclick | rightdrag) mouse_stroke 3 "$@" ;;
    middleclick) mouse_stroke 2 "$@" ;;
    ctrlclick) MODIFIER=ctrl mouse_stroke 1 "$@" ;;
    shiftdrag) MODIFIER=shift mouse_stroke 1 "$@" ;;
    resize) xdotool windowsize "$WINDOW" "$1" "$2" ;;
    hide) xdotool windowunmap --sync "$WINDOW" ;;
    show) xdotool windowmap --sync "$WINDOW"; focus_window ;;
    close) "$xhelper" close "$WINDOW" ;;
    sigterm) kill -TERM "$QOR_PID" ;;
    *) fail "unknown action $verb"; return 1 ;;
  esac
}

# Types a scenario file, and the files it includes, into the window; stops at the
# first action that fails.
play() {
  local line verb text fd
  exec {fd}<"$1"
  while [ "$failed" = 0 ] && { IFS= read -r line <&"$fd" || [ -n "$line" ]; }; do
    line=${line%$'\r'}
    case $line in '' | '#'*) continue ;; esac
    verb=${line%% *}
    text=
    [ "$verb" != "$line" ] && text=${line#* }
    if [ "$verb" = include ]; then
      play "$(dirname "$1")/$text"
      continue
    fi
    # A short pause lets the program take the last press before the next action; a
    # signal goes at once, so that it can come in the middle of what a press began.
    [ "$verb" = sigterm ] || sleep 0.05
    if ! perform "$verb" "$text" 2>"$work/action.err"; then
      # A press that ends the program can find the window gone before xdotool lets go
      # of the key: only a failure while the program goes on counts.
      wait_qor 1
      if qor_running; then
        cat "$work/action.err"
        fail "could not perform: $line"
      fi
    fi
    qor_running || break
  done
  exec {fd}<&-
}

# The headless run first: it checks the scenario's form and gives the expected results.
opening=()
[ -n "$open" ] && opening=(--open "$open")
opening+=("${QOR_OPTIONS[@]}")
if ! "$scenario_tool" "$scenario" "${opening[@]}" --folder "$work/headless" --screen "$work/headless.ppm" \
  >"$work/headless.log" 2>&1; then
  cat "$work/headless.log"
  fail "the headless run of $scenario failed"
  exit 1
fi
if [ -n "$or_scenario" ] &&
  ! "$scenario_tool" "$or_scenario" --folder "$work/headless-or" >"$work/headless-or.log" 2>&1; then
  cat "$work/headless-or.log"
  fail "the headless run of $or_scenario failed"
  exit 1
fi

if [ -n "$or_scenario" ] && [ -n "$file" ] && cmp -s "$work/headless/$file" "$work/headless-or/$file"; then
  fail "the two scenarios save the same $file: the check could not tell them apart"
  exit 1
fi

start_display || exit 1
start_qor "$build/qor" "$xhelper" "$open" || { fail "the program did not start"; exit 1; }
set_numlock off

if [ -n "$on_screen" ]; then
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  read -r screen_width screen_height < <(xdotool getdisplaygeometry)
  if [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ]; then
    echo "the window ($WIDTH x $HEIGHT at $X, $Y) lies on the $screen_width x $screen_height screen"
  else
    fail "the window ($WIDTH x $HEIGHT at $X, $Y) is not wholly on the $screen_width x $screen_height screen"
  fi
fi

play "$scenario"
[ "$failed" = 0 ] || exit 1

if [ -n "$title" ]; then
  # The last press may take a moment to reach the title, more on a loaded machine.
  for _ in 1 2 3 4 5; do
    shown_title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
    [ "$shown_title" = "$title" ] && break
    sleep 0.3
  done
  if [ "$shown_title" = "$title" ]; then echo "the title is $title"; else fail "the title is '$shown_title', not '$title'"; fi
fi

# What the program has mapped and how much memory it has used, while it still runs.
if [ -n "$no_gl$memory_below$space_below" ] && qor_running; then
  gl=$(grep -E -o '/[^ ]*(libGL|libEGL|libGLX|libOpenGL|libLLVM|_dri\.so|libgallium)[^ ]*' "/proc/$QOR_PID/maps" | sort -u)
  if [ -n "$no_gl" ]; then
    if [ -n "$gl" ]; then fail "OpenGL is mapped: $gl"; else echo "no OpenGL library is mapped"; fi
  fi
  peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$QOR_PID/status")
  space=$(awk '/^VmPeak:/ { print int($2 / 1024) }' "/proc/$QOR_PID/status")
  if [ -n "$memory_below" ]; then
    if [ "$peak" -lt "$memory_below" ]; then echo "peak memory $peak MiB"; else fail "peak memory $peak MiB"; fi
  fi
  if [ -n "$space_below" ]; then
    if [ "$space" -lt "$space_below" ]; then echo "peak address space $space MiB"; else fail "peak address space $space MiB"; fi
  fi
fi

if [ -n "$expect_exit" ]; then
  wait_qor 10
  if [ -z "$QOR_STATUS" ]; then
    fail "the program is still running"
  elif [ "$QOR_STATUS" != "$expect_exit" ]; then
    fail "the program ended with status $QOR_STATUS, not $expect_exit"
  else
    echo "the program ended with status $QOR_STATUS"
  fi
else
  # The frame of the last press may take a moment, more on a loaded machine.
  # (import waits for a click when the window is gone, hence the time limit.)
  : >"$work/compare.log"
  for _ in 1 2 3 4 5; do
    sleep 0.3
    qor_running || break
    timeout 10 import -window "$WINDOW" -depth 8 "ppm:$work/window.ppm" </dev/null || continue
    "$scenario_tool" "$scenario" "${opening[@]}" --compare "$work/window.ppm" >"$work/compare.log" 2>&1 && break
  done
  cat "$work/compare.log"
  if ! qor_running; then
    wait_qor 1
    fail "the program ended (status $QOR_STATUS) before the capture"
  elif ! grep -q '^capture equals' "$work/compare.log"; then
    fail "the window does not show the headless screen"
  fi
fi

if [ -n "$file" ]; then
  if [ ! -f "$QOR_DIR/$file" ]; then
    fail "the program left no $file"
  elif cmp -s "$QOR_DIR/$file" "$work/headless/$file"; then
    echo "$file equals what the headless run saved ($(wc -c <"$QOR_DIR/$file") bytes)"
  elif [ -n "$or_scenario" ] && cmp -s "$QOR_DIR/$file" "$work/headless-or/$file"; then
    echo "$file equals what the headless run of $(basename "$or_scenario") saved ($(wc -c <"$QOR_DIR/$file") bytes)"
  else
    fail "$file differs from what the headless run saved"
  fi
  if [ -n "$contains" ] && ! grep -qF -- "$contains" "$QOR_DIR/$file"; then
    fail "$file does not hold $contains"
  fi
  if [ -n "$only_file" ]; then
    others=$(find "$QOR_DIR" -mindepth 1 ! -name "$file" -printf '%f ')
    [ -z "$others" ] || fail "the folder holds more than $file: $others"
  fi
fi
if [ -n "$no_files" ]; then
  saved=$(find "$QOR_DIR" -mindepth 1 -printf '%f ')
  [ -z "$saved" ] || fail "the folder holds $saved"
fi
[ "$failed" = 0 ] && echo "PASS: $(basename "$scenario")"
exit "$failed"
