#!/usr/bin/env bash
# The desktop figures of qor in its window, under its own Xvfb (a 3840 x 2160 screen),
# each the median of $RUNS runs (5) with the smallest and the largest:
#
# - idle CPU and wake-ups over $IDLE_SECONDS s (20) at the first dialog prompt, where
#   the text cursor blinks, on the editor screen with no key pressed and on the closing
#   screen (at 3840 x 2160, after the sizes below): CPU time from
#   /proc/PID/task/*/schedstat (ns), wake-ups as the voluntary context switches of all
#   the program's threads (/proc/PID/task/*/status);
# - VmHWM and the number of threads on the editor screen at the default size;
# - exec to the first drawn frame: from just before the exec to the server's report of
#   the drawing that makes the window show a pixel that is not black, over the runs and
#   $STARTS (20) starts more, each followed by a start of the floor, a bare software
#   SDL2 window; started by root, also over $STARTS starts as user nobody, whose
#   compose table the X library keeps compiled in a cache;
# - the runs without a window (--version, --help, --keys) beside a bare program's run,
#   each the wall time per run of $RUNS_NO_WINDOW (200) runs in a row;
# - key to frame: 300 presses of + and - in turn, each timed from just before the key
#   is sent to the window (as xdotool key --window sends it) until a read of the
#   DrawSwatch's middle pixel shows the change (a read takes about 0.05 ms);
# - paint key to whole frame: 300 presses of space (paint) and d (erase) in turn, timed
#   in the same way until the CellSwatch, the last part of the screen a paint changes,
#   shows the change;
# - press to frame: 300 presses of the mouse's left button (paint) and right button
#   (erase) in turn on one cell, timed in the same way until the CellSwatch shows the
#   change, beside paint key to frame;
# - a palette sweep's wall time at 960 x 720 while q, which changes nothing, is pressed
#   every 20 ms;
# - at window sizes 960 x 720, 1920 x 1080 and 3840 x 2160: the wall time of a palette
#   sweep ("." from the start: 29 steps, the last step's frame seen on the swatch), the
#   CPU time of that sweep divided by its 29 frames, and key to frame as above.
#
#   bench/desktop_figures.sh [BUILD_DIR]      (default: build)
#
# QOR=PROGRAM measures another build of qor with this build's tools.
# shellcheck source=bench/window_session.sh
export QOR_XVFB_SCREEN=3840x2160x24
. "$(dirname "$0")/window_session.sh"

program=${QOR:-$build/qor}
runs=${RUNS:-5}
starts=${STARTS:-20}
idle_seconds=${IDLE_SECONDS:-20}
presses=${PRESSES:-300}
sizes=(960x720 1920x1080 3840x2160)
results=$(mktemp "${TMPDIR:-/tmp}/qor_figures.XXXXXX")
trap 'end_session; rm -rf "$QOR_DIR" "$results"' EXIT

