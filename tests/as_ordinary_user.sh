#!/bin/sh
# Runs a test program as user nobody when started as root, otherwise as it is. The
# program is run from a copy in a temporary folder, so that nobody can reach it
# wherever the build lies.
set -e
program=$1
shift
if [ "$(id -u)" != 0 ]; then
  exec "$program" "$@"
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
chmod 755 "$folder" "$folder/$(basename "$program")"
cd "$folder"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$folder/$(basename "$program")" "$@"
