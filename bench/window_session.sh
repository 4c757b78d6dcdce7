# Sourced by the window benchmarks: finds the build (the script's first argument,
# build/ by default), loads the Xvfb session helpers and cleans up on exit.
set -uo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd) || exit 2
xhelper=$build/tests/xvfb/qor_xhelper
# shellcheck source=tests/xvfb/xvfb_session.sh
. "$repo/tests/xvfb/xvfb_session.sh"
need_tools Xvfb xdotool
trap 'end_session; rm -rf "$QOR_DIR"' EXIT
