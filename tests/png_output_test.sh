#!/bin/sh
# qor --png writes its picture as a save writes a file: it refuses an OUT that is the
# sprite file (under any name) or holds a sprite program, leaves an old picture whole
# when the disk is full or the file-size limit is reached, writes a device as it is
# without removing it, and never waits for a FIFO without a reader. The device and the
# full disk are made in a private mount namespace; without root or unshare those two
# parts are skipped and the test ends with status 77 after the rest.
#
#   png_output_test.sh QOR
set -u
qor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() {  # run ARGS...: status in $status, standard error in $work/err
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$qor" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
expect() {  # expect STATUS MESSAGE: the last run's status and its one line
  [ "$status" -eq "$1" ] || fail "status $status, not $1: $(cat "$work/err")"
  [ "$(head -1 "$work/err")" = "$2" ] || fail "said: $(cat "$work/err")"
}
printf 'SCREEN 13\r\nline (x,y)-( 15 +x, 7 +y), 0 ,bf\r\nPSET ( 3 +x, 0 +y), 12 \r\n' >"$work/cat.bas"
cp "$work/cat.bas" "$work/before.bas"
unchanged() { cmp -s "$work/cat.bas" "$work/before.bas" || fail "$1: the sprite file changed"; }

run --png "$work/cat.bas" "$work/cat.bas"
expect 2 "qor: $work/cat.bas: is the sprite file itself; the picture needs another name"
unchanged "onto itself"
ln "$work/cat.bas" "$work/link.png"
run --png "$work/cat.bas" "$work/link.png"
expect 2 "qor: $work/link.png: is the sprite file itself; the picture needs another name"
unchanged "onto a hard link"
cp "$work/cat.bas" "$work/copy.png"
run --png "$work/cat.bas" "$work/copy.png"
expect 2 "qor: $work/copy.png: holds a sprite program; the picture needs another name"
cmp -s "$work/copy.png" "$work/cat.bas" || fail "the sprite program under a picture's name changed"
run --png "$work/cat.bas" ""
expect 2 "qor: an empty file name"

printf 'old picture' >"$work/old.png"
( ulimit -f 1; exec env -u DISPLAY timeout 10 "$qor" --png --scale 64 "$work/cat.bas" "$work/old.png" 2>"$work/err" )
status=$?
expect 1 "qor: $work/old.png: File too large"
[ "$(cat "$work/old.png")" = "old picture" ] || fail "the file-size limit left: $(head -c 40 "$work/old.png")"
[ "$(ls -A "$work" | wc -l)" -eq 7 ] || fail "something was left beside: $(ls -A "$work")"

mkfifo "$work/fifo"
run --png "$work/cat.bas" "$work/fifo"
expect 1 "qor: $work/fifo: No such device or address"
[ -p "$work/fifo" ] || fail "the FIFO is gone"

[ "$(id -u)" = 0 ] && command -v unshare >/dev/null || { echo "no root or no unshare: no device, no full disk"; exit 77; }
mkdir "$work/disk"
# A sprite of noise, whose picture is larger than the one block the old picture holds.
awk 'BEGIN { printf "SCREEN 13\r\nline (x,y)-( 59 +x, 41 +y), 0 ,bf\r\n"; r = 7
  for (y = 0; y < 42; y++) for (x = 0; x < 60; x++) {
    r = (r * 1103515245 + 12345) % 2147483648; printf "PSET ( %d +x, %d +y), %d \r\n", x, y, int(r / 65536) % 255 + 1 } }' \
  >"$work/noise.bas"
unshare -m sh -c '
  set -u
  work=$1 qor=$2
  mount -t tmpfs -o size=64k tmpfs "$work/disk" || exit 3
  mknod "$work/disk/full" c 1 7 || exit 3
  printf "old picture" >"$work/disk/old.png"
  cat /dev/zero >"$work/disk/filler" 2>/dev/null
  env -u DISPLAY timeout 10 "$qor" --png --scale 2 "$work/noise.bas" "$work/disk/old.png" 2>"$work/full-disk.err"
  echo $? >"$work/full-disk.status"
  cat "$work/disk/old.png" >"$work/full-disk.old"
  env -u DISPLAY timeout 10 "$qor" --png "$work/cat.bas" "$work/disk/full" 2>"$work/device.err"
  echo $? >"$work/device.status"
  [ -c "$work/disk/full" ] && echo kept >"$work/device.kept"
  ls -A "$work/disk" >"$work/disk.list"
' sh "$work" "$qor" || fail "the private mount namespace could not be made"
[ "$(cat "$work/full-disk.status")" = 1 ] || fail "full disk: status $(cat "$work/full-disk.status")"
[ "$(cat "$work/full-disk.err")" = "qor: $work/disk/old.png: Disk full" ] || fail "full disk said: $(cat "$work/full-disk.err")"
[ "$(cat "$work/full-disk.old")" = "old picture" ] || fail "the full disk left: $(head -c 40 "$work/full-disk.old")"
[ "$(cat "$work/device.status")" = 1 ] || fail "/dev/full: status $(cat "$work/device.status")"
[ "$(cat "$work/device.err")" = "qor: $work/disk/full: Disk full" ] || fail "/dev/full said: $(cat "$work/device.err")"
[ -f "$work/device.kept" ] || fail "the device node was removed"
[ "$(tr '\n' ' ' <"$work/disk.list")" = "filler full old.png " ] || fail "the disk holds: $(cat "$work/disk.list")"
echo "picture output good"
