#!/bin/sh
# The install step against a stand-in apt-get that finds the package lists locked a
# number of times: it waits, saying so, while the lock is held and installs with a
# lock timeout; it gives up when the lock stays; any other failure ends it at once.
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# sudo (for a run that is not root) runs the command as it is.
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$WORK/calls"
if [ "$1" = update ]; then
  tries=$(cat "$WORK/tries" 2>/dev/null || echo 0)
  echo $((tries + 1)) >"$WORK/tries"
  if [ "$tries" -lt "$LOCKED_TIMES" ]; then
    echo "E: $FAILURE" >&2
    exit 100
  fi
fi
exit 0
STUB
chmod +x "$work/bin/sudo" "$work/bin/apt-get"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# run LOCKED_TIMES FAILURE LOCK_WAIT: the script's status, its output in $work/out
run() {
  rm -f "$work/calls" "$work/tries"
  status=0
  WORK=$work LOCKED_TIMES=$1 FAILURE=$2 QOR_LOCK_WAIT=$3 PATH="$work/bin:$PATH" \
    bash "$script" qor-no-such-package >"$work/out" 2>&1 || status=$?
}

lock='Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)'
run 1 "$lock" 300
[ "$status" = 0 ] || fail "a lock held for one try: status $status"
grep -q 'waiting for it' "$work/out" || fail "no word of the wait: $(cat "$work/out")"
[ "$(grep -c '^apt-get update' "$work/calls")" = 2 ] || fail "update not tried again: $(cat "$work/calls")"
grep -q '^apt-get install -o DPkg::Lock::Timeout=300 .*qor-no-such-package$' "$work/calls" ||
  fail "install without the lock timeout: $(cat "$work/calls")"

run 3 "$lock" 5
[ "$status" = 1 ] || fail "a lock that stays: status $status"
grep -q 'apt-get update failed' "$work/out" || fail "no word of giving up: $(cat "$work/out")"
grep -q '^apt-get install' "$work/calls" && fail "installed after giving up"

run 1 'The repository is not signed.' 300
[ "$status" = 1 ] || fail "another failure: status $status"
[ "$(grep -c '^apt-get update' "$work/calls")" = 1 ] || fail "another failure tried again"
grep -q 'waiting' "$work/out" && fail "another failure taken for a lock"

[ "$failed" = 0 ] && echo "the install step waits for the package locks"
exit "$failed"
