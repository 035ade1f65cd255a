#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the build's own Wine prefix (made by
# scripts/windows/wine-prefix.sh): the emulator that ctest starts the Windows tests through.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d}
exec wine "$@"
