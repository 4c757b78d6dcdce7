#!/bin/sh
# Saves by an ordinary user to files of another owner: as root, a sticky folder open to
# all with root's files in it and a folder shared by a group with a group-writable
# file of root's; then the OtherOwner tests run as user nobody, a member of that group.
# Skipped (77) only when not started as root or without setpriv.
#
#   other_owner_test.sh QOR_TESTS
set -u
program=$1
[ "$(id -u)" = 0 ] || { echo "needs root to make files of another owner"; exit 77; }
command -v setpriv >/dev/null || { echo "setpriv is not installed"; exit 77; }
group=100
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
cp "$program" "$folder/qor_tests"
sticky=$folder/sticky shared=$folder/shared
mkdir "$sticky" "$shared"
chmod 1777 "$sticky"
printf 'theirs' >"$sticky/theirs.bas"
printf 'open to all' >"$sticky/open.bas"
chmod 644 "$sticky/theirs.bas"
chmod 666 "$sticky/open.bas"
chgrp "$group" "$shared"
chmod 775 "$shared"
printf 'the group' >"$shared/group.bas"
chgrp "$group" "$shared/group.bas"
chmod 664 "$shared/group.bas"
cd "$folder" || exit 1
output=$(QOR_OTHER_OWNER_FOLDERS="$sticky:$shared" setpriv --reuid=nobody --regid=nogroup --groups="$group" \
  "$folder/qor_tests" --gtest_filter='OtherOwner.*' 2>&1)
status=$?
echo "$output"
[ "$status" = 0 ] || exit 1
echo "$output" | grep -q 'SKIPPED' && exit 1
echo "$output" | grep -q 'PASSED.* 2 tests' || exit 1
