#!/usr/bin/env bash
# Checks that the tracked C++ files follow .clang-format, changing nothing; names the files that
# differ and fails if there are any. Generated files (first line says "do not edit") are left
# out: their generator decides their layout, and formatting them would make the next run of it
# show a difference that is no change.
#   scripts/check-format.sh [file ...]      (default: every tracked .cpp, .hpp and .h file)
# Fix a file with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

# Another version may lay out the same code differently; CI pins Debian 12's.
clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is missing: run scripts/install-deps.sh --with-tests" >&2
  exit 1
fi

files=("$@")
[ ${#files[@]} -eq 0 ] && mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')

differ=()
checked=0
for file in "${files[@]}"; do
  head -n 1 "$file" | grep -qi 'do not edit' && continue
  checked=$((checked + 1))
  if ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    differ+=("$file")
  fi
done

if [ ${#differ[@]} -gt 0 ]; then
  echo "${#differ[@]} of $checked files differ from .clang-format:"
  printf '  %s\n' "${differ[@]}"
  echo "Fix with: clang-format -i FILE (see the changes with: clang-format FILE | diff FILE -)"
  exit 1
fi
echo "all $checked files follow .clang-format"
