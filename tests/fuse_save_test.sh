#!/bin/sh
# Saves on FUSE file systems: a FAT image through fusefat and a folder through bindfs,
# mounted here; then the OnFuse tests run with both. Skipped (77) where FUSE cannot be
# had: no /dev/fuse, not root, or the programs missing.
#
#   fuse_save_test.sh QOR_TESTS
set -u
program=$1
[ -c /dev/fuse ] || { echo "no /dev/fuse"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "mounting needs root"; exit 77; }
for tool in fusefat bindfs mkfs.fat fusermount3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
work=$(mktemp -d)
fat=$work/fat bind=$work/bind
cleanup() {
  fusermount3 -u "$fat" 2>/dev/null
  fusermount3 -u "$bind" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$fat" "$bind" "$work/under"
mkfs.fat -C "$work/fat.img" 2048 >/dev/null || exit 1
fusefat -o rw+ "$work/fat.img" "$fat" >/dev/null || { echo "fusefat did not mount"; exit 77; }
bindfs "$work/under" "$bind" || { echo "bindfs did not mount"; exit 77; }
QOR_FUSE_FOLDERS="$fat:$bind" "$program" --gtest_filter='OnFuse.*' >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" = 0 ] || exit 1
grep -q 'SKIPPED' "$work/out" && exit 1
grep -q 'PASSED.* 1 test' "$work/out" || exit 1
