#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in (build-windows/wine), once: TEMP on the Linux
# file system, where the Linux oracle tools can read what the tests write, and /usr/bin on PATH.
#   scripts/windows/wine-prefix.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
temp=$PWD/build-windows/wine-temp
mkdir -p "$temp"
[ -f "$WINEPREFIX/.quillfen-ready" ] && exit 0
rm -rf "$WINEPREFIX"
# No display for the set-up: Wine would try to open one for its first-run dialogs.
DISPLAY= wineboot -i >/dev/null 2>&1
windows_temp="Z:${temp//\//\\}"
DISPLAY= wine reg add 'HKCU\Environment' /v TEMP /t REG_EXPAND_SZ /d "$windows_temp" /f >/dev/null
DISPLAY= wine reg add 'HKCU\Environment' /v TMP /t REG_EXPAND_SZ /d "$windows_temp" /f >/dev/null
DISPLAY= wine reg add 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' \
  /v PATH /t REG_EXPAND_SZ \
  /d 'C:\windows\system32;C:\windows;C:\windows\system32\wbem;Z:\usr\bin;Z:\bin' /f >/dev/null
wineserver -w
touch "$WINEPREFIX/.quillfen-ready"
