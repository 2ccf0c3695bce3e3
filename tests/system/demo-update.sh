#!/usr/bin/env bash
# The demo build under Xvfb, as a new user would try it: "Version Check" shows the report,
# "Execute" runs a whole update against the emulated QTR-4 to "Firmware update completed!", then
# "Exit". Screenshots of each box are kept.
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"

start_program "$program"
fail() { echo "FAIL: $*"; screenshot "$shots/demo-failure.png"; exit 1; }

window=$(wait_for_window "$main_title" 20) || fail "no main window"
sleep 1
screenshot "$shots/demo-window.png"

click_panel "$window" 80 182 # "Version Check"
box=$(wait_for_box "$pid" "$window" 20) || fail "no version report appeared"
sleep 0.5
screenshot "$shots/demo-version-report.png"
[ "$(xdotool getwindowname "$box")" = "Version" ] || fail "the report's title is not \"Version\""
dismiss_box "$box"
wait_for_box_gone "$pid" "$box" 10 || fail "the report did not close on Return"

# The worker gives the buttons back once the report is gone; on a loaded machine that can take
# a moment.
sleep 2
click_panel "$window" 390 182 # "Execute"
start=$(date +%s%N)
box=$(wait_for_box "$pid" "$window" 90) || fail "the update did not end in a box"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
sleep 0.5
screenshot "$shots/demo-update-completed.png"
[ -z "$(xdotool getwindowname "$box")" ] || fail "the update ended in a box titled \"$(xdotool getwindowname "$box")\""
dismiss_box "$box"
wait_for_box_gone "$pid" "$box" 10 || fail "the completion box did not close on Return"
sleep 0.5
screenshot "$shots/demo-after-update.png"

click_panel "$window" 450 182 # "Exit"
wait_for_exit "$pid" "${EXIT_WAIT_SECONDS:-3}"
status=$?
[ "$status" -eq 0 ] || fail "\"Exit\" ended the demo with status $status"
echo "PASS: version report shown; update completed in ${elapsed_ms} ms; Exit ended the demo"
