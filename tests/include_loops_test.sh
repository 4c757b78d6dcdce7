#!/bin/bash
# No two parts of the program need each other: over the files of each folder, a part
# (x.h with x.cpp) including another never leads back to itself. Checked on a small
# tree with a loop first, so that the check is seen to find one, then on the real tree.
set -u
root=$1

# loops TREE: the include loops among the parts of TREE, as tsort names them.
loops() {
  (cd "$1" && find machine spritefile editor startend platform testing hosts tests bench tools \
      \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | while read -r file; do
    part=${file%.*}
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)\.[a-z]+".*/\1/p' "$file" | while read -r included; do
      [ "$included" = "$part" ] || echo "$part $included"
    done
  done) | tsort 2>&1 >/dev/null
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/editor"
printf '#include "editor/painting.h"\n#include "editor/undo.h"\n' >"$fixture/editor/painting.cpp"
printf '#include "editor/undo.h"\n#include "editor/painting.h"\n' >"$fixture/editor/undo.cpp"
touch "$fixture/editor/painting.h" "$fixture/editor/undo.h"
found=$(loops "$fixture")
if ! grep -q "editor/undo" <<<"$found"; then
  echo "FAIL: the loop of painting and undo was not found: $found"
  exit 1
fi

found=$(loops "$root")
if [ -n "$found" ]; then
  echo "FAIL: include loops:"
  echo "$found"
  exit 1
fi
echo "no include loops"
