#!/usr/bin/env bash
# Under Xvfb: the time from starting qor to the first frame of the dialog on the
# screen (the window showing a pixel that is not black), the median of 5 runs; and the
# peak memory of a whole session (VmHWM, read on the closing screen just before the
# last key ends the program), with the split of the memory resident at that moment
# into the program's own and mapped files (shared libraries mostly).
#
#   bench/startup_latency.sh [BUILD_DIR]      (default: build)
# shellcheck source=bench/window_session.sh
. "$(dirname "$0")/window_session.sh"
start_display || exit 1

runs=5
times=()
for _ in $(seq 1 "$runs"); do
  started=$(date +%s%N)
  launch_qor "$build/qor"
  shown=$("$xhelper" first-frame QOR 10000) || exit 1
  times+=($(((${shown%% *} - started) / 1000)))
  stop_qor
  rm -rf "$QOR_DIR"
done
milliseconds() { awk '{ printf "%s%.1f", (NR > 1 ? " " : ""), $1 / 1000 }'; }
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p" | milliseconds)
each=$(printf '%s\n' "${times[@]}" | milliseconds)
echo "start to first dialog frame: median $median ms over $runs runs (each: $each ms)"

# A whole session: the largest sprite, painting, a filled rectangle, a save, the exit.
start_qor "$build/qor" "$xhelper" || exit 1
open_editor 60 42
xdotool key --window "$WINDOW" --delay 20 plus plus plus plus space f KP_Right KP_Right KP_Down f \
  r l l l l l l l l l l space s Escape y
sleep 0.5
qor_running || { echo "the program ended early" >&2; exit 1; }
status=/proc/$QOR_PID/status
peak=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "$status")
split=$(awk '/^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
  END { printf "%.1f MiB anonymous, %.1f MiB of mapped files", a / 1024, f / 1024 }' "$status")
xdotool key --window "$WINDOW" space 2>/dev/null
wait_qor 5
[ -f "$QOR_DIR/noname.bas" ] || { echo "the session saved no file" >&2; exit 1; }
echo "peak memory of a whole session: $peak MiB (VmHWM; resident then: $split)"
