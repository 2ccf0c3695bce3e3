#!/usr/bin/env bash
# The web page through the kernel's USB-MIDI stack: headless Chromium and Firefox ESR in the
# USB-MIDI VM of the Linux VM tests, their Web MIDI on ALSA's sequencer, the gadget "QTR-4" with
# qtr4-emulator on the other side (tests/vm/web-midi-update.sh): a Version Check, an update, a pull
# and a re-plug in each. Builds what it needs: the desktop build's emulator, flash check and
# expected "Version" report (build/, or $BUILD_DIR) and the site (build-web/, or $WEB_BUILD_DIR).
# Usage: test-web-vm.sh [BROWSER...]   (chromium, firefox; default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${WEB_BUILD_DIR:-$root/build-web}
export BUILD_DIR=$build WEB_BUILD_DIR=$out

"$root/scripts/web/install-deps.sh"
"$root/tests/vm/install-vm-deps.sh" --browsers "$build/vm-kernel" >/dev/null
# The flash check and the report are the VM tests' tools, in the build only with its tests (the
# README's first command, scripts/run-updater.sh, turns them off).
cmake -S "$root" -B "$build" -G Ninja -DQTR_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target qtr4_emulator flash_dump_check \
  expected_version_report
# The site is built every time (an unchanged one in seconds): a stale page would test old code.
"$root/scripts/build-web.sh" >/dev/null
# npm ci empties node_modules first: only when the lock file has changed since, so that a page
# test running beside this one keeps its packages.
(cd "$root/tests/web" && { [ node_modules/.package-lock.json -nt package-lock.json ] ||
  npm ci --no-audit --no-fund --loglevel=error; })

QTR_VM_KERNEL_DIR="$build/vm-kernel" "$root/tests/vm/web-midi-update.sh" "$out/site" \
  "$build/emulator/qtr4-emulator" "$build/tests/vm/flash-dump-check" \
  "$build/tests/vm/expected-version-report" "$out/vm-results" "$@"
