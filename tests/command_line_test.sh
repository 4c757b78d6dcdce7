#!/bin/sh
# The real qor binary with no display: --help and --version print and succeed, a wrong
# option gets one line and the way to the help on standard error and status 2, a refused file gets one line
# before any window is tried, --png writes an indexed PNG and --form converts.
set -u
qor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() {  # run ARGS...: status in $status, output in $work/out and $work/err
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$qor" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
head -1 "$work/out" | grep -q '^Usage: qor \[--lang en|ru\] \[--arrow-keys\] \[FILE\]$' || fail "--help printed: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(cat "$work/out")" = "qor 1.0" ] || fail "--version printed: $(cat "$work/out")"

run --bogus
[ "$status" -eq 2 ] || fail "--bogus: status $status"
[ ! -s "$work/out" ] || fail "--bogus wrote to standard output"
[ "$(head -1 "$work/err")" = "qor: unknown option --bogus" ] || fail "--bogus said: $(cat "$work/err")"
[ "$(tail -1 "$work/err")" = "Try qor --help for more." ] || fail "--bogus gave no way to the help"

printf 'SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 16 +x, 0 +y), 3 \r\n' >"$work/cat.bas"
cp "$work/cat.bas" "$work/before.bas"
run "$work/cat.bas"
[ "$status" -eq 2 ] || fail "refused file: status $status"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "refused file: not one line: $(cat "$work/err")"
[ "$(cat "$work/err")" = "qor: $work/cat.bas:3: expected a pixel inside the 16 x 8 sprite, not (16, 0)" ] ||
  fail "refused file said: $(cat "$work/err")"
cmp -s "$work/cat.bas" "$work/before.bas" || fail "the refused file changed"

printf 'SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\n' >"$work/cat.bas"
run --png "$work/cat.bas" "$work/cat.png" --scale 2
[ "$status" -eq 0 ] || fail "--png: status $status: $(cat "$work/err")"
[ "$(od -An -tx1 -N8 "$work/cat.png" | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "--png wrote no PNG"
[ "$(od -An -tu4 --endian=big -j16 -N8 "$work/cat.png" | tr -s ' ')" = " 32 16" ] || fail "--png: not 32 x 16"
[ "$(od -An -tu1 -j24 -N2 "$work/cat.png" | tr -s ' ')" = " 8 3" ] || fail "--png: not 8-bit indexed"
run --form data --transparent "$work/cat.bas" "$work/cat_data.bas"
[ "$status" -eq 0 ] || fail "--form: status $status: $(cat "$work/err")"
head -1 "$work/cat_data.bas" | grep -q '^RESTORE qorSprite[0-9A-F]\{8\}'"$(printf '\r')"'$' || fail "--form data --transparent wrote: $(head -3 "$work/cat_data.bas")"
run --form pset "$work/cat_data.bas" "$work/cat_again.bas"
cmp -s "$work/cat.bas" "$work/cat_again.bas" || fail "--form pset did not give back the file converted"
# A video driver that shows no window is refused at once, not run unseen for ever.
for driver in dummy offscreen; do
  env SDL_VIDEODRIVER=$driver timeout 20 "$qor" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "SDL_VIDEODRIVER=$driver: status $status"
  [ "$(cat "$work/err")" = "qor: cannot open a window: the video driver $driver shows none" ] ||
    fail "SDL_VIDEODRIVER=$driver said: $(cat "$work/err")"
done
echo "command line good"
