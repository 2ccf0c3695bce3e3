#!/bin/bash
# Inside the VM (see long-sysex.sh).
set -u
here=$(cd "$(dirname "$0")" && pwd)
probe=$1
. "$here/usb-midi-gadget.sh"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

make_usb_midi_gadget QTR-4 fmidi || exit 1
modprobe snd-virmidi midi_devs=1 || exit 1

echo "== which outputs get raw MIDI writes"
routes=$("$probe" routes)
echo "$routes"
route_of() { awk -F'\t' -v name="$1" '$1 == name { print $3 }' <<<"$routes"; }
case $(route_of "QTR-4 MIDI 1") in raw\ hw:*) ;; *) fail "the USB-MIDI port is not written raw" ;; esac
[ "$(route_of "Midi Through Port-0")" = sequencer ] || fail "Midi Through is not left to the sequencer"
virmidi=$(awk -F'\t' '$1 ~ /^VirMIDI/ { print $1; exit }' <<<"$routes")
[ -n "$virmidi" ] || fail "no snd-virmidi port listed"
[ "$(route_of "$virmidi")" = sequencer ] || fail "snd-virmidi is not left to the sequencer"

# send LENGTH PATH -> the receiver's verdict on the gadget side
send_and_receive() {
  local length=$1 path=$2 log
  log=$(mktemp)
  "$probe" receive hw:fmidi,0 60 1 >"$log" 2>&1 &
  local receiver=$!
  for _ in $(seq 1 100); do grep -q listening "$log" && break; sleep 0.1; done
  "$probe" send "QTR-4 MIDI 1" "$length" "$path" || fail "sending $length bytes through $path"
  wait "$receiver"
  local verdict=$?
  sed -n "s/^received /  $path, $length bytes sent: received /p" "$log"
  return "$verdict"
}

echo "== a SysEx longer than the bridge's buffer"
send_and_receive 4700 juce && echo "  (JUCE's sequencer output delivered it whole here)"
send_and_receive 4700 updater || fail "4700 bytes through the updater's output did not arrive whole"
send_and_receive 18740 updater || fail "18740 bytes through the updater's output did not arrive whole"

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
