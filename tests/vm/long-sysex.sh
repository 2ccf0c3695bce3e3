#!/usr/bin/env bash
# A SysEx longer than the kernel bridge's 4096-byte buffer, sent to a real USB-MIDI device in a
# VM: through the updater's output it must arrive whole; through JUCE's sequencer output (the old
# path) what arrives is reported for comparison. Also checks which ports get raw MIDI writes.
# Usage: long-sysex.sh SYSEX_PROBE RESULTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
probe=$1
results=$2
status=0
"$here/boot-vm.sh" "$results" 900 bash "$here/long-sysex-guest.sh" "$probe" || status=$?
cat "$results/guest.log" 2>/dev/null || true
grep -h "seq_midi" "$results/dmesg.log" 2>/dev/null | sort | uniq -c || true
exit "$status"
