#!/usr/bin/env bash
# Builds the Windows program on Debian with MinGW-w64 into build-windows/ (or $WINDOWS_BUILD_DIR):
# installs what is missing, cross-builds libjpeg-turbo and libpng once (cached in the build tree),
# then builds the updater, the demo build and the test suites as .exe. Extra arguments go to
# cmake's configure step. The updater lands in build-windows/app/ with Resources\ beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${JOBS:-$(nproc)}

"$root/scripts/windows/install-deps.sh"
"$root/scripts/windows/build-libs.sh" "$build/third-party/install"

# JUCE's CMake package is the host's (its juceaide runs on the host); a cross build does not look
# in the host's multiarch folder for it.
juce_dir=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig\.cmake$' | head -n 1)")

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJUCE_DIR="$juce_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQTR_WINDOWS_DEPS_DIR="$build/third-party/install" "$@"
cmake --build "$build" -j "$jobs"
