#!/usr/bin/env bash
# The window tests trust qor_scenario's comparison; this shows that it tells a screen
# from another and a letterboxed picture from a stretched one. A headless screen is
# blown up by ImageMagick's nearest-neighbour sampling, as the window shows it: to
# 960 x 720, alone and inside the black bars of a 1200 x 720 window; and stretched
# to 961 x 720, which a window of that size does not show.
#
#   compare_self_test.sh QOR_SCENARIO SCENARIO OTHER_SCENARIO
set -uo pipefail
tool=$1 scenario=$2 other=$3
command -v convert >/dev/null || { echo "FAIL: ImageMagick's convert is not installed (make deps)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

"$tool" "$scenario" --screen "$work/native.ppm" >/dev/null || exit 1
convert "$work/native.ppm" -sample '960x720!' -depth 8 "ppm:$work/window.ppm"
convert "$work/native.ppm" -sample '961x720!' -depth 8 "ppm:$work/stretched.ppm"
convert "$work/native.ppm" -sample '960x720!' -background black -gravity center -extent 1200x720 -depth 8 \
  "ppm:$work/pillarbox.ppm"

expect() {
  local want=$1 what=$2 status
  shift 2
  "$tool" "$@" >"$work/out" 2>&1
  status=$?
  if [ "$status" = "$want" ]; then
    echo "ok: $what (exit $status)"
  else
    cat "$work/out"
    echo "FAIL: $what: exit $status, not $want"
    failed=1
  fi
}
expect 0 "the same screen matches" "$scenario" --compare "$work/window.ppm"
expect 1 "another screen does not" "$other" --compare "$work/window.ppm"
expect 0 "the same screen in a wider window matches" "$scenario" --compare "$work/pillarbox.ppm"
expect 1 "a stretched picture does not" "$scenario" --compare "$work/stretched.ppm"
exit "$failed"
