#!/usr/bin/env bash
# Builds the libraries that the Linux build takes from Debian's source packages instead of its
# binary packages, into build-deps/prefix (which CMakeLists.txt finds by itself): zxing-cpp 2.x,
# the same version as the Windows program's, so both read codes alike. Reused while the version
# stays the same; run by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-deps
prefix=$deps/prefix
# shellcheck source=windows/debian-sources.sh
source scripts/windows/debian-sources.sh

mkdir -p "$deps"
if ! sources_init "$deps"; then
  [ -f "$deps/stamp" ] && exit 0  # offline: what was built still serves
  echo "cannot reach Debian's archive for the zxing-cpp source package" >&2
  exit 1
fi
wanted="zxing-cpp $(source_version zxing-cpp trixie)
compiler $(g++ -dumpfullversion)
$(sha256sum <scripts/build-deps.sh)
${zxing_options[*]}"
[ -f "$deps/stamp" ] && [ "$(cat "$deps/stamp")" = "$wanted" ] && exit 0

echo "== zxing-cpp from Debian's source package (into $prefix)"
rm -rf "$deps/download" "$deps/src" "$deps/work" "$prefix" "$deps/stamp"
source_fetch zxing-cpp trixie "$deps/download"
dpkg-source --no-copy --no-check -x "$deps"/download/*.dsc "$deps/src" >/dev/null
cmake -S "$deps/src" -B "$deps/work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${zxing_options[@]}" >"$deps/build.log" 2>&1
cmake --build "$deps/work" -j "${JOBS:-$(nproc)}" >>"$deps/build.log" 2>&1 ||
  { tail -n 30 "$deps/build.log" >&2; exit 1; }
cmake --install "$deps/work" >>"$deps/build.log" 2>&1
echo "$wanted" >"$deps/stamp"
