#!/usr/bin/env bash
# Starts a Windows program under Wine in the USB-MIDI VM (see boot-vm.sh): without a window
# driver, before Wine's desktop is up, and with the desktop up beside the USB-MIDI gadget, and
# reports for each whether its window came up: the evidence behind "what is known about Wine in
# the VM" in docs/windows-vm-test.md.
# The Wine prefix is made here on the host (about 700 MB, kept in PREFIX) and seen by the VM
# through its shared root, so the VM never makes one.
# Usage: wine-start-probe.sh EXE PREFIX RESULTS [WINEDEBUG [SECONDS]]
#   QTR_VM_CPU=qemu64 (the default here): Wine dies at its start with qemu's "max" model.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
prefix=$2
results=$3
debug=${4:-err+all,+seh}
seconds=${5:-300}
export QTR_VM_CPU=${QTR_VM_CPU:-qemu64}

"$here/wine-prefix.sh" "$prefix"
prefix=$(cd "$prefix" && pwd)
mkdir -p "$results"
start=$(date +%s)
status=0
nice -n 5 "$here/boot-vm.sh" "$results" $((900 + 2 * seconds)) bash "$here/wine-start-probe-guest.sh" \
  "$exe" "$prefix" "$(cd "$results" && pwd)" "$debug" "$seconds" || status=$?
echo "VM ran $(($(date +%s) - start)) s (cpu $QTR_VM_CPU)"
cat "$results/guest.log" 2>/dev/null || true
exit "$status"
