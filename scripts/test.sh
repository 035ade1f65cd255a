#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Windows program and its
# tests (cross-built, run under Wine), the test suite (with the Windows program's window test),
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
# targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --with-tests
jobs=$(nproc)
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

echo "== libraries from Debian's source packages"
./scripts/build-deps.sh

echo "== Windows program"
./scripts/build-windows.sh

echo "== Windows tests under Wine"
./scripts/test-windows.sh

echo "== build"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs"

echo "== tests"
(cd build && ctest -j "$jobs" --output-on-failure --timeout 900)

echo "== core tests with sanitizers"
cmake -S . -B build-sanitize -G Ninja -DQUILLFEN_SANITIZE=ON -DQUILLFEN_DESKTOP=OFF \
  -DQUILLFEN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest -j "$jobs" --output-on-failure --timeout 1800)

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  ./scripts/fuzz.sh
fi
echo "== all tests passed"
