#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, starting from the committed seed corpus
# (copied, so the committed seeds stay as they are) and with the target's dictionary
# tests/fuzz/NAME.dict where there is one. Fails on any finding.
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "$(cd "$build" && pwd)"/tests/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$work/$name"
  cp "$root/tests/fuzz/corpus/$name"/* "$work/$name"/
  dictionary=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dictionary=(-dict="$root/tests/fuzz/$name.dict")
  echo "fuzzing $name for ${seconds}s"
  if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 "${dictionary[@]}" "$work/$name" 2>"$work/$name.log"); then
    tail -60 "$work/$name.log"
    echo "fuzz target $name found a fault"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$work/$name.log" | tail -2
  fi
done
exit $status
