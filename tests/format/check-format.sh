#!/usr/bin/env bash
# Fails when a tracked C++ source or header of the repository does not match
# its .clang-format, naming each such file:  check-format.sh SOURCE_DIR
set -u
cd "$1" || exit 2
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to check"
  exit 0
fi
report=$(git ls-files -z -- '*.cpp' '*.h' \
  | xargs -0 -r -n 16 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/not formatted as .clang-format says: \1/p' | sort -u
  echo "format them with: clang-format -i FILE"
  exit 1
fi
echo "Every tracked source matches .clang-format"
