#!/usr/bin/env bash
# The Windows program's whole update under Wine inside the USB-MIDI VM (tests/vm/
# wine-usb-midi-update.sh): builds the Windows program (build-windows/) and the Linux build's
# emulator and checker (build/), then runs the one test (about 4 minutes with both builds done).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
windows_build=${WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${JOBS:-$(nproc)}

"$root/tests/vm/install-vm-deps.sh" "$build/vm-kernel" >/dev/null
WINDOWS_BUILD_DIR=$windows_build "$root/scripts/build-windows.sh" -DQTR_BUILD_TESTS=ON
cmake -S "$root" -B "$build" -G Ninja -DQTR_BUILD_TESTS=ON \
  -DQTR_VM_WINDOWS_BUILD="$windows_build" "$@"
# The test stays out of the Linux build's own runs (scripts/test.sh): forget the setting after.
trap 'cmake -S "$root" -B "$build" -UQTR_VM_WINDOWS_BUILD >/dev/null' EXIT
cmake --build "$build" -j "$jobs" --target qtr4_emulator flash_dump_check
ctest --test-dir "$build" --output-on-failure -L wine-vm
