#!/usr/bin/env bash
# The web page through the kernel's USB-MIDI stack: in a VM, the emulated QTR-4 plays a USB-MIDI
# gadget and headless Chromium, its Web MIDI on ALSA's sequencer, runs a whole update from the
# page served on the loopback. The page must end with "Firmware update completed!", every request
# must reach the device whole (a single broken frame fails the test) and the flash must hold each
# image in its region and nothing else changed.
# Usage: web-midi-update.sh SITE EMULATOR FLASH_DUMP_CHECK RESULTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/update-results.sh"
site=$(cd "$1" && pwd) emulator=$2 check=$3 results=$4
mkdir -p "$results"
rm -f "$results"/{flash.bin,update-time,page.json}

# Chromium takes about a minute to start under software emulation, and each code packet's round
# trip 0.2 to 0.6 s.
show_vm_run "$results" env QTR_VM_MEMORY=3072 "$here/boot-vm.sh" "$results" 1500 \
  bash "$here/web-midi-update-guest.sh" "$site" "$emulator" "$results" || exit $?
status=0
echo "== what the page showed"
jq . "$results/page.json" || status=1
jq -e '.dialog.text == "Firmware update completed!" and .step == "Complete!"
  and .progress == 1 and (.bytes | split("/") | .[0] == .[1])' "$results/page.json" >/dev/null ||
  { echo "FAIL: the page did not show a completed update"; status=1; }
check_update_results "$results" 1 || status=1

echo "== flash after the update"
"$check" "$results/flash.bin" "$site" || status=1
exit "$status"
