#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Extra arguments go to cmake's
# configure step (CI: warnings as errors, and a JUCE patch that must apply).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The VM tests boot Debian's kernel with a USB-MIDI device: their packages and kernel come first.
"$root/tests/vm/install-vm-deps.sh" "${BUILD_DIR:-$root/build}/vm-kernel" >/dev/null
"$root/scripts/build.sh" -DQTR_BUILD_TESTS=ON "$@"
# The VM tests run one at a time after the rest: qemu's software emulation wants both cores, and
# a VM starved by other tests is slow enough to be taken for a hung one.
build=${BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE '^vm$'
ctest --test-dir "$build" --output-on-failure -L '^vm$'
