#!/usr/bin/env bash
# Closes the demo build while it is busy and checks that it ends cleanly: status 0 within 2.5 s
# of the close, and no frame reaches the device once the window has begun to close.
#   close-while-busy.sh DEMO SHOTS MOMENT
# MOMENT: write          the close button during an update's writes (a slow device)
#         version-check  the close button while a version check waits for a slow reply
#         error-box      the system's quit (SIGTERM) while an error box is up
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"
moment=$3
report=$(mktemp)
trap 'rm -f "$report"; kill -9 $pid 2>/dev/null || true' EXIT

case $moment in
  write) device_options=(--wire-bytes-per-second 20000 --program-ms-per-packet 5) ;;
  version-check) device_options=(--delay read=3000) ;;
  error-box) device_options=(--normal-mode) ;;
  *) echo "unknown moment $moment"; exit 2 ;;
esac

"$program" "${device_options[@]}" --frames-report "$report" &
pid=$!
fail() { echo "FAIL ($moment): $*"; screenshot "$shots/close-$moment-failure.png"; exit 1; }

window=$(wait_for_window "$main_title" 20) || fail "no main window"
sleep 1

case $moment in
  write)
    click_panel "$window" 390 182 # "Execute"
    sleep 3 ;;
  version-check)
    click_panel "$window" 80 182 # "Version Check"
    sleep 1 ;;
  error-box)
    click_panel "$window" 390 182
    wait_for_box "$pid" "$window" 20 >/dev/null || fail "no error box appeared" ;;
esac
screenshot "$shots/close-$moment-before.png"
kill -0 "$pid" 2>/dev/null || fail "the demo ended before it was closed"

start=$(date +%s%N)
if [ "$moment" = error-box ]; then
  kill -TERM "$pid"
else
  window_geometry "$window" || { window=$(window_titled "$main_title") && window_geometry "$window"; } ||
    fail "the main window does not answer"
  # the title bar's close button
  xdotool mousemove --sync $((WIN_X + WIN_WIDTH - 17)) $((WIN_Y + 13)) click 1
fi
wait_for_exit "$pid" 5
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

[ "$status" -eq 0 ] || fail "ended with status $status (124: still running 5 s after the close)"
[ "$elapsed_ms" -le 2500 ] || fail "took ${elapsed_ms} ms to close"
read -r before total < "$report" || fail "no frames report"
[ "$before" = "$total" ] || fail "$((total - before)) frame(s) reached the device after the close began"
[ "$total" -gt 0 ] || fail "the device saw no frame at all (report: $(cat "$report"))"
echo "PASS ($moment): closed in ${elapsed_ms} ms with status 0; the device saw $total frames, none after the close"
