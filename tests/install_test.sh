#!/bin/sh
# Installs the build into a temporary prefix and checks what a desktop needs: the
# program, a valid desktop entry, the icon and the man page listing the keys.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/qor"
# The installed program finds its window plugin, and runs without a window load none.
plugins=$(find "$prefix" -name qor-window.so)
test -n "$plugins" || { echo "no window plugin installed"; exit 1; }
"$prefix/bin/qor" --version >/dev/null
if command -v ldd >/dev/null && ldd "$prefix/bin/qor" | grep -q libSDL2; then echo "qor links the window library"; exit 1; fi
test -s "$prefix/share/icons/hicolor/64x64/apps/qor.png"
desktop-file-validate "$prefix/share/applications/qor.desktop"
grep -q '^Exec=qor %f$' "$prefix/share/applications/qor.desktop"
man=$(mktemp)
zcat "$prefix/share/man/man1/qor.1.gz" >"$man"
for key in 'Keypad 8, 4, 6, 2' 'o p k l' 'space' 'Esc' 'Alt+Enter' 'Ctrl+Z' 'Ctrl+Y' '\-\-png' '\-\-scale' '\-\-lang' '.SH SETTINGS'; do
  grep -qF -- "$key" "$man" || { echo "man page lacks $key"; rm -f "$man"; exit 1; }
done
rm -f "$man"
echo "installed layout good"
