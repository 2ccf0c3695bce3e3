#!/bin/bash
# Inside the VM (see usb-midi-cli.sh): the emulated QTR-4 behind a USB-MIDI gadget that the host's
# USB-MIDI driver takes only after `qtr4-cli check --wait` has started, so that the command line
# must wait for the ports to appear; then a whole `qtr4-cli update --yes --json`. Both name the
# gadget's port, since the emulator's own virtual ports hold "QTR-4" too. Each command's output
# and exit code are left in OUT for the host to check.
# Usage: usb-midi-cli-guest.sh CLI EMULATOR OUT
set -u
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
emulator=$2
out=$3
. "$here/usb-midi-gadget.sh"
port="QTR-4 MIDI 1"

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*"
  exec 3>&-
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

step "USB-MIDI gadget \"QTR-4\", not yet taken by the host's USB-MIDI driver"
make_usb_midi_gadget QTR-4 fmidi unplugged || fail "the USB-MIDI gadget did not come up"
start_device_emulator "$emulator" hw:fmidi,0 "$out" 2>&1 || fail "the emulator did not start"
! grep -qF "\"$port\"" /proc/asound/seq/clients || fail "\"$port\" exists before the driver does"

step "qtr4-cli check --wait 120, then the device appears"
"$cli" check --wait 120 --in "$port" --out "$port" >"$out/check.txt" 2>"$out/check.err" 3>&- &
check_pid=$!
sleep 3
kill -0 "$check_pid" 2>/dev/null ||
  fail "qtr4-cli check did not wait for the ports: $(cat "$out/check.txt" "$out/check.err")"
connect_usb_midi_host QTR-4 || fail "the host's USB-MIDI driver did not take the gadget"
wait "$check_pid"
echo $? >"$out/check-exit"
echo "exit code $(cat "$out/check-exit")"
cat "$out/check.txt" "$out/check.err"

step "qtr4-cli update --yes --json"
start=$(now_ms)
"$cli" update --yes --json --in "$port" --out "$port" >"$out/update.json" 2>"$out/update.err" 3>&-
echo $? >"$out/update-exit"
update_ms=$(($(now_ms) - start))
echo "update_ms=$update_ms" >"$out/update-time"
echo "exit code $(cat "$out/update-exit") after $update_ms ms"
cat "$out/update.err" "$out/update.json"

step "the emulator's flash dump"
stop_device_emulator "$out" 2>&1 || fail "the emulator ended with an error"

# A device that answers one code packet 4 s late, accepts a second write of bytes it already
# holds, and refuses one later packet once: the update must still write every packet, or fail
# with its message, never report success with one missing. The device's 30 ms over each packet
# spreads the replies to the queued attempts out, as a busy device does: replies that all come
# at once never fall on the next packet.
step "qtr4-cli update --yes --json, a late reply and a refusal"
late=$out/late
mkdir -p "$late"
start_device_emulator "$emulator" hw:fmidi,0 "$late" --accept-rewrites --program-ms-per-packet 30 \
  --at code=10 --delay code=4000,1 --at code=20 --status code=255,1 2>&1 ||
  fail "the emulator did not start again"
"$cli" update --yes --json --in "$port" --out "$port" >"$late/update.json" 2>"$late/update.err" 3>&-
echo $? >"$late/update-exit"
echo "exit code $(cat "$late/update-exit")"
cat "$late/update.err" "$late/update.json"
stop_device_emulator "$late" 2>&1 || fail "the emulator ended with an error"
echo PASS
