#!/bin/sh
# A save that must rewrite its file in place (a hard-linked file) is killed at each
# system call in turn, strace injecting SIGKILL there. After every kill the file is
# the old version or the new one, whole, or the recovery journal the run leaves gives
# back the new one, the version being saved.
#
#   kill_during_rewrite_test.sh QOR_REWRITE_ONCE QOR QOR_JOURNAL_SPRITE
set -u
rewrite=$1
qor=$2
journal_sprite=$3
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export XDG_STATE_HOME=$folder/state

# The old version: a 60 x 42 sprite with a pixel line for each pixel; the new one is
# the whole sprite in colour 1, two lines only.
awk 'BEGIN { printf "SCREEN 13\r\nline (x,y)-( 59 +x, 41 +y), 0 ,bf\r\n";
  for (y = 0; y < 42; y++) for (x = 0; x < 60; x++) printf "PSET ( %d +x, %d +y), %d \r\n", x, y, 1 + (x + y) % 200 }' \
  >"$folder/old.bas"
mkdir "$folder/work"
cp "$folder/old.bas" "$folder/work/sprite.bas"
ln "$folder/work/sprite.bas" "$folder/work/link.bas"
"$rewrite" "$folder/work/sprite.bas" || { echo "the save without a kill failed"; exit 1; }
cp "$folder/work/sprite.bas" "$folder/new.bas"
cmp -s "$folder/old.bas" "$folder/new.bas" && { echo "the save changed nothing"; exit 1; }
"$qor" --recover | grep -q '^no unsaved changes' || { echo "a whole save left a journal"; exit 1; }

# Every system call of a whole run, as the name and its count so far: strace counts
# the calls of each name apart when it injects.
strace -f -qq -o "$folder/calls" "$rewrite" "$folder/work/sprite.bas" >/dev/null 2>&1
awk '{ name = $2; sub(/\(.*/, "", name); if (name ~ /^[a-z_0-9]+$/) print name, ++seen[name] }' "$folder/calls" \
  >"$folder/points"
calls=$(wc -l <"$folder/points")
[ "$calls" -gt 50 ] || { echo "strace counted only $calls calls"; exit 1; }
grep -q '^ftruncate ' "$folder/points" || { echo "the save did not rewrite the file in place"; exit 1; }

whole=0 recovered=0
while read -r call count; do
  rm -rf "$XDG_STATE_HOME"
  cp "$folder/old.bas" "$folder/work/sprite.bas"
  strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$count" \
    "$rewrite" "$folder/work/sprite.bas" >/dev/null 2>&1
  if cmp -s "$folder/work/sprite.bas" "$folder/old.bas" || cmp -s "$folder/work/sprite.bas" "$folder/new.bas"; then
    whole=$((whole + 1))
    continue
  fi
  # A torn file: the journal left has what was being saved, and --recover opens it.
  journal=$(ls "$XDG_STATE_HOME"/qor/recovery/*.journal 2>/dev/null | head -1)
  if [ -z "$journal" ]; then
    echo "kill at $call number $count: the file is torn and no journal is left"
    exit 1
  fi
  "$journal_sprite" "$journal" | cmp -s - "$folder/new.bas" ||
    { echo "kill at $call number $count: the journal holds another sprite"; exit 1; }
  "$qor" --recover | grep -q "^$folder/work/sprite.bas  " ||
    { echo "kill at $call number $count: qor --recover does not list it"; exit 1; }
  recovered=$((recovered + 1))
done <"$folder/points"
[ "$recovered" -gt 0 ] || { echo "no kill tore the file: the check could not tell"; exit 1; }
echo "$calls kills, one at each system call: $whole left the file whole (old or new)," \
  "$recovered tore it and left the journal of the new version"
