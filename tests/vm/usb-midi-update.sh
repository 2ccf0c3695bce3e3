#!/usr/bin/env bash
# A whole firmware update through the kernel's USB-MIDI stack: in a VM, the emulated QTR-4 plays
# a USB-MIDI gadget and the shipping updater, under Xvfb, runs "Version Check" and "Execute"
# against it with the kernel's default module options. Afterwards the emulator's flash must hold
# each image in its region and nothing else changed. Screenshots are kept in RESULTS.
# Usage: usb-midi-update.sh UPDATER EMULATOR SYSEX_PROBE FLASH_DUMP_CHECK RESULTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
updater=$1
emulator=$2
probe=$3
check=$4
results=$5
mkdir -p "$results"
rm -f "$results"/*.png "$results/flash.bin" "$results/update-time"

start=$(date +%s)
status=0
"$here/boot-vm.sh" "$results" 600 bash "$here/usb-midi-update-guest.sh" \
  "$updater" "$emulator" "$probe" "$results" || status=$?
echo "VM ran $(($(date +%s) - start)) s"
cat "$results/guest.log" 2>/dev/null || true
grep -h "seq_midi" "$results/dmesg.log" 2>/dev/null | sort | uniq -c || true
[ "$status" -eq 0 ] || exit "$status"

# Every request must have reached the device through the USB-MIDI gadget, none another way.
counts=$(sed -n 's/.*: \([0-9]*\) requests (.*; \([0-9]*\) requests reached the device in all/\1 \2/p' \
  "$results/emulator.log")
read -r through_usb in_all <<<"${counts:-0 -1}"
if [ "$through_usb" -eq 0 ] || [ "$through_usb" -ne "$in_all" ]; then
  echo "FAIL: $through_usb of $in_all requests reached the device through USB-MIDI"
  exit 1
fi

# How fast the update went through the USB stack: what reached the device over time.
update_ms=$(sed -n 's/^update_ms=//p' "$results/update-time")
wire_bytes=$(sed -n 's/.*requests (\([0-9]*\) bytes) in.*/\1/p' "$results/emulator.log")
if [ -n "$update_ms" ] && [ -n "$wire_bytes" ] && [ "$update_ms" -gt 0 ]; then
  echo "whole update: $update_ms ms, $wire_bytes bytes to the device over USB-MIDI," \
    "$((wire_bytes * 1000 / update_ms)) bytes/s"
fi

echo "== flash after the update"
"$check" "$results/flash.bin" "$(dirname "$updater")/Resources"
