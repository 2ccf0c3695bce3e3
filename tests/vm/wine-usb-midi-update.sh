#!/usr/bin/env bash
# A whole firmware update by the Windows program through a real MIDI driver stack: in a VM, the
# emulated QTR-4 plays a USB-MIDI gadget, and the updater's .exe runs under Wine and Xvfb; Wine's
# ALSA MIDI driver turns each midiOutLongMsg into a sequencer event that snd-usb-audio carries to
# the gadget. The window is driven as a user would (the port in both lists, "Execute", the box,
# "Exit"). Every code packet must have arrived whole and the flash must hold each image in its
# region and nothing else changed. Screenshots are kept in RESULTS.
# The Wine prefix is made on the host in PREFIX (about 700 MB, kept) and seen by the VM through
# its shared root. The VM runs qemu's "qemu64" CPU model: Wine dies at its start with "max".
# PORT_POSITION is the Windows build's midi-port-position.exe, which finds the port in WinMM's list.
# Usage: wine-usb-midi-update.sh EXE PORT_POSITION EMULATOR FLASH_DUMP_CHECK PREFIX RESULTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/update-results.sh"
exe=$(realpath "$1")
port_tool=$(realpath "$2")
emulator=$(realpath "$3")
check=$4
prefix=$5
results=$6
export QTR_VM_CPU=${QTR_VM_CPU:-qemu64}

"$here/wine-prefix.sh" "$prefix"
prefix=$(cd "$prefix" && pwd)
mkdir -p "$results"
results=$(cd "$results" && pwd)
rm -f "$results"/*.png "$results/flash.bin" "$results/update-time" "$results/emulator.log"

status=0
show_vm_run "$results" nice -n 5 "$here/boot-vm.sh" "$results" 3000 \
  bash "$here/wine-usb-midi-update-guest.sh" "$exe" "$port_tool" "$emulator" "$prefix" "$results" \
  || status=$?
[ -f "$results/update-time" ] || exit $((status == 0 ? 1 : status))

# What reached the device is checked even when the program failed afterwards.
check_update_results "$results" 1 || status=1
echo "== flash after the update"
"$check" "$results/flash.bin" "$(dirname "$exe")/Resources" || status=1
exit "$status"
