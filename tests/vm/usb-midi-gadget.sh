# Makes, inside the VM, a USB-MIDI device that this machine's own USB host controller enumerates
# (dummy_hcd): the host side is a USB-MIDI card as a user's desktop sees it, the gadget side a
# raw MIDI device that plays the device. Source this file, then:
#   make_usb_midi_gadget PRODUCT GADGET_CARD_ID [unplugged]
# returns when the host side's sequencer port "PRODUCT MIDI 1" exists. With "unplugged" the
# host's USB-MIDI driver is not loaded yet, so the port appears only at
#   connect_usb_midi_host PRODUCT
# as when a user plugs the device in. QTR_GADGET_CARD_INDEX, when set, is the sound card number of
# the gadget's own (device-side) card.

make_usb_midi_gadget() {
  local product=$1 card_id=$2 gadget=/sys/kernel/config/usb_gadget/qtr
  modprobe -a snd-seq snd-seq-midi dummy_hcd libcomposite usb_f_midi || return 1
  mountpoint -q /sys/kernel/config || mount -t configfs configfs /sys/kernel/config || return 1

  mkdir -p "$gadget/strings/0x409" "$gadget/configs/c.1" "$gadget/functions/midi.usb0" || return 1
  echo 0x1209 >"$gadget/idVendor"
  echo 0x0001 >"$gadget/idProduct"
  echo "QTR test" >"$gadget/strings/0x409/manufacturer"
  echo "$product" >"$gadget/strings/0x409/product"
  echo 0001 >"$gadget/strings/0x409/serialnumber"
  echo "$card_id" >"$gadget/functions/midi.usb0/id"
  if [ -n "${QTR_GADGET_CARD_INDEX:-}" ]; then
    echo "$QTR_GADGET_CARD_INDEX" >"$gadget/functions/midi.usb0/index"
  fi
  ln -s "$gadget/functions/midi.usb0" "$gadget/configs/c.1/" || return 1
  ls /sys/class/udc | head -n 1 >"$gadget/UDC" || return 1
  [ "${3:-}" = unplugged ] || connect_usb_midi_host "$product"
}

# The host's USB-MIDI driver takes the gadget; returns when its sequencer port exists.
connect_usb_midi_host() {
  local product=$1
  modprobe snd-usb-audio || return 1
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -qF "\"$product MIDI 1\"" /proc/asound/seq/clients 2>/dev/null && return 0
    sleep 0.2
  done
  echo "no sequencer port \"$product MIDI 1\" appeared" >&2
  return 1
}

# start_device_emulator EMULATOR RAW_MIDI_DEVICE OUT [OPTION...]: the emulated QTR-4 on the gadget
# side, with the emulator's further options, its output in OUT/emulator.log, its pid in
# emulator_pid. File descriptor 3 of this shell holds its standard input open; children must not
# inherit it (3>&-), since closing it stops the emulator.
start_device_emulator() {
  local emulator=$1 device=$2 out=$3
  shift 3
  rm -f /tmp/emulator-stdin
  mkfifo /tmp/emulator-stdin || return 1
  "$emulator" --raw-midi "$device" --dump "$out/flash.bin" "$@" </tmp/emulator-stdin \
    >"$out/emulator.log" 2>&1 &
  emulator_pid=$!
  exec 3>/tmp/emulator-stdin
  for _ in $(seq 1 100); do grep -q "is ready" "$out/emulator.log" && return 0; sleep 0.2; done
  echo "the emulator did not start: $(cat "$out/emulator.log")" >&2
  return 1
}

# stop_device_emulator OUT: stops the emulator, which writes its flash dump and its counts
# (shown here); fails when it ended with an error.
stop_device_emulator() {
  exec 3>&-
  wait "$emulator_pid" || {
    echo "the emulator ended with an error: $(tail -n 3 "$1/emulator.log")" >&2
    return 1
  }
  cat "$1/emulator.log"
}
