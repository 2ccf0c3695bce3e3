#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, the two libraries that Debian's JUCE takes from the system
# but that Debian ships no MinGW build of: libjpeg-turbo and libpng, from Debian's own source
# packages, static, without SIMD or tests. Installs them into $1 (default
# build-windows/third-party/install); a second run finds them there and does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${1:-$root/build-windows/third-party/install}
work=$(dirname "$prefix")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(nproc)}

if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/.complete" ]; then
  echo "cross-built libraries: cached in $prefix"
  exit 0
fi

mkdir -p "$work/src"
rm -rf "$prefix"

# Unpacks Debian's source package $1 (with Debian's patches applied) and prints its folder. The
# newest version comes first; a mirror that lacks it (a security update not yet mirrored) falls
# back to the next one it lists.
fetch_source() {
  local package=$1 version
  rm -rf "$work/src/$package"-*/
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -r -V -u); do
    if (cd "$work/src" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
      find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
      return
    fi
  done
  echo "apt-get source $package failed: are deb-src entries configured?" >&2
  exit 1
}

cross_build() {
  local source=$1
  shift
  cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
  cmake --build "$source/build" -j "$jobs" >/dev/null
  cmake --install "$source/build" >/dev/null
}

jpeg_source=$(fetch_source libjpeg-turbo)
cross_build "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
# JUCE includes jpeglib.h inside a namespace of its own, after windows.h has read rpcndr.h, and
# then names that namespace's `boolean`: the Windows jconfig.h would skip declaring it. The same
# type (unsigned char) is declared unconditionally, which is what the library was built with.
sed -i -E '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#(ifndef|endif)/d}' "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
# JUCE's loader defines JPEG_INTERNALS, so jpeglib.h also reads jpegint.h, which is not installed.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

png_source=$(fetch_source libpng1.6)
cross_build "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DCMAKE_PREFIX_PATH=/usr/x86_64-w64-mingw32

touch "$prefix/.complete"
echo "cross-built libraries: installed in $prefix"
