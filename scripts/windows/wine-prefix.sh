#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in (build-windows/wine), once: TEMP on the Linux
# file system, where the Linux oracle tools can read what the tests write, and /usr/bin on PATH.
#   scripts/windows/wine-prefix.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
temp=$PWD/build-windows/wine-temp
log=$PWD/build-windows/wine-prefix.log
mkdir -p "$temp"
# Windows has Tahoma in its Fonts folder, where the program looks for the letters its own font
# lacks; Wine keeps its Tahoma (fonts-wine) outside the prefix, so a copy goes in.
add_wine_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  [ -d "$fonts" ] || return 0
  for font in tahoma.ttf tahomabd.ttf; do
    if [ -f "/usr/share/wine/fonts/$font" ] && [ ! -f "$fonts/$font" ]; then
      cp "/usr/share/wine/fonts/$font" "$fonts/"
    fi
  done
}
# A Windows program that crashes would start Wine's debugger, which waits on its own and keeps
# the test's output open, so the test hangs until its time runs out. Without a debugger the
# program just ends, and the test sees its exit status.
no_debugger() {
  DISPLAY= wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /f >>"$log" 2>&1 || true
  touch "$WINEPREFIX/.quillfen-no-debugger"
}
if [ -f "$WINEPREFIX/.quillfen-ready" ]; then
  add_wine_fonts
  if [ ! -f "$WINEPREFIX/.quillfen-no-debugger" ]; then
    exec 9>"$PWD/build-windows/wine-prefix.lock"
    flock 9
    [ -f "$WINEPREFIX/.quillfen-no-debugger" ] || no_debugger
  fi
  exit 0
fi
# Several tests may ask for the prefix at once: one makes it, the others wait for it.
exec 9>"$PWD/build-windows/wine-prefix.lock"
flock 9
[ -f "$WINEPREFIX/.quillfen-ready" ] && exit 0
rm -rf "$WINEPREFIX"
# No display for the set-up: Wine would try to open one for its first-run dialogs. wineboot
# may report optional parts it could not set up; the prefix is usable once its registry exists.
DISPLAY= wineboot -i >"$log" 2>&1 || true
wineserver -w
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wineboot could not make the Wine prefix $WINEPREFIX:" >&2
  cat "$log" >&2
  exit 1
fi
windows_temp="Z:${temp//\//\\}"
set_value() {
  DISPLAY= wine reg add "$1" /v "$2" /t REG_EXPAND_SZ /d "$3" /f >>"$log" 2>&1 || {
    echo "could not set $1\\$2 in the Wine prefix:" >&2
    cat "$log" >&2
    exit 1
  }
}
set_value 'HKCU\Environment' TEMP "$windows_temp"
set_value 'HKCU\Environment' TMP "$windows_temp"
set_value 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' PATH \
  'C:\windows\system32;C:\windows;C:\windows\system32\wbem;Z:\usr\bin;Z:\bin'
no_debugger
wineserver -w
add_wine_fonts
touch "$WINEPREFIX/.quillfen-ready"
