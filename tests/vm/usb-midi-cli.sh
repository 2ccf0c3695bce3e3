#!/usr/bin/env bash
# The command-line updater through the kernel's USB-MIDI stack: in a VM, the emulated QTR-4 plays
# a USB-MIDI gadget; `qtr4-cli check --wait`, started before the device appears, must find the
# ports and print the window's "Version" report byte for byte, and `qtr4-cli update --yes --json`
# must update the device with exit code 0 and a JSON document that says so. As in
# usb-midi-update.sh, a single broken frame fails the test and the flash must hold each image in
# its region and nothing else changed. Then one more update, with a device that answers a packet
# late and refuses a later one once, must still leave every image whole.
# Usage: usb-midi-cli.sh CLI EMULATOR FLASH_DUMP_CHECK EXPECTED_VERSION_REPORT RESULTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/update-results.sh"
cli=$1 emulator=$2 check=$3 expected_report=$4 results=$5
resources=$(dirname "$cli")/Resources
mkdir -p "$results"
rm -rf "$results"/{flash.bin,update-time,check.txt,check-exit,update.json,update-exit,late}

show_vm_run "$results" "$here/boot-vm.sh" "$results" 1500 \
  bash "$here/usb-midi-cli-guest.sh" "$cli" "$emulator" "$results" || exit $?
status=0
failed() {
  echo "FAIL: $*"
  status=1
}

echo "== qtr4-cli check"
[ "$(cat "$results/check-exit")" = 0 ] || failed "check ended with exit code $(cat "$results/check-exit")"
"$expected_report" "$resources" >"$results/check-expected.txt"
cmp "$results/check-expected.txt" "$results/check.txt" ||
  failed "check did not print the window's report: $(diff "$results/check-expected.txt" "$results/check.txt")"

echo "== qtr4-cli update --yes --json"
[ "$(cat "$results/update-exit")" = 0 ] || failed "update ended with exit code $(cat "$results/update-exit")"
jq -e '.command == "update" and .outcome == "completed" and .exitCode == 0
  and .message == "Firmware update completed!" and (.input | contains("QTR-4 MIDI 1"))
  and (.output | contains("QTR-4 MIDI 1"))
  and .interruptedRegion == null
  and ([.versions[].device | select(. != null)] | unique) == ["1.00"]
  and (.plan.regions | length) == 5 and .plan.totalBytes == ([.plan.regions[].bytes] | add)' "$results/update.json" >/dev/null ||
  failed "the JSON document does not say the update completed: $(cat "$results/update.json")"
check_update_results "$results" 1 || status=1

echo "== flash after the update"
"$check" "$results/flash.bin" "$resources" || status=1

echo "== a late reply and a refusal"
late=$results/late
[ "$(cat "$late/update-exit")" = 0 ] ||
  failed "the update with a late reply ended with exit code $(cat "$late/update-exit"): $(cat "$late/update.err")"
jq -e '.outcome == "completed"' "$late/update.json" >/dev/null ||
  failed "the update with a late reply did not complete: $(cat "$late/update.json")"
grep -q "status 0xff" "$late/emulator.log" || failed "the device refused no packet"
retries=$(sed -n 's/.*: \([0-9]*\) requests the same as the one before them (retries)/\1/p' \
  "$late/emulator.log")
# At least the late packet once (4 s at its 1 s limit) and the refused one.
[ "${retries:-0}" -ge 2 ] ||
  failed "the late packet and the refused one were not both sent again (${retries:-no} retries)"
echo "${retries:-no} retries"
"$check" "$late/flash.bin" "$resources" || status=1
exit "$status"
