#!/bin/sh
# Where no window can be opened, qor says so in one line on standard error, naming the
# display and why, and exits with a non-zero status, without hanging: no display set,
# a display no X server answers on, an X server that refuses the connection, and a
# process out of open files.
set -u
qor=$1
errors=$(mktemp)
server=''
trap 'rm -f "$errors" "$errors.auth"; [ -z "$server" ] || kill "$server" 2>/dev/null' EXIT
failed=0

# Runs qor with the environment given and checks its one line against a pattern.
expect() {
  pattern=$1
  shift
  env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XAUTHORITY=/nonexistent "$@" timeout 20 "$qor" </dev/null >/dev/null 2>"$errors"
  status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "FAIL: exit status $status"; failed=1
  elif [ "$(wc -l <"$errors")" -ne 1 ]; then
    echo "FAIL: expected one line:"; cat "$errors"; failed=1
  elif ! grep -q "^qor: $pattern" "$errors"; then
    echo "FAIL: expected \"qor: $pattern\", got:"; cat "$errors"; failed=1
  else
    echo "ok: $(cat "$errors") (status $status)"
  fi
}

# A display number nothing uses.
free=917
while [ -e "/tmp/.X$free-lock" ] || [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done

expect 'cannot open a window: no display (DISPLAY is not set)' env -u DISPLAY
expect "cannot open a window on :$free: no X server answers" DISPLAY=":$free"
expect 'cannot open a window: too many open files' sh -c 'ulimit -n 5 && exec "$0" "$@"' env DISPLAY=":$free"

if command -v Xvfb >/dev/null; then
  # A server that lets in only the holders of a cookie, which qor has not.
  # The authorization file: any address, this display, an MIT-MAGIC-COOKIE-1 of 16 bytes.
  printf "\377\377\000\000\000\\$(printf %03o ${#free})$free\000\022MIT-MAGIC-COOKIE-1\000\0200123456789abcdef" \
    >"$errors.auth"
  Xvfb ":$free" -nolisten tcp -auth "$errors.auth" >/dev/null 2>&1 &
  server=$!
  tries=0
  while [ ! -e "/tmp/.X11-unix/X$free" ] && [ "$tries" -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
  expect "cannot open a window on :$free: the X server refused the connection" DISPLAY=":$free"
else
  echo "Xvfb is not installed: the refusing server is not tried"
fi
exit "$failed"
