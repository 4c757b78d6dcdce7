#!/usr/bin/env bash
# The compose cache an ordinary user gets: the first start makes HOME/.cache/qor/compose
# (mode 0700) with the X library's compiled compose table in it, later starts read it
# without writing it again, and a compose sequence typed in the window (Multi_key o o,
# the degree sign, byte 0xF8 in code page 866) reaches the saved file on both. As root
# the program runs as user nobody; skipped (77) without Xvfb, xdotool or setpriv.
#
#   compose_cache_test.sh QOR XHELPER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/xvfb/xvfb_session.sh
. "$here/xvfb_session.sh"
need_tools Xvfb xdotool
xhelper=$2
run_as=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is not installed"; exit 77; }
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/qor_compose.XXXXXX")
trap 'end_session; rm -rf "$folder"' EXIT
chmod 755 "$folder"
cp "$1" "$folder/qor"
cp "$(dirname "$1")/qor-window.so" "$folder/"
mkdir "$folder/home" "$folder/work"
[ "$(id -u)" = 0 ] && chown nobody "$folder/home" "$folder/work"
cache=$folder/home/.cache/qor/compose
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# One start: the dialog answered with a 16 x 8 sprite and the X variable's name typed
# as a compose sequence and "x", the editor opened and the sprite saved.
start_and_save() {
  rm -f "$folder/work/"*
  (cd "$folder/work" && unset WAYLAND_DISPLAY XCOMPOSECACHE XDG_CACHE_HOME &&
    exec "${run_as[@]}" env HOME="$folder/home" "$folder/qor" >"$folder/out" 2>&1) &
  QOR_PID=$!
  local shown
  shown=$("$xhelper" first-frame QOR 10000) || { cat "$folder/out"; return 1; }
  WINDOW=${shown#* }
  focus_window
  local answer
  for answer in 16 8 ""; do
    [ -n "$answer" ] && xdotool type --window "$WINDOW" --delay 40 "$answer"
    xdotool key --window "$WINDOW" Return
    sleep 0.05
  done
  xdotool key --window "$WINDOW" --delay 40 Multi_key o o x Return
  sleep 0.05
  xdotool key --window "$WINDOW" Return
  sleep 0.05
  xdotool key --window "$WINDOW" space
  sleep 0.2
  xdotool key --window "$WINDOW" s
  sleep 0.5
  stop_qor
  if ! grep -q $'^line (\xf8x,y)-(' "$folder/work/noname.bas" 2>/dev/null; then
    fail "the typed compose sequence is not in the saved file:"
    head -c 200 "$folder/work/noname.bas" 2>/dev/null | od -c | head -5
  fi
}

start_display || exit 1
start_and_save || exit 1
for made in "$folder/home/.cache" "$folder/home/.cache/qor" "$cache"; do
  [ "$(stat -c %a "$made" 2>/dev/null)" = 700 ] || fail "$made is not a folder of mode 700: $(stat -c %a "$made" 2>&1)"
done
tables=("$cache"/*)
if [ ${#tables[@]} != 1 ] || [ ! -s "${tables[0]}" ]; then fail "no compose table in the cache: ${tables[*]}"; fi
before=$(stat -c '%i %Y %s' "${tables[0]}" 2>/dev/null)
sleep 1.1  # a table written again would have a later modification time
start_and_save || exit 1
after=$(stat -c '%i %Y %s' "${tables[0]}" 2>/dev/null)
[ "$before" = "$after" ] || fail "the second start wrote the table again ($before, then $after)"
[ "$failed" = 0 ] && echo "passed"
exit "$failed"
