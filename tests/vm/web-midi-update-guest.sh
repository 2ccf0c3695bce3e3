#!/bin/bash
# Inside the VM (see web-midi-update.sh): a USB-MIDI gadget "QTR-4", the web page served from the
# loopback, and for each browser named a fresh emulated QTR-4 on the gadget's device side while
# tests/web/vm-update.mjs drives the page in that browser: a Version Check, an update, a pull and
# a re-plug. Each browser's results (the page's steps, the emulator's log and flash dump) are left
# in OUT/BROWSER for the host to check; this script fails only when the set-up does.
# Usage: web-midi-update-guest.sh SITE EMULATOR EXPECTED_REPORT OUT BROWSER...
# QTR_SEQ_OUTPUT_BUFFER: snd-seq-midi's output_buffer_size, or "default" for the kernel's own.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=$1 emulator=$2 expected_report=$3 out=$4
shift 4
. "$here/usb-midi-gadget.sh"

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*"
  exec 3>&-
  exit 1
}

# A run that ended between a pull and its re-plug must not leave the next browser without the
# device.
plug_in_again() {
  local product
  for product in /sys/bus/usb/devices/*/product; do
    [ "$(cat "$product")" = QTR-4 ] && echo 1 >"$(dirname "$product")/authorized"
  done
  return 0
}

step "udev, which marks sound cards initialised for Chromium"
mkdir -p /run/udev
/lib/systemd/systemd-udevd --daemon || fail "systemd-udevd did not start"

buffer=${QTR_SEQ_OUTPUT_BUFFER:-65536}
if [ "$buffer" = default ]; then
  step "ALSA's sequencer with the kernel's own output buffer"
  modprobe snd-seq-midi || fail "snd-seq-midi did not load"
else
  step "ALSA's sequencer with room for a whole code packet ($buffer bytes)"
  # The browsers' Web MIDI writes through ALSA's sequencer, whose MIDI client gives each port a
  # 4096-byte output buffer by default: a 4700-byte code packet then leaves cut at 4095 bytes, now
  # and then in Chromium, every time in Firefox. docs/web.md gives Linux users the same setting.
  modprobe snd-seq-midi output_buffer_size="$buffer" || fail "snd-seq-midi did not load"
fi

echo "snd-seq-midi output_buffer_size: $(cat /sys/module/snd_seq_midi/parameters/output_buffer_size 2>/dev/null)"

step "USB-MIDI gadget \"QTR-4\", its device side after the computer's side"
# A card Chromium cannot open (the emulator holds the device side's raw MIDI) would shift every
# later port in Chromium's own count: the device side comes last.
QTR_GADGET_CARD_INDEX=7 make_usb_midi_gadget QTR-4 fmidi || fail "the USB-MIDI gadget did not come up"
udevadm settle --timeout=60 || fail "udev did not settle"

step "the site on the loopback"
ip link set lo up || fail "no loopback"
python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site" >"$out/http.log" 2>&1 &
server_pid=$!

for browser in "$@"; do
  results=$out/$browser
  mkdir -p "$results"
  step "$browser: a fresh emulated QTR-4 on the gadget's device side"
  start_device_emulator "$emulator" hw:fmidi,0 "$results" 2>&1 || fail "the emulator did not start"
  step "$browser: Version Check, update, pull and re-plug through Web MIDI"
  QTR_BROWSER=$browser QTR_PAGE_URL=http://127.0.0.1:8000/ QTR_PORT="QTR-4 MIDI 1" QTR_OUT="$results" \
    QTR_EXPECTED_REPORT="$expected_report" node "$root/tests/web/vm-update.mjs" 3>&-
  echo $? >"$results/page-status"
  plug_in_again
  step "$browser: the emulator's flash dump"
  stop_device_emulator "$results" 2>&1 || fail "the emulator ended with an error"
done
kill "$server_pid" 2>/dev/null
echo "all browsers ran"
