#!/usr/bin/env bash
# Builds the Windows program and its test suites (scripts/build-windows.sh), then runs the unit
# tests under Wine through CTest, and the GUI tests of the Windows build under Wine and Xvfb.
# Screenshots land in build-windows/screenshots/wine/. Extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${JOBS:-$(nproc)}

"$root/scripts/build-windows.sh" -DQTR_BUILD_TESTS=ON "$@"

# Wine in a prefix of the build tree, quiet, and without asking to install Mono or Gecko.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# JUCE's message loop needs a window system even when no window is shown, so the unit tests run
# in an X server too, through the GUI tests' own runner: it makes the prefix first and ends the
# Wine server before the X server ends.
. "$root/scripts/lib/xvfb.sh"
in_xvfb "$root/tests/system/wine/under-wine.sh" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^gui\.'

ctest --test-dir "$build" --output-on-failure -R '^gui\.'
