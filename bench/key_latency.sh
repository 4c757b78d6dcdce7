#!/usr/bin/env bash
# Under Xvfb: the time from a key press to the frame that shows its effect. In the
# editor "+" and "-" are pressed in turn, 300 times; each changes the drawing colour
# between 0 and 1, and with it the DrawSwatch. For each press the clock starts just
# before xdotool is started, and one pixel of the swatch is read from the window
# again and again until it changes. Printed alongside: the time of one such read
# (the capture cost, within the figure) and of one whole xdotool run (its start-up
# lies within the figure too).
#
#   bench/key_latency.sh [BUILD_DIR]      (default: build)
# shellcheck source=bench/window_session.sh
. "$(dirname "$0")/window_session.sh"

start_display || exit 1
start_qor "$build/qor" "$xhelper" || exit 1
open_editor 16 8
sleep 0.3

# The middle of the DrawSwatch, (267, 113) on the 320 x 200 screen, in the window.
x=$(((2 * 267 + 1) * 960 / 640))
y=$(((2 * 113 + 1) * 720 / 400))
"$xhelper" latency "$WINDOW" "$x" "$y" 300 plus minus