# CPU time of all the program's threads in ns, and their voluntary context switches.
cpu_ns() { cat /proc/"$QOR_PID"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f", t }'; }
wakeups() { cat /proc/"$QOR_PID"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

# Files one figure of this run: record NAME VALUE.
record() { echo "$1 $2" >>"$results"; }

# Idle CPU (CPU s per s) and wake-ups per s over idle_seconds, filed under $1.
measure_idle() {
  local cpu0 wake0 start cpu1 wake1 end
  cpu0=$(cpu_ns) wake0=$(wakeups) start=$(date +%s%N)
  sleep "$idle_seconds"
  cpu1=$(cpu_ns) wake1=$(wakeups) end=$(date +%s%N)
  record "$1-cpu" "$(awk -v c=$((cpu1 - cpu0)) -v t=$((end - start)) 'BEGIN { printf "%.6f", c / t }')"
  record "$1-wakeups" "$(awk -v n=$((wake1 - wake0)) -v t=$((end - start)) 'BEGIN { printf "%.2f", n / t * 1e9 }')"
}

# The window position of native pixel ($1, $2) of the 320 x 200 screen in a window of
# $3 x $4: the centre of the rectangle it is shown in, in the 4:3 letterbox.
window_point() {
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN {
    if (w * 3 > h * 4) { ah = h; aw = int(h * 4 / 3) } else { aw = w; ah = int(w * 3 / 4) }
    printf "%d %d", int((w - aw) / 2) + int((2 * x + 1) * aw / 640), int((h - ah) / 2) + int((2 * y + 1) * ah / 400) }'
}

# $1 name, $2 x $3 window size; then the keys pressed in turn, and where the change is
# seen (the DrawSwatch unless told): key_to_frame NAME W H [X Y KEY...]
key_to_frame() {
  local point keys=(plus minus)
  point=$(window_point "${4:-267}" "${5:-113}" "$2" "$3")
  [ $# -gt 5 ] && keys=("${@:6}")
  # shellcheck disable=SC2086
  "$xhelper" latency "$WINDOW" $point "$presses" "${keys[@]}" |
    awk -v name="$1" '/^key to frame/ { print name, $5 }' >>"$results"
}

# Waits for the first frame of the program just launched and files the time from its
# exec under $1; WINDOW is then its window.
record_first_frame() {
  local shown
  shown=$("$xhelper" first-frame QOR 10000) || return 1
  WINDOW=${shown#* }
  record "$1" "$(awk -v shown="${shown%% *}" '{ printf "%.1f", (shown / 1e3 - $1 * 1e6) / 1e3 }' "$QOR_DIR.exec")"
}

start_display || exit 1
for run in $(seq 1 "$runs"); do
  echo "run $run of $runs" >&2
  launch_qor "$program"
  record_first_frame first-frame || exit 1
  focus_window
  sleep 1
  measure_idle dialog
  open_editor 16 8
  sleep 1
  qor_running || { echo "the program ended early" >&2; exit 1; }
  measure_idle editor
  record vmhwm "$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/"$QOR_PID"/status)"
  record threads "$(awk '/^Threads:/ { print $2 }' /proc/"$QOR_PID"/status)"
  key_to_frame key-to-frame 960 720
  # The DrawColour is the background's at the start: one + paints in another colour.
  xdotool key --window "$WINDOW" plus
  sleep 0.1
  key_to_frame paint-to-frame 960 720 267 145 space d
  # The mouse on cell (0, 0), whose middle is pixel (6, 6).
  # shellcheck disable=SC2046
  "$xhelper" press-latency "$WINDOW" $(window_point 267 145 960 720) $(window_point 6 6 960 720) "$presses" |
    awk '/^press to frame/ { print "press-to-frame", $5 }' >>"$results"
  xdotool key --window "$WINDOW" minus
  xdotool key --window "$WINDOW" --delay 20 minus minus minus minus
  sleep 0.3
  # shellcheck disable=SC2046
  read -r sweep_ms changes < <("$xhelper" sweep "$WINDOW" $(window_point 267 113 960 720) period q)
  record sweep-with-keys "$sweep_ms"
  record sweep-frames-with-keys "$changes"
  for size in "${sizes[@]}"; do
    width=${size%x*} height=${size#*x}
    xdotool windowmove --sync "$WINDOW" 0 0 windowsize --sync "$WINDOW" "$width" "$height"
    sleep 0.5
    # Back to the start of the palette, then a sweep to the right.
    xdotool key --window "$WINDOW" --delay 20 minus minus minus minus
    sleep 0.3
    cpu0=$(cpu_ns)
    # shellcheck disable=SC2046
    read -r sweep_ms changes < <("$xhelper" sweep "$WINDOW" $(window_point 267 113 "$width" "$height") period)
    cpu1=$(cpu_ns)
    record "sweep-$size" "$sweep_ms"
    record "sweep-frames-$size" "$changes"
    record "frame-cpu-$size" "$(awk -v c=$((cpu1 - cpu0)) 'BEGIN { printf "%.3f", c / 29 / 1e6 }')"
    key_to_frame "key-to-frame-$size" "$width" "$height"
  done
  record vmhwm-after-sizes "$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/"$QOR_PID"/status)"
  # Escape and "y" leave the editor for the closing screen, which waits for a key.
  xdotool key --window "$WINDOW" --delay 100 Escape y
  sleep 1
  qor_running || { echo "the program ended before its closing screen" >&2; exit 1; }
  measure_idle closing
  stop_qor
  rm -rf "$QOR_DIR"
done

# Start-up varies more from one start to the next than the other figures do: it is
# also measured over $STARTS starts of its own.
# Each start is followed by one of the floor, a bare software SDL2 window, in the same
# conditions.
for run in $(seq 1 "$starts"); do
  launch_qor "$program"
  record_first_frame first-frame || exit 1
  stop_qor
  rm -rf "$QOR_DIR"
  if [ -x "$build/bench/qor_bare_sdl_window" ]; then
    launch_qor "$build/bench/qor_bare_sdl_window"
    record_first_frame first-frame-floor || exit 1
    stop_qor
    rm -rf "$QOR_DIR"
  fi
done

# The runs that open no window, beside a bare program's run: the wall time of
# $RUNS_NO_WINDOW (200) runs in a row, per run.
runs_no_window=${RUNS_NO_WINDOW:-200}
per_run_ms() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs_no_window"); do "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  awk -v t=$((end - start)) -v n="$runs_no_window" 'BEGIN { printf "%.2f", t / n / 1e6 }'
}
for run in $(seq 1 "$runs"); do
  record run-floor "$(per_run_ms "$build/bench/qor_bare_program")"
  for option in --version --help --keys; do record "run$option" "$(per_run_ms "$program" "$option")"; done
done

# Started by root, exec to the first frame is also measured as user nobody with a home
# of its own: the first start fills the cache of the compose table, the others read it.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  user_dir=$(mktemp -d "${TMPDIR:-/tmp}/qor_user.XXXXXX")
  chmod 755 "$user_dir"
  cp "$program" "$(dirname "$program")/qor-window.so" "$user_dir/"
  mkdir "$user_dir/home"
  chown nobody "$user_dir/home"
  QOR_LAUNCHER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  for run in $(seq 0 "$starts"); do
    HOME="$user_dir/home" launch_qor "$user_dir/$(basename "$program")"
    if [ "$run" = 0 ]; then record_first_frame first-frame-user-first; else record_first_frame first-frame-user; fi
    stop_qor
    rm -rf "$QOR_DIR"
  done
  QOR_LAUNCHER=()
  rm -rf "$user_dir"
fi

# One line a figure: the median with the smallest and the largest of the runs.
figure() {  # $1 name, $2 unit, $3 text
  awk -v name="$1" '$1 == name { print $2 }' "$results" | sort -g |
    awk -v unit="$2" -v text="$3" '{ v[NR] = $1 } END {
      if (NR == 0) { printf "%s: no figure\n", text; exit }
      printf "%s: median %s %s (min %s, max %s; %d runs)\n", text, v[int((NR + 1) / 2)], unit, v[1], v[NR], NR }'
}
echo "qor: $program"
figure dialog-cpu "CPU s/s" "idle CPU at the first dialog prompt"
figure dialog-wakeups "per s" "wake-ups at the first dialog prompt"
figure editor-cpu "CPU s/s" "idle CPU on the editor screen"
figure editor-wakeups "per s" "wake-ups on the editor screen"
figure closing-cpu "CPU s/s" "idle CPU on the closing screen"
figure closing-wakeups "per s" "wake-ups on the closing screen"
figure vmhwm MiB "peak memory (VmHWM) on the editor screen"
figure threads "" "threads"
figure first-frame ms "exec to the first drawn frame"
figure first-frame-floor ms "exec to the first drawn frame of a bare software SDL2 window (the floor)"
figure run-floor ms "a bare program's run (the floor of the runs without a window)"
for option in --version --help --keys; do figure "run$option" ms "qor $option, run to its end"; done
figure first-frame-user-first ms "exec to the first drawn frame as an ordinary user, the first start"
figure first-frame-user ms "exec to the first drawn frame as an ordinary user, later starts"
figure key-to-frame ms "key to frame at 960 x 720 ($presses presses)"
figure paint-to-frame ms "paint key to whole frame at 960 x 720 ($presses presses)"
figure press-to-frame ms "paint press of the mouse to whole frame at 960 x 720 ($presses presses)"
figure sweep-with-keys ms "sweep's wall time at 960 x 720 with q pressed every 20 ms"
figure sweep-frames-with-keys "" "sweep frames seen at 960 x 720 with q pressed every 20 ms"
for size in "${sizes[@]}"; do
  figure "sweep-$size" ms "sweep's wall time at $size"
  figure "sweep-frames-$size" "" "sweep frames seen at $size"
  figure "frame-cpu-$size" "ms" "CPU per frame of the sweep at $size"
  figure "key-to-frame-$size" ms "key to frame at $size ($presses presses)"
done
figure vmhwm-after-sizes MiB "peak memory (VmHWM) after the three sizes"
