#!/bin/bash
# Checks that C++ files are laid out as .clang-format says: the files given, or every
# .cpp and .h of the tree. Names each file clang-format would change, with the first
# lines it would change, and exits 1 if there is one.
#
#   tools/check-format.sh [FILE...]
set -u
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (make deps installs it)" >&2
  exit 2
fi
if [ "$#" -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find machine spritefile editor startend platform testing hosts tests bench tools \
    \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
fi
failed=0
for file in "${files[@]}"; do
  if ! differences=$(clang-format --style=file "$file" | diff -u "$file" - ); then
    echo "$file: not as .clang-format lays it out:"
    head -n 12 <<<"$differences" | tail -n +3
    failed=1
  fi
done
exit "$failed"
