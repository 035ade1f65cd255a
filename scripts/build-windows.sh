#!/usr/bin/env bash
# Cross-builds the Windows program and its tests: build-windows/quillfen.exe, one static program
# that needs only Windows' own DLLs. The libraries are built from Debian's source packages
# (downloaded with a source list of our own, the machine's apt setup untouched) into
# build-windows/deps/prefix, which later runs reuse while the library versions stay the same.
#   scripts/build-windows.sh [--libraries-only]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./scripts/install-deps.sh --windows
jobs=${JOBS:-$(nproc)}
out=$root/build-windows
deps=$out/deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
export QUILLFEN_WINDOWS_PREFIX=$prefix
# shellcheck source=windows/debian-sources.sh
source scripts/windows/debian-sources.sh

# Source package, suite. zxing-cpp is the newer release's (Debian 12's source is gone).
libraries=(zlib:binary glfw3:bookworm imgui:bookworm zbar:bookworm libpng1.6:bookworm
  libjpeg-turbo:bookworm giflib:bookworm libwebp:bookworm harfbuzz:bookworm googletest:bookworm
  nlohmann-json3:bookworm libstb:bookworm qr-code-generator:bookworm zxing-cpp:trixie)
# libidn2 maps link hosts as browsers do; it brings its own copy of libunistring.
libraries+=(libidn2:bookworm)

