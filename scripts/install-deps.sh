#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quillfen need.
# Quiet and quick when everything is already present.
set -euo pipefail

build_packages=(cmake ninja-build pkg-config g++ libstb-dev libglfw3-dev libgl-dev
  libgtk-3-dev libx11-dev libqrcodegencpp-dev libzbar-dev libharfbuzz-dev nlohmann-json3-dev
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libwebp-dev libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev ca-certificates)
# Link hosts are mapped as browsers map them (UTS #46).
build_packages+=(libidn2-dev)
# The Windows program is cross-built from Debian's source packages and tested under Wine.
windows_packages=(cmake ninja-build pkg-config dpkg-dev ca-certificates g++-mingw-w64-x86-64-posix
  libz-mingw-w64-dev nasm autoconf automake libtool autopoint gettext make wine wine64 xvfb xauth
  x11-apps x11-utils imagemagick xdotool)
test_packages=(xvfb xauth libgl1-mesa-dri x11-apps imagemagick xdotool xclip zbar-tools qpdf
  poppler-utils unzip ghostscript librsvg2-bin inkscape python3 locales
  clang libclang-rt-14-dev clang-16 libclang-rt-16-dev clang-format-14)
# Only for scripts/bench-peers.sh: other QR encoders timed beside the program, and GNU time.
peer_packages=(qrencode zint time)
# Letters the embedded face lacks come from the system's fonts, found through fontconfig; the
# tests need faces with Central European, Cyrillic and Chinese letters.
build_packages+=(libfontconfig-dev)
test_packages+=(fonts-dejavu-core fonts-droid-fallback)
# Wine's own fonts (Tahoma among them) stand in for the Windows fonts under Wine.
windows_packages+=(fonts-wine)

wanted=("${build_packages[@]}")
for option in "$@"; do
  case "$option" in
    --with-tests) wanted+=("${test_packages[@]}" "${windows_packages[@]}") ;;
    --with-peers) wanted+=("${peer_packages[@]}") ;;
    --windows) wanted=("${windows_packages[@]}") ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_prefix=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_prefix=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_prefix[@]}" apt-get update -qq
"${sudo_prefix[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
