#!/bin/sh
# Where no window can be opened, qor says so in one line on standard error and exits
# with a non-zero status, without hanging.
set -u
qor=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$qor" </dev/null >/dev/null 2>"$errors"
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "exit status $status"; exit 1; }
[ "$(wc -l <"$errors")" -eq 1 ] || { echo "expected one line:"; cat "$errors"; exit 1; }
grep -q '^qor: cannot open a window' "$errors" || { cat "$errors"; exit 1; }
echo "no display: $(cat "$errors") (status $status)"
