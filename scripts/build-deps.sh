#!/usr/bin/env bash
# Builds the libraries that the Linux build takes from Debian's source packages instead of its
# binary packages, each into a prefix of its own under build-deps/ (which CMakeLists.txt finds by
# itself):
# - zxing-cpp 2.x (build-deps/prefix), the same version as the Windows program's, so both read
#   codes alike;
# - Dear ImGui with its GLFW and OpenGL 3 backends (build-deps/imgui/prefix), built with 32-bit
#   characters like the Windows program's: Debian's libimgui-dev has 16-bit ones, which turn every
#   character beyond U+FFFF into U+FFFD.
# Each is reused while its version and recipe stay the same; run by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-deps
jobs=${JOBS:-$(nproc)}
# shellcheck source=windows/debian-sources.sh
source scripts/windows/debian-sources.sh

mkdir -p "$deps"
online=true
sources_init "$deps" || online=false

build_zxing() {
  local prefix=$deps/prefix wanted
  if ! $online; then
    [ -f "$deps/stamp" ] && return 0  # offline: what was built still serves
    echo "cannot reach Debian's archive for the zxing-cpp source package" >&2
    exit 1
  fi
  wanted="zxing-cpp $(source_version zxing-cpp trixie)
compiler $(g++ -dumpfullversion)
$(declare -f build_zxing | sha256sum)
${zxing_options[*]}"
  [ -f "$deps/stamp" ] && [ "$(cat "$deps/stamp")" = "$wanted" ] && return 0

  echo "== zxing-cpp from Debian's source package (into $prefix)"
  rm -rf "$deps/download" "$deps/src" "$deps/work" "$prefix" "$deps/stamp"
  source_fetch zxing-cpp trixie "$deps/download"
  dpkg-source --no-copy --no-check -x "$deps"/download/*.dsc "$deps/src" >/dev/null
  cmake -S "$deps/src" -B "$deps/work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${zxing_options[@]}" >"$deps/build.log" 2>&1
  cmake --build "$deps/work" -j "$jobs" >>"$deps/build.log" 2>&1 ||
    { tail -n 30 "$deps/build.log" >&2; exit 1; }
  cmake --install "$deps/work" >>"$deps/build.log" 2>&1
  echo "$wanted" >"$deps/stamp"
}

# Dear ImGui is its .cpp files and two backends, compiled as the Windows build compiles them
# (its own stb copies, made static inside it, and our patches in scripts/imgui/), with the
# character width in the pkg-config flags so that every user of the library compiles with the
# same ImWchar.
build_imgui() {
  local dir=$deps/imgui prefix=$deps/imgui/prefix wanted
  if ! $online; then
    [ -f "$dir/stamp" ] && return 0
    echo "cannot reach Debian's archive for the imgui source package" >&2
    exit 1
  fi
  wanted="imgui $(source_version imgui bookworm)
compiler $(g++ -dumpfullversion)
$(declare -f build_imgui | sha256sum)
$(cat scripts/imgui/*.patch | sha256sum)
${imgui_defines[*]}"
  [ -f "$dir/stamp" ] && [ "$(cat "$dir/stamp")" = "$wanted" ] && return 0

  echo "== Dear ImGui from Debian's source package (into $prefix)"
  rm -rf "$dir"
  mkdir -p "$dir"
  source_fetch imgui bookworm "$dir/download"
  dpkg-source --no-copy --no-check -x "$dir"/download/*.dsc "$dir/src" >/dev/null
  local src=$dir/src file objects=() pids=() pid
  for file in scripts/imgui/*.patch; do patch -s -p1 -d "$src" <"$file"; done
  mkdir -p "$dir/work" "$prefix/include/imgui/backends" "$prefix/lib/pkgconfig"
  for file in "$src"/imgui*.cpp "$src"/misc/cpp/imgui_stdlib.cpp \
    "$src"/backends/imgui_impl_glfw.cpp "$src"/backends/imgui_impl_opengl3.cpp; do
    g++ -O2 -g -fPIC -std=c++17 "${imgui_defines[@]}" -I"$src" -c "$file" \
      -o "$dir/work/$(basename "$file").o" 2>>"$dir/build.log" &
    pids+=($!)
    objects+=("$dir/work/$(basename "$file").o")
    # A few at a time: the machine is shared.
    if [ ${#pids[@]} -ge "$jobs" ]; then
      for pid in "${pids[@]}"; do wait "$pid" || { cat "$dir/build.log" >&2; exit 1; }; done
      pids=()
    fi
  done
  for pid in "${pids[@]}"; do wait "$pid" || { cat "$dir/build.log" >&2; exit 1; }; done
  ar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  cp "$src"/*.h "$src"/misc/cpp/imgui_stdlib.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_{glfw,opengl3}*.h "$prefix/include/imgui/backends/"
  cat >"$prefix/lib/pkgconfig/imgui.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include/imgui
libdir=\${prefix}/lib

Name: imgui
Description: Dear ImGui with 32-bit characters, built by Quillfen's scripts
Version: $(source_version imgui bookworm | sed 's/[+-].*//')
Cflags: -I\${includedir} ${imgui_defines[*]}
Libs: -L\${libdir} -limgui
PC
  echo "$wanted" >"$dir/stamp"
}

build_zxing
build_imgui
