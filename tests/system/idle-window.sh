#!/usr/bin/env bash
# The window's refresh timer rests while nothing changes on screen: an idle updater must not keep
# waking up, and the first change after the rest must still reach the screen.
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"

start_program "$program"
fail() { echo "FAIL: $*"; screenshot "$shots/idle-failure.png"; exit 1; }

# Wake-ups of every thread of the process so far: voluntary and involuntary context switches.
context_switches() {
  cat /proc/"$pid"/task/*/status 2>/dev/null |
    awk '/^(nonvoluntary|voluntary)_ctxt_switches:/ { total += $2 } END { print total + 0 }'
}

panel_shot() {
  panel_origin "$window"
  import -window root -crop "500x210+${PANEL_X}+${PANEL_Y}" +repage "$1"
}

window=$(wait_for_window "$main_title" 20) || fail "no main window"
# The pointer enters first, on an empty spot: without a window manager that focuses and raises
# the window, and a raise restarts the timer on its own, which would hide a repaint that cannot.
panel_origin "$window"
xdotool mousemove --sync $((PANEL_X + 200)) $((PANEL_Y + 87))
# The back buffer is kept for three seconds after the last paint; after that nothing is due.
sleep 5

span=4
before=$(context_switches)
sleep "$span"
after=$(context_switches)
per_second=$(((after - before) / span))
# A refresh timer left running at the display rate costs well over 100 wake-ups a second;
# what remains when it rests is the framework's timer thread, about ten.
[ "$per_second" -lt 40 ] || fail "the idle window woke $per_second times a second"

panel_shot "$shots/idle-before-hover.png"
# Pointing at "Rescan Device" lights the button up: one small repaint.
xdotool mousemove --sync $((PANEL_X + 416)) $((PANEL_Y + 87))
sleep 1
panel_shot "$shots/idle-after-hover.png"
changed=$(compare -metric AE "$shots/idle-before-hover.png" "$shots/idle-after-hover.png" \
  null: 2>&1 >/dev/null) || true
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the panel did not repaint after the rest"

echo "PASS: idle window woke $per_second times a second; $changed pixels repainted after the rest"
