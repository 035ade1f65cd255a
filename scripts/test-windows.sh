#!/usr/bin/env bash
# Runs the Windows test programs (built by scripts/build-windows.sh) under Wine, in the build's
# own Wine prefix, several at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/windows/wine-prefix.sh
(cd build-windows && ctest -j "${JOBS:-$(nproc)}" --output-on-failure --timeout 900)
