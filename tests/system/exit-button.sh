#!/usr/bin/env bash
# The real program under Xvfb: its window appears, is kept as a screenshot, and "Exit" ends the
# process with status 0 within 2 s (EXIT_WAIT_SECONDS where ending takes longer, as under Wine).
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"

start_program "$program"

if ! window=$(wait_for_window "$main_title" 20); then
  echo "FAIL: no window titled \"$main_title\" appeared"
  exit 1
fi
sleep 1
screenshot "$shots/main-window.png"
echo "screenshot: $shots/main-window.png"

click_panel "$window" 450 182
start=$(date +%s%N)
exit_limit=${EXIT_WAIT_SECONDS:-2}
wait_for_exit "$pid" "$exit_limit"
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$status" -ne 0 ]; then
  echo "FAIL: after \"Exit\" the program ended with status $status (124: still running after $exit_limit s)"
  exit 1
fi
echo "PASS: \"Exit\" ended the program with status 0 in ${elapsed_ms} ms"
