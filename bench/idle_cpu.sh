#!/usr/bin/env bash
# The processor time qor takes while it waits, in its window under Xvfb: at the first
# prompt of the start-up dialog, and on the editor screen with no key pressed. Each
# figure is the program's user + system time over 10 s of wall time (from
# /proc/PID/stat), in CPU seconds per second; the target is below 0.02. On the editor
# screen it also counts the loop's passes per second: each idle pass waits for the
# next frame in one poll system call, which strace counts (when strace is there).
#
#   bench/idle_cpu.sh [BUILD_DIR]      (default: build)
# shellcheck source=bench/window_session.sh
. "$(dirname "$0")/window_session.sh"

seconds=10
ticks_per_second=$(getconf CLK_TCK)

# CPU seconds per wall second over the next $seconds seconds.
cpu_share() {
  local ticks_before ticks_after start end
  ticks_before=$(qor_cpu_ticks)
  start=$(date +%s%N)
  sleep "$seconds"
  ticks_after=$(qor_cpu_ticks)
  end=$(date +%s%N)
  awk -v t=$((ticks_after - ticks_before)) -v hz="$ticks_per_second" -v ns=$((end - start)) \
    'BEGIN { printf "%.4f CPU s per s (%d ticks of 1/%d s in %.1f s)", t / hz / (ns / 1e9), t, hz, ns / 1e9 }'
}

start_display || exit 1
start_qor "$build/qor" "$xhelper" || exit 1
sleep 1  # start-up done
echo "idle at the first dialog prompt: $(cpu_share)"

open_editor 16 8
sleep 1
qor_running || { echo "the program ended early" >&2; exit 1; }
echo "idle on the editor screen: $(cpu_share)"
if command -v strace >/dev/null; then
  polls=$(timeout -s INT 5 strace -c -e trace=poll -p "$QOR_PID" 2>&1 | awk '$NF == "poll" { print $4 }')
  awk -v n="${polls:-0}" 'BEGIN { printf "editor loop: %.1f passes per s (poll calls over 5 s)\n", n / 5 }'
else
  echo "editor loop: passes per second need strace (apt-get install strace)"
fi
