#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs every test: the
# Windows program and its tests (cross-built, run under Wine), the test suite (with the Windows
# program's window test), the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests that start the batch worker under ThreadSanitizer, and the
# fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --with-tests
jobs=$(nproc)
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

echo "== formatting"
./scripts/check-format.sh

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

echo "== tests that start threads, with ThreadSanitizer"
tsan_tests=(app_batch_worker_test app_batch_tab_test app_log_secrets_test app_workers_test
  app_scan_decode_test app_scan_flow_test)
cmake -S . -B build-tsan -G Ninja -DQUILLFEN_SANITIZE_THREAD=ON -DQUILLFEN_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
for test in "${tsan_tests[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/sanitizers/tsan.supp" \
    "build-tsan/desktop/$test" --gtest_brief=1
done

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  ./scripts/fuzz.sh
fi
echo "== all tests passed"
