# Makes, inside the VM, a USB-MIDI device that this machine's own USB host controller enumerates
# (dummy_hcd): the host side is a USB-MIDI card as a user's desktop sees it, the gadget side a
# raw MIDI device that plays the device. Source this file, then:
#   make_usb_midi_gadget PRODUCT GADGET_CARD_ID
# returns when the host side's sequencer port "PRODUCT MIDI 1" exists.

make_usb_midi_gadget() {
  local product=$1 card_id=$2 gadget=/sys/kernel/config/usb_gadget/qtr
  modprobe -a snd-seq snd-seq-midi snd-usb-audio dummy_hcd libcomposite usb_f_midi || return 1
  mountpoint -q /sys/kernel/config || mount -t configfs configfs /sys/kernel/config || return 1

  mkdir -p "$gadget/strings/0x409" "$gadget/configs/c.1" "$gadget/functions/midi.usb0" || return 1
  echo 0x1209 >"$gadget/idVendor"
  echo 0x0001 >"$gadget/idProduct"
  echo "QTR test" >"$gadget/strings/0x409/manufacturer"
  echo "$product" >"$gadget/strings/0x409/product"
  echo 0001 >"$gadget/strings/0x409/serialnumber"
  echo "$card_id" >"$gadget/functions/midi.usb0/id"
  ln -s "$gadget/functions/midi.usb0" "$gadget/configs/c.1/" || return 1
  ls /sys/class/udc | head -n 1 >"$gadget/UDC" || return 1

  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -qF "\"$product MIDI 1\"" /proc/asound/seq/clients 2>/dev/null && return 0
    sleep 0.2
  done
  echo "no sequencer port \"$product MIDI 1\" appeared" >&2
  return 1
}
