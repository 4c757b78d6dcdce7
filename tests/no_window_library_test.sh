#!/bin/sh
# The runs that open no window load no window library: qor links none, and each such
# run, watched by the dynamic loader, loads neither the window plugin nor SDL. A run
# that opens a window does load them (checked with a display that no one answers, so
# that the plugin is loaded and then finds no display).
#
#   no_window_library_test.sh QOR SPRITE.bas PICTURE.png
set -u
qor=$1
sprite=$2
picture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"
failed=0
if ldd "$qor" | grep -q 'libSDL2'; then echo "FAIL: qor links the window library"; failed=1; fi
# Runs the arguments under the loader's watch; fails when a window library was loaded.
no_window() {
  (cd "$work" && LD_DEBUG=files "$qor" "$@" >/dev/null 2>"$work/loads") </dev/null
  if grep -q 'qor-window\|libSDL2' "$work/loads"; then echo "FAIL: qor $* loads a window library"; failed=1; fi
}
cp "$sprite" "$work/in.bas"
no_window --version
no_window --help
no_window --keys
no_window --png in.bas out.png
no_window --form data in.bas data.bas
no_window --import "$picture" imported.bas
no_window --recover
no_window --discard in.bas
no_window --wrong-option
(cd "$work" && LD_DEBUG=files DISPLAY=:9999 SDL_VIDEODRIVER=x11 "$qor" >/dev/null 2>"$work/loads") </dev/null
grep -q 'qor-window' "$work/loads" || { echo "FAIL: a run that opens a window did not load the plugin"; failed=1; }
[ $failed = 0 ] && echo "no window library outside the window's runs"
exit $failed
