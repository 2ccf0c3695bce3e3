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
updater=$1
emulator=$2
probe=$3
check=$4
results=$5
updates=${6:-1}
load=${7:-}
mkdir -p "$results"
rm -f "$results"/*.png "$results/flash.bin" "$results/update-time"

start=$(date +%s)
status=0
"$here/boot-vm.sh" "$results" $((600 + 900 * (updates - 1))) bash "$here/usb-midi-update-guest.sh" \
  "$updater" "$emulator" "$probe" "$results" "$updates" "$load" || status=$?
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

# Every code packet whole: a broken frame means the device lost a packet and a retry covered it.
broken=$(sed -n 's/.*: \([0-9]*\) broken frames, \([0-9]*\) code packets whole.*/\1 \2/p' \
  "$results/emulator.log")
read -r broken_frames whole_packets <<<"${broken:-none 0}"
if [ "$broken_frames" != 0 ]; then
  echo "FAIL: the device saw $broken_frames broken frames beside $whole_packets whole code" \
    "packets in $updates whole updates"
  exit 1
fi
echo "no broken frame: $whole_packets code packets whole in $updates whole updates"

# How fast the updates went through the USB stack: what reached the device over time.
update_ms=$(sed -n 's/^update_ms=//p' "$results/update-time" | awk '{ sum += $1 } END { print sum }')
wire_bytes=$(sed -n 's/.*requests (\([0-9]*\) bytes) in.*/\1/p' "$results/emulator.log")
if [ -n "$update_ms" ] && [ -n "$wire_bytes" ] && [ "$update_ms" -gt 0 ]; then
  echo "$updates whole update(s): $update_ms ms, $wire_bytes bytes to the device over USB-MIDI," \
    "$((wire_bytes * 1000 / update_ms)) bytes/s"
fi

echo "== flash after the update"
"$check" "$results/flash.bin" "$(dirname "$updater")/Resources"
