# What the emulator saw of whole updates through the USB-MIDI gadget: source this file, then
#   show_vm_run RESULTS COMMAND...
# runs COMMAND (boot-vm.sh with a guest script that leaves its results in RESULTS), then shows how
# long the VM ran, the guest's log and the kernel's complaints about its MIDI output buffer, and
# returns the command's status;
#   check_update_results RESULTS UPDATES
# fails unless every request reached the device through the gadget and every code packet arrived
# whole, and reports how fast the updates went (RESULTS/emulator.log, RESULTS/update-time);
#   frame_counts RESULTS
# prints the emulator's broken frames and whole code packets ("none 0" when it gave no counts).
frame_counts() {
  local counts
  counts=$(sed -n 's/.*: \([0-9]*\) broken frames, \([0-9]*\) code packets whole.*/\1 \2/p' \
    "$1/emulator.log")
  echo "${counts:-none 0}"
}

check_update_results() {
  local results=$1 updates=$2 counts through_usb in_all broken_frames whole_packets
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
  read -r broken_frames whole_packets <<<"$(frame_counts "$results")"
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

show_vm_run() {
  local results=$1 start status=0
  shift
  start=$(date +%s)
  "$@" || status=$?
  echo "VM ran $(($(date +%s) - start)) s (cpu ${QTR_VM_CPU:-max})"
  cat "$results/guest.log" 2>/dev/null || true
  grep -h "seq_midi" "$results/dmesg.log" 2>/dev/null | sort | uniq -c || true
  return "$status"
}
