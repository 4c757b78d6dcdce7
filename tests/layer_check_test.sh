#!/bin/bash
# The build's include check, run as the build runs it, on trees of one file each: an
# include against the layers fails it with the file and line named; one the layers
# allow, in any spelling, passes.
set -u
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0

# expect FILE TEXT FAULT: the check over a tree holding only FILE with TEXT fails with
# FAULT in its message, or passes when FAULT is "".
expect() {
  rm -rf "${root:?}"/*
  mkdir -p "$root/$(dirname "$1")"
  printf '%b\n' "$2" >"$root/$1"
  output=$(cmake -DROOT="$root" -P "$check" 2>&1)
  status=$?
  if [ -z "$3" ]; then
    [ "$status" -eq 0 ] || { echo "FAIL: $1 was refused:"; echo "$output"; failed=1; }
  elif [ "$status" -eq 0 ]; then
    echo "FAIL: $1 passed, expected: $3"; failed=1
  elif ! grep -qF -- "$3" <<<"$output"; then
    echo "FAIL: $1: expected \"$3\" in:"; echo "$output"; failed=1
  fi
}

# A backend includes neither the other backend nor the layers above the machine.
expect platform/web/web_page.cpp '#include "machine/screen.h"\n#include "platform/sdl/sdl_backend.h"' \
  'platform/web/web_page.cpp:2: #include "platform/sdl/sdl_backend.h" (platform/web/ may not include platform/sdl/)'
expect platform/sdl/sdl_backend.cpp '// the window\n\n#include "editor/editor.h"' \
  'platform/sdl/sdl_backend.cpp:3: #include "editor/editor.h" (platform/sdl/ may not include editor/)'
# Pacing sits below both backends; angle brackets and odd spacing are read too.
expect platform/pacing/pacer.h '#pragma once\n  #  include   <platform/sdl/letterbox.h>' \
  'platform/pacing/pacer.h:2:   #  include   <platform/sdl/letterbox.h> (platform/pacing/ may not include platform/sdl/)'
expect machine/screen.cpp '#include\t"editor/pass.h"' 'machine/screen.cpp:1:'
# A path in no layer's folder, a file in none, an include the check cannot read.
expect platform/sdl/surface_painter.h '#include "platform/letterbox.h"' \
  'platform/sdl/surface_painter.h:1: #include "platform/letterbox.h" (names no layer'"'"'s folder)'
expect main.cpp '#include "startend/program.h"' 'main.cpp: is in no layer'"'"'s folder'
expect editor/pass.cpp '#include "editor/pass.h"\n#include PASS_HEADER' \
  'editor/pass.cpp:2: #include PASS_HEADER (an include the check cannot read)'
# Host libraries only where the layer names them.
expect machine/files.cpp '#include <unistd.h>\n#include <vector>\n#include <SDL.h>' \
  'machine/files.cpp:3: #include <SDL.h> (machine/ may not use SDL2)'
expect startend/program.cpp '#include <emscripten.h>' 'startend/program.cpp:1:'
# What the layers allow.
expect hosts/main.cpp '#include "platform/sdl/sdl_backend.h"\n#include "startend/command_line.h"' ''
expect platform/web/web_backend.cpp '#include "platform/pacing/pacer.h"\n#include <emscripten.h>\n#include "machine/machine.h"' ''
expect tests/xvfb/capture_compare.cpp '#include "platform/sdl/letterbox.h"\n#include <X11/Xlib.h>' ''
# A build tree inside the source tree is not read.
mkdir -p "$root/build" "$root/machine"
touch "$root/build/CMakeCache.txt"
echo '#include "startend/program.h"' >"$root/build/CompilerId.cpp"
echo '#include "machine/screen.h"' >"$root/machine/screen.cpp"
cmake -DROOT="$root" -P "$check" >/dev/null 2>&1 || { echo "FAIL: the build tree was read"; failed=1; }

[ "$failed" -eq 0 ] && echo "all cases as expected"
exit "$failed"
