#!/bin/bash
# Inside the VM (see web-midi-update.sh): the emulated QTR-4 behind a USB-MIDI gadget, the web
# page served from the loopback, and headless Chromium driving a whole update through its Web
# MIDI on ALSA's sequencer (tests/web/vm-update.mjs). The page's results and the emulator's flash
# dump are left in OUT for the host to check.
# Usage: web-midi-update-guest.sh SITE EMULATOR OUT
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=$1
emulator=$2
out=$3
. "$here/usb-midi-gadget.sh"

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*"
  exec 3>&-
  exit 1
}

step "udev, which marks sound cards initialised for Chromium"
mkdir -p /run/udev
/lib/systemd/systemd-udevd --daemon || fail "systemd-udevd did not start"

step "ALSA's sequencer with room for a whole code packet"
# Chromium's Web MIDI writes through ALSA's sequencer, whose MIDI client gives each port a
# 4096-byte output buffer by default: a 4700-byte code packet then leaves cut at 4095 bytes now
# and then (18 beside 763 whole ones in this test). docs/web.md gives Linux users the same setting.
modprobe snd-seq-midi output_buffer_size=65536 || fail "snd-seq-midi did not load"

step "USB-MIDI gadget \"QTR-4\", its device side after the computer's side"
# A card Chromium cannot open (the emulator holds the device side's raw MIDI) would shift every
# later port in Chromium's own count: the device side comes last.
QTR_GADGET_CARD_INDEX=7 make_usb_midi_gadget QTR-4 fmidi || fail "the USB-MIDI gadget did not come up"
udevadm settle --timeout=60 || fail "udev did not settle"
start_device_emulator "$emulator" hw:fmidi,0 "$out" 2>&1 || fail "the emulator did not start"

step "the site on the loopback"
ip link set lo up || fail "no loopback"
python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site" >"$out/http.log" 2>&1 3>&- &
server_pid=$!

step "headless Chromium: a whole update through Web MIDI"
QTR_PAGE_URL=http://127.0.0.1:8000/ QTR_PORT="QTR-4 MIDI 1" QTR_OUT="$out" \
  node "$root/tests/web/vm-update.mjs" 3>&-
page_status=$?
kill "$server_pid" 2>/dev/null

step "the emulator's flash dump"
stop_device_emulator "$out" 2>&1 || fail "the emulator ended with an error"
[ "$page_status" = 0 ] || fail "the page's update did not complete"
echo PASS
