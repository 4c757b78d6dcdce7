#!/usr/bin/env bash
# Installs the Debian packages given as arguments that are not installed yet:
# as root with apt-get, otherwise through sudo. Does nothing when all are present.
# While another apt-get or dpkg holds the package locks (a fresh machine's automatic
# updates), it waits for them, up to five minutes, instead of failing.
set -euo pipefail
missing=()
for package in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
lock_wait=${QOR_LOCK_WAIT:-300}
# apt-get update takes no lock timeout: it is tried again every 5 s while a lock stops it.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
waited=0
until "${sudo[@]}" apt-get update -q 2>"$errors"; do
  cat "$errors" >&2
  if ! grep -q 'Could not get lock\|Unable to lock' "$errors" || ((waited >= lock_wait)); then
    echo "apt-get update failed" >&2
    exit 1
  fi
  echo "Another package manager holds the package lists; waiting for it ($waited s of $lock_wait s)..."
  sleep 5
  waited=$((waited + 5))
done
cat "$errors" >&2
"${sudo[@]}" apt-get install -o DPkg::Lock::Timeout="$lock_wait" -y -q --no-install-recommends "${missing[@]}"
