#!/bin/sh
# SIGKILL at a random moment of each of RUNS scripted runs that change the sprite now
# and then (qor_journal_kill_driver): the sprite the recovery journal gives back is the
# one after the last change, or, when the kill came within a second of it, the one
# before. The runs go several at a time.
#
#   kill_editing_test.sh QOR_JOURNAL_KILL_DRIVER QOR_JOURNAL_SPRITE [RUNS]
set -u
driver=$1
journal_sprite=$2
runs=${3:-200}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf 'SCREEN 13\r\nline (x,y)-( 7 +x, 5 +y), 0 ,bf\r\n' >"$folder/start.bas"

# One run, numbered $1: prints "ok" or what went wrong.
one() {
  n=$1
  work=$folder/run$n
  mkdir -p "$work"
  cp "$folder/start.bas" "$work/sprite.bas"
  XDG_STATE_HOME=$work/state "$driver" "$work/sprite.bas" "$n" >"$work/changes" 2>"$work/err" &
  pid=$!
  sleep "$(awk -v seed="$n$$" 'BEGIN { srand(seed); printf "%.3f", 0.3 + rand() * 3.7 }')"
  killed=$(date +%s%3N)
  if ! kill -KILL "$pid" 2>/dev/null; then
    echo "run $n: the driver ended before the kill: $(cat "$work/err")"
    return
  fi
  wait "$pid" 2>/dev/null
  last=$(tail -n 1 "$work/changes" | awk '{ print $1 }')
  at=$(tail -n 1 "$work/changes" | awk '{ print $2 }')
  journal=$(ls "$work"/state/qor/recovery/*.journal 2>/dev/null | head -1)
  # The colour the journal's sprite is filled with: the change it holds (0: none).
  held=0
  [ -n "$journal" ] && held=$("$journal_sprite" "$journal" 0 0)
  [ -z "$last" ] && last=0 at=$killed
  if [ "$held" = "$last" ]; then echo "ok $last"; return; fi
  if [ $((killed - at)) -lt 1000 ] && [ "$held" = $((last - 1)) ]; then echo "ok $last"; return; fi
  echo "run $n: the last change was $last, $((killed - at)) ms before the kill; the journal holds $held"
}

if [ "${4:-}" = --one ]; then one "$5"; exit 0; fi
seq 1 "$runs" | xargs -P 6 -I N sh "$0" "$driver" "$journal_sprite" "$runs" --one N >"$folder/results"
good=$(grep -c '^ok ' "$folder/results")
grep -v '^ok ' "$folder/results"
changes=$(awk '/^ok / { n += $2 } END { print n + 0 }' "$folder/results")
echo "$good of $runs killed runs gave back the sprite after the last change, or the one before within a" \
  "second of it ($changes changes in all)"
[ "$good" = "$runs" ] && [ "$changes" -ge "$runs" ]
