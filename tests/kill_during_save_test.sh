#!/bin/sh
# Kills the program with SIGKILL at random moments of a loop of saves, 300 times. After
# every kill the file is one whole version (or not there yet) and nothing but the file
# and at most the one fixed-name beside-file of a save killed between linking and
# renaming is in the folder; the next save takes that up, so after a last whole run
# the folder holds the file alone.
#
#   kill_during_save_test.sh QOR_SAVE_LOOP [KILLS]
set -u
loop=$1
kills=${2:-300}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
reference=$folder/reference
work=$folder/work
mkdir "$reference" "$work"

"$loop" "$reference" 1 && cp "$reference/sprite.bas" "$folder/B" || exit 1
"$loop" "$reference" 2 && cp "$reference/sprite.bas" "$folder/A" || exit 1
cmp -s "$folder/A" "$folder/B" && { echo "the two versions are the same"; exit 1; }

caught=0 absent=0 i=0
while [ "$i" -lt "$kills" ]; do
  i=$((i + 1))
  "$loop" "$work" 100000 &
  pid=$!
  # 5 to 250 ms: past the start-up, inside the loop of saves.
  sleep "$(awk -v seed="$i$$" 'BEGIN { srand(seed); printf "%.3f", 0.005 + rand() * 0.245 }')"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  if [ -e "$work/sprite.bas" ]; then
    cmp -s "$work/sprite.bas" "$folder/A" || cmp -s "$work/sprite.bas" "$folder/B" ||
      { echo "kill $i: the file is no whole version"; exit 1; }
  else
    absent=$((absent + 1))
  fi
  for entry in "$work"/* "$work"/.[!.]*; do
    [ -e "$entry" ] || continue
    case ${entry##*/} in
      sprite.bas) ;;
      .sprite.bas.qor-save.*) caught=$((caught + 1)) ;;
      *) echo "kill $i: stray file ${entry##*/}"; ls -la "$work"; exit 1 ;;
    esac
  done
done
"$loop" "$work" 1 || exit 1
leftover=$(ls -A "$work" | grep -vx sprite.bas)
[ -z "$leftover" ] || { echo "after a whole run: $leftover"; exit 1; }
echo "$kills kills: the file always one whole version ($absent before the first save);" \
  "$caught left the beside-file between link and rename, taken up by the next save; no stray file"
