#!/usr/bin/env bash
# The web page through the kernel's USB-MIDI stack: in one VM boot, the gadget "QTR-4" with a fresh
# emulated QTR-4 behind it for each browser, and the page, served on the loopback, in headless
# Chromium and Firefox ESR (their Web MIDI on ALSA's sequencer). In each browser: a Version Check
# whose box shows the device's versions beside the images', then "Execute" in the same page
# (pressing "Update" when the page asks to confirm) to "Firmware update completed!", and the cable
# pulled and plugged in again with the page open, then a Version Check again. Every request must
# reach the device whole (a single broken frame fails the test) and the flash must hold each image
# in its region and nothing else changed.
# In Chromium everything must pass; the pull comes both before the update, in the update's page,
# and after it, in a fresh load (the page leaves only "Exit" after an update). In Firefox, which
# is known to lose the device after a pull until it restarts, the update comes first and what
# follows the pull (the lists, a Version Check in the same page, after a reload and after a
# restart of Firefox) is recorded, not needed.
# Usage: web-midi-update.sh SITE EMULATOR FLASH_DUMP_CHECK EXPECTED_VERSION_REPORT RESULTS [BROWSER...]
# BROWSER: chromium, firefox (default: both). QTR_SEQ_OUTPUT_BUFFER=default runs with the kernel's
# own sequencer output buffer instead of 65536 bytes: it then reports what arrived (cut code
# packets, whether the update completed) without failing on it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/update-results.sh"
site=$(cd "$1" && pwd) emulator=$2 check=$3 expected_report=$4 results=$5
# The site holds the images gzipped; the report and the flash are checked against the images it
# was assembled from.
images=$(cd "$here/../../resources" && pwd)
shift 5
browsers=("$@")
[ $# -gt 0 ] || browsers=(chromium firefox)
buffer=${QTR_SEQ_OUTPUT_BUFFER:-65536}
mkdir -p "$results"
for browser in "${browsers[@]}"; do rm -rf "${results:?}/$browser"; done
"$expected_report" "$images" >"$results/version-expected.txt"

# A browser takes about a minute to start under software emulation, a whole update two to three
# minutes, each Version Check some seconds; Firefox starts twice.
show_vm_run "$results" env QTR_VM_MEMORY=3072 QTR_SEQ_OUTPUT_BUFFER="$buffer" "$here/boot-vm.sh" \
  "$results" $((300 + 900 * ${#browsers[@]})) bash "$here/web-midi-update-guest.sh" "$site" \
  "$emulator" "$results/version-expected.txt" "$results" "${browsers[@]}" || exit $?

status=0
failed() {
  echo "FAIL: $*"
  status=1
}
summary=()
for browser in "${browsers[@]}"; do
  out=$results/$browser
  echo "== $browser: what the page showed"
  if [ ! -f "$out/page.json" ]; then
    failed "$browser left no page.json"
    continue
  fi
  jq -r '"\(.version // "?")",
    (.steps[] | "  \(if .ok then "ok    " elif .needed then "FAILED" else "no    " end)" +
      " \(.name)\(if .needed then "" else " (recorded only)" end), \(.ms) ms" +
      (if .error then ": \(.error)" elif .box and (.ok | not) then ": \(.box.title) \(.box.text | gsub("\n"; " / "))" else "" end) +
      (if has("listsFollowedMs") and .listsFollowedMs == null then ": the lists did not follow" else "" end)),
    (if .error then "  ended early: \(.error)" else empty end)' "$out/page.json"
  read -r broken whole <<<"$(frame_counts "$out")"
  update_ms=$(jq -r '[.steps[] | select(.updateMs) | .updateMs][0] // "none"' "$out/page.json")
  completed=$(jq -r '[.steps[] | select(.name == "Execute in the same page") | .ok][0] // false' "$out/page.json")
  summary+=("$browser: update $update_ms ms (from \"Update\", or \"Execute\" without a confirmation, to the box), completed $completed, $whole code packets whole, $broken broken frames")
  summary+=("  $(jq -r '[.steps[] | select(.needed)] | "\([.[] | select(.ok)] | length) of \(length) needed checks passed"' "$out/page.json")")
  recorded=$(jq -r '.steps[] | select(.needed | not) | "  recorded only: \(.name): " +
    if .ok and .listsHadDropped == false then "yes, as they had never dropped it"
    elif .ok then "yes" elif .error then .error elif .box then "\(.box.title) \(.box.text | gsub("\n"; " / "))"
    else "no" end' "$out/page.json")
  [ -z "$recorded" ] || summary+=("$recorded")

  if [ "$buffer" = default ]; then
    echo "(the kernel's own sequencer buffer: figures only)"
    continue
  fi
  jq -e '.error == null and all(.steps[]; .ok or (.needed | not))' "$out/page.json" >/dev/null ||
    failed "$browser: a needed step did not pass"
  if [ -f "$out/update-time" ]; then
    check_update_results "$out" 1 || status=1
  else
    failed "$browser: no update completed"
  fi
  echo "== $browser: flash after the update"
  "$check" "$out/flash.bin" "$images" || status=1
done
echo "== per browser (sequencer output buffer: $buffer)"
printf '%s\n' "${summary[@]}"
exit "$status"