# What the prefix is made of: every version, and this recipe itself.
wanted_stamp() {
  local entry package suite
  for entry in "${libraries[@]}"; do
    package=${entry%%:*} suite=${entry#*:}
    if [ "$suite" = binary ]; then
      echo "$package $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
    else
      echo "$package $(source_version "$package" "$suite")"
    fi
  done
  echo "compiler $($host-g++-posix -dumpfullversion)"
  { declare -f unpack cmake_library archive pc_file build_libraries idn2_library
    declare -p zxing_options imgui_defines
    cat scripts/windows/iconv/* scripts/imgui/*.patch cmake/mingw-w64-x86_64.cmake; } | sha256sum
}

# Unpacks a downloaded source package, with Debian's patches where they came along.
unpack() {
  local package=$1 dir=$deps/src/$1
  rm -rf "$dir"
  if [ -n "$(ls "$deps/download/$package"/*.debian.tar.* 2>/dev/null)" ]; then
    mkdir -p "$deps/src"
    dpkg-source --no-copy --no-check -x "$deps/download/$package"/*.dsc "$dir" >/dev/null
  else
    mkdir -p "$dir"
    tar -xf "$deps/download/$package"/*.orig.tar.* -C "$dir" --strip-components=1
  fi
}

cmake_library() {
  local source=$1 name
  name=$(basename "$source")
  shift
  cmake -S "$source" -B "$deps/work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$deps/logs/$name.log" 2>&1
  cmake --build "$deps/work/$name" -j "$jobs" >>"$deps/logs/$name.log" 2>&1
  cmake --install "$deps/work/$name" >>"$deps/logs/$name.log" 2>&1
}

# Compiles the given C or C++ files into lib<name>.a.
archive() {
  local name=$1 flags="$2 -isystem $prefix/include" work=$deps/work/$1 file object
  local objects=() pids=() pid
  shift 2
  mkdir -p "$work"
  for file in "$@"; do
    object=$work/$(basename "$file").o
    case $file in
      *.c) $host-gcc-posix -O2 $flags -c "$file" -o "$object" ;;
      *) $host-g++-posix -O2 -std=c++17 $flags -c "$file" -o "$object" ;;
    esac 2>>"$deps/logs/$name.log" &
    pids+=($!)
    objects+=("$object")
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || { echo "$name failed to build:" >&2; cat "$deps/logs/$name.log" >&2; exit 1; }
  done
  rm -f "$prefix/lib/lib$name.a"
  $host-gcc-ar-posix rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

pc_file() {
  local name=$1 version=$2 cflags=$3 libs=$4
  cat >"$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: $name
Description: $name for Windows, built by Quillfen's scripts
Version: $version
Cflags: $cflags
Libs: -L\${libdir} $libs
PC
}

build_libraries() {
  local src=$deps/src
  rm -rf "$prefix" "$deps/work" "$deps/logs"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$deps/work" "$deps/logs"
  local entry package
  for entry in "${libraries[@]}"; do
    package=${entry%%:*}
    [ "${entry#*:}" = binary ] || unpack "$package"
  done

  # zlib is Debian's own Windows build; only its static archive is linked.
  local zlib=(-DZLIB_LIBRARY=/usr/$host/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$host/include)

  echo "  small libraries" >&2
  cmake_library "$src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_EXECUTABLES=ON "${zlib[@]}" &
  cmake_library "$src/libjpeg-turbo" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_LIBDIR="$prefix/lib" &
  cmake_library "$src/libwebp" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF -DCMAKE_INSTALL_LIBDIR=lib &
  cmake_library "$src/glfw3" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF \
    -DGLFW_BUILD_DOCS=OFF -DCMAKE_INSTALL_LIBDIR=lib &
  cmake_library "$src/googletest" -DCMAKE_INSTALL_LIBDIR=lib &
  cmake_library "$src/nlohmann-json3" -DJSON_BuildTests=OFF -DJSON_Install=ON &
  cmake_library "$src/zxing-cpp" "${zxing_options[@]}" -DCMAKE_INSTALL_LIBDIR=lib &
  idn2_library &
  wait_all

  # giflib has only a Makefile; its library is a handful of C files.
  (cd "$src/giflib" && archive gif "" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c \
    gif_hash.c openbsd-reallocarray.c quantize.c && cp gif_lib.h "$prefix/include/")
  # qrcodegen: one C++ file.
  mkdir -p "$prefix/include/qrcodegen"
  cp "$src/qr-code-generator/cpp/qrcodegen.hpp" "$prefix/include/qrcodegen/"
  archive qrcodegencpp "" "$src/qr-code-generator/cpp/qrcodegen.cpp"
  pc_file qrcodegencpp 1.8.0 "-I\${includedir}/qrcodegen" -lqrcodegencpp
  # stb is header-only.
  mkdir -p "$prefix/include/stb"
  cp "$src"/libstb/*.h "$prefix/include/stb/"
  # Dear ImGui: its sources and the GLFW and OpenGL 3 backends.
  local imgui=$src/imgui file
  for file in scripts/imgui/*.patch; do patch -s -p1 -d "$imgui" <"$file"; done
  mkdir -p "$prefix/include/imgui/backends" "$prefix/include/imgui/misc/cpp"
  cp "$imgui"/*.h "$prefix/include/imgui/"
  cp "$imgui"/backends/imgui_impl_{glfw,opengl3}*.h "$prefix/include/imgui/backends/"
  cp "$imgui"/misc/cpp/imgui_stdlib.h "$prefix/include/imgui/"
  # 32-bit characters, in the library and (through imgui.pc) in the program alike.
  archive imgui "-I$imgui ${imgui_defines[*]}" "$imgui"/imgui*.cpp \
    "$imgui"/misc/cpp/imgui_stdlib.cpp "$imgui"/backends/imgui_impl_glfw.cpp \
    "$imgui"/backends/imgui_impl_opengl3.cpp
  pc_file imgui 1.86 "-I\${includedir}/imgui ${imgui_defines[*]}" \
    "-limgui -lglfw3 -lopengl32 -limm32 -lgdi32"
  # HarfBuzz as its one amalgamated source file.
  echo "  harfbuzz" >&2
  mkdir -p "$prefix/include/harfbuzz"
  cp "$src"/harfbuzz/src/hb*.h "$prefix/include/harfbuzz/"
  archive harfbuzz "" "$src/harfbuzz/src/harfbuzz.cc"
  pc_file harfbuzz 6.0.0 "-I\${includedir}/harfbuzz" -lharfbuzz
  # ZBar (autotools) with our small iconv.
  echo "  zbar" >&2
  $host-gcc-posix -O2 -Wall -c scripts/windows/iconv/iconv.c -o "$deps/work/iconv.o"
  $host-gcc-ar-posix rcs "$prefix/lib/libiconv.a" "$deps/work/iconv.o"
  cp scripts/windows/iconv/iconv.h "$prefix/include/"
  (
    cd "$src/zbar"
    autoreconf -fi >"$deps/logs/zbar.log" 2>&1
    ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
      --disable-video --disable-pthread --disable-doc --without-x --without-xshm --without-xv \
      --without-jpeg --without-imagemagick --without-graphicsmagick --without-gtk \
      --without-python --without-qt --without-qt5 --without-java --without-dbus \
      --without-gir --without-npapi --without-directshow \
      --with-libiconv-prefix="$prefix" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
      >>"$deps/logs/zbar.log" 2>&1
    make -j "$jobs" -C zbar >>"$deps/logs/zbar.log" 2>&1
    make -C zbar install >>"$deps/logs/zbar.log" 2>&1
    make install-data-am >>"$deps/logs/zbar.log" 2>&1 || true
    cp include/zbar.h "$prefix/include/"
    mkdir -p "$prefix/include/zbar" && cp include/zbar/*.h "$prefix/include/zbar/"
  )
  pc_file zbar 0.23.92 "-I\${includedir}" "-lzbar -liconv"
}

# libidn2 (autotools), static, with the libunistring it includes; no programs or documents.
idn2_library() {
  (
    cd "$deps/src/libidn2"
    ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
      --with-included-libunistring --without-libiconv-prefix --disable-nls --disable-doc \
      --disable-gtk-doc --disable-valgrind-tests >"$deps/logs/libidn2.log" 2>&1
    local dir
    for dir in gl unistring lib; do
      make -j "$jobs" -C $dir >>"$deps/logs/libidn2.log" 2>&1
    done
    make -C lib install >>"$deps/logs/libidn2.log" 2>&1
    make install-pkgconfigDATA >>"$deps/logs/libidn2.log" 2>&1
  )
}

wait_all() {
  local pid status=0
  for pid in $(jobs -p); do wait "$pid" || status=1; done
  if [ $status -ne 0 ]; then
    echo "a library failed to build; see $deps/logs/" >&2
    tail -n 30 "$deps"/logs/*.log >&2
    exit 1
  fi
}

mkdir -p "$deps"
start=$SECONDS
if ! sources_init "$deps"; then
  # Offline: a prefix already built still serves.
  if [ -f "$deps/stamp" ]; then
    echo "== Windows libraries: archive not reachable, reusing the built prefix"
    wanted=$(cat "$deps/stamp")
  else
    echo "cannot reach Debian's archive for the source packages" >&2
    exit 1
  fi
else
  wanted=$(wanted_stamp)
fi
if [ -f "$deps/stamp" ] && [ "$(cat "$deps/stamp")" = "$wanted" ]; then
  echo "== Windows libraries: up to date"
else
  echo "== Windows libraries: downloading source packages"
  rm -rf "$deps/download" "$deps/stamp"
  for entry in "${libraries[@]}"; do
    [ "${entry#*:}" = binary ] && continue
    source_fetch "${entry%%:*}" "${entry#*:}" "$deps/download/${entry%%:*}" &
  done
  wait_all
  echo "== Windows libraries: building (logs in $deps/logs)"
  build_libraries
  echo "$wanted" >"$deps/stamp"
  echo "== Windows libraries built in $((SECONDS - start)) s"
fi
[ "${1:-}" = --libraries-only ] && exit 0

echo "== Windows program and tests"
start=$SECONDS
# The test programs run under Wine (scripts/test-windows.sh sets up its prefix).
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLFEN_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" \
  >/dev/null
cmake --build "$out" -j "$jobs"
echo "== built $out/quillfen.exe in $((SECONDS - start)) s"
