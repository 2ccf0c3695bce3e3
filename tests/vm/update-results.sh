# What the emulator saw of whole updates through the USB-MIDI gadget: source this file, then
#   check_update_results RESULTS UPDATES
# fails unless every request reached the device through the gadget and every code packet arrived
# whole, and reports how fast the updates went (RESULTS/emulator.log, RESULTS/update-time).
check_update_results() {
  local results=$1 updates=$2 counts through_usb in_all broken broken_frames whole_packets
  local update_ms wire_bytes
  # Every request must have reached the device through the USB-MIDI gadget, none another way.
  counts=$(sed -n 's/.*: \([0-9]*\) requests (.*; \([0-9]*\) requests reached the device in all/\1 \2/p' \
    "$results/emulator.log")
  read -r through_usb in_all <<<"${counts:-0 -1}"
  if [ "$through_usb" -eq 0 ] || [ "$through_usb" -ne "$in_all" ]; then
    echo "FAIL: $through_usb of $in_all requests reached the device through USB-MIDI"
    return 1
  fi

  # Every code packet whole: a broken frame means the device lost a packet and a retry covered it.
  broken=$(sed -n 's/.*: \([0-9]*\) broken frames, \([0-9]*\) code packets whole.*/\1 \2/p' \
    "$results/emulator.log")
  read -r broken_frames whole_packets <<<"${broken:-none 0}"
  if [ "$broken_frames" != 0 ]; then
    echo "FAIL: the device saw $broken_frames broken frames beside $whole_packets whole code" \
      "packets in $updates whole updates"
    return 1
  fi
  echo "no broken frame: $whole_packets code packets whole in $updates whole updates"

  # How fast the updates went through the USB stack: what reached the device over time.
  update_ms=$(sed -n 's/^update_ms=//p' "$results/update-time" | awk '{ sum += $1 } END { print sum }')
  wire_bytes=$(sed -n 's/.*requests (\([0-9]*\) bytes) in.*/\1/p' "$results/emulator.log")
  if [ -n "$update_ms" ] && [ -n "$wire_bytes" ] && [ "$update_ms" -gt 0 ]; then
    echo "$updates whole update(s): $update_ms ms, $wire_bytes bytes to the device over USB-MIDI," \
      "$((wire_bytes * 1000 / update_ms)) bytes/s"
  fi
}
