#!/usr/bin/env bash
# A whole firmware update through the kernel's USB-MIDI stack: in a VM, the emulated QTR-4 plays
# a USB-MIDI gadget and the shipping updater, under Xvfb, runs "Version Check" and "Execute"
# against it with the kernel's default module options. Every byte the updater sent must have
# reached the device in whole SysEx messages: a single broken frame fails the test, even when a
# retry covered it. Afterwards the emulator's flash must hold each image in its region and nothing
# else changed. Screenshots are kept in RESULTS.
# With UPDATES, that many whole updates run one after another; with "load", a busy loop per CPU
# of the VM runs beside them.
# Usage: usb-midi-update.sh UPDATER EMULATOR SYSEX_PROBE FLASH_DUMP_CHECK RESULTS [UPDATES [load]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/update-results.sh"
updater=$1
emulator=$2
probe=$3
check=$4
results=$5
updates=${6:-1}
load=${7:-}
mkdir -p "$results"
rm -f "$results"/*.png "$results/flash.bin" "$results/update-time"

show_vm_run "$results" "$here/boot-vm.sh" "$results" $((1500 + 900 * (updates - 1))) \
  bash "$here/usb-midi-update-guest.sh" "$updater" "$emulator" "$probe" "$results" "$updates" \
  "$load" || exit $?

check_update_results "$results" "$updates" || exit 1

echo "== flash after the update"
"$check" "$results/flash.bin" "$(dirname "$updater")/Resources"
