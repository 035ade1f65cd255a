#!/usr/bin/env bash
# Compiles the Windows platform code (and the one storage file with a Windows branch) for syntax against the MinGW-w64 Windows headers. Only the
# project's own include folders are given: the Linux system headers must never leak in.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "missing $compiler: install g++-mingw-w64-x86-64 (scripts/install-deps.sh --with-tests)" >&2
  exit 1
fi
status=0
while IFS= read -r -d '' source; do
  echo "  $source"
  "$compiler" -std=c++23 -fsyntax-only -Wall -Wextra \
    -I desktop/src -I core/src "$source" || status=1
done < <(find desktop/src/platform/windows desktop/src/storage/durable_file.cpp -name '*.cpp' -print0 |
           sort -z)
exit $status
