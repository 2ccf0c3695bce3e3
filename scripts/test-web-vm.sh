#!/usr/bin/env bash
# The web page's whole update through the kernel's USB-MIDI stack: headless Chromium in the
# USB-MIDI VM of the Linux VM tests, its Web MIDI on ALSA's sequencer, the gadget "QTR-4" with
# qtr4-emulator on the other side (tests/vm/web-midi-update.sh). Builds what is missing: the
# desktop build's emulator and flash check (build/, or $BUILD_DIR) and the site (build-web/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${WEB_BUILD_DIR:-$root/build-web}

"$root/scripts/web/install-deps.sh"
"$root/tests/vm/install-vm-deps.sh" "$build/vm-kernel" >/dev/null
[ -f "$build/build.ninja" ] || "$root/scripts/build.sh" "$@"
cmake --build "$build" --target qtr4_emulator flash_dump_check
[ -f "$out/site/index.html" ] || "$root/scripts/build-web.sh"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)

QTR_VM_KERNEL_DIR="$build/vm-kernel" "$root/tests/vm/web-midi-update.sh" "$out/site" \
  "$build/emulator/qtr4-emulator" "$build/tests/vm/flash-dump-check" "$out/vm-results"
