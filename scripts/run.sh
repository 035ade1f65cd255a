#!/usr/bin/env bash
# Installs what is missing, builds Quillfen and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build-deps.sh
cmake -S . -B build -G Ninja -DQUILLFEN_TESTS=OFF -DQUILLFEN_BENCH=OFF >/dev/null
cmake --build build --target quillfen
exec ./build/quillfen
