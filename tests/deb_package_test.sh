#!/bin/sh
# Checks a Debian package of qor: the files it holds, the installed program run from
# an unpacked tree with LD_LIBRARY_PATH unset, a Depends that names the package of
# every library its binaries need, and no error from lintian.
#   deb_package_test.sh PACKAGE.deb
#   deb_package_test.sh --build BUILD   (packages the build first, in a temporary folder)
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$1" = --build ]; then
  cpack -G DEB -B "$work/package" --config "$2/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
  }
  set -- "$work"/package/qor_*.deb
fi
deb=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(dpkg-deb -f "$deb" Version)
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "qor_${version}_${architecture}.deb" ] || fail "named $(basename "$deb")"
[ "$architecture" = "$(dpkg --print-architecture)" ] || fail "architecture $architecture"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/files"
for file in ./usr/bin/qor ./usr/share/applications/qor.desktop ./usr/share/icons/hicolor/64x64/apps/qor.png \
  ./usr/share/icons/hicolor/512x512/apps/qor.png ./usr/share/man/man1/qor.1.gz ./usr/share/doc/qor/README.md \
  ./usr/share/doc/qor/copyright ./usr/share/doc/qor/changelog.gz; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done

dpkg -x "$deb" "$work/root"
printed=$(env -u LD_LIBRARY_PATH "$work/root/usr/bin/qor" --version) || fail "the installed qor --version failed"
[ "$printed" = "qor $version" ] || fail "the installed qor --version printed: $printed"
# A run that asks for a window finds the installed window library and stops only at
# the missing display.
if env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_STATE_HOME="$work/state" \
  XDG_CONFIG_HOME="$work/config" "$work/root/usr/bin/qor" </dev/null >/dev/null 2>"$work/window.err"; then
  fail "the installed qor ran with no display"
fi
grep -q 'cannot open a window' "$work/window.err" || fail "the installed qor without a display said: $(cat "$work/window.err")"
grep -q 'cannot be loaded' "$work/window.err" && fail "the installed qor did not find its window library: $(cat "$work/window.err")"
zcat "$work/root/usr/share/man/man1/qor.1.gz" | grep -q '^\.SH SETTINGS' || fail "the manual page has no settings"

# Every library a binary of the package needs comes from a package its Depends names.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
find "$work/root" -type f | while read -r file; do
  objdump -p "$file" 2>/dev/null | awk '$1 == "NEEDED" {print $2}'
done | sort -u >"$work/needed"
[ -s "$work/needed" ] || fail "no binary in the package needs a library"
while read -r library; do
  owners=$(dpkg -S "*/$library" 2>/dev/null | cut -d: -f1 | sort -u)
  [ -n "$owners" ] || { fail "no installed package holds $library"; continue; }
  named=''
  for owner in $owners; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$owner" && named=$owner
  done
  [ -n "$named" ] || fail "Depends names none of $owners, which hold $library"
done <"$work/needed"

# lintian: no error; what it says besides, for the record.
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1 || fail "lintian found errors"
sed 's/^/lintian: /' "$work/lintian"

[ "$failed" = 0 ] && echo "the package holds qor, runs, and names what it needs"
exit "$failed"
